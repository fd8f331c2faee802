// The three signature files of a case in one fuzz input: a flags byte, the lengths of
// the index part (.ind) and of the ray-direction part (.ens) as 16-bit little-endian
// numbers, those two parts, and the rest of the input as the signatures (.sig). A
// length past the end of the input takes what there is.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "fuzzrun.h"

namespace fuzz {

constexpr std::uint8_t SIGFLAG_SCRIPT = 1;  // script mode: computed booms write the boom file
constexpr std::uint8_t SIGFLAG_GEO = 2;     // the result file has geographic data
constexpr std::uint8_t SIGFLAG_COMPUTEDFIRST = 4;  // computed booms before stored signatures

struct SigFilesInput {
  std::uint8_t flags = 0;
  std::string_view ind, ens, sig;
};

inline SigFilesInput splitSigFiles(const std::uint8_t* data, std::size_t size) {
  SigFilesInput in;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  auto take = [&](std::size_t n) {
    n = std::min(n, all.size() - at);
    const std::string_view part = all.substr(at, n);
    at += n;
    return part;
  };
  auto length = [&] {
    const std::string_view b = take(2);
    std::size_t n = 0;
    for (std::size_t k = 0; k < b.size(); ++k) n |= static_cast<std::size_t>(static_cast<unsigned char>(b[k])) << (8 * k);
    return n;
  };
  const std::string_view f = take(1);
  in.flags = f.empty() ? 0 : static_cast<std::uint8_t>(f[0]);
  const std::size_t indBytes = length();
  const std::size_t ensBytes = length();
  in.ind = take(indBytes);
  in.ens = take(ensBytes);
  in.sig = all.substr(at);
  return in;
}

// Writes the three parts as the case's signature files in the working directory.
inline void writeSigFiles(const SigFilesInput& in) {
  for (auto [name, bytes] : {std::pair{"CASE.ind", in.ind}, std::pair{"CASE.ens", in.ens}, std::pair{"CASE.sig", in.sig}})
    writeInput(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

inline std::string joinSigFiles(std::uint8_t flags, const std::string& ind, const std::string& ens,
                                const std::string& sig) {
  std::string out(1, static_cast<char>(flags));
  for (std::size_t n : {ind.size(), ens.size()}) {
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>((n >> 8) & 0xFF);
  }
  return out + ind + ens + sig;
}

}  // namespace fuzz
