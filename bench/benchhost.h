// The program's own Qt host for the benchmarks that measure what a user sees: made as
// the program makes it (offscreen, through the door every call into Qt returns by),
// with its screen's primitives counted and keys queued for the program. Each figure
// measured in-process has a twin measured here, after Qt has painted the window and
// taken its events as between two steps of a user.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/qthost/qt_host.h"

namespace benchhost {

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
  void setClip(float x1, float y1, float x2, float y2) override { d_.setClip(x1, y1, x2, y2); }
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

// The program's Qt host, its screen seen through the counter, and keys that the
// program's next event waits take before anything Qt has.
class QtHost final : public kit::ForwardingHost<> {
 public:
  explicit QtHost(std::unique_ptr<kit::Host> qt) : ForwardingHost(std::move(qt)) {}
  kit::Host& qt() { return inner(); }
  CountingDevice& counter() { return *counter_; }
  void pushKey(int code) { keys_.push_back(code); }

  void shutDown() override {
    counter_.reset();
    ForwardingHost::shutDown();
  }
  void openMainWindow(int w, int h, const std::string& title) override {
    ForwardingHost::openMainWindow(w, h, title);
    counter_ = std::make_unique<CountingDevice>(inner().screen());
  }
  kit::Device& screen() override { return *counter_; }
  kit::RawEvent nextEvent(kit::EventMask m) override {
    if (!keys_.empty()) {
      kit::RawEvent ev;
      ev.type = kit::KeyPressed;
      ev.value1 = keys_.front();
      keys_.pop_front();
      return ev;
    }
    return ForwardingHost::nextEvent(m);
  }

 private:
  std::unique_ptr<CountingDevice> counter_;
  std::deque<int> keys_;
};

inline int g_argc = 1;
inline char g_arg0[] = "dral_bench";
inline char* g_argv[] = {g_arg0, nullptr};

// Makes the program's Qt host (offscreen unless the caller chose a platform) and
// installs it as the kit's, started and without a window. Whatever another host had
// set up on the kit is gone.
inline QtHost& installQt() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  auto h = std::make_unique<QtHost>(kit::makeQtHost(g_argc, g_argv));
  QtHost& host = *h;
  kit::setHost(std::move(h));
  kit::WStartUp(" ");
  return host;
}

// True while the kit's host is this one.
inline bool installed(const kit::Host* host) { return host && kit::host() == host; }

// What happens in the program between two steps of a user: the window shows what
// was drawn (Qt paints it from the backing image) and Qt's events are taken, each
// through the host as the program calls it.
inline void paintAndTakeEvents(QtHost& host) {
  host.present();
  (void)host.qt().nextEvent(kit::eventBit(kit::KeyPressed));
}

// The same before a measured step, not timed.
inline void afterQtPainted(benchmark::State& state, QtHost& host) {
  state.PauseTiming();
  paintAndTakeEvents(host);
  state.ResumeTiming();
}

}  // namespace benchhost
