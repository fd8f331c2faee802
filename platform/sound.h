// What the kit needs to know of a WAV file before it plays it: whether it is one,
// and how long it plays, so that a wait for it can be bounded.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sound {

// The playing time in seconds from the RIFF header's format and data chunks; none
// when the bytes are no PCM-style WAV file (no "RIFF....WAVE", no "fmt " chunk
// with a byte rate, or no "data" chunk). A data chunk longer than the file counts
// as far as the file goes.
std::optional<double> wavSeconds(std::string_view bytes);
// The same from the head of a file of `fileSize` bytes.
std::optional<double> wavSeconds(std::string_view head, uint64_t fileSize);
std::optional<double> wavFileSeconds(const std::string& path);

// How long a waiting play may take at most: the sound and two seconds. An audio
// server may take a good part of a second to start a new stream on a busy machine;
// the bound is for one that never reports the end.
inline constexpr double kWaitMargin = 2.0;

}  // namespace sound
