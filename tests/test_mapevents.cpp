// The map's event loop on the recording host: each row of the dispatch table and what
// follows it (the wait, the map pass, or the key panel and the map pass).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "casewriter.h"
#include "mapview/boomview.h"
#include "mapview/mapstate.h"
#include "platform/kit/kit.h"
#include "programtest.h"
#include "results/foottables.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

namespace {

class MapEvents : public testutil::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    casewriter::saveCase("CASE.qwk", casewriter::simpleCase(6, 5));
  }
  // Every map pass clears the map area, the left three quarters of the window; so
  // does the end of the run, once.
  long passes() const { return count("Clear 0 0 7500 10000 #ffffff") - 1; }
  long keyPanels() const { return count("WindowTextAt 7700 330 \"PgUp: zoom out x2\""); }
};

struct EventCase {
  const char* name;
  std::function<void(kit::RecordingHost&)> feed;
  long passes, keyPanels;  // after the first window set-up's one of each
};

void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class DispatchRows : public MapEvents, public ::testing::WithParamInterface<EventCase> {};

TEST_P(DispatchRows, WhatFollowsTheEvent) {
  const EventCase& c = GetParam();
  c.feed(*host);
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  EXPECT_EQ(host->pendingEvents(), 0u);
  EXPECT_EQ(passes(), 1 + c.passes);
  EXPECT_EQ(keyPanels(), 1 + c.keyPanels);
}

auto key(int code) {
  return [code](kit::RecordingHost& h) { h.pushKey(code); };
}

INSTANTIATE_TEST_SUITE_P(
    Table, DispatchRows,
    ::testing::Values(
        EventCase{"F8", key(kit::KeyF8), 1, 0}, EventCase{"F9", key(kit::KeyF9), 1, 0},
        EventCase{"F11", key(kit::KeyF11), 1, 0}, EventCase{"CtrlF11", key(kit::KeyCtrlF11), 1, 0},
        EventCase{"F12", key(kit::KeyF12), 1, 1},
        EventCase{"Expose", [](kit::RecordingHost& h) { h.pushEvent(kit::Expose); }, 1, 1},
        EventCase{"Resize", [](kit::RecordingHost& h) { h.pushResize(10000, 10000); }, 1, 1},
        EventCase{"MouseMove", [](kit::RecordingHost& h) { h.pushMouseMove(100, 100); }, 0, 0},
        EventCase{"MiddleButton", [](kit::RecordingHost& h) { h.pushMouseDown(kit::MouseMiddle, 100, 100); }, 0, 0},
        EventCase{"OtherWindowClosed",
                  [](kit::RecordingHost& h) { h.pushEvent(kit::CloseRequest, 5, -1); }, 0, 0},
        // Without signature records R, P and L do nothing.
        EventCase{"R", key('R'), 0, 0}, EventCase{"p", key('p'), 0, 0},
        EventCase{"L", key('L'), 0, 0}, EventCase{"UnknownKey", key('z'), 0, 0},
        EventCase{"Ctrl+F1", key(kit::KeyF1 + kit::KeyCtrlAdd), 0, 0}));

TEST_F(MapEvents, ExposeClearsTheWholeWindowBeforeKeyPanelAndMap) {
  host->pushEvent(kit::Expose);
  host->pushKey('q');
  run({"case"});
  const auto& log = host->log();
  auto whole = std::find(log.begin(), log.end(), "Clear 0 0 10000 10000 #ffffff");
  ASSERT_NE(whole, log.end());
  auto panel = std::find(whole, log.end(), "WindowTextAt 7700 330 \"PgUp: zoom out x2\"");
  auto map = std::find(whole, log.end(), "Clear 0 0 7500 10000 #ffffff");
  EXPECT_LT(panel, map);
  EXPECT_NE(map, log.end());
}

TEST_F(MapEvents, CloseRequestOfTheMainWindowLeavesLikeQ) {
  host->pushEvent(kit::CloseRequest, 0, -1);
  host->pushKey(kit::KeyF8);
  EXPECT_EQ(run({"case"}), -1);
  EXPECT_EQ(host->pendingEvents(), 1u);
  EXPECT_EQ(passes(), 1);
}

TEST_F(MapEvents, CloseRequestOfTheOpenHelpWindowDoesNotLeave) {
  trx::mapState().HELPON = true;
  trx::mapState().HELPWIN = 4;
  host->pushEvent(kit::CloseRequest, 4, -1);
  host->pushKey('Q');
  EXPECT_EQ(run({"case"}), -1);
  EXPECT_EQ(host->pendingEvents(), 0u);
}

TEST_F(MapEvents, ScriptTogglesEachLayerAndEndsOn600) {
  std::ofstream("t.scr") << "309\n308\n311\n351\n600\n";
  EXPECT_EQ(run({"case", "-t.scr"}), -1);
  const auto& S = trx::mapState();
  EXPECT_FALSE(S.SHOWCNTR || S.SHOWTRACK || S.SHOWPEMPS);
  EXPECT_TRUE(S.SHOWFILL);
  EXPECT_EQ(passes(), 5);
  EXPECT_EQ(keyPanels(), 1);
  EXPECT_TRUE(S.SCRIPTON);
}

TEST_F(MapEvents, MouseMovesAreEnabledAgainBeforeEveryWait) {
  // Something (the point display) switches them off between two events.
  host->pushKey('z');
  host->pushKey('q');
  kit::WEventEnable(kit::MouseMove, 0);
  run({"case"});
  EXPECT_TRUE(kit::WEventIsEnabled(kit::MouseMove));
}

}  // namespace
