#include "soundsynth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace soundsynth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Every sound peaks here, below full scale: loud enough, and no sample clips.
constexpr double kPeak = 0.8;

using Buffer = std::vector<double>;

std::size_t samplesFor(double seconds) { return std::size_t(std::lround(seconds * kRate)); }
double timeOf(std::size_t i) { return double(i) / kRate; }

// A fixed-seed generator, so that every build writes the same files.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  double next() {  // uniform in [-1, 1)
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return double(state_) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t state_;
};

// One-pole low-pass filter with a cut-off that may change from sample to sample.
class LowPass {
 public:
  double operator()(double x, double cutoffHz) {
    const double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kRate);
    y_ += a * (x - y_);
    return y_;
  }

 private:
  double y_ = 0.0;
};

// One bang of a boom, added from time t0 on: a crack of bright noise that dies in a
// few milliseconds over a low thump (filtered noise and a low tone) that dies in
// about a tenth of a second.
void addBang(Buffer& b, double t0, double strength, uint32_t seed) {
  Noise noise(seed);
  LowPass body, body2;
  for (std::size_t i = samplesFor(t0); i < b.size(); ++i) {
    const double d = timeOf(i) - t0;
    const double n = noise.next();
    const double crack = n * std::exp(-d / 0.004);
    const double thump = 6.0 * body2(body(n, 500.0), 500.0) + 0.5 * std::sin(kTwoPi * 55.0 * d);
    b[i] += strength * (0.5 * crack + thump * std::exp(-d / 0.07));
  }
}

// The rumble that follows a boom: low noise dying slowly.
void addRumble(Buffer& b, double t0, double strength, double decaySeconds, uint32_t seed) {
  Noise noise(seed);
  LowPass lp, lp2;
  for (std::size_t i = samplesFor(t0); i < b.size(); ++i) {
    const double d = timeOf(i) - t0;
    b[i] += strength * 12.0 * lp2(lp(noise.next(), 120.0), 120.0) * std::exp(-d / decaySeconds);
  }
}

// A sine whose pitch glides exponentially from f0 to f1, with a soft start and a
// round end.
Buffer blip(double seconds, double f0, double f1) {
  Buffer b(samplesFor(seconds));
  double phase = 0.0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double u = double(i) / double(b.size());
    const double f = f0 * std::pow(f1 / f0, u);
    phase += kTwoPi * f / kRate;
    const double attack = std::min(1.0, timeOf(i) / 0.01);
    b[i] = attack * std::sin(std::numbers::pi * u) * std::sin(phase);
  }
  return b;
}

// Noise through a band that sweeps up and back down, swelling and fading: air
// rushing past.
Buffer whoosh(double seconds) {
  Buffer b(samplesFor(seconds));
  Noise noise(0x5eed1234u);
  LowPass upper, lower;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double u = double(i) / double(b.size());
    const double swell = std::sin(std::numbers::pi * u);
    const double cutoff = 300.0 + 2700.0 * swell * swell;
    const double n = noise.next();
    const double band = upper(n, cutoff) - lower(n, cutoff / 4.0);
    b[i] = swell * swell * band;
  }
  return b;
}

// Scaled to the common peak, the last milliseconds faded out so that the end is
// silent, rounded to 16 bits, after the lead-in.
std::vector<int16_t> finish(Buffer b) {
  const std::size_t fade = std::min(b.size(), samplesFor(0.03));
  for (std::size_t k = 0; k < fade; ++k) b[b.size() - 1 - k] *= double(k) / double(fade);
  double peak = 0.0;
  for (double v : b) peak = std::max(peak, std::abs(v));
  const double scale = peak > 0.0 ? kPeak * 32767.0 / peak : 0.0;
  const std::size_t lead = samplesFor(kLeadIn);
  std::vector<int16_t> out(lead + b.size(), 0);
  for (std::size_t i = 0; i < b.size(); ++i) out[lead + i] = int16_t(std::lround(b[i] * scale));
  return out;
}

// The samples of each sound of the program.
std::vector<int16_t> samplesOf(resources::Sound id) {
  using resources::Sound;
  switch (id) {
    case Sound::BoomShort: {
      Buffer b(samplesFor(0.52));
      addBang(b, 0.0, 1.0, 0x0b00u);
      addRumble(b, 0.0, 0.3, 0.12, 0x0b01u);
      return finish(b);
    }
    case Sound::BoomDouble: {
      // The two shocks of a boom's N-wave, a fifth of a second apart, then the rumble.
      Buffer b(samplesFor(1.32));
      addBang(b, 0.0, 1.0, 0x0b02u);
      addBang(b, 0.19, 0.9, 0x0b03u);
      addRumble(b, 0.0, 0.35, 0.35, 0x0b04u);
      return finish(b);
    }
    case Sound::NoBoom:
      return finish(whoosh(0.82));
    case Sound::CounterUp:
      return finish(blip(0.25, 400.0, 1400.0));
    case Sound::CounterDown:
      return finish(blip(0.25, 1400.0, 400.0));
  }
  return {};
}

}  // namespace

std::vector<Sound> dralSounds() {
  std::vector<Sound> sounds;
  for (const resources::SoundRow& row : resources::kSounds) sounds.push_back({row.id, row.file, samplesOf(row.id)});
  return sounds;
}

std::string wavBytes(const std::vector<int16_t>& samples, int rate) {
  auto put = [](std::string& s, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) s += char((v >> (8 * k)) & 0xFFu);
  };
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::string s = "RIFF";
  put(s, 36 + dataBytes, 4);
  s += "WAVEfmt ";
  put(s, 16, 4);                 // format chunk size
  put(s, 1, 2);                  // PCM
  put(s, 1, 2);                  // mono
  put(s, uint32_t(rate), 4);     // samples per second
  put(s, uint32_t(rate) * 2, 4);  // bytes per second
  put(s, 2, 2);                  // bytes per sample frame
  put(s, 16, 2);                 // bits per sample
  s += "data";
  put(s, dataBytes, 4);
  s.reserve(s.size() + dataBytes);
  for (int16_t v : samples) put(s, uint16_t(v), 2);
  return s;
}

}  // namespace soundsynth
