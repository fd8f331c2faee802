// The kit's drawing on the Qt host's backing image: exclusive-or is exact, and shapes
// in normal mode land in their palette colours.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/qthost/qt_host.h"
#include "qthosttest.h"
#include "testutil.h"

using namespace kit;

namespace {

class QtKitDrawTest : public testutil::QtHostTest {
 protected:
  void SetUp() override {
    QtHostTest::SetUp();
    WindowOpen(MainWindowFlags, 400, 300, "Kit drawing test");
    ASSERT_NE(qtBackingImage(*qtHost), nullptr);
    // User units are the pixels, y upwards.
    IGrArea(0, 0, 1, 1);
    IGrUnits(0, 0, 400, 300);
  }
};

TEST_F(QtKitDrawTest, ExclusiveOrTwiceLeavesEveryPixelAsItWas) {
  // Something under the shapes: window text and a thick contour in colour.
  WindowTextColours(TextBlack, TextWhite);
  WindowTextAt(1000, 5000, "Text under the shapes");
  IGrColourN(ColourBlue);
  IGrLineWidths(2);
  const float x[] = {10.3f, 390.7f, 200.2f};
  const float y[] = {20.1f, 280.6f, 150.5f};
  IGrDrawPolyline(x, y, 3);
  IGrLineWidths(1);
  const QImage before = image();

  auto shapes = [] {
    IGrFillStyle(FillSolid);
    IGrDrawCircle(200.4f, 150.6f, 40.3f);
    IGrDrawCircle(380, 20, 100);  // large and over the edge
    IGrFillStyle(FillHollow);
    for (int i = 0; i < 50; ++i) IGrDrawCircle(8.0f * float(i) + 0.3f, 150, 4.6f);  // overlapping
    IGrDrawCircle(1, 299, 10);  // over the corner
    IGrTextSize(2, 2);
    IGrTextAt(120, 200, "XOR text Wg");
    IGrRectangle(50.5f, 60.25f, 330.75f, 240.1f);
    IGrLineWidths(2);
    IGrLineStyle(1);
    IGrMovePen(0, 0);
    IGrDrawTo(400, 300);
    IGrLineStyle(LineSolid);
    IGrLineWidths(1);
  };
  IGrDrawMode(DrawXor);
  IGrColourN(ColourWhite);
  shapes();
  const QImage shown = image();
  EXPECT_NE(shown, before);
  // White exclusive-or inverts: the white middle of the filled circle turns black.
  EXPECT_EQ(shown.pixel(200, 140), qRgb(0, 0, 0));
  shapes();
  IGrDrawMode(DrawNormal);
  EXPECT_EQ(image(), before);
}

TEST_F(QtKitDrawTest, NormalModeShapesTakeTheirPaletteColour) {
  IGrPaletteColour(48, IRGBPack(255, 165, 0));
  IGrFillStyle(FillSolid);
  IGrColourN(ColourBlue);
  IGrRectangle(10, 10, 60, 60);
  IGrColourN(48);
  IGrDrawCircle(200, 150, 20);
  IGrFillStyle(FillHollow);
  IGrColourN(ColourGreen);
  IGrDrawCircle(300, 150, 10);
  IGrColour("red");
  IGrLineWidths(2);
  IGrMovePen(100, 250);
  IGrDrawTo(300, 250);
  const QImage img = image();
  EXPECT_EQ(img.pixel(35, 265), qRgb(0, 0, 255));    // the rectangle (y down in the image)
  EXPECT_EQ(img.pixel(200, 150), qRgb(255, 165, 0));  // the disc
  EXPECT_EQ(img.pixel(200, 50), qRgb(255, 0, 0));    // the line at y 250 up
  EXPECT_EQ(img.pixel(310, 150), qRgb(0, 255, 0));      // the outlined circle's ring
  EXPECT_EQ(img.pixel(300, 150), qRgb(255, 255, 255));  // and its hollow middle
  EXPECT_EQ(img.pixel(390, 290), qRgb(255, 255, 255));
}

// The map's page through the printer path into a PDF file: the area's fractions of
// the page, the page's own scale, the same colours as the screen.
class QtKitPrintTest : public testutil::QtHostFixture<testutil::InTempDir> {
 protected:
  void SetUp() override {
    QtHostFixture::SetUp();
    WindowOpen(MainWindowFlags, 400, 300, "Kit print test");
  }
};

TEST_F(QtKitPrintTest, PrintedPageHoldsTheAreaAtThePageSize) {
  IGrHardcopyDriver(SelectDriver, DriverPrinter);
  IGrHardcopySetting(SettingPageWidth, 576);
  IGrHardcopySetting(SettingPageHeight, 432);
  IGrHardcopyOutput("map.pdf");
  IGrArea(0, 0, 0.75f, 1);
  IGrUnits(0, 0, 100, 100);
  IGrClearArea();
  IGrFillStyle(FillSolid);
  IGrColourN(ColourBlue);
  IGrRectangle(25, 25, 75, 75);
  IGrColourN(ColourRed);
  IGrDrawCircle(50, 90, 5);
  IGrFillStyle(FillHollow);
  IGrHardcopyOutput("s");
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
  ASSERT_TRUE(testutil::runTool("pdftoppm", "poppler-utils", "pdftoppm -r 72 -png -singlefile map.pdf page"));
  const QImage img = QImage(QStringLiteral("page.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(img.size(), QSize(576, 432));
  // The area is the page's left 432 points: the square from 108 to 324 is blue.
  EXPECT_EQ(img.pixel(216, 216), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(112, 320), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(100, 216), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(500, 216), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(216, 43), qRgb(255, 0, 0));  // the disc at y 90 of 100
  // The screen got the same picture at its own size.
  const QImage screen = *static_cast<QImage*>(qtBackingImage(*host()));
  EXPECT_EQ(screen.pixel(150, 150), qRgb(0, 0, 255));
}

}  // namespace

namespace {

// Drawing stays inside the current area: a zoomed map never spills over the panels
// beside it. Lines, the circles set pixel by pixel and text are all held to it.
TEST_F(QtKitDrawTest, DrawingStaysInsideTheCurrentArea) {
  IGrArea(0, 0, 0.5f, 1);
  IGrUnits(0, 0, 200, 300);
  IGrColourN(ColourRed);
  const float x[] = {-100.0f, 500.0f}, y[] = {150.0f, 150.0f};
  IGrDrawPolyline(x, y, 2);     // runs far past the area's right edge
  IGrFillStyle(FillSolid);
  IGrDrawCircle(199, 100, 10);  // a small disc over the edge
  IGrFillStyle(FillHollow);
  IGrTextAt(190, 200, "spill");
  const QImage img = image();
  int inside = 0;
  for (int py = 0; py < 300; ++py)
    for (int px = 0; px < 400; ++px) {
      const bool white = (img.pixel(px, py) & 0xffffffu) == 0xffffffu;
      if (px > 200) {  // column 200 is the area's right edge
        ASSERT_TRUE(white) << px << "," << py;
      } else if (!white) {
        ++inside;
      }
    }
  EXPECT_GT(inside, 200);
  // The frame on the area's right edge is drawn whole.
  IGrColourN(ColourBlack);
  IGrAreaBorder();
  EXPECT_EQ(image().pixel(200, 280) & 0xffffffu, 0u);
  // Back to the whole window: nothing held any more.
  IGrArea(0, 0, 1, 1);
  IGrUnits(0, 0, 400, 300);
  IGrDrawPolyline(x, y, 2);
  EXPECT_NE(image().pixel(350, 150) & 0xffffffu, 0xffffffu);
}

// A circle whose centre lies beyond the window, however far, draws nothing: its centre
// need not be a pixel position that an integer holds.
TEST_F(QtKitDrawTest, CirclesFarBeyondTheWindowDrawNothing) {
  const QImage before = image();
  IGrColourN(ColourRed);
  for (int fill : {4, 0}) {
    IGrFillStyle(fill);
    for (float c : {1.0e12f, -1.0e12f, 3.0e38f, -3.0e38f}) {
      IGrDrawCircle(c, 150, 10);
      IGrDrawCircle(200, c, 10);
    }
  }
  IGrFillStyle(FillHollow);
  EXPECT_EQ(image(), before);
}

}  // namespace
