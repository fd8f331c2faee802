// Presentation graphs over the recording host: where the frame, ticks, numbers,
// titles and data lines of a linear and of a logarithmic graph land.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kittest.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "tests/recordinghost/recording_host.h"

using namespace kit;

namespace {

// The client is 10000 x 10000 pixels, the area the whole of it with units 0..1, and
// the plotting area (0.1, 0.1)-(0.9, 0.8): graph fraction f lands at pixel
// 1000 + 8000 f across and 9000 - 7000 f down.
float px(double f) { return float(1000 + 8000 * f); }
// y is counted down from the bottom edge: fraction 0 is pixel 9000 and fraction 1, the top of the
// plotting area, is pixel 2000.
float py(double f) { return float(9000 - 7000 * f); }

// The points of one logged polyline, in pixels.
struct Line {
  std::vector<PointF> pts;
};
// One logged text line; its character height and width are read but not kept.
struct TextItem {
  float x, y, angle;
  std::string halign, valign, text;
};

// Parses each "Polyline n x,y x,y ..." line and skips every other kind of line, so polygons,
// ellipses and pen lines are not counted. substr(9) drops "Polyline ", and the comma is read into
// a char between x and y.
std::vector<Line> polylines(const std::vector<std::string>& log) {
  std::vector<Line> out;
  for (const std::string& l : log) {
    if (l.rfind("Polyline ", 0) != 0) continue;
    std::istringstream in(l.substr(9));
    int n = 0;
    in >> n;
    Line line;
    for (int i = 0; i < n; ++i) {
      PointF p;
      char comma;
      in >> p.x >> comma >> p.y;
      line.pts.push_back(p);
    }
    out.push_back(line);
  }
  return out;
}

// substr(5) drops "Text ". The text is taken from after the first quote up to, but not including,
// the line's last character, which is the closing quote.
std::vector<TextItem> texts(const std::vector<std::string>& log) {
  std::vector<TextItem> out;
  for (const std::string& l : log) {
    if (l.rfind("Text ", 0) != 0) continue;
    std::istringstream in(l.substr(5));
    TextItem t;
    float h, w;
    in >> t.x >> t.y >> h >> w >> t.halign >> t.valign >> t.angle;
    const auto q = l.find('"');
    t.text = l.substr(q + 1, l.size() - q - 2);
    out.push_back(t);
  }
  return out;
}

// Checks a point within 0.6 pixel on each axis.
void expectNear(PointF got, float x, float y, const std::string& what) {
  EXPECT_NEAR(got.x, x, 0.6) << what;
  EXPECT_NEAR(got.y, y, 0.6) << what;
}

// Each test starts with the whole client as the area in units 0..1, black, and the plotting area
// (0.1, 0.1)-(0.9, 0.8). The log is cleared so only the graph calls' own drawing is parsed.
class KitGraphTest : public testutil::RecordingKitTest {
 protected:
  void SetUp() override {
    install();
    WStartUp(" ");
    WindowOpen(MainWindowFlags, 1000, 1000, "graph");
    IGrArea(0, 0, 1, 1);
    IGrUnits(0, 0, 1, 1);
    IGrColourN(ColourBlack);
    IPgPlotArea(0.1f, 0.1f, 0.9f, 0.8f);
    rec->clearLog();
    (void)WErrorNumber(LatestError);
  }

  // The signature graph of a span of 100 ms and a peak of 1.2 psf.
  void linearGraph() {
    // x runs -20..140 with a tick every 20, nine ticks; y runs -1.5..1.5 with one every 0.5, seven
    // ticks.
    IPgScaleType("lin", "lin");
    IPgArea(-20, -1.5f, 140, 1.5f);
    IPgXLimits(-20, 140);
    IPgYLimits(-1.5f, 1.5f);
    const float xt[] = {-20, 0, 20, 40, 60, 80, 100, 120, 140};
    const float yt[] = {-1.5f, -1, -0.5f, 0, 0.5f, 1, 1.5f};
    IPgXTickValues(xt, 9);
    IPgYTickValues(yt, 7);
  }
  // Three decades across, 2..2000, and five up, 1e-4..10. A null list with count -1 leaves the
  // ticks to the kit, as the automatic-ticks test shows.
  void logGraph() {
    IPgScaleType("log", "log");
    IPgArea(2, 1e-4f, 2000, 10);
    IPgXTickValues(nullptr, -1);
    IPgYTickValues(nullptr, -1);
  }
};

// The frame is one closed five-point polyline around the plotting area, starting and ending at its
// bottom left.
TEST_F(KitGraphTest, FrameIsThePlottingArea) {
  linearGraph();
  IPgFrame();
  const auto lines = polylines(rec->log());
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].pts.size(), 5u);
  const float want[][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (int i = 0; i < 5; ++i) expectNear(lines[0].pts[i], px(want[i][0]), py(want[i][1]), "corner");
}

// Tick i sits at fraction i / 8. It runs from the frame 0.02 of the plot height (140 pixels)
// inward, and its number hangs centred 0.01 (70 pixels) below the frame.
TEST_F(KitGraphTest, LinearBottomAxisTicksInwardWithNumbersBelow) {
  linearGraph();
  IPgAxisXBottom("in");
  const auto lines = polylines(rec->log());
  const auto labels = texts(rec->log());
  const char* want[] = {"-20", "0", "20", "40", "60", "80", "100", "120", "140"};
  ASSERT_EQ(lines.size(), 9u);
  ASSERT_EQ(labels.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    const double f = i / 8.0;
    expectNear(lines[i].pts[0], px(f), py(0), want[i]);
    expectNear(lines[i].pts[1], px(f), py(0.02), want[i]);  // inward: up into the plot
    EXPECT_EQ(labels[i].text, want[i]);
    EXPECT_NEAR(labels[i].x, px(f), 0.6);
    EXPECT_NEAR(labels[i].y, py(-0.01), 0.6);  // below the frame, hanging from the top
    EXPECT_EQ(labels[i].halign, "c");
    EXPECT_EQ(labels[i].valign, "top");
  }
}

// The step of 0.5 gives every number one decimal, so -1 reads "-1.0" and 0 reads "0.0". Numbers
// sit right-aligned and vertically centred 0.01 of the plot width left of the frame.
TEST_F(KitGraphTest, LinearLeftAxisNumbersKeepTheirDecimals) {
  linearGraph();
  IPgAxisYLeft("in");
  const auto lines = polylines(rec->log());
  const auto labels = texts(rec->log());
  const char* want[] = {"-1.5", "-1.0", "-0.5", "0.0", "0.5", "1.0", "1.5"};
  ASSERT_EQ(lines.size(), 7u);
  ASSERT_EQ(labels.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    const double f = i / 6.0;
    expectNear(lines[i].pts[0], px(0), py(f), want[i]);
    expectNear(lines[i].pts[1], px(0.02), py(f), want[i]);
    EXPECT_EQ(labels[i].text, want[i]);
    EXPECT_NEAR(labels[i].x, px(-0.01), 0.6);
    EXPECT_NEAR(labels[i].y, py(f), 0.6);
    EXPECT_EQ(labels[i].halign, "r");
    EXPECT_EQ(labels[i].valign, "middle");
  }
}

// Each case draws one axis from a fresh linear graph and checks only its first tick, the fractions
// across the axis giving where the tick starts and ends. In these cases "n" is the one letter that
// adds numbers.
TEST_F(KitGraphTest, AxisLettersChooseTickSideAndNumbers) {
  struct Case {
    const char* name;
    void (*axis)(const std::string&);
    const char* letters;
    double from, to;  // across the axis, in plot fractions
    bool numbers;
  } cases[] = {
      {"top inward", IPgAxisXTop, "i", 1, 0.98, false},
      {"top outward with numbers", IPgAxisXTop, "on", 1.02, 1, true},
      {"right inward", IPgAxisYRight, "i", 1, 0.98, false},
      {"bottom outward", IPgAxisXBottom, "o", -0.02, 0, false},
      {"left both ways", IPgAxisYLeft, "io", -0.02, 0.02, false},
  };
  for (const Case& c : cases) {
    linearGraph();
    rec->clearLog();
    c.axis(c.letters);
    const auto lines = polylines(rec->log());
    ASSERT_FALSE(lines.empty()) << c.name;
    // The axis is told apart by comparing function pointers, since top and bottom axes have
    // horizontal ticks whose ends differ in y.
    const bool horizontal = c.axis == IPgAxisXTop || c.axis == IPgAxisXBottom;
    const PointF a = lines[0].pts[0], b = lines[0].pts[1];
    if (horizontal) {
      EXPECT_NEAR(a.y, py(c.from), 0.6) << c.name;
      EXPECT_NEAR(b.y, py(c.to), 0.6) << c.name;
    } else {
      EXPECT_NEAR(a.x, px(c.from), 0.6) << c.name;
      EXPECT_NEAR(b.x, px(c.to), 0.6) << c.name;
    }
    EXPECT_EQ(texts(rec->log()).empty(), !c.numbers) << c.name;
  }
}

TEST_F(KitGraphTest, LinearDataLineIsCutAtTheFrame) {
  linearGraph();
  // One data set of four points.
  IPgNewGraph2D(1, 4, " ", " ", "x");
  IPgDataStyle(1, 0, 0, 0, ColourDarkRed, 0);
  const float x[] = {-40, 0, 60, 200};
  const float y[] = {0, 1, -1, 0};
  // The first segment, from (-40, 0) to (0, 1), crosses x = -20 halfway, at y 0.5. The last, from
  // (60, -1) to (200, 0), crosses x = 140 after 80 of its 140 units, at y -1 + 80 / 140.
  IPgPlotXY(x, y);
  const auto lines = polylines(rec->log());
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(rec->log());
  ASSERT_EQ(lines[0].pts.size(), 4u);
  auto fx = [](double v) { return (v + 20) / 160; };
  auto fy = [](double v) { return (v + 1.5) / 3; };
  expectNear(lines[0].pts[0], px(0), py(fy(0.5)), "enters at x = -20, y = 0.5");
  expectNear(lines[0].pts[1], px(fx(0)), py(fy(1)), "(0, 1)");
  expectNear(lines[0].pts[2], px(fx(60)), py(fy(-1)), "(60, -1)");
  expectNear(lines[0].pts[3], px(1), py(fy(-1 + 80.0 / 140)), "leaves at x = 140");
  // Drawn in the set's colour, and the colour before it given back.
  const std::vector<std::string>& log = rec->log();
  // The set's colour from IPgDataStyle shows up as a pen line while the data draws.
  EXPECT_NE(std::find(log.begin(), log.end(), "Pen #830000 1 0"), log.end());
  rec->clearLog();
  IPgFrame();
  // The first thing the frame draws afterwards is a black pen, the colour in force before the
  // plot.
  EXPECT_EQ(rec->log().front(), "Pen #000000 1 0");
}

TEST_F(KitGraphTest, LineLeavingAndComingBackIsTwoRuns) {
  linearGraph();
  IPgNewGraph2D(1, 5, " ", " ", "x");
  const float x[] = {0, 20, 40, 60, 80};
  // The points at x 20 and 60 join the 5 across the top of the frame, so the line leaves and comes
  // back there.
  const float y[] = {0, 0, 5, 0, 0};  // 5 psf is far above the axis
  IPgPlotXY(x, y);
  const auto lines = polylines(rec->log());
  // Each run holds two data points and the crossing at the top: (0, 0), (20, 0), exit; entry, (60,
  // 0), (80, 0).
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].pts.size(), 3u);
  EXPECT_EQ(lines[1].pts.size(), 3u);
  EXPECT_NEAR(lines[0].pts[2].y, py(1), 0.6);
  EXPECT_NEAR(lines[1].pts[0].y, py(1), 0.6);
}

TEST_F(KitGraphTest, LogAxesHaveDecadesNumberedAndTwoToNineMarked) {
  logGraph();
  IPgAxisXBottom("in");
  auto lines = polylines(rec->log());
  auto labels = texts(rec->log());
  // 2..9, 10..90, 100..900, 1000 and 2000.
  ASSERT_EQ(lines.size(), 28u);
  ASSERT_EQ(labels.size(), 3u);
  const char* decades[] = {"10", "100", "1000"};
  for (int i = 0; i < 3; ++i) {
    // On three decades from 2, a value v lies at fraction (log10 v - log10 2) / 3, so 10 is at (1
    // - log10 2) / 3.
    const double f = (i + 1 - std::log10(2.0)) / 3.0;
    EXPECT_EQ(labels[i].text, decades[i]);
    EXPECT_NEAR(labels[i].x, px(f), 0.6);
  }
  // A mark at 2 sits on the frame's corner and is a short one; 10 a long one.
  expectNear(lines[0].pts[0], px(0), py(0), "2");
  expectNear(lines[0].pts[1], px(0), py(0.01), "2");
  // Index 8 is 10, after the eight marks 2..9. Its tick reaches 0.02 of the plot height, twice the
  // 0.01 of the mark at 2.
  expectNear(lines[8].pts[1], px((1 - std::log10(2.0)) / 3), py(0.02), "10");

  rec->clearLog();
  IPgAxisYLeft("in");
  lines = polylines(rec->log());
  labels = texts(rec->log());
  // Nine marks in each of the five decades, 45, plus one at 10. The six decades 1e-4..10 are
  // numbered, at fractions i / 5.
  ASSERT_EQ(lines.size(), 46u);  // 1e-4 .. 9e0 in steps, and 10
  const char* yd[] = {"0.0001", "0.001", "0.01", "0.1", "1", "10"};
  ASSERT_EQ(labels.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(labels[i].text, yd[i]);
    EXPECT_NEAR(labels[i].y, py(i / 5.0), 0.6);
  }
}

TEST_F(KitGraphTest, LogDataLineBreaksAtValuesThatCannotBeShown) {
  logGraph();
  IPgNewGraph2D(1, 4, " ", " ", "x");
  const float x[] = {20, 50, 200, 2000};
  // The zero breaks the line, and the lone point (20, 0.01) before it draws no polyline of its
  // own.
  const float y[] = {1e-2f, 0, 1, 1e-3f};  // 0 has no logarithm
  IPgPlotXY(x, y);
  const auto lines = polylines(rec->log());
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].pts.size(), 2u);
  // 200 lies (log10 200 - log10 2) / 3 = 2 / 3 across, and y 1 lies (0 + 4) / 5 = 4 / 5 up.
  expectNear(lines[0].pts[0], px(2.0 / 3), py(4.0 / 5), "(200, 1)");
  expectNear(lines[0].pts[1], px(1), py(1.0 / 5), "(2000, 0.001)");
}

TEST_F(KitGraphTest, TitlesBelowAndUpwardsLeftAtTheOffset) {
  linearGraph();
  // The offset places the y title 0.6 of the way from the frame out to the window's edge.
  IPgYTitleOffset(0.6f);
  IPgXAxisTitle("Time, milliseconds", "c");
  IPgYAxisTitle("Overpressure, psf", "c9");
  const auto t = texts(rec->log());
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].text, "Time, milliseconds");
  EXPECT_NEAR(t[0].x, px(0.5), 0.6);
  // Pixel y grows downwards, so a y greater than py(-0.03) is below the numbers.
  EXPECT_GT(t[0].y, py(-0.03));  // below the numbers
  EXPECT_EQ(t[0].angle, 0);
  EXPECT_EQ(t[1].text, "Overpressure, psf");
  // The y title is turned 90 degrees and centred on its position.
  EXPECT_EQ(t[1].angle, 90);
  EXPECT_EQ(t[1].halign, "c");
  // 0.6 of the way from the frame (x 0.1) to the window's edge (x 0).
  EXPECT_NEAR(t[1].x, 1000 - 0.6 * 1000, 0.6);
  EXPECT_NEAR(t[1].y, py(0.5), 0.6);
}

TEST_F(KitGraphTest, MousePositionInGraphUnits) {
  struct Case {
    bool log;
    // gx and gy are in the area's units, the whole window as 0..1. For the first case, gx 0.5 is
    // (0.5 - 0.1) / 0.8 = 0.5 of the plot, so -20 + 0.5 x 160 = 60. Likewise gy 0.45 is (0.45 -
    // 0.1) / 0.7 = 0.5, so 0.
    float gx, gy, x, y;
  } cases[] = {
      {false, 0.5f, 0.45f, 60, 0},
      {false, 0.1f, 0.8f, -20, 1.5f},
      {false, 0.95f, 0.05f, 150, -1.5f - 3.0f / 14},  // outside the frame
      {true, 0.1f + 0.8f / 3, 0.1f, 20, 1e-4f},
  };
  for (const Case& c : cases) {
    if (c.log)
      logGraph();
    else
      linearGraph();
    float x = 0, y = 0;
    IPgFromGraphicsUnits(c.gx, c.gy, x, y);
    // Outside the frame the mapping just continues. gx 0.95 is 1.0625 of the plot, so 150, and gy
    // 0.05 is -1/14, so -1.5 - 3/14. In the log case one third of the way across is one decade
    // above 2, so 20.
    EXPECT_NEAR(x, c.x, std::fabs(c.x) * 1e-4 + 1e-4) << c.gx;
    EXPECT_NEAR(y, c.y, std::fabs(c.y) * 1e-3 + 1e-5) << c.gy;
  }
}

TEST_F(KitGraphTest, DataDrawnInsideThePlottingAreaModeLandsWhereItDoesOutside) {
  struct Case {
    const char* name;
    bool log;
  };
  // Each mode runs from a fresh log and graph.
  for (const Case c : {Case{"linear", false}, Case{"logarithmic", true}}) {
    SCOPED_TRACE(c.name);
    rec->clearLog();
    if (c.log)
      logGraph();
    else
      linearGraph();
    // Two sets of three points, so the two IPgPlotXY calls are both allowed.
    IPgNewGraph2D(2, 3, " ", " ", "x");
    const float x[] = {10, 60, 100};
    const float y[] = {0.5f, 1, 0.2f};
    IPgPlotXY(x, y);  // in the program's units
    // "p" switches the kit's drawing into the graph's own units. The second plot must land on the
    // same pixels as the first, point for point.
    IPgSaveAreaMode("p");
    IPgPlotXY(x, y);  // in the graph's own
    IPgSaveAreaMode("g");
    const auto lines = polylines(rec->log());
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[1].pts.size(), lines[0].pts.size());
    for (std::size_t i = 0; i < lines[0].pts.size(); ++i)
      expectNear(lines[1].pts[i], lines[0].pts[i].x, lines[0].pts[i].y, "the same point");
  }
}

TEST_F(KitGraphTest, SaveAreaModeSwitchesToGraphUnitsAndBack) {
  logGraph();
  IPgSaveAreaMode("P");
  // In the log graph's own units, coordinates are the base-10 logarithms of the values.
  IGrMovePen(1, -2);  // log10 of 10 and of 0.01
  IGrDrawTo(3, 1);    // 1000 and 10
  IPgSaveAreaMode("G");
  IGrMovePen(0, 0);
  IGrDrawTo(1, 1);
  const auto lines = polylines(rec->log());
  ASSERT_EQ(lines.size(), 2u);
  // y -2 of -4..1 is 2 / 5 up, and x 1 lies (1 - log10 2) / 3 across.
  expectNear(lines[0].pts[0], px((1 - std::log10(2.0)) / 3), py(2.0 / 5), "(10, 0.01)");
  expectNear(lines[0].pts[1], px((3 - std::log10(2.0)) / 3), py(1), "(1000, 10)");
  // After "G" the units are 0..1 over the whole window again, so (0, 0) is the bottom left pixel
  // (0, 10000).
  expectNear(lines[1].pts[0], 0, 10000, "the whole window again");
  expectNear(lines[1].pts[1], 10000, 0, "the whole window again");
}

// Each case starts from a fresh linear graph and checks the error its own calls leave.
TEST_F(KitGraphTest, Errors) {
  struct Case {
    const char* name;
    void (*act)();
    int error;
  } cases[] = {
      {"plot area outside", [] { IPgPlotArea(0.5f, 0.1f, 1.2f, 0.8f); }, ErrBadArea},
      {"plot area empty", [] { IPgPlotArea(0.5f, 0.1f, 0.5f, 0.8f); }, ErrBadArea},
      {"scale type", [] { IPgScaleType("lin", "sqrt"); }, ErrBadArgument},
      {"empty range", [] { IPgXLimits(3, 3); }, ErrBadUnits},
      {"log range through 0", [] {
         IPgScaleType("log", "log");
         IPgYLimits(0, 10);
       }, ErrBadUnits},
      {"more sets than the graph has", [] {
         IPgNewGraph2D(1, 1, " ", " ", "x");
         const float v[] = {1};
         IPgPlotXY(v, v);
         IPgPlotXY(v, v);
       }, ErrBadArgument},
      {"style of no set", [] {
         IPgNewGraph2D(1, 1, " ", " ", "x");
         IPgDataStyle(2, 0, 0, 0, ColourBlack, 0);
       }, ErrBadArgument},
      {"tick count", [] { IPgXTickValues(nullptr, -2); }, ErrBadArgument},
  };
  for (const Case& c : cases) {
    linearGraph();
    (void)WErrorNumber(LatestError);
    c.act();
    EXPECT_EQ(WErrorNumber(LatestError), c.error) << c.name;
  }
}

TEST_F(KitGraphTest, AutomaticLinearTicksStepByOneTwoOrFive) {
  struct Case {
    float lo, hi;
    std::vector<std::string> numbers;
  } cases[] = {
      {0, 10, {"0", "2", "4", "6", "8", "10"}},
      {-1, 1, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
      {0.3f, 2.9f, {"0.5", "1.0", "1.5", "2.0", "2.5"}},
      {0, 700, {"0", "100", "200", "300", "400", "500", "600", "700"}},
      // From 1e6 on, with an exponent and as few digits as the ticks need together.
      {0, 4.0e6f, {"0", "1E+06", "2E+06", "3E+06", "4E+06"}},
      {-1.5e38f, 1.5e38f, {"-1.5E+38", "-1.0E+38", "-5.0E+37", "0", "5.0E+37", "1.0E+38", "1.5E+38"}},
  };
  for (const Case& c : cases) {
    IPgScaleType("lin", "lin");
    // Only the x range matters here, since only the bottom axis is drawn.
    IPgArea(c.lo, 0, c.hi, 1);
    IPgXTickValues(nullptr, -1);
    rec->clearLog();
    IPgAxisXBottom("in");
    std::vector<std::string> got;
    for (const TextItem& t : texts(rec->log())) got.push_back(t.text);
    EXPECT_EQ(got, c.numbers) << c.lo << " " << c.hi;
  }
}

}  // namespace
