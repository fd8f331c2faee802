// What the kit needs to know of a WAV file before it plays it: whether it is one it
// can play, how its samples are laid out and where they lie, and so how long it plays.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sound {

// The samples of a PCM WAV file: their layout and where they lie in the file.
struct WavFormat {
  int channels = 0;
  int rate = 0;  // frames per second
  int bits = 0;  // per sample: 8 (unsigned), 16, 24 or 32 (signed)
  uint64_t dataOffset = 0;  // of the first sample, from the start of the file
  uint64_t dataBytes = 0;   // whole frames only, and only as far as the file goes
  int frameBytes() const { return channels * bits / 8; }
  uint64_t frames() const { return frameBytes() > 0 ? dataBytes / uint64_t(frameBytes()) : 0; }
  double seconds() const { return rate > 0 ? double(frames()) / rate : 0.0; }
};

// The format from the RIFF header ("RIFF....WAVE", a "fmt " chunk, then a "data"
// chunk): none unless it is integer PCM (format 1, or the extensible format with the
// PCM sub-format) of 1 to 8 channels, 1,000 to 384,000 frames per second and 8, 16,
// 24 or 32 bits, whose block align is channels × bits / 8 and whose byte rate is rate
// × block align. A header whose fields disagree says nothing reliable about the
// samples or their length, so such a file is not played at all. The length comes
// from the data present and the frame layout: a data chunk longer than the file
// counts as far as the file goes, in whole frames.
std::optional<WavFormat> wavFormat(std::string_view head, uint64_t fileSize);
inline std::optional<WavFormat> wavFormat(std::string_view bytes) { return wavFormat(bytes, bytes.size()); }
// The same for a regular file (its head holds the chunks before the data).
std::optional<WavFormat> wavFileFormat(const std::string& path);

// The playing time in seconds; none where wavFormat gives none.
std::optional<double> wavSeconds(std::string_view bytes);

// A waited sound holds the program for its length and up to this much more: an audio
// server may take a good part of a second to start a new stream on a busy machine.
// Past its length and this margin a sound is stopped wherever it is.
inline constexpr double kWaitMargin = 2.0;
// No wait for sounds lasts longer than this: neither a waited sound (a longer one
// plays on while the program goes on) nor the end of the run (sounds still playing
// then are stopped).
inline constexpr double kLongestWait = 5.0;

}  // namespace sound
