// A P request of the point display on the largest demonstration case (8000 steps x
// 365 rays, its signature files as the demo generator writes them): from the call of
// PTBOOM to the end of its first draw pass, in the time mode with turbulence and in
// the energy spectrum mode. An ESC queued on the recording host makes PTBOOM return
// right after that pass. Goal: under 150 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "benchcase.h"
#include "democase.h"
#include "platform/channels.h"
#include "platform/kit.h"
#include "platform/kithost.h"
#include "platform/recording_host.h"
#include "pointboom/pointdata.h"
#include "pointboom/ptboom.h"
#include "pointboom/sigfiles.h"
#include "results/foottables.h"
#include "storedsigs.h"

namespace fs = std::filesystem;

namespace {

float gX = 0, gY = 0;
kit::RecordingHost* gHost = nullptr;

void buildCase() {
  static bool done = false;
  if (done) return;
  done = true;
  const democase::Case demo = benchcase::largestFootprint(gX, gY);

  const fs::path dir = fs::temp_directory_path() / ("dral_bench_ptboom_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  democase::saveDemoCase(demo, dir.string(), "BIG");
  testutil::openSignatureFiles((dir / "BIG").string());
  fs::remove_all(dir);  // the open files stay readable

  auto h = std::make_unique<kit::RecordingHost>();
  gHost = h.get();
  kit::setHost(std::move(h));
  kit::WStartUp(" ");
  kit::WindowOpen(kit::MainWindowFlags, 1333, 1000, "BIG");
}

void request(benchmark::State& state, const char* mode, bool turb) {
  buildCase();
  int booms = 0;
  for (auto _ : state) {
    trx::PointDisplayState& st = trx::pointDisplayState();
    st.PBMODE = mode;
    st.PBTURB = turb;
    st.PBTURBF = 1.0f;
    gHost->clearLog();
    gHost->pushKey(kit::KeyEscape);
    int ICASE = 0, HELPWIN = 0;
    float x = gX, y = gY, z = 0;
    bool HELPON = false, SCRIPTON = false;
    trx::PTBOOM(ICASE, x, y, z, HELPON, HELPWIN, SCRIPTON, "BIG", true, "plothelp.rtf");
    if (ICASE == -2) state.SkipWithError("no boom at the benchmark's point");
    booms = trx::pbSig().PBNPTS;
  }
  state.counters["samples"] = booms;
}

void BM_PtboomP_TimeTurbulence(benchmark::State& state) { request(state, trx::PBMODE_TIME, true); }
BENCHMARK(BM_PtboomP_TimeTurbulence)->Unit(benchmark::kMillisecond);

void BM_PtboomP_Spectrum(benchmark::State& state) { request(state, trx::PBMODE_SPEC, false); }
BENCHMARK(BM_PtboomP_Spectrum)->Unit(benchmark::kMillisecond);

}  // namespace
