// A P request of the point display on the largest demonstration case (8000 steps x
// 365 rays, its signature files as the demo generator writes them): from the call of
// PTBOOM to the end of its first draw pass, in the time mode with turbulence and in
// the energy spectrum mode. An ESC queued on the recording host makes PTBOOM return
// right after that pass. Goal: under 150 ms. Each mode also as in the program: on the
// program's Qt host, drawn on the real window, after Qt has painted it and taken its
// events.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "benchcase.h"
#include "benchhost.h"
#include "democase.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/runtime/channels.h"
#include "pointboom/pointdata.h"
#include "pointboom/ptboom.h"
#include "pointboom/sigfiles.h"
#include "results/foottables.h"
#include "storedsigs.h"
#include "tests/recordinghost/recording_host.h"

namespace fs = std::filesystem;

namespace {

float gX = 0, gY = 0;

// The case's files, written once; they stay open on their channels for the run.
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
}

// The kit's host: the recording host, or the program's Qt host. Installed once, and
// again when another benchmark's host has taken its place; the window opened then.
kit::RecordingHost* gRecording = nullptr;
benchhost::QtHost* gQt = nullptr;

void useRecording() {
  if (benchhost::installed(gRecording)) return;
  auto h = std::make_unique<kit::RecordingHost>();
  gRecording = h.get();
  kit::setHost(std::move(h));
  kit::WStartUp(" ");
  kit::WindowOpen(kit::MainWindowFlags, 1333, 1000, "BIG");
}

void useQt() {
  if (benchhost::installed(gQt)) return;
  gQt = &benchhost::installQt();
  kit::WindowOpen(kit::MainWindowFlags, 1333, 1000, "BIG");
}

void request(benchmark::State& state, const char* mode, bool turb, bool afterQt) {
  buildCase();
  if (afterQt)
    useQt();
  else
    useRecording();
  int booms = 0;
  for (auto _ : state) {
    if (afterQt) benchhost::afterQtPainted(state, *gQt);
    trx::PointDisplayState& st = trx::pointDisplayState();
    st.PBMODE = mode;
    st.PBTURB = turb;
    st.PBTURBF = 1.0f;
    if (afterQt) {
      gQt->pushKey(kit::KeyEscape);
    } else {
      gRecording->clearLog();
      gRecording->pushKey(kit::KeyEscape);
    }
    int ICASE = 0, HELPWIN = 0;
    float x = gX, y = gY, z = 0;
    bool HELPON = false, SCRIPTON = false;
    trx::PTBOOM(ICASE, x, y, z, HELPON, HELPWIN, SCRIPTON, "BIG", true, "plothelp.rtf", "mirt");
    if (ICASE == -2) state.SkipWithError("no boom at the benchmark's point");
    booms = trx::pbSig().PBNPTS;
  }
  state.counters["samples"] = booms;
}

void BM_PtboomP_TimeTurbulence(benchmark::State& state) { request(state, trx::PBMODE_TIME, true, false); }
BENCHMARK(BM_PtboomP_TimeTurbulence)->Unit(benchmark::kMillisecond);

void BM_PtboomP_Spectrum(benchmark::State& state) { request(state, trx::PBMODE_SPEC, false, false); }
BENCHMARK(BM_PtboomP_Spectrum)->Unit(benchmark::kMillisecond);

void BM_PtboomP_TimeTurbulence_AfterQt(benchmark::State& state) { request(state, trx::PBMODE_TIME, true, true); }
BENCHMARK(BM_PtboomP_TimeTurbulence_AfterQt)->Unit(benchmark::kMillisecond);

void BM_PtboomP_Spectrum_AfterQt(benchmark::State& state) { request(state, trx::PBMODE_SPEC, false, true); }
BENCHMARK(BM_PtboomP_Spectrum_AfterQt)->Unit(benchmark::kMillisecond);

}  // namespace
