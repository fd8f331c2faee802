// Fixed-column output: records written by an edit-descriptor format, single fields,
// and fields written straight into a record for the files of millions of records.
//
// The details the notation leaves to the compiler follow gfortran, except that numbers
// are rounded half away from zero (gfortran rounds an exact tie to even: F5.1 of 0.25
// is 0.2 there, 0.3 here). That rule is kept in one place, roundDigits, on the exact
// decimal digits of the value; the quick fields of the large files round with integer
// arithmetic where it is exact, and give the same text.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/runtime/fixedcol.h"
#include "platform/runtime/fixedcol_format.h"

namespace fixedcol {

using namespace detail;

namespace {

// ---------------------------------------------------------------------------
// Numbers as text

std::string stars(int w) { return std::string(w > 0 ? static_cast<size_t>(w) : 0, '*'); }

std::string rightAlign(const std::string& s, int w) {
  if (w <= 0) return {};
  if (static_cast<int>(s.size()) > w) return stars(w);
  std::string out(static_cast<size_t>(w) - s.size(), ' ');
  out += s;
  return out;
}

// NaN and infinities are written as gfortran writes them ("NaN", "Infinity" or
// "Inf", with a minus for negative infinity), right-aligned, when that fits the
// field; otherwise the field is all asterisks like any other number too wide.
std::string nonFinite(double v, int w) {
  if (std::isnan(v)) return rightAlign("NaN", w);
  if (v < 0) return rightAlign(w >= 9 ? "-Infinity" : "-Inf", w);
  return rightAlign(w >= 8 ? "Infinity" : "Inf", w);
}

// A zero stands before the point of an F or E field only when the field has room for
// it beside the rest of the text (`without` characters), and always when it is the
// only digit (F w.0 of a value below one half).
bool zeroBeforePoint(int without, int w, bool onlyDigit) { return onlyDigit || without < w; }

// ---------------------------------------------------------------------------
// The rounding rule

// The exact decimal digits of a finite non-negative double: every binary fraction
// ends in the decimals, so printing as many fraction digits as the value has
// fraction bits gives it without any rounding. Rounding is then done on these exact
// digits (roundDigits), so that it is half away from zero and independent of the C
// library's rounding and of the locale.
struct Exact {
  std::string digits;  // integer part without leading zeros, then every fraction digit
  size_t point = 0;    // how many of them stand before the point
};

Exact exactDecimal(double a) {
  Exact e;
  if (a == 0) return e;
  int ex = 0;
  const double f = std::frexp(a, &ex);  // a = f * 2^ex, f in [0.5, 1)
  auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
  int q = ex - 53;  // a = m * 2^q
  while ((m & 1u) == 0) {
    m >>= 1;
    ++q;
  }
  const int k = q < 0 ? -q : 0;  // fraction bits, hence fraction digits
  char buf[1500];                 // up to 309 integer digits and 1074 fraction digits
  const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, k);
  const char* p = buf;
  while (p < r.ptr && *p == '0') ++p;  // "0.xxx": no integer digits
  for (; p < r.ptr; ++p) {
    if (*p == '.')
      e.point = e.digits.size();
    else
      e.digits += *p;
  }
  if (k == 0) e.point = e.digits.size();
  return e;
}

// Adds one unit in the last place of a digit string; returns true when it carried
// out of the first digit (the string then reads as all zeros).
bool incrementDigits(std::string& s) {
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] == '9') {
      s[i] = '0';
    } else {
      ++s[i];
      return false;
    }
  }
  return true;
}

// The one rounding rule: the exact digits cut to their first `keep` (zeros added when
// there are fewer), half away from zero on the digits cut off. True when the rounding
// carried out of the first digit: the digits then read all zeros and a 1 belongs
// before them.
bool roundDigits(std::string& digits, size_t keep) {
  const bool up = keep < digits.size() && digits[keep] >= '5';
  digits.resize(keep, '0');
  return up && incrementDigits(digits);
}

// ---------------------------------------------------------------------------
// Output

class Writer {
 public:
  explicit Writer(const std::vector<Item>& items) : items_(items) {}

  bool more() const { return next_ < items_.size(); }

  void skip(int n) { pos_ += static_cast<size_t>(n); }

  Flow literal(const std::string& s) {
    put(s);
    return Flow::Go;
  }

  Flow slash() {
    records_.push_back(std::move(cur_));
    cur_.clear();
    pos_ = 0;
    return Flow::Go;
  }

  Flow data(const Node& n) {
    if (!more()) return Flow::Stop;
    const size_t index = next_++;
    put(field(n, items_[index], index));
    return Flow::Go;
  }

  std::vector<std::string> finish() {
    records_.push_back(std::move(cur_));
    return std::move(records_);
  }

 private:
  // A skip only moves the position: blanks appear only when something is written
  // beyond it, so a record never ends in the blanks of a trailing nX.
  void put(const std::string& s) {
    if (cur_.size() < pos_) cur_.resize(pos_, ' ');
    cur_ += s;
    pos_ = cur_.size();
  }

  static std::string field(const Node& n, const Item& it, size_t index) {
    switch (n.k) {
      case K::I:
        if (auto p = std::get_if<int>(&it)) return fmtI(*p, n.w, n.d);
        if (auto p = std::get_if<long long>(&it)) return fmtI(*p, n.w, n.d);
        break;
      case K::F:
      case K::E: {
        double v = 0;
        if (auto p = std::get_if<int>(&it)) {
          v = *p;
        } else if (auto p = std::get_if<long long>(&it)) {
          v = static_cast<double>(*p);
        } else if (auto p = std::get_if<float>(&it)) {
          v = *p;  // exact: a float's value is a double's
        } else if (auto p = std::get_if<double>(&it)) {
          v = *p;
        } else {
          break;
        }
        return n.k == K::F ? fmtF(v, n.w, n.d) : fmtE(v, n.w, n.d);
      }
      case K::A:
        if (auto p = std::get_if<std::string>(&it)) return fmtA(*p, n.w);
        break;
      case K::L:
        if (auto p = std::get_if<bool>(&it)) return fmtL(*p, n.w);
        break;
      default:
        break;
    }
    mismatch(index, n.k, "item");
  }

  const std::vector<Item>& items_;
  size_t next_ = 0;
  std::vector<std::string> records_;
  std::string cur_;
  size_t pos_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Single fields

std::string fmtI(long long v, int w, int m) {
  if (w <= 0) return {};
  const bool neg = v < 0;
  const unsigned long long mag = neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  std::string s = neg ? "-" : "";
  const std::string digits = (m == 0 && mag == 0) ? std::string() : std::to_string(mag);
  if (m > 0 && static_cast<int>(digits.size()) < m) s.append(static_cast<size_t>(m) - digits.size(), '0');
  s += digits;
  return rightAlign(s, w);
}

std::string fmtF(double v, int w, int d) {
  if (w <= 0) return {};
  if (d < 0) throw std::invalid_argument("fixedcol: F needs decimals");
  if (!std::isfinite(v)) return nonFinite(v, w);
  const bool neg = std::signbit(v);  // also when it rounds to zero, and for -0.0
  Exact e = exactDecimal(std::fabs(v));
  if (roundDigits(e.digits, e.point + static_cast<size_t>(d))) {
    e.digits.insert(0, 1, '1');
    ++e.point;
  }
  std::string s = neg ? "-" : "";
  if (e.point == 0 && zeroBeforePoint((neg ? 1 : 0) + 1 + d, w, d == 0)) s += '0';
  s.append(e.digits, 0, e.point);
  s += '.';
  s.append(e.digits, e.point);
  return rightAlign(s, w);
}

std::string fmtE(double v, int w, int d) {
  if (w <= 0) return {};
  if (d <= 0) throw std::invalid_argument("fixedcol: E needs decimals");
  if (!std::isfinite(v)) return nonFinite(v, w);
  const bool neg = std::signbit(v);
  const Exact e = exactDecimal(std::fabs(v));
  const size_t first = e.digits.find_first_not_of('0');
  std::string mant;
  long long x = 0;  // the value is 0.mant * 10^x
  if (first == std::string::npos) {
    mant.assign(static_cast<size_t>(d), '0');
  } else {
    x = static_cast<long long>(e.point) - static_cast<long long>(first);
    mant.assign(e.digits, first);
    if (roundDigits(mant, static_cast<size_t>(d))) {
      mant[0] = '1';  // 0.999.. rounded up to 1.000..: one place on
      ++x;
    }
  }
  // |x| <= 324 for any double: "E+dd" up to 99, "+ddd" beyond, four characters either way.
  const long long ax = x < 0 ? -x : x;
  constexpr int expLen = 4;
  std::string s = neg ? "-" : "";
  if (zeroBeforePoint((neg ? 1 : 0) + 1 + d + expLen, w, false)) s += '0';
  s += '.';
  s += mant;
  if (ax <= 99) s += 'E';
  s += x < 0 ? '-' : '+';
  if (ax > 99) s += static_cast<char>('0' + ax / 100);
  s += static_cast<char>('0' + ax / 10 % 10);
  s += static_cast<char>('0' + ax % 10);
  return rightAlign(s, w);
}

std::string fmtA(std::string_view s, int w) {
  if (w < 0) return std::string(s);
  if (s.size() >= static_cast<size_t>(w)) return std::string(s.substr(0, static_cast<size_t>(w)));
  std::string out(static_cast<size_t>(w) - s.size(), ' ');
  out += s;
  return out;
}

std::string fitLeft(std::string_view s, int w) {
  if (w <= 0) return {};
  std::string out(s.substr(0, std::min(s.size(), static_cast<size_t>(w))));
  out.resize(static_cast<size_t>(w), ' ');
  return out;
}

std::string fmtL(bool v, int w) {
  if (w <= 0) return {};
  std::string out(static_cast<size_t>(w) - 1, ' ');
  out += v ? 'T' : 'F';
  return out;
}

// ---------------------------------------------------------------------------
// Records

std::vector<std::string> format(std::string_view fmt, const std::vector<Item>& items) {
  const Format f = parseFormat(fmt);
  Writer w(items);
  drive(f, fmt, w);
  return w.finish();
}

std::string formatText(std::string_view fmt, const std::vector<Item>& items) {
  const std::vector<std::string> records = format(fmt, items);
  std::string s;
  for (size_t i = 0; i < records.size(); ++i) {
    if (i) s += '\n';
    s += records[i];
  }
  return s;
}

namespace {

// ---------------------------------------------------------------------------
// Fields written at a pointer, without a string per field: the table and grid files
// of F7 hold millions of them, and the strings and exact digits of fmtF would
// dominate its time. Fw.d takes the quick way wherever integer arithmetic is exact
// and leaves every other case (values that are not numbers, magnitudes or decimals
// beyond 64-bit integers) to fmtF, copying its text.

constexpr std::array<std::uint64_t, 28> kPow5 = [] {
  std::array<std::uint64_t, 28> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;  // 5^27 < 2^63
  return p;
}();

constexpr std::array<char, 200> kPairs = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// A finite non-negative double as m * 2^q, m a whole number below 2^53.
struct Binary {
  std::uint64_t m;
  int q;
};

Binary binaryOf(double a) {
  const auto bits = std::bit_cast<std::uint64_t>(a);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {frac, -1074};  // zero or subnormal
  return {frac | (std::uint64_t{1} << 52), biased - 1075};
}

// m * 2^q * 10^s rounded half away from zero, for 0 <= s <= 27: that is m * 5^s *
// 2^(q + s), below 2^116 before the shift, so worked out exactly in 128-bit integers
// and rounded once. False when the result does not fit in 64 bits.
bool scaledRound(Binary b, int s, std::uint64_t& k) {
  const unsigned __int128 n = static_cast<unsigned __int128>(b.m) * kPow5[static_cast<std::size_t>(s)];
  const int shift = b.q + s;
  unsigned __int128 r = 0;
  if (shift >= 0) {
    if (shift >= 64 || (n >> (64 - shift)) != 0) return false;
    r = n << shift;
  } else if (shift > -117) {  // further right every bit of n is gone: the result is 0
    r = ((n >> (-shift - 1)) + 1) >> 1;
  }
  if ((r >> 64) != 0) return false;
  k = static_cast<std::uint64_t>(r);
  return true;
}

// The decimal digits of v, at least `least` of them (zeros in front; none for 0 when
// least is 0), written so that they end just before `end`; returns their start.
char* digitsBefore(char* end, std::uint64_t v, int least) {
  char* p = end;
  while (v >= 100) {
    const std::size_t r = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    p -= 2;
    p[0] = kPairs[r];
    p[1] = kPairs[r + 1];
  }
  if (v >= 10) {
    p -= 2;
    p[0] = kPairs[static_cast<std::size_t>(v) * 2];
    p[1] = kPairs[static_cast<std::size_t>(v) * 2 + 1];
  } else if (v != 0) {
    *--p = static_cast<char>('0' + v);
  }
  while (end - p < least) *--p = '0';
  return p;
}

// n <= 64 bytes copied without a library call: fields are a few to a few dozen
// characters, where the call would cost as much as the copy.
void copyShort(char* dst, const char* src, std::size_t n) {
  if (n >= 16) {
    for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(dst + i, src + i, 16);
    std::memcpy(dst + n - 16, src + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
  }
}

// The text of a field is built from the end of a buffer of blanks, so that the w
// characters before the end are the field right-aligned whenever it fits.
struct FieldText {
  static constexpr int kRoom = 64;
  char buf[kRoom];
  FieldText() { std::memset(buf, ' ', sizeof buf); }
  char* end() { return buf + kRoom; }
};

// The text [text, f.end()) right-aligned in w columns, or w asterisks when it is wider.
char* place(char* out, int w, FieldText& f, const char* text) {
  const auto len = static_cast<int>(f.end() - text);
  if (len > w) {
    std::memset(out, '*', static_cast<std::size_t>(w));
  } else if (w <= FieldText::kRoom) {
    copyShort(out, f.end() - w, static_cast<std::size_t>(w));
  } else {
    std::memset(out, ' ', static_cast<std::size_t>(w - len));
    std::memcpy(out + (w - len), text, static_cast<std::size_t>(len));
  }
  return out + w;
}

// The low n decimal digits of v (zeros in front where v has fewer), ending just before
// `end`; v keeps the digits above them. Eight at a time in two independent halves.
char* lowDigits(char* end, std::uint64_t& v, int n) {
  const auto pair = [](char* p, std::uint32_t x) { std::memcpy(p, &kPairs[2 * x], 2); };
  for (; n >= 8; n -= 8) {
    const auto low = static_cast<std::uint32_t>(v % 100000000);
    v /= 100000000;
    const std::uint32_t hi = low / 10000, lo = low % 10000;
    end -= 8;
    pair(end, hi / 100);
    pair(end + 2, hi % 100);
    pair(end + 4, lo / 100);
    pair(end + 6, lo % 100);
  }
  for (; n >= 2; n -= 2) {
    end -= 2;
    pair(end, static_cast<std::uint32_t>(v % 100));
    v /= 100;
  }
  if (n == 1) {
    *--end = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return end;
}

// The text of Fw.d the quick way, ending at f.end(): its start, or nullptr where the
// formatter must decide. The text may be wider than w (then the field is asterisks).
char* quickF(FieldText& f, double v, int w, int d) {
  std::uint64_t k = 0;
  if (d < 0 || d > 17 || !std::isfinite(v) || !scaledRound(binaryOf(std::fabs(v)), d, k)) return nullptr;
  char* p = lowDigits(f.end(), k, d);
  *--p = '.';
  const bool neg = std::signbit(v);  // also when it rounds to zero, and for -0.0
  if (k != 0)
    p = digitsBefore(p, k, 0);
  else if (zeroBeforePoint((neg ? 1 : 0) + 1 + d, w, d == 0))
    *--p = '0';
  if (neg) *--p = '-';
  return p;
}

// The formatter's own text of the field (always w characters for w > 0).
char* copyField(char* out, const std::string& text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

char* putF(char* out, double v, int w, int d) {
  if (w <= 0) return out;
  FieldText f;
  if (char* p = quickF(f, v, w, d)) return place(out, w, f, p);
  return copyField(out, fmtF(v, w, d));
}

char* putFLeft(char* out, double v, int w, int d) {
  if (w <= 0) return out;
  FieldText f;
  if (char* p = quickF(f, v, w, d)) {
    const auto len = static_cast<int>(f.end() - p);
    if (len > w) return place(out, w, f, p);
    copyShort(out, p, static_cast<std::size_t>(len));
    return out + len;
  }
  const std::string text = fmtF(v, w, d);
  const std::size_t first = std::min(text.find_first_not_of(' '), text.size());
  std::memcpy(out, text.data() + first, text.size() - first);
  return out + (text.size() - first);
}

// No file of many records is written in E: the formatter's text.
char* putE(char* out, double v, int w, int d) {
  if (w <= 0) return out;
  return copyField(out, fmtE(v, w, d));
}

char* putI(char* out, long long v, int w, int m) {
  if (w <= 0) return out;
  if (m > 40) return copyField(out, fmtI(v, w, m));
  const bool neg = v < 0;
  const unsigned long long mag = neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  FieldText f;
  char* p = digitsBefore(f.end(), mag, m < 0 ? 1 : m);
  if (neg) *--p = '-';
  return place(out, w, f, p);
}

void putF(std::string& out, std::size_t at, float v, int w, int d) { putF(&out[at], v, w, d); }

void putI(std::string& out, std::size_t at, long long v, int w) { putI(&out[at], v, w); }

}  // namespace fixedcol
