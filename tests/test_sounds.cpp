// The sounds that come with the program: synthesised by tools/mksounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/kit/sound.h"
#include "soundsynth.h"

namespace {

using soundsynth::kRate;

std::map<std::string, std::vector<int16_t>> byName() {
  std::map<std::string, std::vector<int16_t>> m;
  for (auto& s : soundsynth::dralSounds()) m[s.name] = s.samples;
  return m;
}

int peak(const std::vector<int16_t>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  int p = 0;
  for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(int(s[i])));
  return p;
}

double rms(const std::vector<int16_t>& s, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(to - from));
}

// Sign changes per second in a stretch: the pitch of a plain tone, twice over.
double crossingsPerSecond(const std::vector<int16_t>& s, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n * double(kRate) / double(to - from);
}

std::size_t at(double seconds) { return std::size_t(seconds * kRate); }

uint32_t le(const std::string& b, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int k = 0; k < bytes; ++k) v |= uint32_t(uint8_t(b[at + std::size_t(k)])) << (8 * k);
  return v;
}

}  // namespace

TEST(Sounds, TheFiveNamesThePointDisplayPlays) {
  const auto sounds = byName();
  ASSERT_EQ(sounds.size(), 5u);
  for (const char* name : {"expshrt.wav", "explode.wav", "whoosh.wav", "bubble.wav", "splish.wav"})
    EXPECT_EQ(sounds.count(name), 1u) << name;
}

// The synthesiser makes one sound per row of the program's table, under that row's
// file name, in the table's order.
TEST(Sounds, OnePerRowOfTheTableUnderItsName) {
  const auto sounds = soundsynth::dralSounds();
  ASSERT_EQ(sounds.size(), resources::kSounds.size());
  for (std::size_t k = 0; k < sounds.size(); ++k) {
    EXPECT_EQ(sounds[k].id, resources::kSounds[k].id) << k;
    EXPECT_EQ(sounds[k].name, resources::kSounds[k].file) << k;
  }
}

// Each is heard (a loud peak), never clips, lasts a viewer's moment, and ends in
// silence rather than with a click.
TEST(Sounds, AudibleUnclippedShortAndSilentAtTheEnd) {
  for (const auto& [name, s] : byName()) {
    SCOPED_TRACE(name);
    const double seconds = double(s.size()) / kRate;
    EXPECT_GE(seconds, 0.3);
    EXPECT_LE(seconds, 1.5);
    EXPECT_GT(peak(s), 16000);
    EXPECT_LT(peak(s), 32000);
    EXPECT_LT(peak(s, s.size() - at(0.002)), 300);
    EXPECT_LT(std::abs(int(s.front())), 300);
  }
}

TEST(Sounds, TheSameBytesEveryTime) {
  const auto a = soundsynth::dralSounds(), b = soundsynth::dralSounds();
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_TRUE(a[k].samples == b[k].samples) << a[k].name;
}

// An audio server may drop the first hundredths of a second of a stream: each sound
// begins with silence, and a boom cracks right after it.
TEST(Sounds, SilentLeadInThenTheSound) {
  for (const auto& [name, s] : byName()) {
    SCOPED_TRACE(name);
    EXPECT_GE(soundsynth::kLeadIn, 0.05);
    EXPECT_EQ(peak(s, 0, at(soundsynth::kLeadIn)), 0);
    EXPECT_GT(peak(s, at(soundsynth::kLeadIn), at(soundsynth::kLeadIn + 0.01)), 0);
  }
  const auto s = byName();
  for (const char* boom : {"expshrt.wav", "explode.wav"})
    EXPECT_GT(peak(s.at(boom), at(soundsynth::kLeadIn), at(soundsynth::kLeadIn + 0.03)), 16000) << boom;
}

// The opening boom is waited for before the display is drawn: it is the short one.
TEST(Sounds, OpeningBoomIsTheShortOne) {
  const auto s = byName();
  EXPECT_LT(s.at("expshrt.wav").size(), s.at("explode.wav").size() / 2);
}

// A boom is heard as two bangs: the long boom has two loud bursts with a quieter gap
// between them; the short one has one.
TEST(Sounds, LongBoomIsDoubleShortBoomSingle) {
  auto bursts = [](const std::vector<int16_t>& s) {
    std::vector<double> level;
    for (std::size_t i = 0; i + at(0.01) <= s.size(); i += at(0.01)) level.push_back(rms(s, i, i + at(0.01)));
    const double top = *std::max_element(level.begin(), level.end());
    int n = 0;
    bool loud = false;
    for (double v : level) {
      if (!loud && v > 0.5 * top) ++n;
      if (v > 0.5 * top) loud = true;
      if (v < 0.25 * top) loud = false;
    }
    return n;
  };
  const auto s = byName();
  EXPECT_EQ(bursts(s.at("explode.wav")), 2);
  EXPECT_EQ(bursts(s.at("expshrt.wav")), 1);
}

TEST(Sounds, BlipsRiseAndFall) {
  const auto s = byName();
  const auto& up = s.at("bubble.wav");
  const auto& down = s.at("splish.wav");
  const std::size_t lead = at(soundsynth::kLeadIn), third = (up.size() - lead) / 3;
  auto pitch = [&](const std::vector<int16_t>& v, int k) {
    return crossingsPerSecond(v, lead + std::size_t(k) * third, lead + std::size_t(k + 1) * third);
  };
  EXPECT_GT(pitch(up, 2), 1.8 * pitch(up, 0));
  EXPECT_LT(pitch(down, 2), pitch(down, 0) / 1.8);
}

// The rushing noise swells and fades, and is noise, not a tone: many more sign
// changes than its band's low end would give.
TEST(Sounds, WhooshSwellsAndFades) {
  const auto sounds = byName();
  const auto& w = sounds.at("whoosh.wav");
  const std::size_t a = at(soundsynth::kLeadIn), n = w.size() - a;
  const double middle = rms(w, a + n * 2 / 5, a + n * 3 / 5);
  EXPECT_GT(middle, 3.0 * rms(w, a, a + n / 10));
  EXPECT_GT(middle, 3.0 * rms(w, a + n * 9 / 10, a + n));
  EXPECT_GT(crossingsPerSecond(w, a + n * 2 / 5, a + n * 3 / 5), 1000.0);
}

// The files are 16-bit PCM mono WAV: the header the kit reads for the length, and the
// samples little-endian after it.
TEST(Sounds, WavBytesArePcmMono16Bit) {
  const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 0x1234};
  const std::string b = soundsynth::wavBytes(samples, 8000);
  ASSERT_EQ(b.size(), 44u + 2 * samples.size());
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  EXPECT_EQ(le(b, 4, 4), b.size() - 8);
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le(b, 16, 4), 16u);
  EXPECT_EQ(le(b, 20, 2), 1u);     // PCM
  EXPECT_EQ(le(b, 22, 2), 1u);     // one channel
  EXPECT_EQ(le(b, 24, 4), 8000u);  // rate
  EXPECT_EQ(le(b, 28, 4), 16000u);
  EXPECT_EQ(le(b, 32, 2), 2u);
  EXPECT_EQ(le(b, 34, 2), 16u);
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(le(b, 40, 4), 12u);
  for (std::size_t k = 0; k < samples.size(); ++k) EXPECT_EQ(int16_t(le(b, 44 + 2 * k, 2)), samples[k]) << k;

  const auto seconds = sound::wavSeconds(b);
  ASSERT_TRUE(seconds.has_value());
  EXPECT_DOUBLE_EQ(*seconds, 6.0 / 8000.0);
}

TEST(Sounds, LengthTheKitReadsIsTheSoundsLength) {
  for (const auto& s : soundsynth::dralSounds()) {
    const auto seconds = sound::wavSeconds(soundsynth::wavBytes(s.samples));
    ASSERT_TRUE(seconds.has_value()) << s.name;
    EXPECT_NEAR(*seconds, double(s.samples.size()) / kRate, 1e-9) << s.name;
  }
}
