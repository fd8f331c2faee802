// One map pass of the largest case (8000 rows by 365 rays) on the screen's backing
// image, offscreen: contours, track and isopemps, and again with the class fill.
// Each reports the primitives that reached the screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "democase.h"
#include "mapview/mapstate.h"
#include "mapview/mapwindow.h"
#include "mapview/metricsetup.h"
#include "mapview/runstate.h"
#include "platform/kit.h"
#include "platform/kithost.h"
#include "platform/qt_host.h"
#include "readdemo.h"
#include "results/foottables.h"

namespace {

// Counts the primitives on their way to the real screen.
class CountingDevice final : public kit::Device {
 public:
  explicit CountingDevice(kit::Device& d) : d_(d) {}
  long long polylines = 0, points = 0, ellipses = 0, texts = 0, other = 0;
  void reset() { polylines = points = ellipses = texts = other = 0; }
  long long total() const { return polylines + ellipses + texts + other; }

  kit::SizePx size() const override { return d_.size(); }
  void clearRect(float x1, float y1, float x2, float y2, kit::Rgb c) override {
    ++other;
    d_.clearRect(x1, y1, x2, y2, c);
  }
  void setPen(const kit::Pen& p) override { d_.setPen(p); }
  void setXor(bool on) override { d_.setXor(on); }
  void polyline(std::span<const kit::PointF> p) override {
    ++polylines;
    points += static_cast<long long>(p.size());
    d_.polyline(p);
  }
  void polygon(std::span<const kit::PointF> p, bool filled) override {
    ++other;
    d_.polygon(p, filled);
  }
  void ellipse(float cx, float cy, float rx, float ry, bool filled) override {
    ++ellipses;
    d_.ellipse(cx, cy, rx, ry, filled);
  }
  void text(float x, float y, const std::string& t, const kit::TextStyle& s) override {
    ++texts;
    d_.text(x, y, t, s);
  }
  void windowText(float x, float y, const std::string& t, kit::Rgb fg, kit::Rgb bg, int h) override {
    ++texts;
    d_.windowText(x, y, t, fg, bg, h);
  }

 private:
  kit::Device& d_;
};

// The Qt host with its screen seen through the counter.
class CountingHost final : public kit::Host {
 public:
  explicit CountingHost(std::unique_ptr<kit::Host> qt) : qt_(std::move(qt)) {}
  kit::Host& qt() { return *qt_; }
  CountingDevice* counter() { return counter_.get(); }

  void startUp() override { qt_->startUp(); }
  void shutDown() override { qt_->shutDown(); }
  bool interactive() const override { return qt_->interactive(); }
  kit::SizePx screenSize() const override { return qt_->screenSize(); }
  void openMainWindow(int w, int h, const std::string& title) override {
    qt_->openMainWindow(w, h, title);
    counter_ = std::make_unique<CountingDevice>(qt_->screen());
  }
  bool mainWindowOpen() const override { return qt_->mainWindowOpen(); }
  kit::SizePx clientSize() const override { return qt_->clientSize(); }
  kit::Device& screen() override { return *counter_; }
  void present() override { qt_->present(); }
  void setEventMask(kit::EventMask m) override { qt_->setEventMask(m); }
  kit::RawEvent nextEvent(kit::EventMask m) override { return qt_->nextEvent(m); }
  int messageBox(int b, int i, int d, const std::string& t, const std::string& c) override {
    return qt_->messageBox(b, i, d, t, c);
  }
  bool fileDialog(const kit::FileDialogRequest& r, std::string& chosen) override {
    return qt_->fileDialog(r, chosen);
  }

 private:
  std::unique_ptr<kit::Host> qt_;
  std::unique_ptr<CountingDevice> counter_;
};

int g_argc = 1;
char g_arg0[] = "dral_bench";
char* g_argv[] = {g_arg0, nullptr};
CountingHost* g_host = nullptr;

// The largest demonstration case read as the program reads it, its first metric
// set-up done, and the map window open offscreen at the size the program opens it.
void prepareMap() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  trx::resetFootTables();
  trx::resetRunState();
  const bool geook = testutil::readDemoCase(democase::largeParams());
  trx::MapState& S = trx::mapState();
  S.GEOOK = geook;
  S.ROWSTEP = geook ? 300 : 330;
  S.RUN = "DEMO.qwk";
  S.TITLES[0] = "Case: DEMO";
  S.TITLELEN[0] = 10;
  trx::metricSetupFirst();

  auto h = std::make_unique<CountingHost>(kit::makeQtHost(g_argc, g_argv));
  g_host = h.get();
  kit::setHost(std::move(h));
  kit::WStartUp(" ");
  trx::windowSetup();
}

void mapPassBench(benchmark::State& state, bool fill) {
  prepareMap();
  trx::MapState& S = trx::mapState();
  S.SHOWCNTR = S.SHOWTRACK = S.SHOWPEMPS = true;
  S.SHOWFILL = fill;
  CountingDevice& counter = *g_host->counter();
  for (auto _ : state) {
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

void BM_MapPass(benchmark::State& state) { mapPassBench(state, false); }
BENCHMARK(BM_MapPass)->Unit(benchmark::kMillisecond);

void BM_MapPassWithFill(benchmark::State& state) { mapPassBench(state, true); }
BENCHMARK(BM_MapPassWithFill)->Unit(benchmark::kMillisecond);

}  // namespace
