#include "pointboom/turbenv.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace trx {

void SMOOTH3(std::span<const float> SRC, std::span<float> DST, int NSAMP) {
  // Both ends copy an inner sample: there must be one, and the arrays must hold them all.
  if (NSAMP < 3 || SRC.size() < static_cast<std::size_t>(NSAMP) ||
      DST.size() < static_cast<std::size_t>(NSAMP))
    throw std::length_error("SMOOTH3: fewer than 3 samples or arrays shorter than the samples");
  const std::size_t n = static_cast<std::size_t>(NSAMP);
  for (std::size_t i = 1; i + 1 < n; ++i)
    DST[i] = 0.25f * (SRC[i - 1] + SRC[i + 1]) + 0.5f * SRC[i];
  DST[0] = DST[1];
  DST[n - 1] = DST[n - 2];
}

void TURBENV(std::span<const float> TSIG, std::span<const float> PSIG, std::span<float> PLOW,
             std::span<float> PHIGH, int NSAMP, float TFACTOR) {
  const int N = NSAMP;
  if (N <= 0) return;
  const std::size_t need = static_cast<std::size_t>(N);
  if (TSIG.size() < need || PSIG.size() < need || PLOW.size() < need || PHIGH.size() < need)
    throw std::length_error("TURBENV: arrays shorter than the samples");
  auto t = [&](int i) { return TSIG[static_cast<std::size_t>(i - 1)]; };
  auto p = [&](int i) { return PSIG[static_cast<std::size_t>(i - 1)]; };
  auto flat = [&] {
    for (int i = 1; i <= N; ++i) {
      PLOW[static_cast<std::size_t>(i - 1)] = p(i);
      PHIGH[static_cast<std::size_t>(i - 1)] = p(i);
    }
  };
  if (N < 3) {
    flat();
    return;
  }

  // 1. Mean time step, seconds.
  const float delta = (t(N) - t(1)) * 0.001f / static_cast<float>(N - 1);
  if (delta == 0.0f) {
    flat();
    return;
  }

  // 2. Peak overpressure.
  float pmax = p(1);
  for (int i = 2; i <= N; ++i)
    if (p(i) > pmax) pmax = p(i);

  // 3. Central slopes, psf per second; 0 where the neighbours share a time.
  std::vector<float> S(static_cast<std::size_t>(N), 0.0f);
  auto s = [&](int i) -> float& { return S[static_cast<std::size_t>(i - 1)]; };
  for (int i = 2; i <= N - 1; ++i) {
    const float dt = t(i + 1) - t(i - 1);
    if (dt != 0.0f) s(i) = (p(i + 1) - p(i - 1)) * 1000.0f / dt;
  }
  s(1) = s(2);
  s(N) = s(N - 1);

  // 4. Steepest slope, before the falling parts are dropped.
  float smax = s(1);
  for (int i = 2; i <= N; ++i)
    if (s(i) > smax) smax = s(i);

  // 5. Rise time and envelope coefficient.
  if (!(smax > 0.0f)) {
    flat();
    return;
  }
  const float tau = pmax / smax * TFACTOR / 3.0f;
  if (!(tau > 0.0f)) {
    flat();
    return;
  }
  const float c = 0.0024f * tau;

  // 6. Only rising parts widen the envelope.
  for (float& v : S) v = std::max(v, 0.0f);

  // 7. Raw envelope: each earlier rise weighted by the growth of the kernel
  // ((t_i - t_j) / tau)^(5/12) over its interval.
  std::vector<float> E(static_cast<std::size_t>(N), 0.0f);
  std::vector<float> g(static_cast<std::size_t>(N) + 1, 0.0f);
  for (int i = 3; i <= N; ++i) {
    for (int j = 1; j <= i - 1; ++j)
      g[static_cast<std::size_t>(j)] = std::pow((t(i) - t(j)) * 0.001f / tau, 0.41666666f);
    g[static_cast<std::size_t>(i)] = 0.0f;
    float sum = 0.0f;
    for (int j = 1; j <= i - 1; ++j) {
      const float dg = g[static_cast<std::size_t>(j)] - g[static_cast<std::size_t>(j + 1)];
      sum += dg * c * s(j) * (t(j + 1) - t(j)) / delta;
    }
    E[static_cast<std::size_t>(i - 1)] = sum;
  }
  E[0] = E[1] = E[2];

  // 8-9. Smoothed once; the bounds.
  std::vector<float> Es(static_cast<std::size_t>(N), 0.0f);
  SMOOTH3(E, Es, N);
  for (int i = 1; i <= N; ++i) {
    const std::size_t x = static_cast<std::size_t>(i - 1);
    PLOW[x] = p(i) - Es[x];
    PHIGH[x] = p(i) + Es[x];
  }
}

}  // namespace trx
