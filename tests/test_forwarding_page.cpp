// The page device that hands every primitive on to another device.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/kit/hardcopy.h"

using namespace kit;

namespace {

// How many `Around`s are alive just now.
int alive = 0;

// Counts live instances in `alive`. Copying is deleted so no copy can change the count without a
// matching constructor. The test uses it as the `Around` type and expects exactly one alive during
// each call that is handed on.
struct Counted {
  Counted() { ++alive; }
  ~Counted() { --alive; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
};

// Logs each call with its arguments and how many `Around`s were alive during it.
class LogDevice final : public Device {
 public:
  explicit LogDevice(std::string name) : name_(std::move(name)) {}
  std::vector<std::string> log;

  // Records `alive` at the moment of the call, because `size` returns a value and so writes no log
  // line. The test expects 1.
  SizePx size() const override {
    sizeAlive = alive;
    return {7, 8};
  }
  void clearRect(float x1, float y1, float x2, float y2, Rgb colour) override {
    put("clear " + n(x1) + n(y1) + n(x2) + n(y2) + n(colour.r) + n(colour.g) + n(colour.b));
  }
  void setPen(const Pen& pen) override { put("pen " + n(pen.colour.r) + n(pen.width) + n(int(pen.dash))); }
  void setXor(bool on) override { put("xor " + n(on)); }
  void polyline(std::span<const PointF> pts) override { put("polyline" + points(pts)); }
  void polygon(std::span<const PointF> pts, bool filled) override { put("polygon " + n(filled) + points(pts)); }
  void ellipse(float cx, float cy, float rx, float ry, bool filled) override {
    put("ellipse " + n(cx) + n(cy) + n(rx) + n(ry) + n(filled));
  }
  void text(float x, float y, const std::string& text, const TextStyle& st) override {
    put("text " + n(x) + n(y) + text + " " + n(st.height) + n(int(st.valign)));
  }
  void setClip(float x1, float y1, float x2, float y2) override {
    put("clip " + n(x1) + n(y1) + n(x2) + n(y2));
  }
  void windowText(float x, float y, const std::string& text, Rgb fg, Rgb bg, int h) override {
    // Logs only the red of the foreground and the green of the background. For `Rgb{1,0,0}` and
    // `Rgb{0,2,0}` with height 12 the log line reads "1 2 12".
    put("windowtext " + n(x) + n(y) + text + " " + n(fg.r) + n(bg.g) + n(h));
  }

  // Mutable so the const `size` can set it. It stays -1 until `size` is called.
  mutable int sizeAlive = -1;

 private:
  // The tests hand on whole numbers only.
  static std::string n(double v) { return std::to_string(int(v)) + " "; }
  // Each point becomes " x,y" with no trailing blank. So a point list ends the line as "3,4| alive
  // 1", without the blank that `n` leaves before the bar.
  static std::string points(std::span<const PointF> pts) {
    std::string s;
    for (const PointF& p : pts) s += " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
    return s;
  }
  // The device name goes in front so that the two logs cannot be confused. The `alive` count is
  // taken while the call is still running.
  void put(const std::string& call) { log.push_back(name_ + " " + call + "| alive " + std::to_string(alive)); }
  std::string name_;
};

// Makes the protected `forwardTo` reachable from the test through `switchTo`.
class Page final : public ForwardingPage<Counted> {
 public:
  explicit Page(Device* to) : ForwardingPage(to) {}
  void switchTo(Device& to) { forwardTo(to); }
  bool finish(std::string&) override { return true; }
};

TEST(ForwardingPage, HandsEveryCallOnWithinOneAround) {
  LogDevice first("first"), second("second");
  Page page(&first);
  EXPECT_EQ(page.size(), (SizePx{7, 8}));
  EXPECT_EQ(first.sizeAlive, 1);
  page.clearRect(1, 2, 3, 4, Rgb{5, 6, 7});
  page.setPen(Pen{Rgb{9, 0, 0}, 2, Dash::Dotted});
  page.setXor(true);
  const PointF pts[] = {{1, 2}, {3, 4}};
  page.polyline(pts);
  page.polygon(pts, true);
  page.ellipse(1, 2, 3, 4, false);
  TextStyle st;
  st.height = 11;
  st.valign = VAlign::Top;
  page.text(5, 6, "words", st);
  page.setClip(1, 2, 3, 4);
  // Later calls go only to `second`. `first.log` must end with the clip line.
  page.switchTo(second);
  page.windowText(7, 8, "window", Rgb{1, 0, 0}, Rgb{0, 2, 0}, 12);
  // Checked after the last call, so a `Counted` that outlived its call would show here as a
  // nonzero count.
  EXPECT_EQ(alive, 0) << "every Around is dropped once its call returned";
  EXPECT_EQ(first.log, (std::vector<std::string>{
                           "first clear 1 2 3 4 5 6 7 | alive 1",
                           "first pen 9 2 2 | alive 1",
                           "first xor 1 | alive 1",
                           "first polyline 1,2 3,4| alive 1",
                           "first polygon 1  1,2 3,4| alive 1",
                           "first ellipse 1 2 3 4 0 | alive 1",
                           "first text 5 6 words 11 3 | alive 1",
                           "first clip 1 2 3 4 | alive 1",
                       }));
  EXPECT_EQ(second.log, (std::vector<std::string>{"second windowtext 7 8 window 1 2 12 | alive 1"}));
}

}  // namespace
