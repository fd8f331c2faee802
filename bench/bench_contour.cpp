// Contours of the largest case (8000 rows by 365 rays): tracing into the scratch file,
// reading back and mapping to feet, per level and for the six levels of the first
// metric set-up, against a plain pass over the grid. F4 and F12 redraw through this.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "contour/cntrace.h"
#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "platform/channels.h"
#include "results/foottables.h"

namespace {

constexpr int kRows = trx::MAXSTEPS, kCols = trx::MAXRAYS;

// An analytic footprint: overpressure a bell across the carpet whose height and width
// wander along the track, cut to 0 at the carpet's edges; default levels as the
// result-file reader makes them.
void buildLargestCase() {
  static bool built = false;
  if (built) return;
  built = true;
  auto& ft = trx::footTables();
  ft.TRAJPTS.NTRAJ = kRows;
  ft.TRAJPTS.dim = {kRows, kCols};
  ft.FOOTXY.dim = {kRows, kCols};
  const double mid = (kCols + 1) / 2.0;
  float largest = 0.0f, smallest = 100000.0f;
  for (int r = 1; r <= kRows; ++r) {
    ft.TRAJPTS.XTRAJ[r - 1] = 900.0f * (r - 1);
    ft.TRAJPTS.YTRAJ[r - 1] = 0.0f;
    const double peak = 1.6 + 0.5 * std::sin(r / 410.0) + 0.15 * std::sin(r / 23.0);
    const double width = 95.0 + 25.0 * std::cos(r / 670.0);
    for (int c = 1; c <= kCols; ++c) {
      ft.FOOTXY.XGRID(c, r) = static_cast<float>(900.0 * (r - 1) + 3.0 * (c - mid));
      ft.FOOTXY.YGRID(c, r) = static_cast<float>(600.0 * (c - mid));
      const double d = (c - mid) / width;
      const double p = std::max(0.0, peak * std::exp(-d * d) * (1.0 + 0.04 * std::sin(c / 3.0)) - 0.3);
      const float v = static_cast<float>(p);
      ft.METGRID[1](c, r) = v;
      ft.METGRID[0](c, r) = v;
      if (v > 0) smallest = std::min(smallest, v), largest = std::max(largest, v);
    }
  }
  const int imax = static_cast<int>(largest * 10.0f), imin = static_cast<int>(smallest * 10.0f);
  const int step = (imax - imin) / 5;
  for (int j = 1; j <= 6; ++j) ft.LEVELS(j, 1) = static_cast<float>(imax - (6 - j) * step) * 0.1f;
}

int storedPoints() {
  const auto& cl = trx::mapTables().CNTLINES;
  return cl.CLSTART[cl.NCLINE] - 1;
}

double plainPass() {
  const float* g = trx::footTables().METGRID[0].data();
  float s = 0.0f;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) s += g[r * kCols + c];
  return s;
}

double plainPassSeconds() {
  double best = 1e9;
  for (int k = 0; k < 20; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(plainPass());
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

void BM_PlainPass(benchmark::State& state) {
  buildLargestCase();
  for (auto _ : state) benchmark::DoNotOptimize(plainPass());
  state.counters["values"] = double(kRows) * kCols;
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);

// One level traced into the scratch file (no reading back).
void BM_TraceLevel(benchmark::State& state) {
  buildLargestCase();
  const int k = static_cast<int>(state.range(0));
  const float level = trx::footTables().LEVELS(k, 1);
  const float* grid = trx::footTables().METGRID[0].data();
  for (auto _ : state) {
    rt::openScratch(1);
    trx::CNTRACE(grid, kCols, kRows, kCols, kRows, 0, 0, 5, 5, &level, 1, k, 1);
    rt::closeChannel(1);
  }
  state.counters["level"] = level;
}
BENCHMARK(BM_TraceLevel)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

// One level through the whole contour step: traced, read back, stored in feet.
void BM_ContourLevel(benchmark::State& state) {
  buildLargestCase();
  const int k = static_cast<int>(state.range(0));
  auto& ms = trx::mapState();
  ms.AUXOK = true;
  ms.NLEV = 1;
  ms.CURLEV[0] = trx::footTables().LEVELS(k, 1);
  for (auto _ : state) trx::metricSetupContourStep();
  state.counters["points"] = storedPoints();
  state.counters["polylines"] = trx::mapTables().CNTLINES.NCLINE;
}
BENCHMARK(BM_ContourLevel)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

// The six levels of the first set-up, with the time of a plain pass over the grid
// measured in the same run for the ratio.
void BM_ContourSixLevels(benchmark::State& state) {
  buildLargestCase();
  auto& ms = trx::mapState();
  ms.AUXOK = true;
  ms.NLEV = 6;
  for (int j = 1; j <= 6; ++j) ms.CURLEV[j - 1] = trx::footTables().LEVELS(j, 1);
  const double plain = plainPassSeconds();
  double total = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    trx::metricSetupContourStep();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["points"] = storedPoints();
  state.counters["polylines"] = trx::mapTables().CNTLINES.NCLINE;
  state.counters["plain_pass_ms"] = plain * 1e3;
  state.counters["ratio_to_plain_pass"] = total / double(state.iterations()) / plain;
}
BENCHMARK(BM_ContourSixLevels)->Unit(benchmark::kMillisecond);

// The whole first set-up: extents, spans, value range and the six levels' contours.
void BM_FirstSetup(benchmark::State& state) {
  buildLargestCase();
  auto& ms = trx::mapState();
  ms.AUXOK = false;
  for (auto _ : state) {
    trx::footTables().PRETAB.NPRET = 0;
    trx::metricSetupFirst();
  }
  state.counters["points"] = storedPoints();
}
BENCHMARK(BM_FirstSetup)->Unit(benchmark::kMillisecond);

}  // namespace
