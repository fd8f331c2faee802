#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <vector>

#include "pointboom/turbenv.h"

namespace {

using Vec = std::vector<float>;

// The envelope half-width as defined, in double precision (before smoothing).
std::vector<double> rawEnvelope(const Vec& t, const Vec& p, double tf) {
  const std::size_t n = t.size();
  const double delta = (t[n - 1] - t[0]) * 0.001 / double(n - 1);
  const double pmax = *std::max_element(p.begin(), p.end());
  std::vector<double> s(n, 0.0);
  for (std::size_t i = 1; i + 1 < n; ++i)
    if (t[i + 1] != t[i - 1]) s[i] = (double(p[i + 1]) - p[i - 1]) * 1000.0 / (double(t[i + 1]) - t[i - 1]);
  s[0] = s[1];
  s[n - 1] = s[n - 2];
  const double smax = *std::max_element(s.begin(), s.end());
  const double tau = pmax / smax * tf / 3.0;
  const double c = 0.0024 * tau;
  for (double& v : s) v = std::max(v, 0.0);
  std::vector<double> e(n, 0.0);
  for (std::size_t i = 2; i < n; ++i) {
    auto g = [&](std::size_t j) { return j == i ? 0.0 : std::pow((double(t[i]) - t[j]) * 0.001 / tau, 5.0 / 12.0); };
    double sum = 0;
    for (std::size_t j = 0; j < i; ++j) sum += (g(j) - g(j + 1)) * c * s[j] * (double(t[j + 1]) - t[j]) / delta;
    e[i] = sum;
  }
  e[0] = e[1] = e[2];
  return e;
}

std::vector<double> smooth(const std::vector<double>& e) {
  std::vector<double> d(e.size());
  for (std::size_t i = 1; i + 1 < e.size(); ++i) d[i] = 0.25 * (e[i - 1] + e[i + 1]) + 0.5 * e[i];
  d[0] = d[1];
  d.back() = d[d.size() - 2];
  return d;
}

// An N-wave in milliseconds: flat, a 1 ms rise to `peak`, a fall to -peak, a rise back.
void nWave(int n, float peak, Vec& t, Vec& p) {
  t.resize(static_cast<std::size_t>(n));
  p.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float x = 120.0f * static_cast<float>(i) / static_cast<float>(n - 1) - 10.0f;
    t[static_cast<std::size_t>(i)] = x;
    float v = 0;
    if (x >= 0 && x < 1) v = peak * x;
    else if (x >= 1 && x < 99) v = peak * (1 - 2 * (x - 1) / 98);
    else if (x >= 99 && x < 100) v = -peak * (100 - x);
    p[static_cast<std::size_t>(i)] = v;
  }
}

struct Bounds {
  Vec lo, hi;
  Bounds(const Vec& t, const Vec& p, float tf) : lo(t.size(), -99.0f), hi(t.size(), -99.0f) {
    trx::TURBENV(t, p, lo, hi, static_cast<int>(t.size()), tf);
  }
  float half(std::size_t i) const { return 0.5f * (hi[i] - lo[i]); }
};

TEST(TurbEnv, FollowsTheDefinition) {
  Vec t, p;
  nWave(400, 1.2f, t, p);
  Bounds b(t, p, 1.0f);
  const auto es = smooth(rawEnvelope(t, p, 1.0));
  const double top = *std::max_element(es.begin(), es.end());
  ASSERT_GT(top, 0.0);
  for (std::size_t i = 0; i < t.size(); ++i) {
    ASSERT_NEAR(b.hi[i] - p[i], es[i], 1e-4 * top) << i;
    ASSERT_NEAR(p[i] - b.lo[i], es[i], 1e-4 * top) << i;
  }
}

TEST(TurbEnv, FallingPartsAddNothing) {
  Vec t, p;
  nWave(300, 1.0f, t, p);
  // The same rises with another fall between them, bowed down between 5 and 90 ms:
  // every central slope that this changes is negative either way.
  Vec q = p;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i] > 5.0f && t[i] < 90.0f) q[i] = p[i] - 0.3f * std::sin(3.1415927f * (t[i] - 5.0f) / 85.0f);
  Bounds a(t, p, 1.0f), b(t, q, 1.0f);
  for (std::size_t i = 0; i < t.size(); ++i) ASSERT_NEAR(a.half(i), b.half(i), 1e-6f) << i;
  // Before the first rise there is nothing to widen the envelope.
  EXPECT_EQ(a.half(0), 0.0f);
}

TEST(TurbEnv, EndsRepeatTheirNeighbours) {
  Vec t, p;
  nWave(200, 1.0f, t, p);  // zero overpressure at both ends
  const std::size_t n = t.size();
  ASSERT_EQ(p[0], 0.0f);
  ASSERT_EQ(p[n - 1], 0.0f);
  ASSERT_EQ(p[n - 2], 0.0f);
  // A rise at the very start so that the first samples carry an envelope.
  p[2] = 0.5f;
  Bounds b(t, p, 1.0f);
  EXPECT_GT(b.hi[0], 0.0f);
  EXPECT_EQ(b.hi[0], b.hi[1]);          // both the raw envelope of sample 3
  EXPECT_EQ(b.hi[n - 1], b.hi[n - 2]);  // the smoothed one before it
  const auto e = rawEnvelope(t, p, 1.0);
  EXPECT_NEAR(b.hi[1], e[2], 1e-4 * e[2]);
}

TEST(TurbEnv, ModerateTurbulenceScalesTheEnvelope) {
  Vec t, p;
  nWave(250, 1.0f, t, p);
  Bounds strong(t, p, 1.0f), moderate(t, p, 0.5f);
  // Half the rise time: every kernel value up by 2^(5/12), the coefficient halved.
  const float ratio = std::pow(2.0f, 5.0f / 12.0f) / 2.0f;
  int checked = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (strong.half(i) < 1e-3f) continue;
    EXPECT_NEAR(moderate.half(i) / strong.half(i), ratio, 1e-4) << i;
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

TEST(TurbEnv, EqualNeighbourTimesGiveNoSlope) {
  Vec t = {0, 1, 2, 2, 2, 3, 4, 5, 6, 7}, p = {0, 0.5f, 1, 1.5f, 2, 1, 0.5f, 0, 0, 0};
  Bounds b(t, p, 1.0f);
  const auto es = smooth(rawEnvelope(t, p, 1.0));
  for (std::size_t i = 0; i < t.size(); ++i) {
    ASSERT_TRUE(std::isfinite(b.hi[i]));
    EXPECT_NEAR(b.hi[i] - p[i], es[i], 1e-5) << i;
  }
}

TEST(TurbEnv, WithoutADefinedRiseTimeTheBoundsAreTheSignature) {
  struct Row {
    const char* what;
    Vec t, p;
  };
  const Row rows[] = {
      {"one sample", {0}, {1}},
      {"two samples", {0, 1}, {0, 1}},
      {"no time span", {5, 5, 5, 5}, {0, 1, 2, 0}},
      {"only falling", {0, 1, 2, 3}, {3, 2, 1, 0}},
      {"flat", {0, 1, 2, 3}, {1, 1, 1, 1}},
      {"rising below zero", {0, 1, 2, 3}, {-3, -2, -1, -0.5f}},
  };
  for (const Row& r : rows) {
    Bounds b(r.t, r.p, 1.0f);
    for (std::size_t i = 0; i < r.t.size(); ++i) {
      EXPECT_EQ(b.lo[i], r.p[i]) << r.what;
      EXPECT_EQ(b.hi[i], r.p[i]) << r.what;
    }
  }
}

TEST(TurbEnv, ArraysShorterThanTheSamplesAreRefusedUntouched) {
  Vec t, p;
  nWave(20, 1.0f, t, p);
  // Bounds with room for 10 of the 20 samples, inside larger buffers.
  Vec lo(20, -99.0f), hi(20, -99.0f);
  EXPECT_THROW(trx::TURBENV(t, p, std::span<float>(lo.data(), 10), hi, 20, 1.0f), std::length_error);
  EXPECT_THROW(trx::TURBENV(t, p, lo, std::span<float>(hi.data(), 10), 20, 1.0f), std::length_error);
  EXPECT_THROW(trx::TURBENV(std::span<const float>(t.data(), 10), p, lo, hi, 20, 1.0f), std::length_error);
  for (std::size_t i = 0; i < 20; ++i) {
    ASSERT_EQ(lo[i], -99.0f) << i;
    ASSERT_EQ(hi[i], -99.0f) << i;
  }
}

TEST(Smooth3, ArraysShorterThanTheSamplesOrTooFewSamplesAreRefused) {
  const Vec src = {1, 2, 4, 8, 16, 32};
  Vec dst(6, -1.0f);
  EXPECT_THROW(trx::SMOOTH3(src, std::span<float>(dst.data(), 4), 6), std::length_error);
  EXPECT_THROW(trx::SMOOTH3(std::span<const float>(src.data(), 4), dst, 6), std::length_error);
  // Fewer than 3 samples have no inner sample whose smoothed value the ends repeat.
  for (int n : {0, 1, 2})
    EXPECT_THROW(trx::SMOOTH3(std::span<const float>(src.data(), 1), std::span<float>(dst.data(), 1), n),
                 std::length_error)
        << n;
  EXPECT_EQ(dst, Vec(6, -1.0f));
}

TEST(Smooth3, OneTwoOneFilterWithEndsFromTheirNeighbours) {
  const Vec src = {1, 2, 4, 8, 16};
  Vec dst(5, -1.0f);
  trx::SMOOTH3(src, dst, 5);
  EXPECT_EQ(dst, (Vec{2.25f, 2.25f, 4.5f, 9.0f, 9.0f}));
  EXPECT_EQ(src, (Vec{1, 2, 4, 8, 16}));
}

}  // namespace
