/*
 * Works out how long a WAV file plays from its RIFF chunks and hands a file that has a length to
 * the started host. wavFileSeconds reads at most the first 64 KiB of a regular file but passes the
 * file's real size along, so a data chunk that reaches past the head is still measured against the
 * whole file. WPlaySound calls the host only when a length came out; otherwise nothing plays.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/kit.h"
#include "platform/kit_internal.h"
#include "platform/kithost.h"
#include "platform/sound.h"

namespace sound {

namespace {
// Little-endian 32-bit value at `at`; each caller has checked beforehand that four bytes lie
// there.
uint32_t le32(std::string_view b, std::size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
}  // namespace

std::optional<double> wavSeconds(std::string_view b, uint64_t fileSize) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
  // A head longer than the stated size counts as its own length, so fileSize - body below cannot
  // wrap.
  fileSize = std::max<uint64_t>(fileSize, b.size());
  uint32_t byteRate = 0;
  uint64_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string_view id = b.substr(std::size_t(at), 4);
    const uint64_t size = le32(b, std::size_t(at) + 4);
    const uint64_t body = at + 8;
    if (id == "fmt " && size >= 16 && body + 16 <= b.size()) byteRate = le32(b, std::size_t(body) + 8);
    if (id == "data") {
      if (byteRate == 0) return std::nullopt;
      // The data counts only as far as the file goes: a chunk claiming 88,200 bytes with 44,100
      // left after its header gives 1.0 second.
      const uint64_t present = std::min<uint64_t>(size, fileSize - body);
      return double(present) / double(byteRate);
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return std::nullopt;
}

std::optional<double> wavSeconds(std::string_view bytes) { return wavSeconds(bytes, bytes.size()); }

std::optional<double> wavFileSeconds(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const uint64_t fileSize = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The chunks before the data are small: the head of the file holds them.
  std::string head(64 * 1024, '\0');
  in.read(head.data(), std::streamsize(head.size()));
  // A shorter file leaves gcount below 64 KiB; the head is cut to what was actually read.
  head.resize(std::size_t(in.gcount()));
  return wavSeconds(head, fileSize);
}

}  // namespace sound

namespace kit {

void WPlaySound(const std::string& name, int flag) {
  Host* h = internal::startedHost();
  if (!h) return;
  const auto seconds = sound::wavFileSeconds(name);
  if (!seconds) return;  // missing or not a WAV file: no sound at all, not even a default one
  h->playSound(name, flag == SoundWait, *seconds + sound::kWaitMargin);
}

}  // namespace kit
