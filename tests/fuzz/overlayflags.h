// The overlay target's input: a flags byte, then, when the origin file is there, its
// length in one byte and its bytes (a length past the end takes what there is); the
// rest of the input is "corr.txt".
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

constexpr std::uint8_t OVLFLAG_GEO = 1;         // the result file has geographic data
constexpr std::uint8_t OVLFLAG_ORIGINFILE = 2;  // the case's .org file is there
constexpr std::uint8_t OVLFLAG_NOOVERLAY = 4;   // "corr.txt" is not there

struct OverlayInput {
  std::uint8_t flags = 0;
  std::string_view org, corr;
};

inline OverlayInput splitOverlayInput(const std::uint8_t* data, std::size_t size) {
  OverlayInput in;
  std::string_view all(reinterpret_cast<const char*>(data), size);
  if (all.empty()) return in;
  in.flags = static_cast<std::uint8_t>(all[0]);
  all.remove_prefix(1);
  if ((in.flags & OVLFLAG_ORIGINFILE) && !all.empty()) {
    const std::size_t n = std::min<std::size_t>(static_cast<unsigned char>(all[0]), all.size() - 1);
    in.org = all.substr(1, n);
    all.remove_prefix(1 + n);
  }
  in.corr = all;
  return in;
}

inline std::string joinOverlayInput(std::uint8_t flags, const std::string& org, const std::string& corr) {
  std::string out(1, static_cast<char>(flags));
  if (flags & OVLFLAG_ORIGINFILE) out += static_cast<char>(std::min<std::size_t>(org.size(), 255)) + org.substr(0, 255);
  return out + corr;
}

}  // namespace fuzz
