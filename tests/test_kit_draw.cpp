// The kit's drawing and hardcopy over the recording host: user units to pixels, the
// drawing state and its resets, kit errors with drawing going on, text, markers, and
// the fan-out to a printer page of another size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kittest.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/runtime/runtime.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

using namespace kit;

namespace {

class KitDrawTest : public testutil::RecordingKitTest {
 protected:
  void SetUp() override {
    install(SizePx{1000, 800});
    startWindow(1000, 800, "t");
  }

  // Every line the recording host has logged since the last clearLog, oldest first; the helpers
  // below all filter this list.
  const std::vector<std::string>& log() const { return rec->log(); }
  // Gives an empty string on an empty log, so a test that expects a drawing but gets none fails
  // its comparison instead of calling back() on an empty vector.
  std::string last() const { return log().empty() ? std::string() : log().back(); }
  // The log lines drawn since the last clear, without the pen and mode lines.
  std::vector<std::string> shapes() const {
    std::vector<std::string> out;
    // rfind with position 0 matches only at the start, so this is a prefix test: "Pen " and "Xor "
    // lines are dropped, and any other line is kept even if it contains those words further on.
    for (const std::string& l : log())
      if (l.rfind("Pen ", 0) != 0 && l.rfind("Xor ", 0) != 0) out.push_back(l);
    return out;
  }
  // Keeps the log lines that begin with prefix, in order. The prefix "Page" catches every
  // printer-side line at once: "PageOpen", "Page Pen", "PageFinish" and "PageTitle".
  std::vector<std::string> lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : log())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

// ---- units -----------------------------------------------------------------------

TEST_F(KitDrawTest, UserUnitsMapOntoTheAreaInPixels) {
  // Each case sets an area as fractions of the 1000 x 800 client, then units over that area, then
  // draws one segment. For the third case the area is x 500..1000 and y 600..200 in pixels (y
  // upwards). So x 150 of 100..200 lands at 750, and y 15 of 10..20 lands at 400.
  struct Case {
    float ax1, ay1, ax2, ay2;  // area
    float ux1, uy1, ux2, uy2;  // units
    float x1, y1, x2, y2;      // a segment in user units
    const char* expected;
  } cases[] = {
      // The whole client area in the default units 0..1: y upwards.
      {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, "Polyline 2 0,800 1000,0"},
      // The map's area: the left three quarters, feet either side of zero.
      {0, 0, 0.75f, 1, -50000, -20000, 50000, 80000, -50000, -20000, 0, 30000,
       "Polyline 2 0,800 375,400"},
      // An inner area with offset units.
      {0.5f, 0.25f, 1, 0.75f, 100, 10, 200, 20, 150, 15, 200, 20, "Polyline 2 750,400 1000,200"},
  };
  // The area is set before the units, and the log is cleared only after both, so last() is the
  // segment's own polyline.
  for (const Case& c : cases) {
    IGrArea(c.ax1, c.ay1, c.ax2, c.ay2);
    IGrUnits(c.ux1, c.uy1, c.ux2, c.uy2);
    rec->clearLog();
    IGrMovePen(c.x1, c.y1);
    IGrDrawTo(c.x2, c.y2);
    EXPECT_EQ(last(), c.expected);
  }
  // None of the three areas or unit ranges is rejected.
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
}

TEST_F(KitDrawTest, PolylineAndPenPositionCarryOn) {
  // Ten x units over 1000 pixels and eight y units over 800 pixels make 100 pixels per unit each
  // way. So (5, 4) lands at 500, 800 - 400 = 400.
  IGrUnits(0, 0, 10, 8);
  const float x[] = {0, 5, 10};
  const float y[] = {0, 4, 8};
  IGrDrawPolyline(x, y, 3);
  EXPECT_EQ(last(), "Polyline 3 0,800 500,400 1000,0");
  IGrDrawTo(0, 8);  // on from the polyline's last point
  // The pen was left at the polyline's last point, (1000, 0) in pixels, so this segment starts
  // there.
  EXPECT_EQ(last(), "Polyline 2 1000,0 0,0");
  rec->clearLog();
  // A count of zero draws nothing and does not even send a pen line.
  IGrDrawPolyline(x, y, 0);
  EXPECT_TRUE(log().empty());
}

TEST_F(KitDrawTest, CircleRadiusIsInXUnitsAndRound) {
  // The area is 500 pixels wide, so 0..100 gives 5 pixels per x unit. The 1000 y units over 800
  // pixels give 0.8 pixels per unit.
  IGrArea(0, 0, 0.5f, 1);
  IGrUnits(0, 0, 100, 1000);  // x and y scales differ tenfold
  IGrDrawCircle(50, 500, 10);
  // The centre (50, 500) lands at 250, 400. A radius of 10 x units is 50 pixels both ways, so the
  // circle stays round even though the y scale is ten times smaller.
  EXPECT_EQ(last(), "Ellipse 250 400 50 50 outline");
  IGrFillStyle(FillSolid);
  IGrDrawCircle(50, 500, -10);
  // A negative radius draws the same 50-pixel circle. Filled or outline comes from the fill style,
  // not from the sign.
  EXPECT_EQ(last(), "Ellipse 250 400 50 50 filled");
  IGrFillStyle(FillHollow);
  IGrRectangle(0, 0, 100, 500);
  // The rectangle 0..100 by 0..500 covers pixels 0..500 across and 800 up to 400.
  EXPECT_EQ(last(), "Polygon outline 4 0,800 500,800 500,400 0,400");
}

TEST_F(KitDrawTest, AreaBorderAndClearFollowTheArea) {
  IGrArea(0, 0, 0.75f, 1);
  IGrUnits(-1, -1, 1, 1);
  IGrAreaBorder();
  // The border traces the area's edges, 0..750 by 0..800, whatever the units are.
  EXPECT_EQ(last(), "Polygon outline 4 0,800 750,800 750,0 0,0");
  IGrClearArea();
  // Clearing covers only the area, in white, not the whole client.
  EXPECT_EQ(last(), "Clear 0 0 750 800 #ffffff");
}

// ---- state -----------------------------------------------------------------------

TEST_F(KitDrawTest, PenFollowsColourWidthAndLineTypeAndResets) {
  IGrColourN(ColourBlue);
  IGrLineWidths(2);
  IGrLineStyle(1);
  IGrMovePen(0, 0);
  IGrDrawTo(1, 1);
  // The pen line carries colour, width and dash in that order.
  EXPECT_EQ(lines("Pen").back(), "Pen #0000ff 2 1");
  struct Case {
    int type;
    int dash;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 1}};
  for (const Case& c : cases) {
    IGrLineStyle(c.type);
    // A draw is needed after each change because the pen is sent only with drawing, and only when
    // it differs from the last one sent.
    IGrDrawTo(0, 0);
    EXPECT_EQ(lines("Pen").back(), "Pen #0000ff 2 " + std::to_string(c.dash)) << c.type;
  }
  IGrLineStyle(9);  // no such type: kept as it was
  // The rejected type also leaves ErrBadArgument as the latest error.
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadArgument);
  IGrLineStyle(LineSolid);
  IGrLineWidths(1);
  IGrColour("red");
  IGrDrawTo(1, 1);
  // Solid type, width 1 and a colour chosen by name together give back the plain red pen.
  EXPECT_EQ(lines("Pen").back(), "Pen #ff0000 1 0");
}

TEST_F(KitDrawTest, PenIsSentOnlyWhenItChanges) {
  IGrColourN(ColourGreen);
  for (int i = 0; i < 5; ++i) IGrDrawCircle(0.5f, 0.5f, 0.1f);
  IGrColourN(ColourRed);
  IGrDrawCircle(0.5f, 0.5f, 0.1f);
  // Five circles in the same green share one pen line, and the change to red adds the second.
  EXPECT_EQ(lines("Pen").size(), 2u);
}

TEST_F(KitDrawTest, ExclusiveOrModeAndClearAreaKeepsColourModeAndFill) {
  IGrColourN(ColourWhite);
  IGrDrawMode(DrawXor);
  IGrFillStyle(FillSolid);
  IGrClearArea();
  IGrDrawCircle(0.5f, 0.5f, 0.1f);
  // A single "Xor on" line, although both the clear and the circle drew, shows that clearing does
  // not switch the mode off or send it again.
  EXPECT_EQ(lines("Xor"), std::vector<std::string>{"Xor on"});
  EXPECT_EQ(lines("Pen").back(), "Pen #ffffff 1 0");
  // The solid fill set before the clear is still in force for the circle.
  EXPECT_EQ(last(), "Ellipse 500 400 100 100 filled");
  IGrDrawMode(DrawNormal);
  IGrDrawCircle(0.5f, 0.5f, 0.1f);
  // Going back to normal mode shows up as "Xor off" by the next drawing.
  EXPECT_EQ(lines("Xor").back(), "Xor off");
}

TEST_F(KitDrawTest, ColourNamesAndNumbers) {
  struct Case {
    const char* name;
    const char* pen;
  } cases[] = {{"red", "#ff0000"}, {"RED ", "#ff0000"}, {"black", "#000000"}, {"white", "#ffffff"}};
  for (const Case& c : cases) {
    // Green first makes each named colour a change, so a fresh pen line is sent and back() belongs
    // to this case.
    IGrColourN(ColourGreen);
    IGrColour(c.name);
    IGrDrawTo(1, 1);
    // substr(4, 7) takes the "#rrggbb" that follows "Pen ".
    EXPECT_EQ(lines("Pen").back().substr(4, 7), c.pen) << c.name;
  }
}

// ---- kit errors: the call draws nothing, drawing goes on --------------------------

TEST_F(KitDrawTest, ZeroRectangleIsError22AndDrawingGoesOn) {
  // The first rectangle has zero width and the second zero height, and neither draws anything.
  IGrRectangle(0.2f, 0.2f, 0.2f, 0.8f);
  IGrRectangle(0.2f, 0.5f, 0.8f, 0.5f);
  EXPECT_TRUE(shapes().empty());
  EXPECT_EQ(WErrorNumber(LatestError), ErrZeroRectangle);
  IGrRectangle(0, 0, 0.5f, 0.5f);
  // After the error the next rectangle draws normally, 0..0.5 in the default units becoming pixels
  // 0..500 and 800..400.
  EXPECT_EQ(last(), "Polygon outline 4 0,800 500,800 500,400 0,400");
}

TEST_F(KitDrawTest, ColourOutsideThePaletteIsError6AndKeepsTheColour) {
  IGrColourN(ColourBlue);
  // Numbers below zero and from 256 up are each rejected on their own.
  for (int bad : {-1, 256, 1000}) {
    IGrColourN(bad);
    EXPECT_EQ(WErrorNumber(LatestError), ErrBadColour) << bad;
  }
  IGrDrawTo(1, 1);
  // The blue set before the bad numbers is still the pen colour.
  EXPECT_EQ(lines("Pen").back(), "Pen #0000ff 1 0");
  // An unknown name is rejected with the same error as a bad number.
  IGrColour("no such colour");
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadColour);
}

TEST_F(KitDrawTest, ZeroRadiusIsError9AndDrawingGoesOn) {
  IGrDrawCircle(0.5f, 0.5f, 0);
  EXPECT_TRUE(shapes().empty());
  EXPECT_EQ(WErrorNumber(LatestError), ErrZeroRadius);
  IGrDrawCircle(0.5f, 0.5f, 0.25f);
  // A radius of 0.25 in the default x units of 0..1 over 1000 pixels is 250 pixels.
  EXPECT_EQ(last(), "Ellipse 500 400 250 250 outline");
}

TEST_F(KitDrawTest, InvalidUserRangeIsError5AndThatAxisRunsZeroToOne) {
  // The inverted x range is rejected, and x falls back to 0..1 while y keeps the 0..1000 it was
  // given. So (1, 1000) reaches the top right corner.
  IGrUnits(100, 0, 50, 1000);  // x inverted
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadUnits);
  IGrMovePen(0, 0);
  IGrDrawTo(1, 1000);
  EXPECT_EQ(last(), "Polyline 2 0,800 1000,0");
  // Here the y range is empty, so y falls back to 0..1 while the valid x range 0..10 is kept. (10,
  // 1) again reaches the top right corner.
  IGrUnits(0, 5, 10, 5);  // y empty
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadUnits);
  IGrMovePen(0, 0);
  IGrDrawTo(10, 1);
  EXPECT_EQ(last(), "Polyline 2 0,800 1000,0");
}

TEST_F(KitDrawTest, DrawingBeforeTheWindowOpensDrawsNothing) {
  // A new host and a fresh start-up with no window opened after it.
  setHost(std::make_unique<RecordingHost>());
  WStartUp(" ");
  IGrDrawCircle(0.5f, 0.5f, 0.1f);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNoWindow);
}

// ---- text and markers ------------------------------------------------------------

TEST_F(KitDrawTest, TextSizeAndAlignmentFollowTheArea) {
  IGrArea(0, 0, 0.75f, 1);
  IGrUnits(0, 0, 1, 1);
  // The area is 750 x 800 pixels. So the base character is 800 / 40 = 20 high and 750 / 80 = 9.375
  // wide, and the point (0.5, 0.5) is 375, 400.
  IGrTextAt(0.5f, 0.5f, "base");
  // The base character: 1/40 of the area's height, 1/80 of its width.
  EXPECT_EQ(last(), "Text 375 400 20 9.375 l baseline 0 \"base\"");
  // The first factor scales the width and the second the height: 20 x 0.84 gives 16.800001 in
  // float, and the width stays 9.375.
  IGrTextSize(1.0f, 0.84f);
  IGrTextAlign("c");
  IGrTextAt(0, 1, "Title");
  EXPECT_EQ(last(), "Text 0 0 16.800001 9.375 c baseline 0 \"Title\"");
  // 9.375 x 0.9 = 8.4375 wide and 20 x 0.75 = 15 high. The point (1, 0) is the area's bottom
  // right, 750, 800.
  IGrTextSize(0.9f, 0.75f);
  IGrTextAlign("l");
  IGrTextAt(1, 0, "2 nm");
  EXPECT_EQ(last(), "Text 750 800 15 8.4375 l baseline 0 \"2 nm\"");
  // An unknown alignment is rejected and "l" set before stays, as the next text shows.
  IGrTextAlign("x");
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadArgument);
  IGrTextAt(1, 0, "still left");
  EXPECT_NE(last().find(" l baseline"), std::string::npos);
}

TEST_F(KitDrawTest, MarkersAreFortyShapesAndOtherNumbersDrawAsOne) {
  // Each call starts from a clear log and joins the marker's shape lines with ";". A marker made
  // of several shapes then compares as one string.
  auto drawn = [this](int symbol) {
    rec->clearLog();
    IGrMarkerSymbol(0.5f, 0.5f, symbol);
    std::string all;
    for (const std::string& l : shapes()) all += l + ";";
    return all;
  };
  const std::string one = drawn(1);
  // In the whole client with default text size, symbol 1 is a circle of radius 10 pixels.
  EXPECT_EQ(one, "Ellipse 500 400 10 10 outline;");
  // Zero, negative numbers and numbers past 40 all draw exactly as symbol 1.
  for (int other : {0, -3, 41, 1000}) EXPECT_EQ(drawn(other), one) << other;
  std::set<std::string> distinct;
  // The set reaches 40 only if all forty symbols draw differently from one another.
  for (int s = 1; s <= 40; ++s) distinct.insert(drawn(s));
  EXPECT_EQ(distinct.size(), 40u);
  // Sized by the character size.
  IGrTextSize(1, 0.5f);
  // Halving the height factor halves the marker's radius from 10 to 5.
  EXPECT_EQ(drawn(1), "Ellipse 500 400 5 5 outline;");
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
}

TEST(KitDistance, DistanceToASegmentNotItsLine) {
  struct Case {
    float px, py, x1, y1, x2, y2, d;
  } cases[] = {
      {0, 1, -1, 0, 1, 0, 1},     // above the middle
      {3, 4, -1, 0, 0, 0, 5},     // beyond the end: to the end point (the line would give 4)
      {-4, -3, 0, 0, 10, 0, 5},   // before the start
      {2, 2, 2, 2, 2, 2, 0},      // a segment of one point
      {5, 5, 2, 1, 2, 1, 5},      // the same, at a distance
  };
  // The second case shows the end clamp: (3, 4) lies 4 from the infinite line y = 0 but 5 from the
  // segment's end (0, 0). The last case is a one-point segment, where the distance is 3-4-5 to (2,
  // 1).
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(IDistanceToSegment(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.d) << c.px << "," << c.py;
}

// ---- hardcopy ----------------------------------------------------------------------

TEST_F(KitDrawTest, QueryGivesTheSelectedDriver) {
  // With nothing selected yet the printer driver is in force.
  EXPECT_EQ(IGrQuery(QueryDriver), DriverPrinter);
  struct Case {
    int asked, selected;
  } cases[] = {{DriverMetafile, DriverMetafile}, {DriverRasterPrinter, DriverRasterPrinter},
               {DriverPrinter, DriverPrinter},       {2, DriverPrinter},
               {0, DriverPrinter},                   {99, DriverPrinter}};
  for (const Case& c : cases) {
    // Each case selects in turn. The three known drivers are kept as asked, and 2, 0 and 99 all
    // leave DriverPrinter selected.
    IGrHardcopyDriver(SelectDriver, c.asked);
    EXPECT_EQ(IGrQuery(QueryDriver), c.selected) << c.asked;
  }
  IGrHardcopyDriver(2, DriverMetafile);  // only SelectDriver selects
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadArgument);
  // The rejected call does not select the metafile, and DriverPrinter from the last case stays.
  EXPECT_EQ(IGrQuery(QueryDriver), DriverPrinter);
}

TEST_F(KitDrawTest, OutputDrawsOnScreenAndOnAPageOfItsOwnSize) {
  IGrHardcopyDriver(SelectDriver, DriverPrinter);
  IGrHardcopySetting(SettingPageWidth, 576);
  IGrHardcopySetting(SettingPageHeight, 432);
  IGrHardcopySetting(SettingDriverValue, 0);
  IGrHardcopySetting(SettingLineThickness, 10);
  IGrHardcopyOutput("prn");
  // The page opens at the width and height set just before, 576 x 432.
  EXPECT_EQ(last(), "PageOpen \"prn\" 576 432");  // a page of 576 x 432 pixels
  // On screen the area is 750 x 800. On the page, width 0.75 x 576 = 432 and the full height 432
  // give a 432 x 432 area, so every page coordinate and size scales from 432.
  IGrArea(0, 0, 0.75f, 1);
  IGrUnits(0, 0, 100, 100);
  rec->clearLog();
  IGrClearArea();
  IGrColourN(ColourBlue);
  IGrLineWidths(2);
  IGrMovePen(0, 0);
  IGrDrawTo(100, 100);
  IGrTextAt(50, 50, "Map");
  IGrHardcopySetting(SettingLineThickness, 1);  // thin lines from here on, on the page only
  IGrDrawCircle(50, 50, 10);
  IGrHardcopyOutput("s");
  IGrDrawTo(0, 0);  // after the end: the screen only
  // Each drawing call logs its screen line and then its page copy. The screen pen is sent once,
  // while the page gets its own pen lines, and the thickness change reaches only the page. The
  // page text is 432 / 40 = 10.8 by 432 / 80 = 5.4. A circle radius of 10 of 100 units is 75
  // pixels on screen and 43.2 on the page. The last segment, after the page finished, starts from
  // the line's end at (100, 100), not from the circle.
  const std::vector<std::string> expected = {
      "Clear 0 0 750 800 #ffffff",
      "Page Clear 0 0 432 432 #ffffff",
      "Pen #0000ff 2 0",
      "Polyline 2 0,800 750,0",
      "Page Pen #0000ff 1 0",  // printer width 1 point at setting 9 = 10
      "Page Polyline 2 0,432 432,0",
      "Text 375 400 20 9.375 l baseline 0 \"Map\"",
      "Page Text 216 216 10.8 5.4 l baseline 0 \"Map\"",
      "Ellipse 375 400 75 75 outline",
      "Page Pen #0000ff 0.1 0",
      "Page Ellipse 216 216 43.2 43.2 outline",
      "PageFinish",
      "Polyline 2 750,0 0,800",
  };
  EXPECT_EQ(log(), expected);
}

TEST_F(KitDrawTest, JobTitleGoesWithEveryLaterJobUntilSetAgain) {
  // A job started before any title logs no PageTitle line.
  IGrHardcopyOutput("prn");  // none set: the job has no title
  IGrHardcopyOutput("s");
  EXPECT_TRUE(lines("PageTitle").empty());
  IGrHardcopyTitle("Tarvix4 Results by Vosk Laboratories CASE1.qwk   ");
  // Trailing blanks are dropped from the title. Both later jobs carry the first title, including
  // the one named copy.pdf, until the second title replaces it.
  IGrHardcopyOutput("prn");
  IGrHardcopyOutput("s");
  IGrHardcopyOutput("copy.pdf");
  IGrHardcopyOutput("s");
  IGrHardcopyTitle("CASE1.qwk point display");
  IGrHardcopyOutput("prn");
  IGrHardcopyOutput("s");
  EXPECT_EQ(lines("PageTitle"), (std::vector<std::string>{"PageTitle \"Tarvix4 Results by Vosk Laboratories CASE1.qwk\"",
                                                          "PageTitle \"Tarvix4 Results by Vosk Laboratories CASE1.qwk\"",
                                                          "PageTitle \"CASE1.qwk point display\""}));
}

TEST_F(KitDrawTest, OutputStartsOnlyWithAnOpenWindowAndEndsOnce) {
  // Ending output when none was started logs nothing at all.
  IGrHardcopyOutput("s");  // nothing open: nothing happens
  EXPECT_TRUE(log().empty());
  IGrHardcopyOutput("prn");
  // An upper-case "S" ends the job as well. The "s" after it finds nothing open, so only one
  // PageFinish is logged.
  IGrHardcopyOutput("S");
  IGrHardcopyOutput("s");
  EXPECT_EQ(lines("PageFinish").size(), 1u);
}

TEST_F(KitDrawTest, PrinterThatCannotOpenEndsWithFailure31NamingIt) {
  rec->setPrinterError("no printer installed");
  // The host is told to fail the page opening, and the call is expected to end with status 31 and
  // a message box.
  const int status = testutil::endStatus([] { IGrHardcopyOutput("prn"); });
  EXPECT_EQ(status, 31);
  ASSERT_FALSE(lines("WMessageBox").empty());
  const std::string box = lines("WMessageBox").back();
  EXPECT_NE(box.find("Input/output error 31"), std::string::npos) << box;
  // The log writes quotes inside a message as \", so the file name shows up escaped.
  EXPECT_NE(box.find("File \\\"prn\\\""), std::string::npos) << box;
  EXPECT_NE(box.find("no printer installed"), std::string::npos) << box;
}

TEST_F(KitDrawTest, PageThatFailsToFinishEndsWithFailure33) {
  // Here the page opens but fails when it is finished, which ends with status 33.
  rec->setPageFinishError("printer went away");
  IGrHardcopyOutput("prn");
  IGrDrawCircle(0.5f, 0.5f, 0.1f);
  const int status = testutil::endStatus([] { IGrHardcopyOutput("s"); });
  EXPECT_EQ(status, 33);
  const std::string box = lines("WMessageBox").back();
  EXPECT_NE(box.find("Input/output error 33"), std::string::npos) << box;
  EXPECT_NE(box.find("printer went away"), std::string::npos) << box;
  // The output is gone: drawing goes to the screen only.
  rec->clearLog();
  // After the failure no page lines follow, so no output is left open.
  IGrDrawCircle(0.5f, 0.5f, 0.1f);
  EXPECT_TRUE(lines("Page").empty());
}

TEST_F(KitDrawTest, MetafileThatCannotBeCreatedEndsWithFailure31) {
  IGrHardcopyDriver(SelectDriver, DriverMetafile);
  // A metafile in a directory that does not exist fails like a printer that cannot open, and the
  // message names the path.
  const int status = testutil::endStatus([] { IGrHardcopyOutput("/no/such/dir/map.wmf"); });
  EXPECT_EQ(status, 31);
  EXPECT_NE(lines("WMessageBox").back().find("/no/such/dir/map.wmf"), std::string::npos);
}

TEST_F(KitDrawTest, StartUpAfterSetHostForgetsTheDrawingState) {
  IGrColourN(ColourRed);
  IGrLineStyle(3);
  IGrFillStyle(FillSolid);
  IGrDrawMode(DrawXor);
  IGrHardcopyDriver(SelectDriver, DriverMetafile);
  // The new host is installed and started, and the window opened on it, after every piece of state
  // was changed.
  setHost(std::make_unique<RecordingHost>(SizePx{1000, 800}));
  // rec pointed at the replaced host, so it must be pointed at the new one. The cast holds because
  // a RecordingHost was just installed.
  rec = static_cast<RecordingHost*>(host());
  WStartUp(" ");
  WindowOpen(MainWindowFlags, 1000, 800, "t");
  IGrDrawCircle(0.5f, 0.5f, 0.1f);
  // Driver, colour, line type, fill and mode are all back to the start: printer, black, width 1
  // solid, no Xor, outline.
  EXPECT_EQ(IGrQuery(QueryDriver), DriverPrinter);
  EXPECT_EQ(lines("Pen").back(), "Pen #000000 1 0");
  EXPECT_TRUE(lines("Xor on").empty());
  EXPECT_EQ(last(), "Ellipse 500 400 100 100 outline");
}

}  // namespace

namespace {

TEST_F(KitDrawTest, OptionsDialogChoiceIsTheSelectedDriverUntilAnotherIsSelected) {
  IGrHardcopyDriver(SelectDriver, DriverMetafile);
  // Each pushed answer is used by the next options dialog. true confirms it and selects the system
  // printer over the metafile chosen before.
  rec->pushOptionsAnswer(true);  // the print dialog confirmed: the system printer
  WHardcopyOptions();
  EXPECT_EQ(IGrQuery(QueryDriver), DriverPrinter);
  rec->pushOptionsAnswer(true);
  WHardcopyOptions();
  // Whichever selection comes last is in force, the dialog or SelectDriver.
  IGrHardcopyDriver(SelectDriver, DriverMetafile);  // later than the dialog: this one wins
  EXPECT_EQ(IGrQuery(QueryDriver), DriverMetafile);
  rec->pushOptionsAnswer(false);
  // A dialog that is not confirmed leaves the selection as it was.
  WHardcopyOptions();
  EXPECT_EQ(IGrQuery(QueryDriver), DriverMetafile);
}

// A fixture whose relative file names, such as map.wmf, are written and read back in its working
// directory. The base SetUp runs first, then the host and a 1000 x 800 window.
class KitMetafileTest : public testutil::RecordingKitFixture<testutil::InTempDir> {
 protected:
  void SetUp() override {
    RecordingKitFixture::SetUp();
    install(SizePx{1000, 800});
    WStartUp(" ");
    WindowOpen(MainWindowFlags, 1000, 800, "t");
  }
};

TEST_F(KitMetafileTest, MetafileOutputIsWrittenWhenItEnds) {
  IGrHardcopyDriver(SelectDriver, DriverMetafile);
  IGrHardcopySetting(SettingPageWidth, 576);
  IGrHardcopySetting(SettingPageHeight, 432);
  // With the metafile driver the output goes to a file of this name.
  IGrHardcopyOutput("map.wmf");
  IGrArea(0, 0, 0.75f, 1);
  IGrColourN(ColourRed);
  IGrMovePen(0, 0);
  IGrDrawTo(1, 1);
  // Ending the output is what writes the file, so it is read only after this call.
  IGrHardcopyOutput("s");
  const std::string bytes = testutil::slurp("map.wmf");
  ASSERT_GE(bytes.size(), 22u + 18u);
  // The placeable key, little-endian, starts the file.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4));
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
}

// Whatever the output's name, the selected driver decides where it goes: the printer
// drivers (and any number the kit does not know) to the host's printer page, which
// writes no file of its own, the metafile driver to a metafile of that name.
TEST_F(KitMetafileTest, TheSelectedDriverDecidesWhereTheOutputGoes) {
  // The printer drivers and unknown numbers open a host page named after the output and leave no
  // file. The metafile driver writes the file and opens no page.
  enum class Goes { PrinterPage, MetafileFile };
  const struct Case {
    int driver;
    Goes goes;
  } cases[] = {{DriverRasterPrinter, Goes::PrinterPage}, {DriverPrinter, Goes::PrinterPage},
               {DriverMetafile, Goes::MetafileFile},     {2, Goes::PrinterPage},
               {99, Goes::PrinterPage}};
  for (const Case& c : cases) {
    // Removing the file before each case keeps a file left by an earlier case from counting.
    std::filesystem::remove("out.wmf");
    IGrHardcopyDriver(SelectDriver, c.driver);
    rec->clearLog();
    IGrHardcopyOutput("out.wmf");
    IGrDrawCircle(0.5f, 0.5f, 0.1f);
    IGrHardcopyOutput("s");
    std::vector<std::string> opened;
    for (const std::string& l : rec->log())
      if (l.starts_with("PageOpen")) opened.push_back(l);
    if (c.goes == Goes::PrinterPage)
      EXPECT_EQ(opened, std::vector<std::string>{"PageOpen \"out.wmf\" 756 540"}) << c.driver;
    else
      EXPECT_TRUE(opened.empty()) << c.driver;
    // An absent file reads as empty bytes.
    const std::string bytes = std::filesystem::exists("out.wmf") ? testutil::slurp("out.wmf") : "";
    if (c.goes == Goes::MetafileFile)
      EXPECT_EQ(bytes.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4)) << c.driver;
    else
      EXPECT_FALSE(std::filesystem::exists("out.wmf")) << c.driver;
  }
}

}  // namespace

namespace {

// A layer inside a SavedDrawing may change everything; what is drawn after it looks
// as if the layer had never been there.
TEST_F(KitDrawTest, SavedDrawingPutsTheWholeDrawingStateBack) {
  // Every part of the state is set away from its default before the first drawing is recorded.
  IGrColourN(ColourBlue);
  IGrLineWidths(2, 3);
  IGrLineStyle(1);
  IGrFillStyle(FillSolid);
  IGrDrawMode(DrawXor);
  IGrTextSize(2, 1.5f);
  IGrTextAlign("c");
  auto draw = [] {
    IGrDrawCircle(0.5f, 0.5f, 0.1f);
    IGrTextAt(0.5f, 0.5f, "x");
  };
  rec->clearLog();
  draw();
  // This log holds the pen and mode lines the first draw sent along with the shapes. The check
  // after the scope needs them sent again in the same form.
  const std::vector<std::string> before = log();
  {
    // The layer takes the current state when it is built and puts it back when it goes out of
    // scope at the closing brace.
    const SavedDrawing layer;
    IGrColourN(ColourRed);
    IGrLineWidths(1, 1);
    IGrLineStyle(LineSolid);
    IGrFillStyle(FillHollow);
    IGrDrawMode(DrawNormal);
    IGrTextSize(1, 1);
    IGrTextAlign("r");
    rec->clearLog();
    draw();
    // Inside the layer the changed colour, lines, fill, mode and text really are in force.
    EXPECT_NE(log(), before);  // the layer's own state is in force inside it
  }
  rec->clearLog();
  draw();
  // After the scope the same draw logs exactly what it did before, pen and mode lines included.
  EXPECT_EQ(log(), before);
}

// Only what was current at its start comes back: the state set after the scope stays.
TEST_F(KitDrawTest, SavedDrawingLeavesTheStateSetAfterItAlone) {
  {
    // The state taken here is the default one. Red is set inside the scope and undone at its end.
    const SavedDrawing layer;
    IGrColourN(ColourRed);
  }
  IGrColourN(ColourGreen);
  IGrDrawCircle(0.5f, 0.5f, 0.1f);
  // Green, set after the scope, is kept; the layer does not put back the default colour over it.
  EXPECT_EQ(lines("Pen").back(), "Pen #00ff00 1 0");
}

}  // namespace
