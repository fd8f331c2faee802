// The map's dialogs on the recording host, the whole program running: the levels
// (F4), the titles (F5), the graphic output (F6) and the table file key (F7), each
// answered by injected typing and push buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "casewriter.h"
#include "mapview/boomview.h"
#include "mapview/grafout.h"
#include "mapview/mapdialogs.h"
#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "platform/kit/kit.h"
#include "platform/runtime/fixedcol.h"
#include "programtest.h"
#include "resources/dialogs.h"
#include "results/foottables.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

namespace {

using trx::mapState;

class MapDialogs : public testutil::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Overpressure from about 0.9 to 4.5 psf: levels 1 and 3 both cut the footprint.
    casewriter::CaseData c = casewriter::simpleCase(8, 6);
    for (float& p : c.maxp) p = (p - 1.0f) * 8.0f;
    casewriter::saveCase("CASE.qwk", c);
  }
  bool logged(const std::string& line) const { return count(line) > 0; }
  bool loggedStarting(const std::string& start) const {
    return std::any_of(host->log().begin(), host->log().end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  }
  // Every map pass clears the map area; so does the end of the run, once.
  long passes() const { return count("Clear 0 0 7500 10000 #ffffff") - 1; }
  long keyPanels() const { return count("WindowTextAt 7700 330 \"PgUp: zoom out x2\""); }
  void button(int dialog, int id) { host->pushEvent(kit::PushButton, dialog, id); }
  // The state a run leaves when it is left at once (the view of its first pass, its
  // levels), from a run of its own; the next run starts afresh.
  trx::MapState firstState() {
    host->pushKey('q');
    run();
    const trx::MapState s = mapState();
    std::filesystem::remove("CASE.aux");
    fresh();
    return s;
  }
};

// ---- F4: levels ---------------------------------------------------------------------

struct LevelsCase {
  const char* name;
  std::array<const char*, 6> typed;
  int nlev;                      // -1: as before the dialog
  std::array<float, 6> levels;   // what CURLEV and LEVELS(., 1) hold after " Done"
};
void PrintTo(const LevelsCase& c, std::ostream* os) { *os << c.name; }

class LevelsDone : public MapDialogs, public ::testing::WithParamInterface<LevelsCase> {};

TEST_P(LevelsDone, TakesTheFieldsAndCountsToTheHighestPositiveLevel) {
  const LevelsCase& c = GetParam();
  host->pushKey(kit::KeyF4);
  for (int i = 0; i < 6; ++i) host->pushDialogField(resources::kLevel1 + i, c.typed[static_cast<std::size_t>(i)]);
  button(resources::kLevelsDialog, resources::kLevelsDone);
  host->pushKey('q');
  // NLEV before the dialog: what the set-up of the run left (all six levels).
  EXPECT_EQ(run(), -1);
  const auto& S = mapState();
  EXPECT_EQ(S.NLEV, c.nlev < 0 ? 6 : c.nlev);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_FLOAT_EQ(S.CURLEV[static_cast<std::size_t>(i - 1)], c.levels[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_FLOAT_EQ(trx::footTables().LEVELS(i, 1), c.levels[static_cast<std::size_t>(i - 1)]) << i;
  }
  EXPECT_TRUE(logged("WDialogHide 102"));
  // Traced again and the window set up again: key panel and map pass once more.
  EXPECT_EQ(passes(), 2);
  EXPECT_EQ(keyPanels(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelsDone,
    ::testing::Values(
        LevelsCase{"GapsAndNegatives", {"1", "0", "3", "-2", "0", "0"}, 3, {1, 0, 3, -2, 0, 0}},
        LevelsCase{"AllSix", {"0.5", "1", "1.5", "2", "2.5", "3"}, 6, {0.5, 1, 1.5, 2, 2.5, 3}},
        LevelsCase{"OnlyTheLast", {"0", "0", "0", "0", "0", "4"}, 6, {0, 0, 0, 0, 0, 4}},
        LevelsCase{"OrderAsTyped", {"3", "1", "2", "0", "0", "0"}, 3, {3, 1, 2, 0, 0, 0}},
        LevelsCase{"NonePositiveKeepsNlev", {"0", "-1", "0", "-3", "0", "0"}, -1, {0, -1, 0, -3, 0, 0}}));

TEST_F(MapDialogs, LevelsDoneTracesTheLevelsTyped) {
  host->pushKey(kit::KeyF4);
  const char* typed[] = {"1", "0", "3", "-2", "0", "0"};
  for (int i = 0; i < 6; ++i) host->pushDialogField(resources::kLevel1 + i, typed[i]);
  button(resources::kLevelsDialog, resources::kLevelsDone);
  host->pushKey('q');
  run();
  const auto& cl = trx::mapTables().CNTLINES;
  ASSERT_GT(cl.NCLINE, 0);
  std::vector<int> levels(cl.CLLEVEL, cl.CLLEVEL + cl.NCLINE);
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  // Level 2 (0 psf) lies below every value: no line of it.
  EXPECT_EQ(levels, (std::vector<int>{1, 3}));
}

TEST_F(MapDialogs, LevelFieldWithoutANumberKeepsItsLevel) {
  const auto before = firstState().CURLEV;
  host->pushKey(kit::KeyF4);
  host->pushDialogField(resources::kLevel1, "abc");
  host->pushDialogField(resources::kLevel1 + 1, "");
  host->pushDialogField(resources::kLevel1 + 2, "2.5");
  button(resources::kLevelsDialog, resources::kLevelsDone);
  host->pushKey('q');
  run();
  const auto& S = mapState();
  EXPECT_EQ(S.CURLEV[0], before[0]);
  EXPECT_EQ(S.CURLEV[1], before[1]);
  EXPECT_EQ(S.CURLEV[2], 2.5f);
}

// ESC, Enter (id 1, not " Done") and a close request that ends the waiting: the
// levels stay, but the contours are traced again and the window set up again.
class LevelsDismissed : public MapDialogs, public ::testing::WithParamInterface<int> {};

TEST_P(LevelsDismissed, KeepTheLevelsAndTraceAgain) {
  const trx::MapState first = firstState();
  const auto before = first.CURLEV;
  const int nlevBefore = first.NLEV;

  host->pushKey(kit::KeyF4);
  host->pushDialogField(resources::kLevel1, "7");
  if (GetParam() == kit::CloseRequest)
    host->pushCloseRequest(0);
  else
    button(resources::kLevelsDialog, GetParam());
  host->pushKey('q');
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(mapState().CURLEV, before);
  EXPECT_EQ(mapState().NLEV, nlevBefore);
  EXPECT_EQ(trx::footTables().LEVELS(1, 1), before[0]);
  EXPECT_TRUE(logged("WDialogHide 102"));
  EXPECT_EQ(passes(), 2);
  EXPECT_EQ(keyPanels(), 2);
  EXPECT_EQ(host->pendingEvents(), 0u);  // the q after the dialog still ended the map
}

INSTANTIATE_TEST_SUITE_P(Ways, LevelsDismissed, ::testing::Values(kit::IdCancel, kit::IdOk, kit::CloseRequest));

TEST_F(MapDialogs, LevelsDialogWaitPassesOverOtherEvents) {
  host->pushKey(kit::KeyF4);
  host->pushKey(kit::KeyF8);          // F8 while the dialog is up: not the map's
  host->pushMouseMove(10, 10);
  host->pushDialogField(resources::kLevel1, "2");
  button(resources::kLevelsDialog, resources::kLevelsDone);
  host->pushKey('q');
  run();
  EXPECT_TRUE(mapState().SHOWTRACK);
  EXPECT_EQ(mapState().CURLEV[0], 2.0f);
  EXPECT_EQ(passes(), 2);
}

// The fields as the dialog shows them: two decimals above 0.1, three at or below.
TEST_F(MapDialogs, LevelsShownWithTheRangeAndTheUnit) {
  host->pushKey(kit::KeyF4);
  button(resources::kLevelsDialog, kit::IdCancel);
  host->pushKey('q');
  run();
  const auto& M = trx::mapTables();
  ASSERT_GT(M.VALMAX, 0.1);
  EXPECT_TRUE(logged("WDialogLoad 102 \"Contour Values\""));
  EXPECT_TRUE(logged("WDialogShow 102 -1 -1 0"));
  const auto& S = mapState();
  for (int i = 0; i < 6; ++i) {
    const std::string shown = fixedcol::fmtF(S.CURLEV[static_cast<std::size_t>(i)], 11, 2);
    EXPECT_TRUE(logged("WDialogPut " + std::to_string(resources::kLevel1 + i) + " " +
                       kit::logQuote(shown.substr(shown.find_first_not_of(' ')))))
        << i;
  }
  EXPECT_TRUE(logged("WDialogPut 7 " + kit::logQuote("min =" + fixedcol::fmtF(M.VALMIN, 6, 2) + " psf")));
  EXPECT_TRUE(logged("WDialogPut 8 " + kit::logQuote("max =" + fixedcol::fmtF(M.VALMAX, 6, 2) + " psf")));
}

TEST_F(MapDialogs, SmallOverpressuresShowThreeDecimals) {
  casewriter::CaseData c = casewriter::simpleCase(8, 6);
  for (float& p : c.maxp) p *= 0.05f;  // 0.0555 to 0.084
  casewriter::saveCase("CASE.qwk", c);
  host->pushKey(kit::KeyF4);
  button(resources::kLevelsDialog, kit::IdCancel);
  host->pushKey('q');
  run();
  const auto& M = trx::mapTables();
  ASSERT_LE(M.VALMAX, 0.1);
  EXPECT_TRUE(logged("WDialogPut 7 " + kit::logQuote("min =" + fixedcol::fmtF(M.VALMIN, 6, 3) + " psf")));
  EXPECT_TRUE(logged("WDialogPut 8 \"max = 0.084 psf\""));
}

TEST(LevelsForm, BoundaryIsTheSinglePrecisionTenth) {
  EXPECT_EQ(trx::levelsForm(0.5), "(f11.2)");
  EXPECT_EQ(trx::levelsForm(double(0.1f)), "(f11.3)");
  EXPECT_EQ(trx::levelsForm(0.1), "(f11.3)");  // below 0.1f in double
  EXPECT_EQ(trx::levelsForm(0.10000001), "(f11.2)");
  EXPECT_EQ(trx::levelsForm(0.0), "(f11.3)");
}

// ---- F5: titles -----------------------------------------------------------------------

TEST_F(MapDialogs, TitlesAcceptedByEnterAreDrawn) {
  host->pushKey(kit::KeyF5);
  host->pushDialogField(resources::kTitleLine1, "First line   ");
  host->pushDialogField(resources::kTitleLine1 + 1, "");
  host->pushDialogField(resources::kTitleLine1 + 2, "Third");
  button(resources::kTitlesDialog, kit::IdOk);
  host->pushKey('q');
  run();
  const auto& S = mapState();
  EXPECT_EQ(S.TITLES[0], "First line");
  EXPECT_EQ(S.TITLELEN[0], 10);
  EXPECT_EQ(S.TITLES[1], "");
  EXPECT_EQ(S.TITLELEN[1], 0);
  EXPECT_EQ(S.TITLES[2], "Third");
  EXPECT_EQ(S.TITLELEN[2], 5);
  EXPECT_TRUE(logged("WDialogShow 101 -1 -1 501"));
  EXPECT_TRUE(logged("WDialogHide 101"));
  EXPECT_EQ(passes(), 2);
  EXPECT_EQ(keyPanels(), 1);
  EXPECT_TRUE(std::any_of(host->log().begin(), host->log().end(), [](const std::string& l) {
    return l.rfind("Text ", 0) == 0 && l.find("\"First line\"") != std::string::npos;
  }));
}

TEST_F(MapDialogs, TitlesAcceptedByTheEnterKeyEvent) {
  host->pushKey(kit::KeyF5);
  host->pushDialogField(resources::kTitleLine1, "By the key");
  host->pushKey(kit::KeyReturn);
  host->pushKey('q');
  run();
  EXPECT_EQ(mapState().TITLES[0], "By the key");
  EXPECT_EQ(passes(), 2);
}

TEST_F(MapDialogs, TitlesShowTheCurrentLinesAndKeepTheirWidth) {
  host->pushKey(kit::KeyF5);
  host->pushDialogField(resources::kTitleLine1 + 4, std::string(70, 'x'));
  button(resources::kTitlesDialog, kit::IdOk);
  host->pushKey('q');
  run();
  EXPECT_TRUE(logged("WDialogPut 501 \"Case: CASE\""));
  EXPECT_EQ(mapState().TITLES[4], std::string(58, 'x'));
  EXPECT_EQ(mapState().TITLELEN[4], 58);
  // The titles go to the settings file at the end of the run and come back.
  fresh();
  host->pushKey('q');
  run();
  EXPECT_EQ(mapState().TITLES[4], std::string(58, 'x'));
}

TEST_F(MapDialogs, TitleCutNeverSplitsACharacter) {
  host->pushKey(kit::KeyF5);
  host->pushDialogField(resources::kTitleLine1, std::string(57, 'a') + "\xc3\xa9" + "b");  // é across the cut
  button(resources::kTitlesDialog, kit::IdOk);
  host->pushKey('q');
  run();
  EXPECT_EQ(mapState().TITLES[0], std::string(57, 'a'));
}

class TitlesCancelled : public MapDialogs, public ::testing::WithParamInterface<int> {};

TEST_P(TitlesCancelled, ChangeNothingAndDoNotRedraw) {
  host->pushKey(kit::KeyF5);
  host->pushDialogField(resources::kTitleLine1, "Not taken");
  if (GetParam() == kit::CloseRequest)
    host->pushCloseRequest(0);
  else
    button(resources::kTitlesDialog, GetParam());
  host->pushKey('q');
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(mapState().TITLES[0], "Case: CASE");
  EXPECT_EQ(mapState().TITLELEN[0], 10);
  EXPECT_TRUE(logged("WDialogHide 101"));
  EXPECT_EQ(passes(), 1);
  EXPECT_EQ(host->pendingEvents(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, TitlesCancelled, ::testing::Values(kit::IdCancel, kit::CloseRequest));

TEST_F(MapDialogs, TitlesWaitPassesOverOtherKeys) {
  host->pushKey(kit::KeyF5);
  host->pushKey(kit::KeyF9);  // F9: not the map's while the dialog is up
  host->pushDialogField(resources::kTitleLine1, "Kept");
  button(resources::kTitlesDialog, kit::IdOk);
  host->pushKey('q');
  run();
  EXPECT_TRUE(mapState().SHOWCNTR);
  EXPECT_EQ(mapState().TITLES[0], "Kept");
}

// ---- F6: graphic output ---------------------------------------------------------------

// The scale as the user would type it: S in F12.0 without its leading blanks.
std::string scaleText(float s) {
  const std::string t = fixedcol::fmtF(s, 12, 0);
  return t.substr(t.find_first_not_of(' '));
}

float width(const std::array<float, 4>& v) { return v[2] - v[0]; }
float height(const std::array<float, 4>& v) { return v[3] - v[1]; }

TEST_F(MapDialogs, RescaleOnlyWithTheScaleDoubledDoublesTheView) {
  const auto v = firstState().VIEWBOX;
  const float s = width(v) * 12.0f / 6.0f;
  host->pushKey(kit::KeyF6);
  host->pushDialogField(resources::kScaleField, scaleText(2 * s));
  button(resources::kPrintScaleDialog, resources::kMapRescale);
  host->pushKey('q');
  run();
  EXPECT_TRUE(logged("WDialogLoad 103 \"Print/Scale Options\""));
  EXPECT_TRUE(logged("WDialogPut 503 " + kit::logQuote(scaleText(s))));
  const auto w = mapState().VIEWBOX;
  EXPECT_NEAR(width(w), 2 * width(v), 1e-3 * width(v));
  EXPECT_NEAR(height(w), 2 * height(v), 1e-3 * width(v));
  EXPECT_NEAR(w[0] + w[2], v[0] + v[2], 1e-3 * width(v));
  EXPECT_NEAR(w[1] + w[3], v[1] + v[3], 1e-3 * width(v));
  EXPECT_EQ(passes(), 2);
  EXPECT_EQ(keyPanels(), 1);
  EXPECT_FALSE(loggedStarting("WHardcopyOptions") || loggedStarting("WSelectFile") || loggedStarting("PageOpen"));
  EXPECT_FALSE(mapState().HCPENDING);
}

TEST_F(MapDialogs, EnterInTheScaleDialogRescalesWithoutOutput) {
  const auto v = firstState().VIEWBOX;
  host->pushKey(kit::KeyF6);
  host->pushDialogField(resources::kScaleField, scaleText(width(v)));  // half the scale: half the view
  button(resources::kPrintScaleDialog, kit::IdOk);
  host->pushKey('q');
  run();
  EXPECT_NEAR(width(mapState().VIEWBOX), width(v) / 2, 1e-3 * width(v));
  EXPECT_FALSE(loggedStarting("WHardcopyOptions") || loggedStarting("WSelectFile") || loggedStarting("PageOpen"));
}

// ESC whatever was typed, and scales that would collapse or mirror the view or are
// no number: the view stays, and the map is drawn once again.
struct KeptViewCase {
  const char* name;
  const char* typed;
  int id;
};
void PrintTo(const KeptViewCase& c, std::ostream* os) { *os << c.name; }

class ViewKept : public MapDialogs, public ::testing::WithParamInterface<KeptViewCase> {};

TEST_P(ViewKept, NoRescaleNoOutputOnePass) {
  const auto v = firstState().VIEWBOX;
  host->pushKey(kit::KeyF6);
  host->pushDialogField(resources::kScaleField, GetParam().typed);
  button(resources::kPrintScaleDialog, GetParam().id);
  host->pushKey('q');
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(mapState().VIEWBOX, v);
  EXPECT_EQ(passes(), 2);
  EXPECT_EQ(keyPanels(), 1);
  EXPECT_FALSE(loggedStarting("PageOpen"));
  EXPECT_FALSE(mapState().HCPENDING);
  EXPECT_TRUE(logged("WDialogHide 103"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ViewKept,
    ::testing::Values(KeptViewCase{"Escape", "1000", kit::IdCancel}, KeptViewCase{"Zero", "0", resources::kMapRescale},
                      KeptViewCase{"Negative", "-50000", resources::kMapRescale}, KeptViewCase{"NoNumber", "abc", resources::kMapRescale},
                      KeptViewCase{"Empty", "", resources::kMapRescale}, KeptViewCase{"TooLarge", "1e40", resources::kMapRescale},
                      // a view half a foot wide 3500 feet from the origin: fewer steps
                      // of single precision than a view must span
                      KeptViewCase{"NarrowerThanSinglePrecisionResolves", "1", resources::kMapRescale},
                      // a view 5e37 feet wide: past the farthest zoom, as PgUp stops there
                      KeptViewCase{"WiderThanTheFarthestZoom", "1e38", resources::kMapRescale},
                      KeptViewCase{"ZeroThenEnter", "0", kit::IdOk}));

TEST_F(MapDialogs, RefusedScaleStillGivesTheOutputChosen) {
  const auto v = firstState().VIEWBOX;
  host->pushKey(kit::KeyF6);
  host->pushDialogField(resources::kScaleField, "-1");
  button(resources::kPrintScaleDialog, resources::kMapPrint);
  host->pushOptionsAnswer(true);
  host->pushKey('q');
  run();
  EXPECT_EQ(mapState().VIEWBOX, v);
  EXPECT_EQ(count("PageFinish"), 1);
}

TEST_F(MapDialogs, EmptyViewIsNotRescaled) {
  kit::WStartUp();
  kit::WindowOpen(kit::MainWindowFlags, 800, 600, "empty view");
  auto& S = mapState();
  S.RUN = "CASE.qwk";
  S.NRUN = 4;
  S.VIEWBOX = {5.0f, 5.0f, 5.0f, 5.0f};
  host->pushDialogField(resources::kScaleField, "1000");
  button(resources::kPrintScaleDialog, resources::kMapRescale);
  trx::graphicOutputCommand();
  EXPECT_TRUE(logged("WDialogPut 503 \"0.\""));
  EXPECT_EQ(S.VIEWBOX, (std::array<float, 4>{5.0f, 5.0f, 5.0f, 5.0f}));
  kit::WShutDown();
}

// The polylines of a metafile's SVG and their stroke colours.
std::map<std::string, int> svgPolylineColours(const std::string& svg) {
  std::map<std::string, int> colours;
  const std::regex polyline("<polyline[^>]*>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), polyline); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    std::smatch c;
    if (std::regex_search(tag, c, std::regex("stroke:[ ]*([#a-zA-Z0-9]+|rgb\\([^)]*\\))"))) ++colours[c[1].str()];
  }
  return colours;
}

TEST_F(MapDialogs, MetafileOnTheDefaultNameHoldsTheContours) {
  host->pushKey(kit::KeyF6);
  button(resources::kPrintScaleDialog, resources::kMapMetafile);
  host->pushFileAnswer("CASE_psf.wmf");
  host->pushKey('q');
  run();
  EXPECT_TRUE(logged("WSelectFile 11 \"Output file|*.wmf|\" \"File output.  Enter/select file name\" "
                     "\"CASE_psf.wmf\" -> \"CASE_psf.wmf\""));
  const auto& S = mapState();
  EXPECT_FALSE(S.HCPENDING);
  EXPECT_EQ(S.HCDRIVER, kit::DriverMetafile);
  EXPECT_EQ(passes(), 2);
  ASSERT_TRUE(std::filesystem::exists("CASE_psf.wmf"));
  ASSERT_TRUE(testutil::runTool("wmf2svg", "libwmf-bin", "wmf2svg -o map.svg CASE_psf.wmf 2>wmf2svg.err"))
      << testutil::slurp("wmf2svg.err");
  const auto colours = svgPolylineColours(testutil::slurp("map.svg"));
  // Each level that has lines shows them in its colour (by name or by number).
  const std::vector<std::vector<std::string>> names = {{"blue", "#0000ff"},   {"cyan", "aqua", "#00ffff"},
                                                       {"lime", "#00ff00"},   {"orange", "#ffa500"},
                                                       {"red", "#ff0000"},    {"magenta", "fuchsia", "#ff00ff"}};
  const auto& cl = trx::mapTables().CNTLINES;
  ASSERT_GT(cl.NCLINE, 0);
  std::string seen;
  for (const auto& [c, n] : colours) seen += c + " ";
  for (int level = 1; level <= 6; ++level) {
    const int lines = int(std::count(cl.CLLEVEL, cl.CLLEVEL + cl.NCLINE, level));
    int drawn = 0;
    for (const std::string& name : names[static_cast<std::size_t>(level - 1)])
      if (auto it = colours.find(name); it != colours.end()) drawn += it->second;
    // Every contour line at least once (a long one may come in pieces).
    EXPECT_GE(drawn, lines) << "level " << level << ", colours: " << seen;
    if (lines > 0) {
      EXPECT_GT(drawn, 0) << "level " << level;
    }
  }
}

TEST_F(MapDialogs, MetafileDefaultNameFollowsTheMetricShown) {
  host->pushKey(kit::KeyF12);
  host->pushKey(kit::KeyF6);
  button(resources::kPrintScaleDialog, resources::kMapMetafile);
  host->pushFileCancel();
  host->pushKey('q');
  run();
  EXPECT_TRUE(loggedStarting("WSelectFile 11 \"Output file|*.wmf|\" \"File output.  Enter/select file name\" "
                             "\"CASE_dBC.wmf\" -> cancel"));
}

TEST_F(MapDialogs, MetafileDialogCancelledWritesNothing) {
  host->pushKey(kit::KeyF6);
  button(resources::kPrintScaleDialog, resources::kMapMetafile);
  host->pushFileCancel();
  host->pushKey('q');
  run();
  EXPECT_FALSE(mapState().HCPENDING);
  EXPECT_EQ(mapState().HCFILE, "CASE_psf.wmf");
  EXPECT_EQ(passes(), 2);
  for (const auto& e : std::filesystem::directory_iterator("."))
    EXPECT_NE(e.path().extension(), ".wmf") << e.path();
}

TEST_F(MapDialogs, PrintAfterANewScalePrintsTheNewViewOnce) {
  const auto v = firstState().VIEWBOX;
  host->pushKey(kit::KeyF6);
  host->pushDialogField(resources::kScaleField, scaleText(width(v) * 4.0f));  // twice the scale
  button(resources::kPrintScaleDialog, resources::kMapPrint);
  host->pushOptionsAnswer(true);
  host->pushKey(kit::KeyF8);  // a later pass writes nothing
  host->pushKey('q');
  run();
  EXPECT_TRUE(logged("WHardcopyOptions -> 10"));
  EXPECT_TRUE(logged("PageOpen \"prn\" 576 432"));
  // The job is named as the window is, so that the queue shows the case.
  EXPECT_TRUE(logged("PageTitle \"Tarvix4 Results by Vosk Laboratories CASE.qwk\""));
  EXPECT_EQ(count("PageFinish"), 1);
  EXPECT_TRUE(loggedStarting("Page Polyline"));
  EXPECT_EQ(mapState().HCFILE, "prn");
  EXPECT_EQ(mapState().HCDRIVER, kit::DriverPrinter);
  EXPECT_FALSE(mapState().HCPENDING);
  EXPECT_NEAR(width(mapState().VIEWBOX), 2 * width(v), 1e-3 * width(v));
  EXPECT_EQ(passes(), 3);
}

TEST_F(MapDialogs, PrintDialogCancelledPrintsNothing) {
  host->pushKey(kit::KeyF6);
  button(resources::kPrintScaleDialog, resources::kMapPrint);
  host->pushOptionsAnswer(false);
  host->pushKey('q');
  run();
  EXPECT_TRUE(logged("WHardcopyOptions -> cancel"));
  EXPECT_FALSE(loggedStarting("PageOpen"));
  EXPECT_FALSE(mapState().HCPENDING);
  EXPECT_EQ(passes(), 2);
}

// ---- F7: table file -------------------------------------------------------------------

TEST_F(MapDialogs, TableFileKeyWritesTheTableWithoutAPass) {
  host->pushKey(kit::KeyF7);
  host->pushKey('q');
  run();
  EXPECT_TRUE(std::filesystem::exists("CASE_psf.pdx"));
  EXPECT_TRUE(loggedStarting("WMessageBox"));
  EXPECT_EQ(passes(), 1);
  EXPECT_EQ(keyPanels(), 1);
}

}  // namespace
