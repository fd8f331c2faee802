// The map's keys R, P and L, which hand a stored record or a ground point to the point
// display, and F1's help window, run through the whole program on the recording host.
// A stand-in takes the point display's place so that each test sees exactly what the
// map handed over and can answer as the display would (no boom, script lines read).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "casewriter.h"
#include "mapview/boomview.h"
#include "mapview/cursorpanel.h"
#include "mapview/eventloop.h"
#include "mapview/mapstate.h"
#include "mapview/pointdisplaycalls.h"
#include "mapview/sigindex.h"
#include "platform/kit/kit.h"
#include "programtest.h"
#include "resources/dialogs.h"
#include "results/coords.h"
#include "results/foottables.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

namespace {

// What the map handed to the point display in one call.
struct DisplayCall {
  int ICASE = 0;
  float XPT = 0, YPT = 0, ZPT = 0;
  bool HELPON = false;
  int HELPWIN = 0;
  bool SCRIPTON = false;
  std::string RUNNAME, PTHELP;
  bool GEOOK = false;
  std::size_t logAt = 0;  // lines in the host's log when the display was entered
  const int* ICASEAT = nullptr;  // the variable the map handed over
};

class PointRequests : public testutil::ProgramTest {
 protected:
  std::vector<DisplayCall> calls;
  // How the stand-in answers, after the call is recorded.
  std::function<void(int&, bool&, int&, bool&)> answer;

  void SetUp() override {
    ProgramTest::SetUp();
    trx::setPointDisplay([this](int& ICASE, float& XPT, float& YPT, float& ZPT, bool& HELPON, int& HELPWIN,
                                bool& SCRIPTON, const std::string& RUNNAME, bool GEOOK, const std::string& PTHELP) {
      calls.push_back(
          {ICASE, XPT, YPT, ZPT, HELPON, HELPWIN, SCRIPTON, RUNNAME, PTHELP, GEOOK, host->log().size(), &ICASE});
      if (answer) answer(ICASE, HELPON, HELPWIN, SCRIPTON);
    });
  }
  void TearDown() override {
    trx::setPointDisplay({});
    ProgramTest::TearDown();
  }

  // The case: 6 rows of 5 rays, x = 1000 (c - 1), y = 1000 (r - 1) feet; row r is
  // emitted at r seconds, rays at azimuths -90, -45, 0, 45, 90.
  void saveCase(bool geo) {
    auto c = casewriter::simpleCase(6, 5);
    c.z.assign(30, 123.0f);  // ground elevation, which the cursor panel takes only with geographic data
    if (geo) {
      c.lat.assign(30, 34.5);
      c.lon.assign(30, -117.5);
      c.origin = {{-117.25, 34.75}};
    }
    casewriter::saveCase("CASE.qwk", c);
  }
  static casewriter::IndRecord record(float tac, float phi) {
    casewriter::IndRecord r;
    r.tac = tac;
    r.phi = phi;
    r.mach = 1.4f;
    r.acz = 50000.0f;
    return r;
  }
  static void saveIndex(const std::vector<casewriter::IndRecord>& recs) {
    casewriter::saveInd("CASE.ind", recs);
    std::vector<casewriter::SigRecord> sig(recs.size(), casewriter::nWave(0.0f, 0.1f, 1.0f));
    casewriter::saveSig("CASE.sig", sig);
    casewriter::saveEns("CASE.ens", std::vector<casewriter::EnsRecord>(recs.size(), {0.0f, 0.0f, 1.0f}));
  }
  // One record, for the tests that need the index only to hold something.
  static void saveSomeIndex() { saveIndex({record(99.0f, 0.0f)}); }

  int runScript(const std::string& script) {
    std::ofstream("run.scr") << script;
    return run({"case", "-run.scr"});
  }
  long passes() const { return count("Clear 0 0 7500 10000 #ffffff") - 1; }
  // The key panel's PgUp line, in the row spacing of the case.
  long keyPanels() const {
    return count("WindowTextAt 7700 " + std::to_string(trx::mapState().ROWSTEP) + " \"PgUp: zoom out x2\"");
  }
  std::ptrdiff_t at(const std::string& line) const {
    const auto& log = host->log();
    return std::find(log.begin(), log.end(), line) - log.begin();
  }
  bool loggedPrefix(const std::string& prefix) const {
    return std::any_of(host->log().begin(), host->log().end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  static std::string editLine(int handle, const std::string& path) {
    return "WEditFile " + std::to_string(handle) + " " + kit::logQuote(path);
  }
};

// ---- R ---------------------------------------------------------------------------------

// Until a mouse move, the cursor is at (0, 0) feet: row 1, ray 1, emitted at 1 s with
// azimuth -90.
TEST_F(PointRequests, RShowsTheFirstRecordOfTheCursorRaysEmissionTimeAndAzimuth) {
  saveCase(false);
  saveIndex({record(1.0f, -45.0f), record(2.0f, -90.0f), record(1.0f, -90.0f), record(1.0f, -90.0f)});
  host->pushKey('r');
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  ASSERT_EQ(calls.size(), 1u);
  const DisplayCall& c = calls[0];
  EXPECT_EQ(c.ICASE, 3);
  EXPECT_EQ(c.XPT, 0.0f);
  EXPECT_EQ(c.YPT, 0.0f);
  EXPECT_EQ(c.ZPT, 0.0f);
  EXPECT_EQ(c.RUNNAME, "CASE");
  EXPECT_EQ(c.PTHELP, trx::mapState().PTHELP);
  EXPECT_FALSE(c.GEOOK || c.SCRIPTON || c.HELPON);
  // The display drew over the window: the key panel and the map come back.
  EXPECT_EQ(passes(), 2);
  EXPECT_EQ(keyPanels(), 2);
}

TEST_F(PointRequests, RFromTheScriptReadsNoValueLine) {
  saveCase(false);
  saveIndex({record(1.0f, -90.0f)});
  // 309 right after R is a key code: it toggles the contours off.
  EXPECT_EQ(runScript("82\n309\n600\n"), -1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ICASE, 1);
  EXPECT_TRUE(calls[0].SCRIPTON);
  EXPECT_FALSE(trx::mapState().SHOWCNTR);
}

// The point display reads its own lines of the same script; the map goes on after
// the last one it took.
TEST_F(PointRequests, TheMapReadsOnAfterTheDisplaysScriptLines) {
  saveCase(false);
  saveSomeIndex();
  std::string taken;
  answer = [&taken](int&, bool&, int&, bool&) { rt::readLine(trx::CH_SCRIPT, taken); };
  EXPECT_EQ(runScript("80\n1 2\n27\n309\n600\n"), -1);
  EXPECT_EQ(taken, "27");
  EXPECT_FALSE(trx::mapState().SHOWCNTR);
}

// When the script ends inside the point display, the map takes the user's events.
TEST_F(PointRequests, AScriptEndingInTheDisplayHandsTheMapToTheUser) {
  saveCase(false);
  saveIndex({record(1.0f, -90.0f)});
  answer = [](int&, bool&, int&, bool& SCRIPTON) {
    SCRIPTON = false;
    rt::closeChannel(trx::CH_SCRIPT);
  };
  host->pushKey(kit::KeyF8);
  host->pushKey('q');
  EXPECT_EQ(runScript("82\n"), -1);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(host->pendingEvents(), 0u);
  EXPECT_FALSE(trx::mapState().SCRIPTON);
  EXPECT_FALSE(trx::mapState().SHOWTRACK);
}

struct NoMatchCase {
  const char* name;
  float tac, phi;
};
void PrintTo(const NoMatchCase& c, std::ostream* os) { *os << c.name; }

class RWithoutMatch : public PointRequests, public ::testing::WithParamInterface<NoMatchCase> {};

// Both must be equal exactly: one unit in the last place off is no match.
TEST_P(RWithoutMatch, DoesNothingAndDrawsNothing) {
  saveCase(false);
  saveIndex({record(GetParam().tac, GetParam().phi)});
  host->pushKey('R');
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(passes(), 1);
  EXPECT_EQ(keyPanels(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RWithoutMatch,
                         ::testing::Values(NoMatchCase{"TimeOneUlpLater", std::nextafter(1.0f, 2.0f), -90.0f},
                                           NoMatchCase{"AzimuthOneUlpOff", 1.0f, std::nextafter(-90.0f, 0.0f)},
                                           NoMatchCase{"OtherRay", 1.0f, -45.0f},
                                           NoMatchCase{"OtherRow", 2.0f, -90.0f}));

TEST_F(PointRequests, RFollowsTheMouse) {
  saveCase(false);
  saveIndex({record(1.0f, -90.0f), record(6.0f, -90.0f)});
  // The map's top left corner: nearest to the last row's first ray.
  host->pushMouseMove(10, 10);
  host->pushKey('R');
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  ASSERT_EQ(trx::cursorState().CURROW, 6);
  ASSERT_EQ(trx::cursorState().CURCOL, 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ICASE, 2);
}

// ---- P and L from the script ----------------------------------------------------------------

struct ValueLines {
  const char* name;
  const char* lines;
};
void PrintTo(const ValueLines& c, std::ostream* os) { *os << c.name; }

class PFromScript : public PointRequests, public ::testing::WithParamInterface<ValueLines> {};

TEST_P(PFromScript, TakesTwoNumbersAndMarksThePoint) {
  saveCase(false);
  saveSomeIndex();
  EXPECT_EQ(runScript(std::string("80\n") + GetParam().lines + "309\n600\n"), -1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ICASE, -1);
  EXPECT_EQ(calls[0].XPT, 1000.0f);
  EXPECT_EQ(calls[0].YPT, -2000.0f);
  EXPECT_TRUE(calls[0].SCRIPTON);
  const trx::PickPts& p = trx::mapState().PICKPTS;
  ASSERT_EQ(p.NPICK, 1);
  EXPECT_EQ(p.X[0], 1000.0f);
  EXPECT_EQ(p.Y[0], -2000.0f);
  // The line after the values is a key code again.
  EXPECT_FALSE(trx::mapState().SHOWCNTR);
  EXPECT_EQ(keyPanels(), 2);
}

INSTANTIATE_TEST_SUITE_P(Lines, PFromScript,
                         ::testing::Values(ValueLines{"OneLine", "1000 -2000\n"},
                                           ValueLines{"CommaAndMore", "1000., -2.0e3  the point\n"},
                                           ValueLines{"ContinuedOnTheNextLine", "1000\n-2000\n"},
                                           ValueLines{"AfterABlankLine", "\n1000 -2000\n"}));

TEST_F(PointRequests, PointWithoutBoomLosesItsMarkAndOthersKeepTheirs) {
  saveCase(false);
  saveSomeIndex();
  int n = 0;
  // The second of three points has no boom.
  answer = [&n](int& ICASE, bool&, int&, bool&) {
    if (++n == 2) ICASE = -2;
  };
  EXPECT_EQ(runScript("80\n1 2\n112\n3 4\n80\n5 6\n600\n"), -1);
  ASSERT_EQ(calls.size(), 3u);
  const trx::PickPts& p = trx::mapState().PICKPTS;
  ASSERT_EQ(p.NPICK, 2);
  EXPECT_EQ(p.X[0], 1.0f);
  EXPECT_EQ(p.Y[0], 2.0f);
  EXPECT_EQ(p.X[1], 5.0f);
  EXPECT_EQ(p.Y[1], 6.0f);
  // Every request redraws the map, with or without a boom.
  EXPECT_EQ(keyPanels(), 4);
}

// With 500 points marked a further point is still shown, only not marked; and when it
// has no boom, no earlier mark is dropped for it.
class FullPickList : public PointRequests, public ::testing::WithParamInterface<int> {};

TEST_P(FullPickList, KeepsItsPoints) {
  saveCase(false);
  saveSomeIndex();
  trx::PickPts& p = trx::mapState().PICKPTS;
  p.NPICK = trx::MAXPICK;
  p.X[trx::MAXPICK - 1] = 7.0f;
  const int icaseBack = GetParam();
  answer = [icaseBack](int& ICASE, bool&, int&, bool&) { ICASE = icaseBack; };
  EXPECT_EQ(runScript("80\n1000 -2000\n600\n"), -1);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(p.NPICK, trx::MAXPICK);
  EXPECT_EQ(p.X[trx::MAXPICK - 1], 7.0f);
}

INSTANTIATE_TEST_SUITE_P(BoomOrNot, FullPickList, ::testing::Values(-1, -2));

TEST_F(PointRequests, LFromScriptTurnsDegreesIntoFeet) {
  saveCase(true);
  saveSomeIndex();
  EXPECT_EQ(runScript("108\n-117.2 34.8\n600\n"), -1);
  ASSERT_EQ(calls.size(), 1u);
  double xyz[3];
  trx::LL2XY(0.0, 34.8, -117.2, xyz);
  EXPECT_EQ(calls[0].ICASE, -1);
  EXPECT_EQ(calls[0].XPT, static_cast<float>(xyz[0]));
  EXPECT_EQ(calls[0].YPT, static_cast<float>(xyz[1]));
  EXPECT_GT(std::fabs(calls[0].XPT), 1000.0f);  // the point is away from the origin
  EXPECT_EQ(calls[0].ZPT, 123.0f);
  EXPECT_TRUE(calls[0].GEOOK);
  const trx::PickPts& p = trx::mapState().PICKPTS;
  ASSERT_EQ(p.NPICK, 1);
  EXPECT_EQ(p.X[0], calls[0].XPT);
  EXPECT_EQ(p.Y[0], calls[0].YPT);
}

TEST_F(PointRequests, LWithoutBoomLosesItsMark) {
  saveCase(true);
  saveSomeIndex();
  answer = [](int& ICASE, bool&, int&, bool&) { ICASE = -2; };
  EXPECT_EQ(runScript("76\n-117.2 34.8\n600\n"), -1);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(trx::mapState().PICKPTS.NPICK, 0);
}

// A request that is not acted on reads no value line: the next line is a key code
// (309 toggles the contours off) and the map is not drawn again.
struct IgnoredCase {
  const char* name;
  bool geo, index;
  const char* key;
};
void PrintTo(const IgnoredCase& c, std::ostream* os) { *os << c.name; }

class IgnoredRequest : public PointRequests, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredRequest, ReadsNoValueLine) {
  const IgnoredCase& c = GetParam();
  saveCase(c.geo);
  if (c.index) saveSomeIndex();
  EXPECT_EQ(runScript(std::string(c.key) + "\n309 0\n600\n"), -1);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(trx::mapState().SHOWCNTR);
  EXPECT_EQ(trx::mapState().PICKPTS.NPICK, 0);
  EXPECT_EQ(keyPanels(), 1);
  EXPECT_TRUE(trx::mapState().SCRIPTON);  // 600 ended the map, not the end of the script
}

INSTANTIATE_TEST_SUITE_P(Cases, IgnoredRequest,
                         ::testing::Values(IgnoredCase{"PWithEmptyIndex", true, false, "80"},
                                           IgnoredCase{"pWithEmptyIndex", false, false, "112"},
                                           IgnoredCase{"LWithEmptyIndex", true, false, "76"},
                                           IgnoredCase{"LWithoutGeographicData", false, true, "76"},
                                           IgnoredCase{"lWithoutGeographicData", false, true, "108"},
                                           IgnoredCase{"RWithEmptyIndex", true, false, "82"}));

// An empty index file holds no record either.
TEST_F(PointRequests, AnEmptyIndexFileCountsAsNoRecords) {
  saveCase(false);
  saveIndex({});
  EXPECT_EQ(runScript("80\n309\n600\n"), -1);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(trx::mapState().SHOWCNTR);
}

struct BadValues {
  const char* name;
  bool geo;
  const char* script;
  int status;
};
void PrintTo(const BadValues& c, std::ostream* os) { *os << c.name; }

class BadValueLine : public PointRequests, public ::testing::WithParamInterface<BadValues> {};

TEST_P(BadValueLine, EndsTheRunWithTheErrorBoxNamingTheScript) {
  const BadValues& c = GetParam();
  saveCase(c.geo);
  saveSomeIndex();
  EXPECT_EQ(runScript(c.script), c.status);
  EXPECT_TRUE(calls.empty());
  const std::string box = "WMessageBox 0 1 1 \"Input/output error " + std::to_string(c.status) + ": ";
  const auto& log = host->log();
  const auto it = std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(box, 0) == 0; });
  ASSERT_NE(it, log.end());
  EXPECT_NE(it->find("Channel 20, file \\\"run.scr\\\""), std::string::npos) << *it;
  EXPECT_EQ(trx::mapState().PICKPTS.NPICK, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadValueLine,
    ::testing::Values(BadValues{"PSecondNotANumber", false, "80\n1000 abc\n600\n", 35},
                      BadValues{"PWordsOnly", false, "80\nx y\n600\n", 35},
                      BadValues{"POneNumberThenEnd", false, "80\n1000\n", 34},
                      BadValues{"PNothingAfter", false, "80\n", 34},
                      BadValues{"POnlyBlankLinesAfter", false, "80\n\n  \n", 34},
                      BadValues{"LNotANumber", true, "76\n-117.2 north\n600\n", 35},
                      BadValues{"LNothingAfter", true, "76\n", 34}));

// ---- the record number that the cursor panel shares with R, P and L ----------------------------

// The cursor panel's last "xac =" line: the aircraft x of the record it shows.
struct SharedRecord {
  const char* name;
  char key;
  bool geo;
  int displayLeaves;  // 0: the display leaves the number as it came
  int panelShows;     // the record the panel shows afterwards (0: not looked at)
};
void PrintTo(const SharedRecord& c, std::ostream* os) { *os << c.name; }

class RecordSharedWithThePanel : public PointRequests, public ::testing::WithParamInterface<SharedRecord> {
 protected:
  // Up to the first `upTo` lines of the log (all when 0).
  std::string lastXacLine(std::size_t upTo = 0) const {
    const std::string prefix = "WindowTextAt 7700 " +
                               std::to_string((trx::mapState().GEOROWS + trx::ROWXAC) * trx::mapState().ROWSTEP) +
                               " \"xac =";
    const auto& log = host->log();
    const auto end = upTo == 0 ? log.end() : log.begin() + static_cast<std::ptrdiff_t>(upTo);
    const auto it = std::find_if(std::make_reverse_iterator(end), log.rend(),
                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    return it == log.rend() ? std::string() : *it;
  }
};

// The display is handed the panel's own variable, and the panel starts from what the
// display left in it. Record 2 is the first emitted at or after row 1 (1 s), which the
// first panel shows; the mouse then moves to row 6 (6 s), after every record, so the
// panel keeps what it had until the request.
TEST_P(RecordSharedWithThePanel, IsTheVariableTheDisplayGets) {
  const SharedRecord& c = GetParam();
  saveCase(c.geo);
  casewriter::IndRecord early = record(0.5f, -90.0f), later = record(2.0f, -90.0f), last = record(6.0f, -90.0f);
  early.acx = 111.0f;
  later.acx = 222.0f;
  last.acx = 333.0f;
  // Key R needs a record of row 6's time and ray 1's azimuth: only then does it show it.
  if (c.key == 'R')
    saveIndex({early, later, last});
  else
    saveIndex({early, later});
  const int leaves = c.displayLeaves;
  answer = [leaves](int& ICASE, bool&, int&, bool&) {
    if (leaves != 0) ICASE = leaves;
  };
  host->pushMouseMove(10, 10);
  host->pushKey(c.key);
  if (c.key == 'P') host->pushEvent(kit::PushButton, resources::kPointDialog, kit::IdOk);
  if (c.key == 'L') host->pushEvent(kit::PushButton, resources::kCoordinateDialog, kit::IdOk);
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ICASEAT, &trx::cursorState().ICASE);
  EXPECT_EQ(calls[0].ICASE, c.key == 'R' ? 3 : -1);
  // Before the request the panel showed record 2, or for R record 3, the one of row 6.
  const std::string before = lastXacLine(calls[0].logAt);
  EXPECT_NE(before.find(c.key == 'R' ? "333.0" : "222.0"), std::string::npos) << before;
  if (c.panelShows != 0) {
    EXPECT_EQ(trx::cursorState().ICASE, c.panelShows);
    const std::string acx = c.panelShows == 1 ? "111.0" : c.panelShows == 2 ? "222.0" : "333.0";
    EXPECT_NE(lastXacLine().find(acx), std::string::npos) << lastXacLine();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RecordSharedWithThePanel,
    ::testing::Values(SharedRecord{"RShowsItsRecord", 'R', false, 0, 3},
                      // After a point without a boom (-2), or a computed boom (-1), the
                      // panel's number is below 1 and becomes the first record.
                      SharedRecord{"PWithoutBoom", 'P', false, -2, 1},
                      SharedRecord{"PWithBoom", 'P', false, 0, 1},
                      SharedRecord{"LWithoutBoom", 'L', true, -2, 1},
                      SharedRecord{"LWithBoom", 'L', true, 0, 1}));

// ---- P and L from their dialogs ----------------------------------------------------------------

TEST_F(PointRequests, PDialogOffersTheCursorAndTakesTheFields) {
  saveCase(false);
  saveSomeIndex();
  host->pushKey('P');
  host->pushDialogField(resources::kPointX, "2500");
  host->pushDialogField(resources::kPointY, "north");  // not a number: y stays the cursor's
  host->pushMouseMove(20, 20);          // events other than the dialog's end are ignored
  host->pushKey('q');
  host->pushEvent(kit::PushButton, resources::kPointDialog, kit::IdCancel);  // ESC: the fields are used all the same
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  EXPECT_EQ(host->pendingEvents(), 0u);
  EXPECT_LT(at("WDialogShow 104 -1 -1 0"), at("WDialogPut 501 \"0.\""));
  EXPECT_LT(at("WDialogPut 502 \"0.\""), at("WDialogHide 104"));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ICASE, -1);
  EXPECT_EQ(calls[0].XPT, 2500.0f);
  EXPECT_EQ(calls[0].YPT, 0.0f);
  EXPECT_LT(at("WDialogHide 104"), static_cast<std::ptrdiff_t>(calls[0].logAt));
  EXPECT_EQ(trx::mapState().PICKPTS.NPICK, 0);  // only scripted points are marked
  EXPECT_EQ(keyPanels(), 2);
}

TEST_F(PointRequests, PDialogEndsOnEnterToo) {
  saveCase(false);
  saveSomeIndex();
  host->pushKey('p');
  host->pushDialogField(resources::kPointX, "-300");
  host->pushDialogField(resources::kPointY, "4000");
  host->pushKey(kit::KeyReturn);
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].XPT, -300.0f);
  EXPECT_EQ(calls[0].YPT, 4000.0f);
}

TEST_F(PointRequests, PDialogAtAPointWithoutBoomMarksNothing) {
  saveCase(false);
  saveSomeIndex();
  answer = [](int& ICASE, bool&, int&, bool&) { ICASE = -2; };
  trx::mapState().PICKPTS.NPICK = 3;
  host->pushKey('P');
  host->pushEvent(kit::PushButton, resources::kPointDialog, kit::IdOk);
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(trx::mapState().PICKPTS.NPICK, 3);
  EXPECT_EQ(keyPanels(), 2);
}

TEST_F(PointRequests, LDialogOffersTheCursorsDegreesAndTakesTheFields) {
  saveCase(true);
  saveSomeIndex();
  host->pushKey('L');
  host->pushDialogField(resources::kLongitude, "-117.3");
  host->pushDialogField(resources::kLatitude, "34.7");
  host->pushEvent(kit::PushButton, resources::kCoordinateDialog, kit::IdOk);
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  // The cursor at (0, 0) feet is the origin.
  EXPECT_LT(at("WDialogShow 106 -1 -1 0"), at("WDialogPut 1009 \"-117.250000\""));
  EXPECT_LT(at("WDialogPut 1012 \"34.750000\""), at("WDialogHide 106"));
  ASSERT_EQ(calls.size(), 1u);
  double xyz[3];
  trx::LL2XY(0.0, 34.7, -117.3, xyz);
  EXPECT_EQ(calls[0].XPT, static_cast<float>(xyz[0]));
  EXPECT_EQ(calls[0].YPT, static_cast<float>(xyz[1]));
  EXPECT_EQ(trx::mapState().PICKPTS.NPICK, 0);
}

// A point dialog that nobody answers ends as its ESC does once the events run out: the
// fields are taken as typed, the display runs once and the run ends. The parameter is
// the key: P (x and y in feet) or L (longitude and latitude).
class UnansweredPointDialog : public PointRequests, public ::testing::WithParamInterface<int> {};

TEST_P(UnansweredPointDialog, EndsAtTheCloseRequestWithTheFieldsTyped) {
  const bool degrees = GetParam() == 'l';
  saveCase(degrees);
  saveSomeIndex();
  host->pushKey(GetParam());
  host->pushDialogField(degrees ? resources::kLongitude : resources::kPointX, "-117.3");
  host->pushDialogField(degrees ? resources::kLatitude : resources::kPointY, "34.7");
  EXPECT_EQ(run({"case"}), -1);
  const int dialog = degrees ? resources::kCoordinateDialog : resources::kPointDialog;
  EXPECT_LT(at("CloseRequest (no more events)"), at("WDialogHide " + std::to_string(dialog)));
  ASSERT_EQ(calls.size(), 1u);
  double xyz[3] = {-117.3, 34.7, 0.0};
  if (degrees) trx::LL2XY(0.0, 34.7, -117.3, xyz);
  EXPECT_EQ(calls[0].XPT, static_cast<float>(xyz[0]));
  EXPECT_EQ(calls[0].YPT, static_cast<float>(xyz[1]));
}

INSTANTIATE_TEST_SUITE_P(Keys, UnansweredPointDialog, ::testing::Values('p', 'l'));

// ---- the help window ------------------------------------------------------------------------------

TEST_F(PointRequests, F1OpensTheHelpWindowWithTheMapsHelpThenOnlyRaisesIt) {
  saveCase(false);
  host->pushKey(kit::KeyF1);
  host->pushKey(kit::KeyF1);
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  const trx::MapState& S = trx::mapState();
  EXPECT_TRUE(S.HELPON);
  EXPECT_EQ(S.HELPWIN, 1);
  EXPECT_EQ(count("WindowOpenChild 1 167 \"Tarvix4 Help\""), 1);
  EXPECT_EQ(count(editLine(1, S.MAPHELP)), 1);
  EXPECT_LT(at("WindowOpenChild 1 167 \"Tarvix4 Help\""), at(editLine(1, S.MAPHELP)));
  EXPECT_GT(at("WindowMakeCurrent 1"), at(editLine(1, S.MAPHELP)));
  EXPECT_NE(at("WindowMakeCurrent 1"), static_cast<std::ptrdiff_t>(host->log().size()));
  EXPECT_EQ(S.MAPHELP.substr(S.MAPHELP.size() - 12), "dralhelp.rtf");
  EXPECT_EQ(passes(), 0 + 1);  // the map is not drawn again
}

TEST_F(PointRequests, HelpWindowsCloseBoxClosesOnlyItAndF1OpensItAgain) {
  saveCase(false);
  host->pushKey(kit::KeyF1);
  host->pushCloseRequest(1);
  host->pushKey(kit::KeyF8);  // the map still takes keys
  host->pushKey(kit::KeyF1);
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  EXPECT_EQ(host->pendingEvents(), 0u);
  EXPECT_EQ(count("WindowCloseChild 1"), 1);
  EXPECT_EQ(count("WindowOpenChild 1 167 \"Tarvix4 Help\""), 2);
  EXPECT_TRUE(trx::mapState().HELPON);
  EXPECT_EQ(passes(), 2);  // F8's
}

TEST_F(PointRequests, ClosedHelpWindowIsNoLongerOpen) {
  saveCase(false);
  host->pushKey(kit::KeyF1);
  host->pushCloseRequest(1);
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  EXPECT_FALSE(trx::mapState().HELPON);
  EXPECT_FALSE(host->childOpen(1));
}

// The help window shows the point display's help while the display runs, and the
// map's again after it when the window is open then.
struct HelpSwitch {
  const char* name;
  bool openBefore;
  int displayDoes;  // 0 nothing, 1 closes the window, 2 opens it
  bool ptHelpBefore, mapHelpAfter;
};
void PrintTo(const HelpSwitch& c, std::ostream* os) { *os << c.name; }

class HelpAroundDisplay : public PointRequests, public ::testing::WithParamInterface<HelpSwitch> {};

TEST_P(HelpAroundDisplay, SwitchesTheWindowsFile) {
  const HelpSwitch& c = GetParam();
  saveCase(false);
  saveIndex({record(1.0f, -90.0f)});
  answer = [&c](int&, bool& HELPON, int& HELPWIN, bool&) {
    if (c.displayDoes == 1) {
      kit::WindowCloseChild(HELPWIN);
      HELPON = false;
    } else if (c.displayDoes == 2) {
      kit::WindowOpenChild(HELPWIN, kit::HelpWindowFlags, "Tarvix4 Help");
      HELPON = true;
    }
  };
  if (c.openBefore) host->pushKey(kit::KeyF1);
  host->pushKey('R');
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  ASSERT_EQ(calls.size(), 1u);
  const trx::MapState& S = trx::mapState();
  const auto& log = host->log();
  const auto entered = static_cast<std::ptrdiff_t>(calls[0].logAt);
  const std::ptrdiff_t pt = at(editLine(1, S.PTHELP));
  EXPECT_EQ(pt < entered, c.ptHelpBefore);
  if (c.ptHelpBefore) {
    // Made current for the file, then the map is current again.
    EXPECT_EQ(log[static_cast<std::size_t>(pt - 1)], "WindowMakeCurrent 1");
  }
  EXPECT_EQ(calls[0].HELPON, c.openBefore);
  const auto mapAfter = std::find(log.begin() + entered, log.end(), editLine(1, S.MAPHELP));
  EXPECT_EQ(mapAfter != log.end(), c.mapHelpAfter);
  if (c.mapHelpAfter) {
    // ... and before the map is drawn again.
    const auto pass = std::find(log.begin() + entered, log.end(), "Clear 0 0 7500 10000 #ffffff");
    EXPECT_LT(mapAfter, pass);
  }
  EXPECT_EQ(S.HELPON, c.openBefore ? c.displayDoes != 1 : c.displayDoes == 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpAroundDisplay,
                         ::testing::Values(HelpSwitch{"Open", true, 0, true, true},
                                           HelpSwitch{"NotOpen", false, 0, false, false},
                                           HelpSwitch{"ClosedByTheDisplay", true, 1, true, false},
                                           HelpSwitch{"OpenedByTheDisplay", false, 2, false, true}));

TEST_F(PointRequests, HelpSwitchesAroundPAndLToo) {
  saveCase(true);
  saveSomeIndex();
  std::ofstream("run.scr") << "301\n80\n1 2\n76\n-117.2 34.8\n600\n";
  EXPECT_EQ(run({"case", "-run.scr"}), -1);
  ASSERT_EQ(calls.size(), 2u);
  const trx::MapState& S = trx::mapState();
  EXPECT_EQ(count(editLine(1, S.PTHELP)), 2);
  EXPECT_EQ(count(editLine(1, S.MAPHELP)), 3);  // F1's and one after each display
}

}  // namespace

// ---- with the point display itself ---------------------------------------------------------------

class WithPointDisplay : public PointRequests {
 protected:
  void SetUp() override {
    PointRequests::SetUp();
    trx::setPointDisplay({});
  }
  // A record for every ray of the case, so that any point on it has its corner booms.
  void saveFullIndex() {
    std::vector<casewriter::IndRecord> recs;
    for (int r = 1; r <= 6; ++r)
      for (int c = 1; c <= 5; ++c) {
        casewriter::IndRecord rec = record(static_cast<float>(r), -90.0f + 45.0f * static_cast<float>(c - 1));
        rec.gx = 1000.0f * static_cast<float>(c - 1);
        rec.gy = 1000.0f * static_cast<float>(r - 1);
        rec.gt = 10.0f + static_cast<float>(r) + 0.01f * static_cast<float>(c);
        rec.psf = 1.0f;
        recs.push_back(rec);
      }
    saveIndex(recs);
  }
  // The map pass's cross at a picked point.
  bool markDrawn() const {
    return std::any_of(host->log().begin(), host->log().end(), [](const std::string& l) {
      return l.rfind("Text ", 0) == 0 && l.size() > 4 && l.compare(l.size() - 4, 4, " \"x\"") == 0;
    });
  }
  bool displayShown() const { return count("WindowTextAt 7000 2700 \"ESC: Back to Map\"") > 0; }
};

TEST_F(WithPointDisplay, RShowsTheStoredBoomUntilEscThenTheMapComesBack) {
  saveCase(false);
  saveFullIndex();
  host->pushKey('R');
  host->pushKey(kit::KeyEscape);
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  EXPECT_EQ(host->pendingEvents(), 0u);
  EXPECT_TRUE(displayShown());
  EXPECT_EQ(passes(), 2);
  EXPECT_EQ(keyPanels(), 2);
}

TEST_F(WithPointDisplay, ScriptedPointWithABoomIsMarkedAndWritesItsBoomFile) {
  saveCase(false);
  saveFullIndex();
  EXPECT_EQ(runScript("80\n1500 2500\n27\n600\n"), -1);
  EXPECT_TRUE(displayShown());
  const trx::PickPts& p = trx::mapState().PICKPTS;
  ASSERT_EQ(p.NPICK, 1);
  EXPECT_EQ(p.X[0], 1500.0f);
  EXPECT_EQ(p.Y[0], 2500.0f);
  bool bms = false;
  for (const auto& e : std::filesystem::directory_iterator("."))
    bms = bms || e.path().extension() == ".bms";
  EXPECT_TRUE(bms);
  EXPECT_TRUE(markDrawn());
}

// A point off the footprint has no boom: the display takes the next three script
// lines and drops them, and the map reads on after them with the mark gone.
TEST_F(WithPointDisplay, ScriptedPointWithoutBoomLosesItsMarkAndThreeLines) {
  saveCase(false);
  saveFullIndex();
  EXPECT_EQ(runScript("80\n0 9000000\n309\n309\n309\n311\n600\n"), -1);
  EXPECT_FALSE(displayShown());
  const trx::MapState& S = trx::mapState();
  EXPECT_EQ(S.PICKPTS.NPICK, 0);
  EXPECT_TRUE(S.SHOWCNTR);    // the three 309 went to the display and were dropped
  EXPECT_FALSE(S.SHOWPEMPS);  // 311 came to the map
  EXPECT_FALSE(markDrawn());
  EXPECT_EQ(keyPanels(), 2);
}

TEST_F(WithPointDisplay, HelpWindowShowsTheDisplaysHelpWhileItRuns) {
  saveCase(false);
  saveFullIndex();
  host->pushKey(kit::KeyF1);
  host->pushKey('R');
  host->pushKey(kit::KeyEscape);
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  const trx::MapState& S = trx::mapState();
  const std::ptrdiff_t pt = at(editLine(1, S.PTHELP));
  const std::ptrdiff_t shown = at("WindowTextAt 7000 2700 \"ESC: Back to Map\"");
  const auto& log = host->log();
  ASSERT_LT(pt, shown);
  const auto back = std::find(log.begin() + shown, log.end(), editLine(1, S.MAPHELP));
  EXPECT_NE(back, log.end());
  EXPECT_TRUE(S.HELPON);
}

// The point display's tables name the case by the first command argument as the user
// typed it, which the map hands over: not the case name the map made of it.
TEST_F(WithPointDisplay, ThePointTableCarriesTheFirstArgumentAsTyped) {
  saveCase(false);
  saveFullIndex();
  for (const std::string arg : {"case", "./CASE.qwk"}) {
    SCOPED_TRACE(arg);
    fresh();
    std::ofstream("run.scr") << "82\n307\nt.txt\n27\n600\n";
    EXPECT_EQ(run({arg, "-run.scr"}), -1);
    const std::string table = testutil::slurp("t.txt");
    const std::string label = "    Case = " + arg;
    const std::size_t at = table.find(label);
    ASSERT_NE(at, std::string::npos) << table.substr(0, 400);
    EXPECT_TRUE(table.compare(at + label.size(), 1, "\r") == 0 || table.compare(at + label.size(), 1, "\n") == 0);
  }
}
