// The kit's drawing on the Qt screen at the size of the largest case: the class fill
// of a map pass (up to 2.9 million small circles) and long contour polylines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/qthost/qt_host.h"

namespace {

int g_argc = 1;
char g_arg0[] = "dral_bench";
char* g_argv[] = {g_arg0, nullptr};

// One window for the whole run: the Qt host starts once per process.
void openScreen() {
  static bool open = false;
  if (open) return;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  kit::setHost(kit::makeQtHost(g_argc, g_argv));
  kit::WStartUp(" ");
  kit::WindowOpen(kit::MainWindowFlags, 1224, 918, "bench");
  open = true;
}

void mapArea() {
  kit::IGrArea(0, 0, 0.75f, 1);
  kit::IGrUnits(-200000, -200000, 200000, 200000);
  kit::IGrClearArea();
}

// Circles of radius 0.005 W over the view, in runs of one colour as the class fill
// draws them row by row.
void BM_ClassFillCircles(benchmark::State& state) {
  openScreen();
  const int rows = 8000, rays = int(state.range(0));
  for (auto _ : state) {
    mapArea();
    const float r = 0.005f * 400000;
    for (int i = 0; i < rows; ++i) {
      const float y = -190000.0f + 380000.0f * float(i) / float(rows);
      for (int c = 0; c < rays; ++c) {
        kit::IGrColourN((c / 40) % 2 ? kit::ColourGreen : kit::ColourBlue);
        kit::IGrDrawCircle(-190000.0f + 380000.0f * float(c) / float(rays), y, r);
      }
    }
    kit::IGrColourN(kit::ColourBlack);
    benchmark::DoNotOptimize(kit::WErrorNumber(kit::LatestError));
    kit::host()->present();
  }
  state.counters["circles"] = double(rows) * rays;
}
BENCHMARK(BM_ClassFillCircles)->Arg(365)->Unit(benchmark::kMillisecond)->UseRealTime();

// Contour polylines of 30,000 points, six levels, line width 2.
void BM_ContourPolylines(benchmark::State& state) {
  openScreen();
  const int n = 30000;
  std::vector<float> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    const float t = 6.2831853f * float(i) / float(n - 1);
    x[std::size_t(i)] = 150000.0f * std::cos(t) + 3000.0f * std::sin(40 * t);
    y[std::size_t(i)] = 150000.0f * std::sin(t) + 3000.0f * std::cos(37 * t);
  }
  for (auto _ : state) {
    mapArea();
    kit::IGrLineWidths(2);
    for (int level = 0; level < 6; ++level) {
      kit::IGrColourN(31 + 32 * level);
      kit::IGrDrawPolyline(x.data(), y.data(), n);
    }
    kit::IGrLineWidths(1);
    kit::host()->present();
  }
  state.counters["points"] = 6.0 * n;
}
BENCHMARK(BM_ContourPolylines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
