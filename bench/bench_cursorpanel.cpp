// Timing of one cursor-panel fill (nearest point over every row's span, record
// choice, every line's text) on the largest demonstration case, 8000 steps x 365
// rays with every column searched. It runs on every mouse move: goal under 16 ms.
// Each position also as in the program, in a process whose Qt host has painted the
// window and taken its events before each fill.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>

#include "benchcase.h"
#include "benchhost.h"
#include "democase.h"
#include "mapview/cursorpanel.h"
#include "mapview/metricsetup.h"
#include "mapview/sigindex.h"
#include "platform/kit/kit.h"
#include "results/foottables.h"

namespace {

struct Scene {
  trx::CursorInputs in;
  float insideX = 0, insideY = 0;
  float edgeX = 0, edgeY = 0;
};

const Scene& scene() {
  static Scene s = [] {
    Scene sc;
    const democase::Case demo = benchcase::largestFootprint();
    const auto& d = demo.data;
    trx::FootTables& ft = trx::footTables();
    auto& xy = ft.FOOTXY;
    for (int r = 1; r <= d.rows; ++r) {
      for (int c = 1; c <= d.cols; ++c) {
        const std::size_t i = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(d.cols) +
                              static_cast<std::size_t>(c - 1);
        xy.PHIGRID(c, r) = d.phi[i];
        ft.METGRID[0](c, r) = d.maxp[i];
      }
      ft.TRAJPTS.TTRAJ[r - 1] = d.trajT[static_cast<std::size_t>(r - 1)];
      // Every column searched: the slowest spans a case can have.
      trx::mapTables().rowSpan(r) = {1, d.cols};
    }
    ft.TRAJPTS.NTRAJ = d.rows;
    trx::SigIdx& idx = trx::sigIdx();
    idx.NSIGREC = static_cast<int>(std::min<std::size_t>(demo.ind.size(), trx::MAXSIGREC));
    for (int n = 0; n < idx.NSIGREC; ++n) {
      const auto& rec = demo.ind[static_cast<std::size_t>(n)];
      idx.IDXTAC[n] = rec.tac;
      idx.IDXMACH[n] = rec.mach;
      idx.IDXAC[n][0] = rec.acx;
      idx.IDXAC[n][1] = rec.acy;
      idx.IDXAC[n][2] = rec.acz;
    }
    trx::mapTables().METUNIT = " psf ";
    sc.in = trx::cursorInputs();
    sc.in.geook = true;  // the longest panel: every geographic line too
    sc.in.rowstep = trx::rowStepFor(true);
    sc.in.georows = trx::geoPanelRows(true);
    const int mr = d.rows / 2, mc = (d.cols + 1) / 2;
    sc.insideX = xy.XGRID(mc, mr) + 10.0f;
    sc.insideY = xy.YGRID(mc, mr) - 10.0f;
    // The last row: the record choice scans the index to its end.
    sc.edgeX = xy.XGRID(d.cols, d.rows);
    sc.edgeY = xy.YGRID(d.cols, d.rows);
    return sc;
  }();
  return s;
}

void fillAt(benchmark::State& state, float x, float y, bool afterQt) {
  const Scene& s = scene();
  static benchhost::QtHost* qt = nullptr;
  if (afterQt && !benchhost::installed(qt)) {
    qt = &benchhost::installQt();
    kit::WindowOpen(kit::MainWindowFlags, 1224, 918, "bench");
  }
  trx::CursorState st;
  trx::PanelFill fill;
  for (auto _ : state) {
    if (afterQt) benchhost::afterQtPainted(state, *qt);
    trx::buildCursorPanel(s.in, x, y, kit::ModCtrl, st, fill);
    benchmark::DoNotOptimize(fill);
  }
}

void BM_CursorPanelInside(benchmark::State& state) { fillAt(state, scene().insideX, scene().insideY, false); }
void BM_CursorPanelLastRow(benchmark::State& state) { fillAt(state, scene().edgeX, scene().edgeY, false); }
void BM_CursorPanelFarOutside(benchmark::State& state) { fillAt(state, -3.0e7f, 4.0e7f, false); }
void BM_CursorPanelInside_AfterQt(benchmark::State& state) {
  fillAt(state, scene().insideX, scene().insideY, true);
}
void BM_CursorPanelLastRow_AfterQt(benchmark::State& state) { fillAt(state, scene().edgeX, scene().edgeY, true); }
void BM_CursorPanelFarOutside_AfterQt(benchmark::State& state) { fillAt(state, -3.0e7f, 4.0e7f, true); }

BENCHMARK(BM_CursorPanelInside)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorPanelLastRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorPanelFarOutside)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorPanelInside_AfterQt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorPanelLastRow_AfterQt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorPanelFarOutside_AfterQt)->Unit(benchmark::kMillisecond);

}  // namespace
