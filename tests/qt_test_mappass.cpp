// The map pass of the demonstration case drawn into the Qt host's backing image,
// offscreen: each level's colour lies on its contours, and the track is drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "mapview/mapstate.h"
#include "mapview/mapwindow.h"
#include "mapview/metricsetup.h"
#include "platform/kit.h"
#include "platform/kithost.h"
#include "platform/qt_host.h"
#include "qthosttest.h"
#include "readdemo.h"
#include "results/foottables.h"
#include "testutil.h"

namespace {

// Each level's colour, level 1 first.
const QRgb kLevelRgb[6] = {qRgb(0, 0, 255),   qRgb(0, 255, 255), qRgb(0, 255, 0),
                           qRgb(255, 165, 0), qRgb(255, 0, 0),   qRgb(255, 0, 255)};

// The pixel of a map position (feet) in a picture of the window or the page: the map
// area is its left three quarters.
QPoint mapPixel(const QImage& img, float x, float y) {
  const auto& v = trx::mapState().VIEWBOX;
  const double fx = (x - v[0]) / double(v[2] - v[0]) * 0.75;
  const double fy = (y - v[1]) / double(v[3] - v[1]);
  return {int(fx * img.width()), int((1.0 - fy) * img.height())};
}

// Whether a pixel of this colour, each of red, green and blue within `tolerance`, lies
// within two pixels of p.
bool colourWithin(const QImage& img, QPoint p, QRgb want, int tolerance) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const QPoint q = p + QPoint(dx, dy);
      if (!img.valid(q)) continue;
      const QRgb c = img.pixel(q);
      if (std::abs(qRed(c) - qRed(want)) <= tolerance && std::abs(qGreen(c) - qGreen(want)) <= tolerance &&
          std::abs(qBlue(c) - qBlue(want)) <= tolerance)
        return true;
    }
  return false;
}

// The points of a level's contour lines, and how many of them show the level's colour
// in the picture (within `tolerance`).
struct LevelPoints {
  int tried = 0, found = 0;
};
LevelPoints levelPointsShown(const QImage& img, int level, int tolerance) {
  const auto& cl = trx::mapTables().CNTLINES;
  LevelPoints n;
  for (int i = 1; i <= cl.NCLINE; ++i) {
    if (cl.CLLEVEL[i - 1] != level) continue;
    for (int j = cl.CLSTART[i - 1] - 1; j < cl.CLSTART[i] - 1; ++j) {
      ++n.tried;
      if (colourWithin(img, mapPixel(img, cl.CLX[j], cl.CLY[j]), kLevelRgb[level - 1], tolerance)) ++n.found;
    }
  }
  return n;
}

class QtMapPass : public testutil::QtHostTest {
 protected:
  void SetUp() override {
    QtHostTest::SetUp();
    trx::resetFootTables();
    trx::mapState() = trx::MapState{};
    testutil::readDemoCase();
    auto& S = trx::mapState();
    S.RUN = "DEMO.qwk";
    S.SHOWTRACK = S.SHOWPEMPS = S.SHOWCNTR = true;
    trx::metricSetupFirst();
  }

  // On the window's picture.
  QPoint pixelOf(float x, float y) { return mapPixel(image(), x, y); }
  // The exact colour, on the window's picture.
  bool colourNear(QPoint p, QRgb rgb) { return colourWithin(image(), p, rgb, 0); }
};

TEST_F(QtMapPass, EachLevelColourLiesOnItsContoursAndTheTrackIsBlack) {
  trx::windowSetup();
  if (const char* keep = std::getenv("DRAL_KEEP_IMAGE")) image().save(keep);
  const auto& cl = trx::mapTables().CNTLINES;
  ASSERT_GT(cl.NCLINE, 0);
  for (int level = 1; level <= trx::mapState().NLEV; ++level) {
    SCOPED_TRACE(level);
    // Most points of the level's lines show its colour; a few lie under later lines.
    const LevelPoints n = levelPointsShown(image(), level, 0);
    EXPECT_GT(n.tried, 0);
    EXPECT_GE(n.found * 2, n.tried) << n.found << " of " << n.tried;
  }
  const auto& t = trx::footTables().TRAJPTS;
  for (int r : {2, t.NTRAJ / 2, t.NTRAJ - 2}) {
    const float x = (t.XTRAJ[r - 1] + t.XTRAJ[r]) / 2.0f, y = (t.YTRAJ[r - 1] + t.YTRAJ[r]) / 2.0f;
    EXPECT_TRUE(colourNear(pixelOf(x, y), qRgb(0, 0, 0))) << "track at row " << r;
  }
}

TEST_F(QtMapPass, WithoutLayersTheTrackAndContoursAreGone) {
  auto& S = trx::mapState();
  S.SHOWTRACK = S.SHOWCNTR = S.SHOWPEMPS = false;
  trx::windowSetup();
  const auto& t = trx::footTables().TRAJPTS;
  const int r = t.NTRAJ / 2;
  EXPECT_FALSE(colourNear(pixelOf((t.XTRAJ[r - 1] + t.XTRAJ[r]) / 2.0f, (t.YTRAJ[r - 1] + t.YTRAJ[r]) / 2.0f),
                          qRgb(0, 0, 0)));
}

// A printed copy as F6's Print leaves it to the next pass (the print dialog confirmed
// on the system printer), the printer writing a PDF: one page of 8 by 6 inches that
// shows each level's contours in its colour.
TEST_F(QtMapPass, PrintedCopyIsAPageHoldingTheContourColours) {
  trx::windowSetup();
  const std::string base = (std::filesystem::temp_directory_path() /
                            ("dral_qtprint_" + std::to_string(::getpid()))).string();
  kit::qtPrintToPdf(*qtHost, base + ".pdf");
  auto& S = trx::mapState();
  S.HCFILE = "prn";
  S.HCDRIVER = 10;
  S.HCPENDING = true;
  trx::mapPass();
  EXPECT_FALSE(S.HCPENDING);
  const std::string render = "pdftoppm -r 72 -aa no -aaVector no -png -singlefile " + base + ".pdf " + base;
  ASSERT_TRUE(testutil::runTool("pdftoppm", "poppler-utils", render));
  const QImage page = QImage(QString::fromStdString(base + ".png")).convertToFormat(QImage::Format_RGB32);
  std::filesystem::remove(base + ".pdf");
  std::filesystem::remove(base + ".png");
  ASSERT_EQ(page.size(), QSize(576, 432));
  // The map area is the page's left three quarters, as on the screen; the printed
  // colours may be off by a little.
  const auto& cl = trx::mapTables().CNTLINES;
  ASSERT_GT(cl.NCLINE, 0);
  int levelsDrawn = 0;
  for (int level = 1; level <= S.NLEV; ++level) {
    SCOPED_TRACE(level);
    const LevelPoints n = levelPointsShown(page, level, 8);
    // Most points of the level's lines show its colour; a few lie under later lines.
    if (n.tried > 0) {
      ++levelsDrawn;
      EXPECT_GE(n.found * 2, n.tried) << n.found << " of " << n.tried;
    }
  }
  EXPECT_GT(levelsDrawn, 1);
}

}  // namespace
