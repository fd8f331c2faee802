// Contours of the largest case (8000 rows by 365 rays): tracing into the scratch file,
// reading back and mapping to feet, per level and for the six levels of the first
// metric set-up, against a plain pass over the grid. F4 and F12 redraw through this.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "contour/cntrace.h"
#include "democase.h"
#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "platform/runtime/channels.h"
#include "readdemo.h"
#include "results/foottables.h"

namespace {

constexpr int kRows = trx::MAXSTEPS, kCols = trx::MAXRAYS;

// The largest demonstration case, read through the result-file reader as the
// program reads it (default levels included).
void buildLargestCase() {
  static bool built = false;
  if (built) return;
  built = true;
  testutil::readDemoCase(democase::largeParams());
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
    rt::openScratch(trx::CH_AUX);
    trx::CNTRACE(grid, kCols, kRows, kCols, kRows, 0, 0, 5, 5, &level, 1, k, trx::CH_AUX);
    rt::closeChannel(trx::CH_AUX);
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
