// The sounds the point display plays: one row each, the only place their files are
// named. The program looks for them in the working directory; tools/mksounds writes
// Dral's own under these names, the build puts them next to the program, and the
// scripts learn the names from `mksounds --list`.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace resources {

enum class Sound { BoomShort, BoomDouble, NoBoom, CounterUp, CounterDown };

struct SoundRow {
  Sound id;
  const char* file;          // in the working directory
  std::string_view playedBy;  // what plays it
};

inline constexpr std::array<SoundRow, 5> kSounds = {{
    {Sound::BoomShort, "expshrt.wav", "a boom is shown: played first, and waited for"},
    {Sound::BoomDouble, "explode.wav", "a boom is shown: right after the short one, not waited for"},
    {Sound::NoBoom, "whoosh.wav", "a computed point has no boom"},
    {Sound::CounterUp, "bubble.wav", "Down arrow, while the counter goes up"},
    {Sound::CounterDown, "splish.wav", "Up arrow, while the counter goes down"},
}};

// A sound's row is found by its id: the rows stand in the order of the ids.
constexpr std::size_t soundIndex(Sound s) { return static_cast<std::size_t>(s); }
constexpr const SoundRow& soundRow(Sound s) { return kSounds[soundIndex(s)]; }
constexpr const char* soundFile(Sound s) { return soundRow(s).file; }

static_assert([] {
  for (std::size_t k = 0; k < kSounds.size(); ++k)
    if (soundIndex(kSounds[k].id) != k) return false;
  return true;
}());

}  // namespace resources
