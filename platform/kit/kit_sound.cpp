#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/kit/kit.h"
#include "platform/kit/kit_internal.h"
#include "platform/kit/kithost.h"
#include "platform/kit/sound.h"

namespace sound {

namespace {
uint32_t le16(std::string_view b, std::size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}
uint32_t le32(std::string_view b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

constexpr uint32_t kFormatPcm = 1;
constexpr uint32_t kFormatExtensible = 0xFFFE;
// The extensible format's sub-format for PCM: the tag 1, then the fixed rest of the GUID.
constexpr std::string_view kPcmGuidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);

// The format chunk's fields, checked for agreement among themselves.
std::optional<WavFormat> pcmFormat(std::string_view b, std::size_t body, uint64_t size) {
  if (size < 16 || body + 16 > b.size()) return std::nullopt;
  uint32_t tag = le16(b, body);
  if (tag == kFormatExtensible) {
    if (size < 40 || body + 40 > b.size() || le16(b, body + 16) < 22) return std::nullopt;
    tag = le16(b, body + 24) == kFormatPcm && b.substr(body + 26, 14) == kPcmGuidTail ? kFormatPcm : 0;
  }
  if (tag != kFormatPcm) return std::nullopt;
  WavFormat f;
  f.channels = int(le16(b, body + 2));
  const uint32_t rate = le32(b, body + 4);
  const uint32_t byteRate = le32(b, body + 8);
  const uint32_t blockAlign = le16(b, body + 12);
  f.bits = int(le16(b, body + 14));
  if (f.channels < 1 || f.channels > 8 || rate < 1000 || rate > 384000) return std::nullopt;
  if (f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32) return std::nullopt;
  f.rate = int(rate);
  if (blockAlign != uint32_t(f.frameBytes()) || byteRate != rate * blockAlign) return std::nullopt;
  return f;
}
}  // namespace

std::optional<WavFormat> wavFormat(std::string_view b, uint64_t fileSize) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
  fileSize = std::max<uint64_t>(fileSize, b.size());
  std::optional<WavFormat> format;
  uint64_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string_view id = b.substr(std::size_t(at), 4);
    const uint64_t size = le32(b, std::size_t(at) + 4);
    const uint64_t body = at + 8;
    if (id == "fmt ") format = pcmFormat(b, std::size_t(body), size);
    if (id == "data") {
      if (!format) return std::nullopt;
      const uint64_t present = std::min<uint64_t>(size, fileSize - std::min(fileSize, body));
      format->dataOffset = body;
      format->dataBytes = present - present % uint64_t(format->frameBytes());
      return format;
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return std::nullopt;
}

std::optional<double> wavSeconds(std::string_view bytes) {
  const auto f = wavFormat(bytes);
  if (!f) return std::nullopt;
  return f->seconds();
}

std::optional<WavFormat> wavFileFormat(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const uint64_t fileSize = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The chunks before the data are small: the head of the file holds them.
  std::string head(64 * 1024, '\0');
  in.read(head.data(), std::streamsize(head.size()));
  head.resize(std::size_t(in.gcount()));
  return wavFormat(head, fileSize);
}

}  // namespace sound

namespace kit {

void WPlaySound(const std::string& name, int flag) {
  Host* h = internal::startedHost();
  if (!h) return;
  const auto format = sound::wavFileFormat(name);
  // Missing, not a WAV file, or one whose header cannot be trusted: no sound at all,
  // not even a default one.
  if (!format) return;
  h->playSound(name, *format, flag == SoundWait);
}

}  // namespace kit
