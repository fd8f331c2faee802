// One map pass of the largest case (8000 rows by 365 rays) on the screen's backing
// image, offscreen: contours, track and isopemps, and again with the class fill; each
// also as in the program, after Qt has painted the window and taken its events. Each
// reports the primitives that reached the screen.
#include <benchmark/benchmark.h>

#include "benchhost.h"
#include "democase.h"
#include "mapview/mapstate.h"
#include "mapview/mapwindow.h"
#include "mapview/metricsetup.h"
#include "mapview/runstate.h"
#include "platform/kit/kit.h"
#include "platform/qthost/qt_host.h"
#include "readdemo.h"
#include "results/foottables.h"

namespace {

benchhost::QtHost* g_host = nullptr;

// The largest demonstration case read as the program reads it, its first metric
// set-up done, and the map window open offscreen at the size the program opens it.
void prepareMap() {
  static bool read = false;
  if (!read) {
    read = true;
    trx::resetFootTables();
    trx::resetRunState();
    const bool geook = testutil::readDemoCase(democase::largeParams());
    trx::MapState& S = trx::mapState();
    S.GEOOK = geook;
    S.ROWSTEP = trx::rowStepFor(geook);
    S.RUN = "DEMO.qwk";
    S.TITLES[0] = "Case: DEMO";
    S.TITLELEN[0] = 10;
    trx::metricSetupFirst();
  }
  // Once, and again when another benchmark's host has taken the kit's place.
  if (benchhost::installed(g_host)) return;
  g_host = &benchhost::installQt();
  trx::windowSetup();
}

// afterQt: each pass follows the window's repaint by Qt and an event wait, as a pass
// in the program does.
void mapPassBench(benchmark::State& state, bool fill, bool afterQt) {
  prepareMap();
  trx::MapState& S = trx::mapState();
  S.SHOWCNTR = S.SHOWTRACK = S.SHOWPEMPS = true;
  S.SHOWFILL = fill;
  benchhost::CountingDevice& counter = g_host->counter();
  for (auto _ : state) {
    if (afterQt) benchhost::afterQtPainted(state, *g_host);
    counter.reset();
    trx::mapPass();
    // The pass is over when the picture is in the backing image.
    benchmark::DoNotOptimize(kit::qtBackingImage(g_host->qt()));
  }
  state.counters["primitives"] = static_cast<double>(counter.total());
  state.counters["polylines"] = static_cast<double>(counter.polylines);
  state.counters["polyline_points"] = static_cast<double>(counter.points);
  state.counters["circles"] = static_cast<double>(counter.ellipses);
  state.counters["texts"] = static_cast<double>(counter.texts);
}

void BM_MapPass(benchmark::State& state) { mapPassBench(state, false, false); }
BENCHMARK(BM_MapPass)->Unit(benchmark::kMillisecond);

void BM_MapPassWithFill(benchmark::State& state) { mapPassBench(state, true, false); }
BENCHMARK(BM_MapPassWithFill)->Unit(benchmark::kMillisecond);

void BM_MapPass_AfterQt(benchmark::State& state) { mapPassBench(state, false, true); }
BENCHMARK(BM_MapPass_AfterQt)->Unit(benchmark::kMillisecond);

void BM_MapPassWithFill_AfterQt(benchmark::State& state) { mapPassBench(state, true, true); }
BENCHMARK(BM_MapPassWithFill_AfterQt)->Unit(benchmark::kMillisecond);

}  // namespace
