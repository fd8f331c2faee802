/*
 * Converts between the bytes of code page 1252 and Unicode characters. Bytes 0x80 to 0x9f go
 * through the 32-entry kHigh table, and every other byte is its own code point. fromUnicode
 * searches that table in reverse, and fromUtf8 decodes each UTF-8 sequence and hands its code
 * point to fromUnicode.
 */
#include "platform/formats/cp1252.h"

#include <array>
#include <cstdint>

namespace cp1252 {

namespace {

// 0x80 to 0x9f; the rest of the page is Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

}  // namespace

char32_t toUnicode(unsigned char b) {
  if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80];
  return b;
}

int fromUnicode(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == c && c != 0xFFFD) return int(0x80 + i);
  return -1;
}

std::string fromUtf8(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += char(c);
      ++i;
      continue;
    }
    // The lead byte gives the length: 110xxxxx means 2, 1110xxxx means 3 and 11110xxx means 4. A
    // lone continuation byte or 0xF8 and above gives 0, and that byte is copied as it is.
    const int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    bool ok = len > 0 && i + size_t(len) <= s.size();
    // 0x7F >> len keeps the lead byte's payload bits; for example, len 2 gives the mask 0x1F,
    // which is five bits.
    uint32_t cp = ok ? c & (0x7F >> len) : 0;
    for (int k = 1; ok && k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out += char(c);
      ++i;
      continue;
    }
    const int b = fromUnicode(cp);
    out += b >= 0 ? char(b) : '?';
    i += size_t(len);
  }
  return out;
}

}  // namespace cp1252
