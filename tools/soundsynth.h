// Dral's own sounds, synthesised: the program plays them from the working
// directory, and the build writes them next to the executable (tools/mksounds).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "resources/sounds.h"

namespace soundsynth {

// Mono 16-bit PCM at this rate.
inline constexpr int kRate = 44100;
// Every sound begins with this much silence: an audio server may drop the first few
// hundredths of a second of a new stream, and a boom's crack is right at its start.
inline constexpr double kLeadIn = 0.08;

struct Sound {
  resources::Sound id;
  std::string name;              // its file name
  std::vector<int16_t> samples;  // mono, kRate per second
};

// The program's sounds in the order of its table of sounds: a short boom (played and
// waited for when a boom is shown), a sharp double boom (right after it), a rushing
// noise (a point without a boom), a short rising blip and a short falling blip. The
// same bytes every time.
std::vector<Sound> dralSounds();

// The bytes of a 16-bit PCM mono WAV file of these samples.
std::string wavBytes(const std::vector<int16_t>& samples, int rate = kRate);

}  // namespace soundsynth
