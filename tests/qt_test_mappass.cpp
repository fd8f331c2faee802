// The map pass of the demonstration case drawn into the Qt host's backing image,
// offscreen: each level's colour lies on its contours, and the track is drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "mapview/mapstate.h"
#include "mapview/mapwindow.h"
#include "mapview/metricsetup.h"
#include "mapview/zoompan.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/qthost/qt_host.h"
#include "qthosttest.h"
#include "readdemo.h"
#include "results/foottables.h"
#include "testutil.h"
#include "wmfreader.h"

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

class QtMapPass : public testutil::QtDemoCaseTest {
 protected:
  void SetUp() override {
    QtDemoCaseTest::SetUp();
    trx::metricSetupFirst();
  }

  // On the window's picture.
  QPoint pixelOf(float x, float y) { return mapPixel(image(), x, y); }
  // The exact colour, on the window's picture.
  bool colourNear(QPoint p, QRgb rgb) { return colourWithin(image(), p, rgb, 0); }

  // The map printed as F6's Print leaves it to the next pass (the print dialog
  // confirmed on the system printer), the printer writing the PDF base.pdf; the page
  // as pdftoppm renders it at 72 dots an inch (a null image when it could not be had).
  QImage printedPage(const std::string& base) {
    kit::qtPrintToPdf(*qtHost, base + ".pdf");
    auto& S = trx::mapState();
    S.HCFILE = "prn";
    S.HCDRIVER = kit::DriverPrinter;
    S.HCPENDING = true;
    trx::mapPass();
    EXPECT_FALSE(S.HCPENDING);
    const std::string render = "pdftoppm -r 72 -aa no -aaVector no -png -singlefile " + base + ".pdf " + base;
    if (!testutil::runTool("pdftoppm", "poppler-utils", render)) {
      ADD_FAILURE() << "pdftoppm did not render " << base << ".pdf";
      return QImage();
    }
    const QImage page = QImage(QString::fromStdString(base + ".png")).convertToFormat(QImage::Format_RGB32);
    std::filesystem::remove(base + ".pdf");
    std::filesystem::remove(base + ".png");
    return page;
  }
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
  const QImage page = printedPage(base);
  ASSERT_EQ(page.size(), QSize(576, 432));
  const auto& S = trx::mapState();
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

// The map zoomed in twice (PgDn, PgDn) reaches far beyond its frame: its page copies,
// like the screen, show only what lies in the frame, the left three quarters of the page.
class QtZoomedCopy : public QtMapPass {
 protected:
  std::string base;
  void SetUp() override {
    QtMapPass::SetUp();
    base = (std::filesystem::temp_directory_path() / ("dral_zoomed_" + std::to_string(::getpid()))).string();
    trx::windowSetup();
    auto& S = trx::mapState();
    trx::zoomInView(S.VIEWBOX);
    trx::zoomInView(S.VIEWBOX);
    S.SHOWFILL = true;
  }
  void TearDown() override {
    for (const char* ext : {".wmf", ".pdf", ".png"}) std::filesystem::remove(base + ext);
    QtMapPass::TearDown();
  }
  // Pixels right of the frame (beyond a pixel's margin for its line) that are not
  // white, and pixels inside it in any level's colour.
  struct Split {
    int outside = 0, levelInside = 0;
  };
  static Split split(const QImage& img, int frameRight) {
    Split n;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb c = img.pixel(x, y);
        if (x > frameRight + 1) {
          if (c != qRgb(255, 255, 255)) ++n.outside;
        } else if (x < frameRight - 1) {
          for (QRgb level : kLevelRgb)
            if (std::abs(qRed(c) - qRed(level)) <= 8 && std::abs(qGreen(c) - qGreen(level)) <= 8 &&
                std::abs(qBlue(c) - qBlue(level)) <= 8) {
              ++n.levelInside;
              break;
            }
        }
      }
    return n;
  }
};

TEST_F(QtZoomedCopy, MetafileHoldsNothingOutsideTheFrame) {
  auto& S = trx::mapState();
  S.HCFILE = base + ".wmf";
  S.HCDRIVER = kit::DriverMetafile;
  S.HCPENDING = true;
  trx::mapPass();
  ASSERT_FALSE(S.HCPENDING);
  const testutil::Metafile m = testutil::readMetafile(base + ".wmf");
  ASSERT_EQ(m.placeable[5], 11520);  // 8 x 6 inches in twips
  ASSERT_EQ(m.placeable[6], 8640);
  EXPECT_TRUE(testutil::objectsHoldTogether(m));
  // The frame: 0 to 8640 across and down, its right and bottom lines included.
  const auto clips = m.all(0x0416);
  ASSERT_FALSE(clips.empty());
  EXPECT_EQ(clips[0]->params, (std::vector<uint16_t>{8641, 8641, 0, 0}));
  int lines = 0, inLevelColour = 0;
  std::set<uint32_t> levelPens;
  for (QRgb c : kLevelRgb) levelPens.insert(uint32_t(qRed(c) | qGreen(c) << 8) | uint32_t(qBlue(c)) << 16);
  bool levelPen = false;
  int depth = 0;  // states saved under a clip
  for (const testutil::Record& r : m.records) {
    if (r.function == 0x001E) ++depth;
    if (r.function == 0x0127) --depth;
    if (r.function == 0x0521) {
      EXPECT_GT(depth, 0) << "text drawn with no clip";
    }
    if (r.function == 0x02FA) levelPen = levelPens.count(uint32_t(r.params[3]) | uint32_t(r.params[4]) << 16) > 0;
    if (r.function != 0x0325 && r.function != 0x0324 && r.function != 0x0418) continue;
    ++lines;
    EXPECT_GT(depth, 0) << "a shape drawn with no clip";
    if (levelPen && r.function == 0x0325) ++inLevelColour;
    if (r.function == 0x0418) {
      // Circles: those wholly outside are left out; the rest reach into the frame.
      EXPECT_TRUE(int16_t(r.params[3]) <= 8641 && int16_t(r.params[1]) >= 0 && int16_t(r.params[2]) <= 8641 &&
                  int16_t(r.params[0]) >= 0);
      continue;
    }
    for (auto [x, y] : testutil::recordPoints(r))
      ASSERT_TRUE(x >= 0 && x <= 8641 && y >= 0 && y <= 8641) << "a point at " << x << "," << y << " twips";
  }
  EXPECT_GT(lines, 0);
  EXPECT_GT(inLevelColour, 0) << "the contours are there, cut";
}

TEST_F(QtZoomedCopy, PrintedCopyShowsNothingOutsideTheFrame) {
  const QImage page = printedPage(base);
  ASSERT_EQ(page.size(), QSize(576, 432));
  const Split n = split(page, 432);
  EXPECT_EQ(n.outside, 0);
  EXPECT_GT(n.levelInside, 0);
}

}  // namespace
