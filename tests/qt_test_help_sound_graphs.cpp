// The help child window, sound and a presentation graph on the Qt host, offscreen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/qthost/qt_host.h"
#include "qthosttest.h"
#include "soundsynth.h"
#include "testutil.h"

using namespace kit;

namespace {

class QtHelpTest : public testutil::QtHostFixture<testutil::InTempDir> {
 protected:
  void SetUp() override {
    QtHostFixture::SetUp();
    WindowOpen(MainWindowFlags, 400, 300, "map");
    ASSERT_EQ(settle(), CloseRequest);
  }
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  QTextBrowser* child(int handle) { return static_cast<QTextBrowser*>(qtChildWidget(*qtHost, handle)); }
};

TEST_F(QtHelpTest, ChildShowsTheRtfReadOnlyWithItsFormatting) {
  const std::string path = file("help.rtf", R"({\rtf1{\fonttbl{\f0 Courier New;}}{\b Keys}\par F1  this \i help\i0\par})");
  int win = 0;
  WindowOpenChild(win, HelpWindowFlags, "Tarvix4 Help");
  ASSERT_EQ(win, 1);
  WEditFile(path, ReadOnlyViewer);
  QTextBrowser* view = child(win);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(view->isReadOnly());
  EXPECT_EQ(view->windowTitle().toStdString(), "Tarvix4 Help");
  EXPECT_EQ(view->toPlainText().toStdString(), "Keys\nF1  this help");
  QTextCursor c(view->document());
  c.setPosition(1);
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
  c.setPosition(int(std::string("Keys\nF1  this h").size()));
  EXPECT_TRUE(c.charFormat().fontItalic());
  EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
  EXPECT_EQ(WErrorNumber(LatestError), 0);
}

TEST_F(QtHelpTest, CloseBoxGivesACloseRequestWithTheHandleAndTheWindowStays) {
  int win = 0;
  WindowOpenChild(win, HelpWindowFlags, "Tarvix4 Help");
  QTextBrowser* view = child(win);
  ASSERT_NE(view, nullptr);
  view->close();
  const testutil::KitEvent e = testutil::waitEvent();
  EXPECT_EQ(e.type, CloseRequest);
  EXPECT_EQ(e.r.win(), win);
  EXPECT_EQ(e.r.value1(), -1);
  EXPECT_TRUE(view->isVisible());

  WindowCloseChild(win);
  EXPECT_EQ(child(win), nullptr);
  EXPECT_EQ(WErrorNumber(LatestError), 0);
}

TEST_F(QtHelpTest, ShutDownWithTheChildOpenClosesBoth) {
  int win = 0;
  WindowOpenChild(win, HelpWindowFlags, "Tarvix4 Help");
  WShutDown();
  EXPECT_EQ(qtChildWidget(*qtHost, win), nullptr);
  EXPECT_EQ(qtMainWidget(*qtHost), nullptr);
}

std::string silentWav(double seconds) {
  return soundsynth::wavBytes(std::vector<int16_t>(std::size_t(seconds * 8000)), 8000);
}

// Whatever audio the machine has (often none where tests run), every call returns.
TEST_F(QtHelpTest, SoundsReturnWithOrWithoutAnAudioDevice) {
  const std::string path = file("bubble.wav", silentWav(0.2));
  WPlaySound(path, SoundNoWait);
  WPlaySound(path, SoundWait);
  WPlaySound((dir / "missing.wav").string(), SoundWait);
  EXPECT_EQ(WErrorNumber(LatestError), 0);
}

}  // namespace

namespace {

// A graph on the real window: the frame where the plotting area is, the data line in
// its colour inside it, and nothing of it beyond the frame where the data leave it.
TEST_F(QtHelpTest, GraphDrawsInTheWindowCutAtTheFrame) {
  IGrArea(0, 0, 1, 1);
  IGrUnits(0, 0, 1, 1);
  IGrClearArea();
  IGrColourN(ColourBlack);
  IPgPlotArea(0.1f, 0.1f, 0.9f, 0.8f);
  IPgScaleType("lin", "lin");
  IPgArea(0, -1, 100, 1);
  IPgFrame();
  IPgNewGraph2D(1, 2, " ", " ", "x");
  IPgDataStyle(1, 0, 0, 0, ColourRed, 0);
  const float x[] = {-50, 150};
  const float y[] = {0, 0};
  IPgPlotXY(x, y);
  const QImage img = *static_cast<QImage*>(qtBackingImage(*qtHost));
  const int w = img.width(), h = img.height();
  // The frame's left side at x = 0.1 of the width, a quarter of the height from the
  // bottom (inside the plot's 0.1 to 0.8): black within a pixel of it.
  const int fy = int(h * (1 - 0.25));
  bool black = false;
  for (int dx = -1; dx <= 1; ++dx)
    if (img.pixel(int(w * 0.1) + dx, fy) == qRgb(0, 0, 0)) black = true;
  EXPECT_TRUE(black);
  // The zero line at 0.45 of the height from the bottom: red in the middle, white
  // halfway between the frame and the window's edge.
  const int ly = int(std::lround(h * (1 - 0.45)));
  auto redNear = [&](int px) {
    for (int dy = -1; dy <= 1; ++dy)
      if (qRed(img.pixel(px, ly + dy)) > 200 && qGreen(img.pixel(px, ly + dy)) < 80) return true;
    return false;
  };
  EXPECT_TRUE(redNear(w / 2));
  EXPECT_FALSE(redNear(int(w * 0.05)));
  EXPECT_FALSE(redNear(int(w * 0.95)));
  EXPECT_EQ(WErrorNumber(LatestError), 0);
}

}  // namespace
