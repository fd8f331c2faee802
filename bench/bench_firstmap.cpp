// The whole run to the first complete map of the largest case (8000 steps x 365 rays,
// with its signature files), in-process: the program's main routine on an event script
// that holds only the end (600), so start, settings, result file, signature index,
// metric set-up, the first map pass and the end. Once on a host that draws nothing (the
// program's own work alone), once on the program's Qt host, offscreen, in a process
// whose Qt has painted before, as the program's has. Process start and exit are not in
// it: bench/largest.sh times the program itself beside these.
//
// The case is read from $DRAL_BENCH_CASE_DIR (DEMO.qwk and its signature files, as
// tools/mkdemo --large writes them) when set; else it is written to a scratch folder
// once per process. The run's settings file, DEMO.aux, is removed before each run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "benchhost.h"
#include "democase.h"
#include "mapview/boomview.h"
#include "mapview/runstate.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/qthost/qt_host.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/runtime.h"
#include "results/foottables.h"

namespace fs = std::filesystem;

namespace {

// The offscreen platform's screen, which sets the window's size: the same here.
constexpr kit::SizePx kOffscreen{800, 600};

class BlankDevice final : public kit::Device {
 public:
  kit::SizePx extent = {0, 0};
  kit::SizePx size() const override { return extent; }
  void clearRect(float, float, float, float, kit::Rgb) override {}
  void setPen(const kit::Pen&) override {}
  void setXor(bool) override {}
  void polyline(std::span<const kit::PointF>) override {}
  void polygon(std::span<const kit::PointF>, bool) override {}
  void ellipse(float, float, float, float, bool) override {}
  void text(float, float, const std::string&, const kit::TextStyle&) override {}
  void windowText(float, float, const std::string&, kit::Rgb, kit::Rgb, int) override {}
};

// A host without pixels: its window takes everything and shows nothing, and nobody
// can send an event.
class BlankHost final : public kit::Host {
 public:
  void startUp() override {}
  void shutDown() override { open_ = false; }
  bool interactive() const override { return false; }
  kit::SizePx screenSize() const override { return kOffscreen; }
  void openMainWindow(int width, int height, const std::string&) override {
    open_ = true;
    device_.extent = {width, height};
  }
  bool mainWindowOpen() const override { return open_; }
  kit::SizePx clientSize() const override { return open_ ? device_.extent : kit::SizePx{0, 0}; }
  kit::Device& screen() override { return device_; }
  void present() override {}
  void setEventMask(kit::EventMask) override {}
  kit::RawEvent nextEvent(kit::EventMask) override {
    kit::RawEvent ev;
    ev.type = kit::CloseRequest;
    ev.value1 = -1;
    ev.exhausted = true;
    return ev;
  }
  int messageBox(int, int, int, const std::string&, const std::string&) override { return 1; }
  bool fileDialog(const kit::FileDialogRequest&, std::string&) override { return false; }

 private:
  bool open_ = false;
  BlankDevice device_;
};

// The folder of the case, and the script of the run in it.
const fs::path& caseDir() {
  static const fs::path dir = [] {
    if (const char* given = std::getenv("DRAL_BENCH_CASE_DIR"); given && *given) return fs::absolute(given);
    const fs::path scratch = fs::temp_directory_path() / ("dral_bench_firstmap_" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    democase::saveDemoCase(democase::makeDemoCase(democase::largeParams()), scratch.string(), "DEMO");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::temp_directory_path() / ("dral_bench_firstmap_" + std::to_string(::getpid())), ec);
    });
    return scratch;
  }();
  return dir;
}

// One run of the main routine, from a fresh run's tables and state, in the case's
// folder; the host is installed as the program installs its own. Only the run is timed.
void firstMap(benchmark::State& state, const std::function<std::unique_ptr<kit::Host>()>& makeHost) {
  const fs::path dir = caseDir();
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  {
    std::FILE* f = std::fopen("firstmap_end.scr", "w");
    if (!f || std::fputs("600\n", f) < 0 || std::fclose(f) != 0) {
      state.SkipWithError("cannot write the event script in the case's folder");
      fs::current_path(back);
      return;
    }
  }
  rt::setExitHook([](int status) { throw rt::ProgramEnded{status}; });
  int status = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove("DEMO.aux");
    trx::resetFootTables();
    trx::resetRunState();
    rt::setArguments({"DEMO", "-firstmap_end.scr"});
    kit::setHost(makeHost());
    state.ResumeTiming();
    try {
      status = trx::BOOMVIEW();
    } catch (const rt::ProgramEnded& e) {
      status = e.status;
    }
  }
  rt::setExitHook({});
  fs::remove("DEMO.aux");
  fs::remove("firstmap_end.scr");
  fs::current_path(back);
  if (status != 0) state.SkipWithError("the run ended with a non-zero status");
  state.counters["rows"] = trx::footTables().TRAJPTS.dim.NROWS;
}

void BM_FirstMap(benchmark::State& state) {
  firstMap(state, [] { return std::make_unique<BlankHost>(); });
}
BENCHMARK(BM_FirstMap)->Unit(benchmark::kMillisecond);

void BM_FirstMap_AfterQt(benchmark::State& state) {
  // Qt's application made and a window painted before the first run, as every later
  // run finds it after the one before.
  benchhost::QtHost& warm = benchhost::installQt();
  kit::WindowOpen(kit::MainWindowFlags, 640, 480, "bench");
  benchhost::paintAndTakeEvents(warm);
  kit::setHost(nullptr);
  firstMap(state, [] { return kit::makeQtHost(benchhost::g_argc, benchhost::g_argv); });
  kit::setHost(nullptr);
}
BENCHMARK(BM_FirstMap_AfterQt)->Unit(benchmark::kMillisecond);

}  // namespace
