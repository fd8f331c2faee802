#include "pointboom/pointaxes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <span>

#include "pointboom/spectrum.h"
#include "pointboom/truncint.h"

namespace trx {

namespace {

// 10 to the power of the integer part of log10(x), taken toward zero.
int decade(float x) { return truncToInt(std::log10(x)); }

float pow10(int e) { return std::pow(10.0f, static_cast<float>(e)); }

bool positiveFinite(float x) { return x > 0.0f && std::isfinite(x); }

// The largest step whose axis, three steps either way, single precision still holds:
// such an axis takes in every finite overpressure.
float largestPressureStep() {
  float s = static_cast<float>(static_cast<double>(FLT_MAX) / 3.0);
  if (3.0 * static_cast<double>(s) > static_cast<double>(FLT_MAX)) s = std::nextafter(s, 0.0f);
  return s;
}

}  // namespace

TimeAxis timeAxis(const PbSig& sig, const PointDisplayState& st) {
  TimeAxis ax;
  const int ng = std::clamp(sig.PBNG, 1, PBSIGROOM);
  const float t1 = sig.PBT[0];
  ax.D = (sig.PBT[static_cast<std::size_t>(ng - 1)] - t1) * 0.125f * st.PBTSCALE;
  if (!positiveFinite(ax.D)) return ax;

  ax.p = pow10(decade(ax.D));
  ax.r = ax.D / ax.p;
  int k = 1 + st.PBKSHIFT;
  for (int i = 0; i < 7; ++i)
    if (TICKSTEP[static_cast<std::size_t>(i)] < ax.r) ++k;
  ax.k = std::clamp(k, 1, 8);
  ax.step = ax.p * TICKSTEP[static_cast<std::size_t>(ax.k - 1)];
  // A span so small or large that its power of ten is not representable has no axis.
  if (!positiveFinite(ax.p) || !positiveFinite(ax.step)) return ax;

  ax.x0 = (t1 <= 0.0f ? -ax.step : 0.0f) + static_cast<float>(st.PBTSHIFT) * ax.step;
  for (int i = 0; i < PBXTICKS; ++i)
    ax.PBXTICK[static_cast<std::size_t>(i)] = ax.x0 + static_cast<float>(i) * ax.step;
  ax.x1 = ax.x0 + 8.0f * ax.step;
  // Times near the top of the single-precision range: the axis would end beyond it.
  if (!std::isfinite(ax.x0) || !std::isfinite(ax.x1)) return ax;
  ax.esdFloor = st.PBDYN * 1.0e-5f;
  ax.rssFloor = st.PBDYN * 0.001f;
  ax.hasSpan = true;
  return ax;
}

PressureAxis pressureAxis(float A, float PBYFAC) {
  PressureAxis ax;
  ax.v = PBYFAC * A / 3.0f;
  const double v = static_cast<double>(PBYFAC) * static_cast<double>(A) / 3.0;
  double unit;  // the power of ten the step is a multiple of
  if (positiveFinite(ax.v) && std::isfinite(1.0e6f * ax.v)) {
    ax.p = pow10(decade(1.0e6f * ax.v) - 6);
    ax.q = ax.v / ax.p;
    unit = ax.p;
  } else if (v > 1.0 && std::isfinite(v)) {
    // A peak of about 1e32 psf or more: the same rule in double precision, where
    // 1e6 v and its power of ten still are numbers.
    unit = std::pow(10.0, truncToInt(std::log10(1.0e6 * v)) - 6);
    ax.p = static_cast<float>(std::min(unit, static_cast<double>(FLT_MAX)));
    ax.q = static_cast<float>(v / unit);
  } else {
    ax.p = 1.0e-6f;  // nothing to scale by: the smallest step of the rule's range
    ax.q = 0.0f;
    unit = ax.p;
  }
  ax.m = ax.q <= 1.0f ? 1 : ax.q <= 2.0f ? 2 : ax.q <= 5.0f ? 5 : 10;
  // A power of ten and a small multiple: exact in double precision, so below the cap
  // the step is the single-precision product.
  ax.step = static_cast<float>(std::min(unit * ax.m, static_cast<double>(largestPressureStep())));
  ax.ymin = -3.0f * ax.step;
  ax.ymax = 3.0f * ax.step;
  for (int i = 0; i < PBYTICKS; ++i)
    ax.PBYTICK[static_cast<std::size_t>(i)] = static_cast<float>(i - 3) * ax.step;
  return ax;
}

SpectrumAxis spectrumAxis(float M, bool residual, float PBDYN) {
  SpectrumAxis ax;
  ax.M = M;
  if (positiveFinite(M)) {
    const float x = std::log10(M);
    ax.E = truncToInt(x) + (x >= 0.0f ? 1 : 0);
  } else {
    ax.E = 0;  // as for a maximum just below 1
  }
  ax.ymax = pow10(ax.E);
  if (!positiveFinite(ax.ymax) && positiveFinite(M)) {
    // A maximum above 1e38, whose next power of ten single precision does not hold:
    // the axis ends at the largest number, which still takes in the maximum.
    ax.ymax = FLT_MAX;
  } else if (!positiveFinite(ax.ymax)) {
    ax.E = 0;
    ax.ymax = 1.0f;
  }
  const float floorFactor = residual ? 0.001f : 1.0e-5f;
  ax.ymin = ax.ymax * PBDYN * floorFactor;
  if (!(std::isnormal(ax.ymin) && ax.ymin > 0.0f && ax.ymin < ax.ymax))
    ax.ymin = ax.ymax * floorFactor;
  return ax;
}

float spectrumFmax(float spanMs) {
  // Resampled points: span / (0.5 / FMAX) + 1; a margin keeps the rounding of the time
  // step from tipping a lowered FMAX over the limit.
  constexpr float room = static_cast<float>(NSMAX - 64);
  if (spanMs > 0.0f && 2.0f * PBFMAXKHZ * spanMs > room) return room / (2.0f * spanMs);
  return PBFMAXKHZ;
}

void pointSpectra(const PbSig& sig, PbSpec& spec) {
  const int n = std::min(sig.PBNPTS, PBSIGROOM);
  const float span = n >= 1 ? sig.PBT[static_cast<std::size_t>(n - 1)] - sig.PBT[0] : 0.0f;
  if (n < 1 || !std::isfinite(span)) {
    spec.PBNSPEC = 0;
    spec.PBESD[2] = spec.PBRSS[2] = 0.0f;
    return;
  }
  const std::span<const float> T(sig.PBT.data(), static_cast<std::size_t>(n));
  const std::span<const float> P(sig.PBP.data(), static_cast<std::size_t>(n));
  int nlines = 0;
  SIGSPEC(T, P, n, spec.PBESD, spec.PBRSS, spec.PBFREQ, nlines, spectrumFmax(span));
  spec.PBNSPEC = nlines;
  // SIGSPEC works in the inverse of milliseconds: kHz, and psf^2 ms/kHz for the density.
  // In Hz the density is 1e-6 of that; the residual shock spectrum (psf) is the same.
  for (int k = 0; k < nlines; ++k) {
    spec.PBFREQ[static_cast<std::size_t>(k)] *= 1000.0f;
    spec.PBESD[static_cast<std::size_t>(k)] *= 1.0e-6f;
  }
  spec.PBESD[static_cast<std::size_t>(nlines + 2)] *= 1.0e-6f;
}

float spectrumMaximum(const PbSpec& spec, bool residual) {
  const std::size_t at = static_cast<std::size_t>(spec.PBNSPEC + 2);
  return residual ? spec.PBRSS[at] : spec.PBESD[at];
}

}  // namespace trx
