// The map window on the recording host: the key panel, the scale bar and legend
// labels, and the map pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mapview/cursorpanel.h"
#include "mapview/mapstate.h"
#include "mapview/mapwindow.h"
#include "mapview/metricsetup.h"
#include "mapview/settings.h"
#include "platform/kit/kit.h"
#include "platform/runtime/fixedcol.h"
#include "programtest.h"
#include "results/foottables.h"
#include "results/rayclass.h"
#include "tests/recordinghost/recording_host.h"

namespace {

struct ScaleCase {
  float N;
  int n, M;
  const char* label;
};

class ScaleBarCases : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleBarCases, RoundLengthAndLabel) {
  const ScaleCase& c = GetParam();
  const trx::ScaleBar bar = trx::scaleBarFor(c.N);
  EXPECT_TRUE(bar.drawn);
  EXPECT_EQ(bar.n, c.n);
  EXPECT_EQ(bar.M, c.M);
  EXPECT_EQ(bar.label, c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, ScaleBarCases,
    ::testing::Values(ScaleCase{5.0f, 0, 5, "5 nm"}, ScaleCase{1.0f, 0, 1, "1 nm"},
                      ScaleCase{0.3f, -1, 2, ".2 nm"}, ScaleCase{15.0f, 1, 1, "10 nm"},
                      ScaleCase{27.0f, 1, 2, "20 nm"}, ScaleCase{123.0f, 2, 1, "100 nm"},
                      ScaleCase{0.025f, -2, 2, ".02 nm"}, ScaleCase{0.07f, -2, 5, ".05 nm"}));

TEST(ScaleBar, ViewOfAHundredThousandFeetShowsTwoNauticalMiles) {
  const float W = 100000.0f;
  const float D = 0.2f * W, N = D / 6076.15f;
  EXPECT_NEAR(N, 3.2915f, 1e-4f);
  const trx::ScaleBar bar = trx::scaleBarFor(N);
  EXPECT_EQ(bar.label, "2 nm");
  EXPECT_NEAR(D * bar.P * static_cast<float>(bar.M) / N, 12152.3f, 0.05f);
}

TEST(ScaleBar, EmptyOrBrokenViewHasNoBar) {
  for (float N : {0.0f, -3.0f, std::nanf(""), INFINITY}) EXPECT_FALSE(trx::scaleBarFor(N).drawn) << N;
}

TEST(ScaleBar, HugeAndTinyBudgetsKeepTheLabelInItsFifteenCharacters) {
  for (float N : {1.0e30f, 1.0e-30f}) {
    const trx::ScaleBar bar = trx::scaleBarFor(N);
    EXPECT_TRUE(bar.drawn);
    EXPECT_LE(bar.label.size(), 15u) << bar.label;
  }
}

struct LegendCase {
  float level;
  double valmax;
  float first;
  const char* label;
};

class LegendLabels : public ::testing::TestWithParam<LegendCase> {};

TEST_P(LegendLabels, DecimalsFollowTheRange) {
  const LegendCase& c = GetParam();
  const std::string label = trx::legendLabel(c.level, c.valmax, c.first, " psf ");
  EXPECT_EQ(label, c.label);
  EXPECT_EQ(label.size(), 11u);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, LegendLabels,
    ::testing::Values(LegendCase{1.0f, 2.5, 1.0f, "   1.0 psf "},
                      LegendCase{0.25f, 0.5, 0.25f, "  0.25 psf "},
                      LegendCase{0.5f, 0.5, 0.25f, "  0.50 psf "},
                      LegendCase{0.01f, 0.05, 0.01f, " 0.010 psf "},
                      // the first level alone below 1 gives two decimals
                      LegendCase{2.0f, 3.0, 0.5f, "  2.00 psf "},
                      // below 0.1 three decimals whatever the first level
                      LegendCase{0.08f, 0.09, 5.0f, " 0.080 psf "}));

TEST(ClassFill, ColoursOfTheRayClasses) {
  EXPECT_EQ(trx::classFillColour(7 * 256 + 16), kit::ColourGreen);
  EXPECT_EQ(trx::classFillColour(0), kit::ColourLightGrey);
  EXPECT_EQ(trx::classFillColour(trx::rayWord(1, 1)), kit::ColourBlue);
  EXPECT_EQ(trx::classFillColour(17), kit::ColourBlue);
  EXPECT_EQ(trx::classFillColour(2), kit::ColourRed);
  EXPECT_EQ(trx::classFillColour(3), kit::ColourYellow);
  EXPECT_EQ(trx::classFillColour(19), kit::ColourYellow);
  for (int cls : {4, 15, 18, 20, 255}) EXPECT_EQ(trx::classFillColour(cls), -1) << cls;
}

// The cursor panel's name and the fill's colour come from one table: a class has both
// or neither, whatever the record number in the ray word above its class byte.
TEST(ClassFill, NameAndColourOfAClassGoTogether) {
  struct Case {
    int classByte;
    const char* name;
    int colour;
  };
  const Case cases[] = {
      {16, " fill", kit::ColourGreen}, {0, " none", kit::ColourLightGrey}, {1, " carp", kit::ColourBlue},
      {17, " carp", kit::ColourBlue},  {2, " foc ", kit::ColourRed},       {3, " post", kit::ColourYellow},
      {19, " post", kit::ColourYellow}, {4, "     ", -1},                  {18, "     ", -1},
      {255, "     ", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trx::className(c.classByte), c.name) << c.classByte;
    EXPECT_EQ(trx::classFillColour(trx::rayWord(12, c.classByte)), c.colour) << c.classByte;
  }
}

class MapWindow : public testutil::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    kit::WStartUp();
    kit::WindowOpen(kit::MainWindowFlags, 1000, 750, "map");
    host->clearLog();
  }
  std::vector<std::string> windowTexts() const {
    std::vector<std::string> out;
    for (const auto& l : host->log())
      if (l.rfind("WindowTextAt ", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(MapWindow, KeyPanelTextsPositionsAndOrder) {
  for (int step : {trx::ROWSTEPPLAIN, trx::ROWSTEPGEO}) {
    SCOPED_TRACE(step);
    host->clearLog();
    trx::mapState().ROWSTEP = step;
    trx::keyPanel();
    auto at = [&](int row, const char* text) {
      return "WindowTextAt 7700 " + std::to_string(row * step) + " \"" + text + "\"";
    };
    const std::vector<std::string> expected = {
        at(1, "PgUp: zoom out x2"),  at(2, "PgDn: zoom in x2"),  at(3, "Home: zoom original"),
        at(4, "Click L: zm window"),
        at(5, "                      "),  // the line blanked over its longest text first
        at(5, "Click R: pan data"),  at(6, "F2: chg pan select"),
        at(11, "F8: traj on/off"),   at(12, "F9: conts on/off"), at(13, "F11: pemps on/off"),
        at(14, "F12: Change metric"), at(7, "F4: change levels"), at(8, "F5: change title"),
        at(9, "F6: Graphic Output"), at(10, "F7: ASCII Output"),
        "WindowTextAt 7700 " + std::to_string(9500 - step / 2) + " \"Q or q Back to menu\"",
        "WindowTextAt 7700 " + std::to_string(9500 + step / 2) + " \"F1 for help        \""};
    EXPECT_EQ(windowTexts(), expected);
  }
}

}  // namespace

namespace {

using trx::footTables;
using trx::mapState;
using trx::mapTables;

// A small map straight into the tables: three rows of four rays across a track along
// x, two contour lines (levels 1 and 2), a title, and a view 100,000 feet wide.
class MapPass : public MapWindow {
 protected:
  void SetUp() override {
    MapWindow::SetUp();
    fresh();  // a host of its own, with no window open
    kit::WStartUp();
    auto& ft = footTables();
    ft.TRAJPTS.NTRAJ = 3;
    ft.TRAJPTS.dim = {3, 4};
    const int classes[3][4] = {{1, 2, 3, 0}, {17, 19, 16, 5}, {1, 1, 1, 1}};
    for (int r = 1; r <= 3; ++r) {
      ft.TRAJPTS.XTRAJ[r - 1] = 20000.0f * static_cast<float>(r);
      ft.TRAJPTS.YTRAJ[r - 1] = 50000.0f;
      for (int c = 1; c <= 4; ++c) {
        ft.FOOTXY.XGRID(c, r) = 20000.0f * static_cast<float>(r);
        ft.FOOTXY.YGRID(c, r) = 20000.0f + 10000.0f * static_cast<float>(c);
        ft.FOOTXY.RAYGRID(c, r) = trx::rayWord(r * 10 + c, classes[r - 1][c - 1]);
      }
      mapTables().rowSpan(r) = {1, 4};
    }
    auto& cl = mapTables().CNTLINES;
    cl.NCLINE = 2;
    const float xs[5] = {10000, 30000, 50000, 20000, 40000}, ys[5] = {40000, 45000, 40000, 60000, 60000};
    std::copy(xs, xs + 5, cl.CLX);
    std::copy(ys, ys + 5, cl.CLY);
    cl.CLSTART[0] = 1;
    cl.CLSTART[1] = 4;
    cl.CLSTART[2] = 6;
    cl.CLLEVEL[0] = 1;
    cl.CLLEVEL[1] = 2;
    auto& mt = mapTables();
    mt.VALMAX = 2.5;
    mt.METUNIT = " psf ";
    mt.METNAME = "Max Overpressure    ";
    auto& S = mapState();
    S.NLEV = 2;
    S.CURLEV = {1.0f, 2.0f, 0, 0, 0, 0};
    S.VIEWBOX = {0.0f, 0.0f, 100000.0f, 100000.0f};
    S.LABELPOS[0][0] = 0.78f, S.LABELPOS[0][1] = -0.94f;
    S.LABELPOS[1][0] = 0.76f, S.LABELPOS[1][1] = 0.0f;
    S.LABELPOS[2][0] = 0.03f, S.LABELPOS[2][1] = -0.04f;
    S.TITLES[0] = "Case: DEMO";
    S.TITLELEN[0] = 10;
    S.RUN = "DEMO.qwk";
    S.SHOWTRACK = S.SHOWCNTR = true;
    S.PICKPTS.NPICK = 1;
    S.PICKPTS.X[0] = 60000.0f;
    S.PICKPTS.Y[0] = 30000.0f;
    trx::windowSetup();
    host->clearLog();
  }

  static std::string quoted(const std::string& line) {
    const auto a = line.find('"');
    return a == std::string::npos ? std::string() : line.substr(a + 1, line.rfind('"') - a - 1);
  }

  // The layer each drawing line of the log belongs to, consecutive repeats merged.
  std::vector<std::string> layers() const {
    std::vector<std::string> out;
    std::string colour = "#000000";
    std::string width = "1";
    bool titlesSeen = false;
    const std::vector<std::string> levelColours = {"#0000ff", "#00ffff", "#00ff00",
                                                   "#ffa500", "#ff0000", "#ff00ff"};
    for (const auto& l : host->log()) {
      std::istringstream in(l);
      std::string kind;
      in >> kind;
      std::string layer;
      if (kind == "Pen") {
        in >> colour >> width;
        continue;
      }
      const bool level = std::find(levelColours.begin(), levelColours.end(), colour) != levelColours.end();
      if (kind == "Clear") {
        layer = "clear";
      } else if (kind == "Polyline") {
        int n = 0;
        in >> n;
        if (colour == "#bfbfbf") layer = "pemps";
        else if (level) layer = titlesSeen ? "contours" : "legend";
        else if (width == "2") layer = "track";
        else layer = n == 2 ? "scale" : "border";
      } else if (kind == "Polygon") {
        layer = "border";
      } else if (kind == "Ellipse") {
        layer = "fill";
      } else if (kind == "Text") {
        const std::string t = quoted(l);
        if (t.size() > 3 && t.substr(t.size() - 3) == " nm") layer = "scale";
        else if (t.find("psf") != std::string::npos || t == "1/P Taylor shocks" || t == "Max Overpressure")
          layer = "legend";
        else if (t.rfind("Case:", 0) == 0) layer = "titles", titlesSeen = true;
        else if (t == "x") layer = "picked";
        else layer = "text " + t;
      } else {
        continue;
      }
      if (out.empty() || out.back() != layer) out.push_back(layer);
    }
    return out;
  }

  std::vector<std::string> linesStarting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : host->log())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  bool hasText(const std::string& t) const {
    for (const auto& l : linesStarting("Text "))
      if (quoted(l) == t) return true;
    return false;
  }
};

TEST_F(MapPass, LayersInTheirOrder) {
  mapState().SHOWFILL = true;
  trx::mapPass();
  const std::vector<std::string> expected = {"clear", "border", "scale", "legend", "titles", "track",
                                             "fill", "contours", "picked", "border"};
  EXPECT_EQ(layers(), expected);
}

TEST_F(MapPass, IsopempThenCirclesRowByRow) {
  auto& S = mapState();
  S.SHOWTRACK = S.SHOWCNTR = false;
  S.SHOWPEMPS = S.SHOWFILL = true;
  trx::mapPass();
  const std::vector<std::string> expected = {"clear", "border", "scale", "titles", "pemps", "fill",
                                             "pemps", "fill", "pemps", "fill", "picked", "border"};
  EXPECT_EQ(layers(), expected);
}

TEST_F(MapPass, FillWithoutIsopempsDrawsOnlyTheCirclesInTheirClassColours) {
  auto& S = mapState();
  S.SHOWTRACK = S.SHOWCNTR = false;
  S.SHOWFILL = true;
  trx::mapPass();
  for (const auto& l : layers()) EXPECT_NE(l, "pemps");
  // Classes 1 2 3 0 / 17 19 16 (5 has no colour) / 1 1 1 1: eleven circles.
  EXPECT_EQ(linesStarting("Ellipse ").size(), 11u);
  std::vector<std::string> pens;
  for (const auto& l : host->log()) {
    if (l.rfind("Pen ", 0) == 0) pens.push_back(l.substr(4, 7));
    if (l.rfind("Ellipse ", 0) == 0) pens.push_back("circle");
  }
  const std::vector<std::string> fillColours = {"#0000ff", "#ff0000", "#ffff00", "#bfbfbf",
                                                "#0000ff", "#ffff00", "#00ff00", "#0000ff"};
  std::vector<std::string> seen;
  for (std::size_t i = 0; i + 1 < pens.size(); ++i)
    if (pens[i] != "circle" && pens[i + 1] == "circle") seen.push_back(pens[i]);
  EXPECT_EQ(seen, fillColours);
}

TEST_F(MapPass, ScaleBarOfAHundredThousandFootView) {
  trx::mapPass();
  EXPECT_TRUE(hasText("2 nm"));
  // The bar: 0.78 W from the left, 0.94 W down from the top, 12,152.3 feet long;
  // the map area is 7500 pixels for the 100,000 feet.
  const std::string bar = "Polyline 2 5850,9400 " ;
  bool found = false;
  for (const auto& l : linesStarting(bar)) {
    std::istringstream in(l.substr(bar.size()));
    float x = 0, y = 0;
    char comma = 0;
    in >> x >> comma >> y;
    found = found || (std::abs(x - (5850.0f + 12152.3f * 0.075f)) < 1.0f && y == 9400.0f);
  }
  EXPECT_TRUE(found);
}

TEST_F(MapPass, LegendLabelsOfASmallRange) {
  auto& S = mapState();
  auto& mt = mapTables();
  mt.VALMAX = 0.5;
  S.CURLEV = {0.25f, 0.5f, 0, 0, 0, 0};
  trx::mapPass();
  EXPECT_TRUE(hasText("  0.25 psf "));
  EXPECT_TRUE(hasText("  0.50 psf "));
  host->clearLog();
  mt.VALMAX = 0.05;
  S.NLEV = 1;
  S.CURLEV = {0.01f, 0, 0, 0, 0, 0};
  trx::mapPass();
  EXPECT_TRUE(hasText(" 0.010 psf "));
}

TEST_F(MapPass, NoLevelsStillCaptionsTheLegend) {
  auto& S = mapState();
  S.NLEV = 0;
  S.SHOWTRACK = false;
  mapTables().CNTLINES.NCLINE = 0;
  trx::mapPass();
  EXPECT_TRUE(hasText("1/P Taylor shocks"));
  EXPECT_TRUE(hasText("Max Overpressure"));
  for (const auto& l : linesStarting("Text ")) EXPECT_EQ(quoted(l).find("psf"), std::string::npos) << l;
  for (const auto& l : layers()) EXPECT_NE(l, "contours");
}

TEST_F(MapPass, TallViewIsSquaredByWideningXAndKept) {
  auto& S = mapState();
  S.VIEWBOX = {0.0f, 0.0f, 100.0f, 400.0f};
  trx::mapPass();
  EXPECT_EQ(S.VIEWBOX, (std::array<float, 4>{-150.0f, 0.0f, 250.0f, 400.0f}));
  S.VIEWBOX = {0.0f, 0.0f, 400.0f, 100.0f};
  trx::mapPass();
  EXPECT_EQ(S.VIEWBOX, (std::array<float, 4>{0.0f, -150.0f, 400.0f, 250.0f}));
}

TEST_F(MapPass, EmptyViewDrawsNoScaleBarAndGoesOn) {
  auto& S = mapState();
  S.VIEWBOX = {5.0f, 5.0f, 5.0f, 5.0f};
  trx::mapPass();
  for (const auto& l : layers()) EXPECT_NE(l, "scale");
  EXPECT_TRUE(hasText("Case: DEMO"));
}

// An empty view has no width to give the class fill's circles a radius: none is drawn,
// and the kit is left no "Circle of zero radius" to show at the end of the run.
TEST_F(MapPass, EmptyViewDrawsNoCircleOfZeroRadius) {
  auto& S = mapState();
  S.VIEWBOX = {5.0f, 5.0f, 5.0f, 5.0f};
  S.SHOWFILL = true;
  (void)kit::WErrorNumber(1);
  trx::mapPass();
  EXPECT_TRUE(linesStarting("Ellipse ").empty());
  EXPECT_NE(kit::WErrorNumber(1), kit::ErrZeroRadius);
  // The same map with a width has its circles.
  S.VIEWBOX = {0.0f, 0.0f, 100000.0f, 100000.0f};
  trx::mapPass();
  EXPECT_EQ(linesStarting("Ellipse ").size(), 11u);
  EXPECT_EQ(kit::WErrorNumber(1), kit::ErrNone);
}

// With no scale bar (an empty view) and no legend, nothing before the titles sets the
// alignment: they must still be written from their left end, whatever a text before left.
TEST_F(MapPass, TitlesStayLeftAlignedWithoutScaleBarOrLegend) {
  auto& S = mapState();
  S.VIEWBOX = {5.0f, 5.0f, 5.0f, 5.0f};
  S.SHOWCNTR = false;
  kit::IGrTextAlign("c");
  trx::mapPass();
  bool seen = false;
  for (const auto& l : linesStarting("Text ")) {
    if (quoted(l).find("Case: DEMO") == std::string::npos) continue;
    seen = true;
    std::istringstream in(l.substr(5));
    float x = 0, y = 0, h = 0, w = 0;
    std::string align;
    in >> x >> y >> h >> w >> align;
    EXPECT_EQ(align, "l") << l;
  }
  EXPECT_TRUE(seen);
}

// Titles as the settings file gives them back (trailing blanks trimmed by the reader):
// each line shows its first TITLELEN characters from the title block's left edge,
// its text first and blanks after, however long the length field.
TEST_F(MapPass, TitlesAreDrawnLeftAlignedAtTheirLength) {
  struct TitleCase {
    std::string text;
    int len;
    std::string drawn;
  };
  const std::vector<TitleCase> cases = {
      {"Hello World", 15, "Hello World    "},
      {"Hello World", 58, "Hello World" + std::string(47, ' ')},
      {"Hello World", 5, "Hello"},
      {"  indented", 12, "  indented  "},
      {"", 0, ""},  // not drawn
  };
  std::string aux;
  for (const auto& c : cases) {
    if (c.len == 0) continue;
    std::string line = c.text;
    line.resize(58, ' ');
    aux += line + fixedcol::fmtI(c.len, 5) + "\n";
  }
  aux += std::string(58, ' ') + "    0\n";  // the last line: length 0
  aux += "      0.78     -0.94\n      0.76      0.00\n      0.10     -0.04\n";
  for (int m = 0; m < 6; ++m) aux += "      1.00      2.00      3.00      4.00      5.00      6.00\n";
  ASSERT_EQ(cases.size(), 5u);  // the file's five title lines
  {
    std::ofstream("CASE.aux") << aux;
  }
  auto& S = mapState();
  trx::readSettingsFile(S, "CASE.aux");
  ASSERT_TRUE(S.AUXOK);
  S.SHOWCNTR = S.SHOWTRACK = false;
  S.PICKPTS.NPICK = 0;
  trx::mapPass();
  // Map area 7500 pixels for 100,000 feet: the block's left edge at 0.1 W.
  std::vector<std::string> drawn;
  for (const auto& l : linesStarting("Text ")) {
    const std::string t = quoted(l);
    if (t.find("Hello") == std::string::npos && t.find("indented") == std::string::npos) continue;
    drawn.push_back(t);
    std::istringstream in(l.substr(5));
    float x = 0, y = 0, h = 0, w = 0;
    std::string align;
    in >> x >> y >> h >> w >> align;
    EXPECT_EQ(x, 750.0f) << l;
    EXPECT_EQ(align, "l") << l;
  }
  std::vector<std::string> want;
  for (const auto& c : cases)
    if (c.len > 0) want.push_back(c.drawn);
  EXPECT_EQ(drawn, want);
}

TEST_F(MapPass, EmptyTrajectoryDrawsNoTrackOrIsopemps) {
  auto& S = mapState();
  S.SHOWPEMPS = true;
  footTables().TRAJPTS.NTRAJ = 0;
  trx::mapPass();
  for (const auto& l : layers()) {
    EXPECT_NE(l, "track");
    EXPECT_NE(l, "pemps");
  }
}

TEST_F(MapPass, RasterPrinterDrawsLevelsInTheirLineTypesThenSolid) {
  auto& S = mapState();
  S.SHOWTRACK = false;
  S.PICKPTS.NPICK = 0;
  S.HCPENDING = true;
  S.HCDRIVER = kit::DriverRasterPrinter;
  S.HCFILE = "prn";
  trx::mapPass();
  EXPECT_FALSE(S.HCPENDING);
  // The dash of each line drawn on the printer's page, in drawing order.
  std::vector<std::string> dashes;
  std::string dash = "0";
  for (const auto& l : host->log()) {
    std::istringstream in(l);
    std::string page, kind, colour, width;
    in >> page >> kind;
    if (page != "Page") continue;
    if (kind == "Pen") in >> colour >> width >> dash;
    else if (kind == "Polyline" || kind == "Polygon") dashes.push_back(dash);
  }
  // Scale bar (3 solid), legend levels 1 and 2 (types 0 and 1), contours of levels 1
  // and 2 (0 and 1), the frame solid again.
  EXPECT_EQ(dashes, (std::vector<std::string>{"0", "0", "0", "0", "1", "0", "1", "0"}));
  EXPECT_TRUE(std::find(host->log().begin(), host->log().end(), "PageFinish") != host->log().end());
  // The frame only at the end of an output pass.
  const auto l = layers();
  EXPECT_EQ(std::count(l.begin(), l.end(), "border"), 1);
}

// The system printer keeps the levels' colours apart: its levels are drawn solid, as
// on the screen, and so are those of a number the kit takes for the system printer.
TEST_F(MapPass, SystemPrinterDrawsLevelsSolid) {
  for (const int driver : {static_cast<int>(kit::DriverPrinter), 2, 99}) {
    auto& S = mapState();
    S.SHOWTRACK = false;
    S.PICKPTS.NPICK = 0;
    S.HCPENDING = true;
    S.HCDRIVER = driver;
    S.HCFILE = "prn";
    host->clearLog();
    trx::mapPass();
    std::vector<std::string> dashes;
    std::string dash = "0";
    for (const auto& l : host->log()) {
      std::istringstream in(l);
      std::string page, kind, colour, width;
      in >> page >> kind;
      if (page != "Page") continue;
      if (kind == "Pen") in >> colour >> width >> dash;
      else if (kind == "Polyline" || kind == "Polygon") dashes.push_back(dash);
    }
    // Scale bar, legend levels 1 and 2, contours of levels 1 and 2, the frame.
    EXPECT_EQ(dashes, std::vector<std::string>(8, "0")) << driver;
  }
}

}  // namespace
