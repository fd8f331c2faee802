#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "pointboom/pointaxes.h"
#include "pointboom/spectrum.h"
#include "testutil.h"

namespace {

using trx::PbSig;
using trx::PbSpec;
using trx::PointDisplayState;

// A signature of n samples evenly from t1 to t1 + span milliseconds.
std::unique_ptr<PbSig> evenSignature(int n, float t1, float span) {
  auto s = std::make_unique<PbSig>();
  s->PBNPTS = n;
  s->PBNG = n;
  for (int i = 0; i < n; ++i)
    s->PBT[static_cast<std::size_t>(i)] = t1 + span * static_cast<float>(i) / static_cast<float>(n - 1);
  return s;
}

TEST(PointAxes, TimeAxisStepsFromTheSpan) {
  struct Case {
    float t1, span, tscale;
    int kshift, tshift;
    float D, p;
    int k;
    float step, x0;
  };
  const Case cases[] = {
      // Span 100 ms: D = 12.5, p = 10, r = 1.25, k = 4, a step of 20 from -20.
      {-45.0f, 100.0f, 1.0f, 0, 0, 12.5f, 10.0f, 4, 20.0f, -20.0f},
      // A first sample after 0 starts the axis at 0.
      {5.0f, 100.0f, 1.0f, 0, 0, 12.5f, 10.0f, 4, 20.0f, 0.0f},
      {0.0f, 100.0f, 1.0f, 0, 0, 12.5f, 10.0f, 4, 20.0f, -20.0f},
      // The shift keys move k within 1..8 and the start by whole steps.
      {-45.0f, 100.0f, 1.0f, 10, 0, 12.5f, 10.0f, 8, 100.0f, -100.0f},
      {-45.0f, 100.0f, 1.0f, -10, 0, 12.5f, 10.0f, 1, 2.5f, -2.5f},
      {-45.0f, 100.0f, 1.0f, 1, 0, 12.5f, 10.0f, 5, 40.0f, -40.0f},
      {-45.0f, 100.0f, 1.0f, 0, 2, 12.5f, 10.0f, 4, 20.0f, 20.0f},
      {-45.0f, 100.0f, 1.0f, 0, -1, 12.5f, 10.0f, 4, 20.0f, -40.0f},
      // The time scale: halved, D = 6.25 and r = 6.25 above six of the steps.
      {-45.0f, 100.0f, 0.5f, 0, 0, 6.25f, 1.0f, 7, 8.0f, -8.0f},
      {-45.0f, 100.0f, 2.0f, 0, 0, 25.0f, 10.0f, 5, 40.0f, -40.0f},
      // Below 1 the power of ten is taken toward zero: log10(0.05) = -1.3 gives 0.1.
      {-0.1f, 0.4f, 1.0f, 0, 0, 0.05f, 0.1f, 2, 0.05f, -0.05f},
      // Exactly at a tick value: r = 1 is not above the step 1.
      {-45.0f, 80.0f, 1.0f, 0, 0, 10.0f, 10.0f, 3, 10.0f, -10.0f},
  };
  for (const auto& c : cases) {
    auto sig = evenSignature(200, c.t1, c.span);
    PointDisplayState st;
    st.PBTSCALE = c.tscale;
    st.PBKSHIFT = c.kshift;
    st.PBTSHIFT = c.tshift;
    const trx::TimeAxis ax = trx::timeAxis(*sig, st);
    SCOPED_TRACE(testing::Message() << "t1 " << c.t1 << " span " << c.span << " scale " << c.tscale
                                    << " kshift " << c.kshift << " tshift " << c.tshift);
    ASSERT_TRUE(ax.hasSpan);
    EXPECT_NEAR(ax.D, c.D, 1e-5 * c.D);
    EXPECT_NEAR(ax.p, c.p, 1e-6 * c.p);
    EXPECT_EQ(ax.k, c.k);
    EXPECT_NEAR(ax.step, c.step, 1e-5 * c.step);
    EXPECT_NEAR(ax.x0, c.x0, 1e-5 * c.step);
    for (int i = 0; i < trx::PBXTICKS; ++i)
      EXPECT_NEAR(ax.PBXTICK[static_cast<std::size_t>(i)], c.x0 + i * c.step, 1e-4 * c.step) << i;
    EXPECT_NEAR(ax.x1, c.x0 + 8 * c.step, 1e-4 * c.step);
  }
}

TEST(PointAxes, TheSpanOfTheAxisNamedInTheRules) {
  auto sig = evenSignature(200, -45.0f, 100.0f);
  const trx::TimeAxis ax = trx::timeAxis(*sig, PointDisplayState{});
  const float expected[] = {-20, 0, 20, 40, 60, 80, 100, 120, 140};
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(ax.PBXTICK[static_cast<std::size_t>(i)], expected[i]);
}

TEST(PointAxes, TheTimeAxisTakesTheDrawnSamplesOnly) {
  auto sig = evenSignature(400, -45.0f, 200.0f);
  sig->PBNG = 200;  // the second boom's zero samples are not drawn
  const trx::TimeAxis ax = trx::timeAxis(*sig, PointDisplayState{});
  EXPECT_NEAR(ax.D, (sig->PBT[199] - sig->PBT[0]) * 0.125f, 1e-5);
}

TEST(PointAxes, NoTimeSpanMeansNoAxis) {
  PointDisplayState st;
  auto flat = evenSignature(200, 0.0f, 0.0f);
  EXPECT_FALSE(trx::timeAxis(*flat, st).hasSpan);
  auto backwards = evenSignature(200, 10.0f, -5.0f);
  EXPECT_FALSE(trx::timeAxis(*backwards, st).hasSpan);
  auto nan = evenSignature(200, 0.0f, 10.0f);
  nan->PBT[199] = std::nanf("");
  EXPECT_FALSE(trx::timeAxis(*nan, st).hasSpan);
  auto inf = evenSignature(200, 0.0f, 10.0f);
  inf->PBT[199] = INFINITY;
  EXPECT_FALSE(trx::timeAxis(*inf, st).hasSpan);
  // Eight steps of 5e37 ms from -5e37 pass the largest number; eight of 4e37 from 0 do not.
  auto vast = evenSignature(200, 0.0f, 1.0f);
  for (float& t : vast->PBT) t *= 3.4e38f;
  vast->PBT[0] = -1.7e38f;
  vast->PBT[199] = 1.7e38f;
  EXPECT_FALSE(trx::timeAxis(*vast, st).hasSpan);
  auto large = evenSignature(200, 0.0f, 1.0f);
  for (float& t : large->PBT) t *= 2.0e38f;
  large->PBT[0] = 1.0f;
  const trx::TimeAxis ax = trx::timeAxis(*large, st);
  EXPECT_TRUE(ax.hasSpan);
  EXPECT_EQ(ax.x1, 8 * ax.step);
}

TEST(PointAxes, SpectrumFloorsFollowTheDynamicFactor) {
  auto sig = evenSignature(200, -45.0f, 100.0f);
  PointDisplayState st;
  st.PBDYN = 10.0f;
  const trx::TimeAxis ax = trx::timeAxis(*sig, st);
  EXPECT_FLOAT_EQ(ax.esdFloor, 1.0e-4f);
  EXPECT_FLOAT_EQ(ax.rssFloor, 0.01f);
}

TEST(PointAxes, PressureAxisStepsFromThePeak) {
  struct Case {
    float A, yfac, step;
    int m;
  };
  const Case cases[] = {
      {1.2f, 1.0f, 0.5f, 5},   // v = 0.4, p = 0.1
      {1.2f, 2.0f, 1.0f, 10},  // v = 0.8
      {1.2f, 0.5f, 0.2f, 2},   // v = 0.2
      {0.3f, 1.0f, 0.1f, 0},   // v = 0.1: one step of 0.1 either way the logarithm rounds
      {6.0f, 1.0f, 2.0f, 2},
      {0.0009f, 1.0f, 0.0005f, 5},
      {300.0f, 1.0f, 100.0f, 0},
  };
  for (const auto& c : cases) {
    const trx::PressureAxis ax = trx::pressureAxis(c.A, c.yfac);
    SCOPED_TRACE(testing::Message() << "A " << c.A << " yfac " << c.yfac);
    EXPECT_NEAR(ax.step, c.step, 1e-5 * c.step);
    if (c.m != 0) {
      EXPECT_EQ(ax.m, c.m);
    }
    EXPECT_FLOAT_EQ(ax.ymin, -3 * ax.step);
    EXPECT_FLOAT_EQ(ax.ymax, 3 * ax.step);
    for (int i = 0; i < trx::PBYTICKS; ++i)
      EXPECT_FLOAT_EQ(ax.PBYTICK[static_cast<std::size_t>(i)], static_cast<float>(i - 3) * ax.step);
  }
  // A = 1.2: the axis from -1.5 to 1.5 psf.
  const trx::PressureAxis ax = trx::pressureAxis(1.2f, 1.0f);
  EXPECT_FLOAT_EQ(ax.ymin, -1.5f);
  EXPECT_FLOAT_EQ(ax.ymax, 1.5f);
}

TEST(PointAxes, AFlatSignatureStillHasAProperPressureAxis) {
  for (float A : {0.0f, std::nanf(""), INFINITY}) {
    const trx::PressureAxis ax = trx::pressureAxis(A, 1.0f);
    EXPECT_FLOAT_EQ(ax.step, 1.0e-6f) << A;
    EXPECT_LT(ax.ymin, ax.ymax) << A;
    EXPECT_TRUE(std::isfinite(ax.ymin) && std::isfinite(ax.ymax)) << A;
  }
  // A scaled peak that single precision takes for 0 is flat too.
  EXPECT_FLOAT_EQ(trx::pressureAxis(1.0e-20f, 1.0e-30f).step, 1.0e-6f);
}

// Peaks up to the largest finite number follow the same rule: the step is 1, 2, 5 or
// 10 times a power of ten and three steps hold the scaled peak, until such a step would
// take the axis beyond single precision; the axis then runs from the lowest to the
// highest number, which still holds every sample.
TEST(PointAxes, PressureAxisForPeaksUpToTheLargestNumber) {
  const float top = std::numeric_limits<float>::max();
  struct Case {
    float A, yfac, step;  // step 0: the largest one
  };
  const Case cases[] = {
      {1.2e35f, 1.0f, 5.0e34f},  // as 1.2 psf: v = 4e34, p = 1e34, m = 5
      {1.0e33f, 1.0f, 5.0e32f},  // just past where 1e6 v leaves single precision
      {3.0e37f, 1.0f, 1.0e37f},
      {3.0e37f, 0.5f, 5.0e36f},
      {1.2e38f, 1.0f, 5.0e37f},
      {1.2e38f, 2.0f, 1.0e38f},  // three steps of 1e38 still are a number
      {2.0e38f, 2.0f, 0.0f},     // three of 2e38 are not
      {top, 1.0f, 0.0f},
      {top, 0.25f, 5.0e37f},
      {1.0e30f, 1.0e10f, 0.0f},  // PBYFAC times the peak beyond single precision
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "A " << c.A << " yfac " << c.yfac);
    const trx::PressureAxis ax = trx::pressureAxis(c.A, c.yfac);
    ASSERT_TRUE(std::isfinite(ax.step) && ax.step > 0.0f);
    if (c.step > 0.0f) {
      EXPECT_NEAR(ax.step, c.step, 1e-5 * c.step);
      EXPECT_GE(3.0 * ax.step, double(c.yfac) * c.A * (1 - 1e-6));
    } else {
      EXPECT_EQ(ax.ymax, top);
      EXPECT_EQ(ax.ymin, -top);
    }
    EXPECT_EQ(ax.ymin, -3 * ax.step);
    EXPECT_EQ(ax.ymax, 3 * ax.step);
    for (int i = 0; i < trx::PBYTICKS; ++i)
      EXPECT_EQ(ax.PBYTICK[static_cast<std::size_t>(i)], static_cast<float>(i - 3) * ax.step);
  }
}

TEST(PointAxes, SpectrumAxisFromTheMaximum) {
  struct Case {
    float M;
    bool residual;
    float dyn, ymax, ymin;
  };
  const Case cases[] = {
      {100.0f, false, 1.0f, 1000.0f, 0.01f},  // x = 2 exactly: E = 3
      {100.0f, true, 1.0f, 1000.0f, 1.0f},
      {0.003f, false, 1.0f, 0.01f, 1.0e-7f},  // x = -2.5: E = -2
      {0.003f, true, 1.0f, 0.01f, 1.0e-5f},
      {1.0f, false, 1.0f, 10.0f, 1.0e-4f},
      {0.5f, true, 10.0f, 1.0f, 0.01f},
      {5.0e-9f, false, 0.1f, 1.0e-8f, 1.0e-14f},
  };
  for (const auto& c : cases) {
    const trx::SpectrumAxis ax = trx::spectrumAxis(c.M, c.residual, c.dyn);
    SCOPED_TRACE(testing::Message() << "M " << c.M << " residual " << c.residual << " dyn " << c.dyn);
    EXPECT_NEAR(ax.ymax, c.ymax, 1e-5 * c.ymax);
    EXPECT_NEAR(ax.ymin, c.ymin, 1e-5 * c.ymin);
  }
}

// A maximum above 1e38: its power of ten is beyond single precision, so the axis ends
// at the largest number, above the maximum.
TEST(PointAxes, ASpectrumMaximumNearTheTopOfTheRangeStaysOnTheAxis) {
  const float top = std::numeric_limits<float>::max();
  for (float M : {3.0e38f, top}) {
    for (bool residual : {false, true}) {
      SCOPED_TRACE(testing::Message() << "M " << M << " residual " << residual);
      const trx::SpectrumAxis ax = trx::spectrumAxis(M, residual, 1.0f);
      EXPECT_EQ(ax.ymax, top);
      EXPECT_NEAR(ax.ymin, top * (residual ? 0.001f : 1.0e-5f), 1e-5 * ax.ymin);
    }
  }
  // Just below, the rule's own power of ten is still there.
  EXPECT_FLOAT_EQ(trx::spectrumAxis(5.0e37f, false, 1.0f).ymax, 1.0e38f);
}

TEST(PointAxes, ASpectrumWithoutAPositiveMaximumGetsAnAxisAnyway) {
  for (float M : {0.0f, -3.0f, std::nanf(""), INFINITY}) {
    for (bool residual : {false, true}) {
      const trx::SpectrumAxis ax = trx::spectrumAxis(M, residual, 1.0f);
      EXPECT_TRUE(std::isfinite(ax.ymax)) << M;
      EXPECT_GT(ax.ymin, 0.0f) << M;
      EXPECT_LT(ax.ymin, ax.ymax) << M;
    }
  }
  // A lower limit that underflows falls back to that of the factor 1.
  const trx::SpectrumAxis ax = trx::spectrumAxis(1.0e-30f, false, 1.0e-20f);
  EXPECT_GT(ax.ymin, 0.0f);
  EXPECT_NEAR(ax.ymin, ax.ymax * 1.0e-5f, 1e-3 * ax.ymin);
}

TEST(PointAxes, FmaxKeepsTheResamplingWithinTheTransform) {
  EXPECT_EQ(trx::spectrumFmax(300.0f), trx::PBFMAXKHZ);
  EXPECT_EQ(trx::spectrumFmax(0.0f), trx::PBFMAXKHZ);
  for (float span : {300.0f, 8000.0f, 8191.0f, 8192.0f, 8200.0f, 20000.0f, 1.0e5f, 3.7e6f}) {
    const float fmax = trx::spectrumFmax(span);
    const float dt = 0.5f / fmax;
    const long n = static_cast<long>(span / dt);
    EXPECT_LE(n + 1, trx::NSMAX) << span;
    if (fmax < trx::PBFMAXKHZ) {
      EXPECT_GT(n + 1, trx::NSMAX - 100) << span;  // lowered no more than needed
    }
  }
}

// The spectra come out in hertz: the same as SIGSPEC gives for the times in seconds
// and the frequency limit in hertz.
TEST(PointAxes, SpectraAreInHertz) {
  auto sig = std::make_unique<PbSig>();
  const int n = 200;
  sig->PBNPTS = n;
  for (int i = 0; i < n; ++i) {  // an N-wave of 150 ms, 1 psf
    const float t = 150.0f * static_cast<float>(i) / 199.0f;
    sig->PBT[static_cast<std::size_t>(i)] = t - 20.0f;
    sig->PBP[static_cast<std::size_t>(i)] = i == 0 || i == n - 1 ? 0.0f : 1.0f - 2.0f * t / 150.0f;
  }
  auto spec = std::make_unique<PbSpec>();
  trx::pointSpectra(*sig, *spec);

  std::vector<float> ts(n), ps(n);
  for (int i = 0; i < n; ++i) {
    ts[static_cast<std::size_t>(i)] = sig->PBT[static_cast<std::size_t>(i)] / 1000.0f;
    ps[static_cast<std::size_t>(i)] = sig->PBP[static_cast<std::size_t>(i)];
  }
  auto ref = std::make_unique<PbSpec>();
  int nref = 0;
  trx::SIGSPEC(ts, ps, n, ref->PBESD, ref->PBRSS, ref->PBFREQ, nref, trx::PBFMAXKHZ * 1000.0f);
  ASSERT_EQ(spec->PBNSPEC, nref);
  ASSERT_GT(nref, 100);
  // The last line lies below the highest frequency, which is above the axis's 2000 Hz.
  EXPECT_GT(spec->PBFREQ[static_cast<std::size_t>(nref - 1)], 2000.0f);
  for (int k : {1, 2, 5, 20, 100, nref - 1}) {
    const auto i = static_cast<std::size_t>(k);
    EXPECT_NEAR(spec->PBFREQ[i], ref->PBFREQ[i], 1e-4 * ref->PBFREQ[i]) << k;
    EXPECT_NEAR(spec->PBESD[i], ref->PBESD[i], 2e-3 * ref->PBESD[i] + 1e-20) << k;
    EXPECT_NEAR(spec->PBRSS[i], ref->PBRSS[i], 2e-3 * ref->PBRSS[i] + 1e-20) << k;
  }
  const auto mx = static_cast<std::size_t>(nref + 2);
  EXPECT_NEAR(trx::spectrumMaximum(*spec, false), ref->PBESD[mx], 2e-3 * ref->PBESD[mx]);
  EXPECT_NEAR(trx::spectrumMaximum(*spec, true), ref->PBRSS[mx], 2e-3 * ref->PBRSS[mx]);
  // The density of a 1 psf, 150 ms N-wave at low frequency: (2/3 x 0.15 x ...) of the
  // order of 1e-3 psf^2 s/Hz, not the 1e3 that milliseconds would give.
  EXPECT_LT(trx::spectrumMaximum(*spec, false), 0.1f);
  EXPECT_GT(trx::spectrumMaximum(*spec, false), 1.0e-5f);
}

TEST(PointAxes, ALongSignatureDoesNotStopTheProgram) {
  auto sig = evenSignature(2176, -10.0f, 60000.0f);  // a minute of booms
  for (int i = 0; i < 2176; ++i) sig->PBP[static_cast<std::size_t>(i)] = (i % 7) * 0.1f;
  auto spec = std::make_unique<PbSpec>();
  EXPECT_EQ(testutil::endStatus([&] { trx::pointSpectra(*sig, *spec); }), -1);
  EXPECT_GT(spec->PBNSPEC, 0);
  EXPECT_LE(spec->PBNSPEC, trx::NSMAX / 2);
}

TEST(PointAxes, AFlatSignatureHasAZeroSpectrum) {
  auto sig = evenSignature(200, -45.0f, 100.0f);
  auto spec = std::make_unique<PbSpec>();
  trx::pointSpectra(*sig, *spec);
  EXPECT_EQ(trx::spectrumMaximum(*spec, false), 0.0f);
  EXPECT_EQ(trx::spectrumMaximum(*spec, true), 0.0f);
  const trx::SpectrumAxis ax = trx::spectrumAxis(trx::spectrumMaximum(*spec, false), false, 1.0f);
  EXPECT_EQ(ax.ymax, 1.0f);
}

}  // namespace
