#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include "platform/runtime/runtime.h"
#include "pointboom/spectrum.h"
#include "testutil.h"

namespace {

using cf = std::complex<float>;
using cd = std::complex<double>;

using testutil::endStatus;

// The transform as defined, in double precision: W(k) = 1/M sum w(n) e^(-2 pi i k n / M).
std::vector<cd> directDft(const std::vector<cd>& w) {
  const std::size_t m = w.size();
  std::vector<cd> out(m);
  const double pi = std::acos(-1.0);
  for (std::size_t k = 0; k < m; ++k) {
    cd s = 0;
    for (std::size_t n = 0; n < m; ++n) {
      const double a = -2.0 * pi * double((k * n) % m) / double(m);
      s += w[n] * cd(std::cos(a), std::sin(a));
    }
    out[k] = s / double(m);
  }
  return out;
}

TEST(Fftc, MatchesADirectTransformInDoublePrecision) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int kfft : {1, 2, 3, 5, 8, 11, 12}) {
    const int m = 1 << kfft;
    std::vector<cf> w(static_cast<std::size_t>(m));
    std::vector<cd> wd(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
      w[i] = {u(rng), u(rng)};
      wd[i] = cd(w[i].real(), w[i].imag());
    }
    trx::FFTC(w, kfft, m);
    const auto ref = directDft(wd);
    double errMax = 0, refMax = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
      errMax = std::max(errMax, std::abs(cd(w[i].real(), w[i].imag()) - ref[i]));
      refMax = std::max(refMax, std::abs(ref[i]));
    }
    // Single precision: a few units of 6e-8 per stage.
    // Single precision; the twiddle factor is carried by recurrence over up to M/2
    // steps of a stage, so its rounding grows with the length.
    EXPECT_LT(errMax / refMax, 5e-7 + 1e-8 * m) << "length " << m;
  }
}

TEST(Fftc, LengthFourWorkedByHand) {
  // Input (0, 0, 0, 4): scaled to (0, 0, 0, 1). Stage 1 gives (0, 0, 1, -1); stage 2
  // has theta = 3.1415927 / 2 in single precision, whose cosine is not 0 but c =
  // -4.37e-8 and whose sine rounds to 1, so the carried factor after j = 1 is (c, -1).
  std::vector<cf> w = {cf(0, 0), cf(0, 0), cf(0, 0), cf(4, 0)};
  trx::FFTC(w, 2, 4);
  const float c = std::cos(3.1415927f / 2.0f);
  ASSERT_LT(c, 0.0f);
  ASSERT_EQ(std::sin(3.1415927f / 2.0f), 1.0f);
  EXPECT_EQ(w[0], cf(1, 0));
  EXPECT_EQ(w[1], cf(-c, 1));
  EXPECT_EQ(w[2], cf(-1, 0));
  EXPECT_EQ(w[3], cf(c, -1));
}

TEST(Fftc, ConstantInputGoesToTheFirstLine) {
  std::vector<cf> w(64, cf(2.0f, -1.0f));
  trx::FFTC(w, 6, 64);
  EXPECT_NEAR(w[0].real(), 2.0f, 1e-6);
  EXPECT_NEAR(w[0].imag(), -1.0f, 1e-6);
  for (std::size_t i = 1; i < w.size(); ++i) EXPECT_LT(std::abs(w[i]), 1e-6) << i;
}

struct Spectra {
  std::vector<float> esd, rss, freq;
  int nlines = -1;
  Spectra()
      : esd(trx::SPECLINES_ROOM, -7.0f), rss(trx::SPECLINES_ROOM, -7.0f), freq(trx::SPECLINES_ROOM, -7.0f) {}
  void of(const std::vector<float>& t, const std::vector<float>& p, float fmax) {
    trx::SIGSPEC(t, p, static_cast<int>(t.size()), esd, rss, freq, nlines, fmax);
  }
};

TEST(Spectrum, ASignatureShorterThanOneStepGivesOneLine) {
  const float fmax = 1000.0f;  // DT = 0.5 ms
  std::vector<float> t = {0.0f, 0.0002f, 0.0004f}, p = {3.0f, 5.0f, -1.0f};
  std::vector<float> esd(trx::NSMAX / 2, -7.0f);
  std::vector<cf> work(trx::NSMAX);
  int nlines = 0;
  trx::SPECT1(p, t, 3, fmax, esd, nlines, work, trx::NSMAX);
  ASSERT_EQ(nlines, 1);
  const float dt = 0.5f / fmax;
  EXPECT_FLOAT_EQ(esd[0], (1.5f * 1.5f) * dt);  // (P(1)/2)^2 DT

  Spectra s;
  s.of(t, p, fmax);
  ASSERT_EQ(s.nlines, 1);
  EXPECT_FLOAT_EQ(s.esd[0], 1.5f * 1.5f * dt / fmax);  // per unit frequency, df = FMAX
  EXPECT_EQ(s.freq[0], 0.0f);
  EXPECT_EQ(s.rss[0], 0.0f);
  // Maxima at NLINES + 3; NLINES + 1 and + 2 are not written.
  EXPECT_FLOAT_EQ(s.esd[3], s.esd[0]);
  EXPECT_EQ(s.rss[3], 0.0f);
  EXPECT_EQ(s.esd[1], -7.0f);
  EXPECT_EQ(s.esd[2], -7.0f);
  EXPECT_EQ(s.rss[2], -7.0f);
}

TEST(Spectrum, TransformLengthIsTheNextPowerOfTwo) {
  struct Row {
    float span;  // in steps of DT = 1
    int nlines;
  };
  const Row rows[] = {{1.0f, 1}, {2.0f, 2}, {3.0f, 2}, {4.0f, 4}, {7.5f, 4}, {8.0f, 8}, {65535.0f, 32768}};
  for (const Row& r : rows) {
    Spectra s;
    s.of({0.0f, r.span}, {1.0f, 1.0f}, 0.5f);
    EXPECT_EQ(s.nlines, r.nlines) << "span " << r.span;
  }
}

TEST(Spectrum, MoreThanNsmaxPointsEndTheRunAsAFailure) {
  std::ostringstream out;
  rt::setStdOut(&out);
  Spectra s;
  const int status = endStatus([&] { s.of({0.0f, 65536.0f}, {1.0f, 1.0f}, 0.5f); });
  rt::setStdOut(nullptr);
  EXPECT_EQ(status, trx::SPECT1_TOO_MANY_STATUS);
  EXPECT_NE(status, 0);
  EXPECT_EQ(out.str(),
            " FATAL error in SPECT1: N =     65537 has exceeded limit of     65536\n"
            " Increase the parameter NSMAX in trxfoot\n"
            "\n");
  // A span too long for any integer count stops the same way.
  rt::setStdOut(&out);
  EXPECT_EQ(endStatus([&] { s.of({0.0f, 1.0e30f}, {1.0f, 1.0f}, 0.5f); }), trx::SPECT1_TOO_MANY_STATUS);
  rt::setStdOut(nullptr);
}

// The one-sided spectrum as defined, from a resampling written out independently.
std::vector<double> referenceEsd(const std::vector<float>& t, const std::vector<float>& p, float fmax) {
  const double dt = 0.5 / fmax;
  const int n = static_cast<int>((t.back() - t.front()) / dt);
  int m = 2;
  while (m < n + 1) m *= 2;
  std::vector<cd> x(static_cast<std::size_t>(m), 0.0);
  for (int j = 0; j <= n; ++j) {
    const double h = t.front() + j * dt;
    std::size_t i = 1;
    while (i < t.size() - 1 && t[i] < h) ++i;
    const double w = (h - t[i - 1]) / (t[i] - t[i - 1]);
    x[static_cast<std::size_t>(j)] = (1 - w) * p[i - 1] + w * p[i];
  }
  const auto W = directDft(x);
  std::vector<double> esd(static_cast<std::size_t>(m / 2));
  const double S = dt * (m - 1);
  esd[0] = std::norm(W[0]) * S;
  for (int l = 2; l <= m / 2; ++l)
    esd[static_cast<std::size_t>(l - 1)] =
        (std::norm(W[static_cast<std::size_t>(l - 1)]) + std::norm(W[static_cast<std::size_t>(m - l + 1)])) * S;
  return esd;
}

TEST(Spectrum, UnevenSamplesAreResampledLinearly) {
  const std::vector<float> t = {0.0f, 0.3f, 1.0f, 2.5f, 2.6f, 4.0f};
  const std::vector<float> p = {0.0f, 3.0f, 1.0f, 4.0f, -2.0f, 0.0f};
  std::vector<float> esd(trx::NSMAX / 2);
  std::vector<cf> work(trx::NSMAX, cf(9.0f, 9.0f));  // stale values must not survive
  int nlines = 0;
  trx::SPECT1(p, t, 6, 1.0f, esd, nlines, work, trx::NSMAX);
  const auto ref = referenceEsd(t, p, 1.0f);
  ASSERT_EQ(nlines, static_cast<int>(ref.size()));  // 9 points: 16, 8 lines
  ASSERT_EQ(nlines, 8);
  const double top = *std::max_element(ref.begin(), ref.end());
  for (int l = 0; l < nlines; ++l)
    EXPECT_NEAR(esd[static_cast<std::size_t>(l)], ref[static_cast<std::size_t>(l)], 1e-5 * top) << "line " << l + 1;
}

TEST(Spectrum, EnergyIsKeptAcrossTheTransform) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-2.0f, 2.0f);
  const float fmax = 500.0f, dt = 0.5f / fmax;
  const int n = 3000;
  std::vector<float> t(n), p(n);
  for (int i = 0; i < n; ++i) {
    t[static_cast<std::size_t>(i)] = static_cast<float>(i) * dt;  // on the resampling grid
    p[static_cast<std::size_t>(i)] = u(rng);
  }
  p.back() = 0.0f;  // whether the last step is resampled or not, it adds nothing
  Spectra s;
  s.of(t, p, fmax);
  ASSERT_EQ(s.nlines, 2048);
  const int m = 2 * s.nlines;
  // Energy of the resampled signature, less what the lines leave out: the (M - 1) / M
  // of S = DT (M - 1) and the line at half the sampling rate.
  double sum2 = 0, nyq = 0;
  for (int i = 0; i < n; ++i) {
    const double v = p[static_cast<std::size_t>(i)];
    sum2 += v * v;
    nyq += (i % 2 ? -v : v);
  }
  nyq /= m;
  const double expected = double(dt) * (m - 1) * (sum2 / m - nyq * nyq);
  const double df = double(fmax) / s.nlines;
  double got = 0;
  for (int k = 0; k < s.nlines; ++k) got += double(s.esd[static_cast<std::size_t>(k)]) * df;
  EXPECT_NEAR(got / expected, 1.0, 1e-4);
  EXPECT_NEAR(got / (double(dt) * sum2), 1.0, 2e-3);  // the plain energy, nearly
}

TEST(Spectrum, ResidualShockSpectrumAndMaxima) {
  const std::vector<float> t = {0.0f, 0.3f, 1.0f, 2.5f, 2.6f, 4.0f};
  const std::vector<float> p = {0.0f, 3.0f, 1.0f, 4.0f, -2.0f, 0.0f};
  Spectra s;
  s.of(t, p, 1.0f);
  ASSERT_EQ(s.nlines, 8);
  const float df = 1.0f / 8.0f;
  float esdMax = 0, rssMax = 0;
  for (int k = 0; k < 8; ++k) {
    const auto x = static_cast<std::size_t>(k);
    EXPECT_EQ(s.freq[x], static_cast<float>(k) * df);
    EXPECT_FLOAT_EQ(s.rss[x], s.freq[x] * 6.2831855f * std::sqrt(s.esd[x]));
    esdMax = std::max(esdMax, s.esd[x]);
    rssMax = std::max(rssMax, s.rss[x]);
  }
  const auto ref = referenceEsd(t, p, 1.0f);
  EXPECT_NEAR(s.esd[2], ref[2] / df, 1e-5 * ref[0] / df);
  EXPECT_EQ(s.esd[10], esdMax);
  EXPECT_EQ(s.rss[10], rssMax);
  EXPECT_EQ(s.esd[8], -7.0f);
  EXPECT_EQ(s.esd[9], -7.0f);
  EXPECT_EQ(s.rss[9], -7.0f);
  EXPECT_EQ(s.freq[8], -7.0f);
}

TEST(Spectrum, ALimitThatIsNotAPowerOfTwoNeverWritesPastTheArrays) {
  // 100 resampled points are within a limit of 100, but their transform takes 128
  // entries and gives 64 lines: more than arrays sized by the limit hold.
  const int limit = 100;
  std::vector<cf> work(160, cf(-7.0f, -7.0f));
  std::vector<float> esd(80, -7.0f);
  const std::vector<float> t = {0.0f, 99.0f}, p = {1.0f, 2.0f};
  int nlines = 0;
  EXPECT_THROW(trx::SPECT1(p, t, 2, 0.5f, std::span<float>(esd.data(), limit / 2), nlines,
                           std::span<cf>(work.data(), limit), limit),
               std::length_error);
  for (std::size_t i = limit; i < work.size(); ++i) ASSERT_EQ(work[i], cf(-7.0f, -7.0f)) << i;
  for (std::size_t i = limit / 2; i < esd.size(); ++i) ASSERT_EQ(esd[i], -7.0f) << i;
  // With room for the whole transform the same call goes through.
  trx::SPECT1(p, t, 2, 0.5f, std::span<float>(esd.data(), 64), nlines,
              std::span<cf>(work.data(), 128), limit);
  EXPECT_EQ(nlines, 64);
}

TEST(Spectrum, ResultArraysTooSmallAreRefused) {
  std::vector<float> small(100), t = {0.0f, 1.0f}, p = {1.0f, 1.0f};
  std::vector<float> big(trx::SPECLINES_ROOM);
  int nlines = 0;
  EXPECT_THROW(trx::SIGSPEC(t, p, 2, small, big, big, nlines, 1.0f), std::length_error);
}

}  // namespace
