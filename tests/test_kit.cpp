// The kit over the recording host: events and their records, window text, boxes,
// file dialogs, error numbers, area and units.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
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

// The 10000 by 10000 client area makes window-text units and client pixels equal until a test
// installs another size or resizes.
class KitTest : public testutil::RecordingKitTest {
 protected:
  void SetUp() override { install(SizePx{10000, 10000}); }

  // Started, the main window open, the log empty.
  void openWindow() {
    WStartUp(" ");
    WindowOpen(MainWindowFlags, 1333, 1000, "Tarvix4 Results by Vosk Laboratories CASE1.qwk");
    // Start-up and opening the window are logged. Clearing the log lets each test compare only the
    // entries its own calls produce.
    rec->clearLog();
  }

  testutil::KitEvent wait() { return testutil::waitEvent(); }
};

// ---- events -----------------------------------------------------------------------

TEST_F(KitTest, KeyEventsCarryTheirCodeInValueOne) {
  openWindow();
  const int codes[] = {81,          113,           KeyEscape, KeyReturn,   KeyCursorUp, KeyCursorDown,
                       KeyCursorRight, KeyCursorLeft, KeyPageUp, KeyPageDown, KeyHome,     KeyEnd,
                       KeyF1,          KeyF12,        KeyCtrlF11, 600};
  // All keys are queued before any is taken, so the loop below also checks that events come out in
  // the order they were pushed.
  for (int code : codes) rec->pushKey(code);
  for (int code : codes) {
    const testutil::KitEvent g = wait();
    EXPECT_EQ(g.type, KeyPressed) << code;
    EXPECT_EQ(g.r.win(), 0) << code;
    EXPECT_EQ(g.r.value1(), code);
    EXPECT_EQ(g.r.value2(), 0) << code;
  }
}

TEST_F(KitTest, MousePressGivesButtonModifiersAndPositionInUserUnits) {
  openWindow();
  // The area is the left three quarters of the client area, 7500 pixels wide. Pixel y runs down
  // while user y runs up. For the centre case, 3750/7500 = 0.5 gives -50000 + 0.5·75000 = -12500,
  // and 5000/10000 = 0.5 gives 80000 - 0.5·100000 = 30000. For pixel x 9000 the fraction is 1.2,
  // giving 40000, beyond xmax.
  IGrArea(0.0f, 0.0f, 0.75f, 1.0f);
  IGrUnits(-50000.0f, -20000.0f, 25000.0f, 80000.0f);
  struct Case {
    int button, mods;
    float px, py;    // client pixels, y down
    float gx, gy;    // expected user units
  } cases[] = {
      {MouseLeft, ModLeft, 0, 0, -50000, 80000},                       // top left of the client area
      {MouseRight, ModCtrl | ModRight, 7500, 10000, 25000, -20000},    // bottom right corner of the area
      {MouseMiddle, ModShift | ModMiddle, 3750, 5000, -12500, 30000},  // centre of the area
      {MouseLeft, ModLeft, 9000, 2500, 40000, 55000},                  // right of the area: beyond xmax
  };
  for (const Case& c : cases) rec->pushMouseDown(c.button, c.px, c.py, c.mods);
  for (const Case& c : cases) {
    const testutil::KitEvent g = wait();
    EXPECT_EQ(g.type, MouseButDown);
    EXPECT_EQ(g.r.win(), 0);
    EXPECT_EQ(g.r.value1(), c.button);
    EXPECT_EQ(g.r.value2(), c.mods);
    EXPECT_FLOAT_EQ(g.r.gx(), c.gx) << c.px;
    EXPECT_FLOAT_EQ(g.r.gy(), c.gy) << c.py;
    // Words 4 and 5 keep the raw client pixel position as whole numbers.
    EXPECT_EQ(g.r.word(4), int(c.px));
    EXPECT_EQ(g.r.word(5), int(c.py));
  }
}

TEST_F(KitTest, PositionFollowsTheUnitsCurrentWhenTheEventIsTaken) {
  openWindow();
  // Both clicks are queued before the units change. Conversion therefore happens when an event is
  // taken: 5000/10000 of 0..100 gives 50. The second click sits on the left edge of the new
  // top-right area, whose pixel rows run 0..5000, and on its bottom edge, so both values are the
  // minimum, 0.
  rec->pushMouseDown(MouseLeft, 5000, 5000);
  rec->pushMouseDown(MouseLeft, 5000, 5000);
  IGrUnits(0, 0, 100, 100);
  EXPECT_FLOAT_EQ(wait().r.gx(), 50.0f);
  IGrArea(0.5f, 0.5f, 1.0f, 1.0f);
  IGrUnits(0, 0, 10, 10);
  const testutil::KitEvent g = wait();
  EXPECT_FLOAT_EQ(g.r.gx(), 0.0f);
  EXPECT_FLOAT_EQ(g.r.gy(), 0.0f);
}

TEST_F(KitTest, MouseMovesOnlyWhileEnabled) {
  openWindow();
  EXPECT_FALSE(WEventIsEnabled(MouseMove));
  rec->pushMouseMove(100, 100);
  rec->pushKey('a');
  testutil::KitEvent g = wait();
  EXPECT_EQ(g.type, KeyPressed);  // the move was dropped

  // Default units are 0..1 over the whole client area. Pixel 200 gives 200/10000 = 0.02, and pixel
  // y 300 gives 1 - 300/10000 = 0.97. Moves carry -1 in value one.
  WEventEnable(MouseMove, 1);
  EXPECT_TRUE(WEventIsEnabled(MouseMove));
  rec->pushMouseMove(200, 300, ModCtrl);
  g = wait();
  EXPECT_EQ(g.type, MouseMove);
  EXPECT_EQ(g.r.value1(), -1);
  EXPECT_EQ(g.r.value2(), ModCtrl);
  EXPECT_FLOAT_EQ(g.r.gx(), 0.02f);
  EXPECT_FLOAT_EQ(g.r.gy(), 0.97f);

  WEventEnable(MouseMove, 0);
  // The disabled move is dropped, which leaves the queue empty. The empty queue then gives a close
  // request.
  rec->pushMouseMove(400, 400);
  EXPECT_EQ(wait().type, CloseRequest);
}

TEST_F(KitTest, KeysCarryTheLastMousePositionAndZeroBeforeAnyMouseEvent) {
  openWindow();
  IGrUnits(0, 0, 1000, 1000);
  rec->pushKey('x');
  testutil::KitEvent g = wait();
  EXPECT_EQ(g.r.gx(), 0.0f);
  EXPECT_EQ(g.r.gy(), 0.0f);
  // The undelivered move still sets the position that the next key carries. 2500/10000·1000 = 250
  // across, and (1 - 7500/10000)·1000 = 250 up.
  rec->pushMouseMove(2500, 7500);  // not enabled: not delivered, but the mouse was there
  rec->pushKey('y');
  g = wait();
  EXPECT_EQ(g.type, KeyPressed);
  EXPECT_FLOAT_EQ(g.r.gx(), 250.0f);
  EXPECT_FLOAT_EQ(g.r.gy(), 250.0f);
}

TEST_F(KitTest, EmptyQueueGivesCloseRequestOfMainWindow) {
  openWindow();
  const testutil::KitEvent g = wait();
  EXPECT_EQ(g.type, CloseRequest);
  EXPECT_EQ(g.r.win(), 0);
  EXPECT_EQ(g.r.value1(), -1);
  // With the queue empty, a close request of window 0 is made up and logged, even when close
  // requests are disabled.
  EXPECT_EQ(rec->log().back(), "CloseRequest (no more events)");
  // Even with close requests switched off a test never hangs.
  WEventEnable(CloseRequest, 0);
  EXPECT_EQ(wait().type, CloseRequest);
}

TEST_F(KitTest, ResizeGivesNewSizeAndWindowTextFollowsIt) {
  openWindow();
  rec->pushResize(5000, 2000);
  const testutil::KitEvent g = wait();
  EXPECT_EQ(g.type, Resize);
  EXPECT_EQ(g.r.word(6), 5000);
  EXPECT_EQ(g.r.word(7), 2000);
  // Window-text units are tenths of a thousand of the client size. After the resize to 5000 by
  // 2000, 7700·5000/10000 = 3850 and 330·2000/10000 = 66.
  WindowTextAt(7700, 330, "PgUp: zoom out x2");
  EXPECT_EQ(rec->log().back(), "WindowTextAt 3850 66 \"PgUp: zoom out x2\"");
}

TEST_F(KitTest, OtherEventTypesAndLiteralRecordsAreDelivered) {
  openWindow();
  rec->pushEvent(Expose);
  rec->pushEvent(PushButton, 0, 2, 0);
  // A literal record is delivered as given: its gx and gy are not recomputed from the current
  // units.
  EventRecord lit;
  lit.word(1) = 0;
  lit.word(2) = 1;
  lit.word(3) = ModCtrl;
  lit.setGxy(1234.5f, -6789.25f);
  rec->pushEvent(MouseButDown, lit);
  EXPECT_EQ(wait().type, Expose);
  testutil::KitEvent g = wait();
  EXPECT_EQ(g.type, PushButton);
  EXPECT_EQ(g.r.value1(), 2);
  g = wait();
  EXPECT_EQ(g.type, MouseButDown);
  EXPECT_EQ(g.r.value2(), ModCtrl);
  EXPECT_EQ(g.r.gx(), 1234.5f);
  EXPECT_EQ(g.r.gy(), -6789.25f);
}

TEST_F(KitTest, DisabledTypesAreDropped) {
  openWindow();
  WEventEnable(KeyPressed, 0);
  rec->pushKey('q');
  // The disabled key is dropped, so the first event taken is the expose that was queued after it.
  rec->pushEvent(Expose);
  EXPECT_EQ(wait().type, Expose);
  EXPECT_FALSE(WEventIsEnabled(KeyPressed));
}

TEST_F(KitTest, WaitWithoutWindowOrBeforeStartUpIsACloseRequest) {
  testutil::KitEvent g = wait();
  EXPECT_EQ(g.type, CloseRequest);
  EXPECT_EQ(g.r.value1(), -1);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNotStarted);
  WStartUp(" ");
  // After start-up but with no window open, queued events are not delivered. The wait yields a
  // close request and sets `ErrNoWindow`.
  rec->pushKey('a');  // no window: nothing could have sent it
  g = wait();
  EXPECT_EQ(g.type, CloseRequest);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNoWindow);
}

// ---- window and window text --------------------------------------------------------

TEST_F(KitTest, WindowOpensOnceWithItsTitle) {
  WStartUp(" ");
  EXPECT_TRUE(started());
  WindowOpen(MainWindowFlags, 1333, 1000, "First");
  // Only the first open takes effect: the second is not logged, and the title stays "First".
  WindowOpen(MainWindowFlags, 500, 400, "Second");
  const std::vector<std::string> want = {"StartUp", "WindowOpen 1333 1000 \"First\""};
  EXPECT_EQ(rec->log(), want);
  EXPECT_EQ(rec->title(), "First");
  WShutDown();
  EXPECT_FALSE(started());
  EXPECT_EQ(rec->log().back(), "ShutDown");
}

TEST_F(KitTest, WindowTextIsLoggedExactlyWithTrailingBlanks) {
  openWindow();
  // The style is logged just before the first text it applies to, and again after the colours
  // change. Height 170 is the smaller of 0.017·10000 and 0.025·10000. Quotes and backslashes in
  // the text are escaped in the log.
  WindowTextColours(TextBlack, TextWhite);
  WindowTextAt(2, 1000, "Interacter error code    5");
  WindowTextAt(7700, 9665, "F1 for help        ");
  WindowTextColours(TextWhite, 4);
  WindowTextAt(7700, 330, "x\"y\\z");
  const std::vector<std::string> want = {
      "WindowTextStyle #000000 #ffffff 170",
      "WindowTextAt 2 1000 \"Interacter error code    5\"",
      "WindowTextAt 7700 9665 \"F1 for help        \"",
      "WindowTextStyle #ffffff #800000 170",
      "WindowTextAt 7700 330 \"x\\\"y\\\\z\"",
  };
  EXPECT_EQ(rec->log(), want);
}

TEST_F(KitTest, WindowTextUnitsScaleToTheClientArea) {
  install(SizePx{1200, 900});
  openWindow();
  // Positions scale by the client size. 7700·1200/10000 = 924, 330·900/10000 = 29.7 and
  // 9999·900/10000 = 899.91.
  WindowTextAt(7700, 330, "PgUp: zoom out x2");
  WindowTextAt(0, 9999, "e");
  // 0.025 of the height (22.5) against 0.017 of the width (20.4): the width rules.
  const std::vector<std::string> want = {
      "WindowTextStyle #000000 #ffffff 20",
      "WindowTextAt 924 29.7 \"PgUp: zoom out x2\"",
      "WindowTextAt 0 899.91 \"e\"",
  };
  EXPECT_EQ(rec->log(), want);
}

TEST_F(KitTest, WindowTextNeedsTheWindowAndKeepsTheErrorUntilRead) {
  WStartUp(" ");
  // Text drawn before any window opens is dropped and sets `ErrNoWindow`. The number stays until
  // it is read, and reading it clears it to `ErrNone`.
  WindowTextAt(2, 1000, "lost");
  EXPECT_EQ(rec->log(), std::vector<std::string>{"StartUp"});
  WindowOpen(MainWindowFlags, 100, 100, "t");
  WindowTextAt(2, 1000, "shown");  // a later call that works does not clear the number
  EXPECT_EQ(WErrorNumber(LatestError), ErrNoWindow);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
}

TEST_F(KitTest, BadTextColoursAreRefusedAndTheOldOnesKept) {
  openWindow();
  // Index 16 is refused. The first style logged afterwards still uses the default black on white.
  WindowTextColours(16, 0);
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadColour);
  WindowTextAt(0, 0, "a");
  EXPECT_EQ(rec->log().front(), "WindowTextStyle #000000 #ffffff 170");
}

TEST_F(KitTest, ScreenInfoGivesScreenSize) {
  rec->setScreenSize({1600, 1200});
  // Before start-up the query gives 0 and sets `ErrNotStarted`. An unknown selector such as 3 also
  // gives 0, with `ErrBadArgument`.
  EXPECT_EQ(WScreenInfo(ScreenHeight), 0);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNotStarted);
  WStartUp(" ");
  EXPECT_EQ(WScreenInfo(ScreenWidth), 1600);
  EXPECT_EQ(WScreenInfo(ScreenHeight), 1200);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
  EXPECT_EQ(WScreenInfo(3), 0);
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadArgument);
}

TEST_F(KitTest, MakeCurrentKnowsOnlyTheMainWindow) {
  openWindow();
  WindowMakeCurrent(0);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
  WindowMakeCurrent(5);
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadWindow);
}

// ---- area, units, clearing -----------------------------------------------------------

TEST_F(KitTest, ClearAreaClearsTheCurrentAreaToWhite) {
  openWindow();
  // Clears are logged in client pixels. Area y fractions count up from the bottom, so y 0.5..1
  // becomes pixel rows 0..5000.
  IGrClearArea();
  IGrArea(0.0f, 0.0f, 0.75f, 1.0f);
  IGrClearArea();
  IGrArea(0.25f, 0.5f, 0.75f, 1.0f);
  IGrClearArea();
  const std::vector<std::string> want = {
      "Clear 0 0 10000 10000 #ffffff",
      "Clear 0 0 7500 10000 #ffffff",
      "Clear 2500 0 7500 5000 #ffffff",
  };
  EXPECT_EQ(rec->log(), want);
}

TEST_F(KitTest, BadAreaIsRefusedAndTheOldOneKept) {
  openWindow();
  IGrArea(0.0f, 0.0f, 0.5f, 0.5f);
  // The refused cases are zero width, right edge past 1, a negative left edge and an inverted y
  // range. The area set before them, the bottom-left quarter, stays in use.
  const float bad[][4] = {{0.5f, 0, 0.5f, 1}, {0, 0, 1.5f, 1}, {-0.1f, 0, 1, 1}, {0, 1, 1, 0}};
  for (const auto& b : bad) {
    IGrArea(b[0], b[1], b[2], b[3]);
    EXPECT_EQ(WErrorNumber(LatestError), ErrBadArea);
  }
  IGrClearArea();
  EXPECT_EQ(rec->log().back(), "Clear 0 5000 5000 10000 #ffffff");
}

TEST_F(KitTest, EmptyOrInvertedUnitsUseZeroToOneOnThatAxis) {
  openWindow();
  // Only the bad axis falls back to 0..1, and the other axis keeps its range. Pixel 2500 gives x
  // 0.25, and pixel y 5000 gives 300 + 0.5·100 = 350. After the inverted y range, x uses 0..20
  // (0.25·20 = 5) and y uses 0..1 (0.5).
  IGrUnits(100.0f, 300.0f, 100.0f, 400.0f);  // empty x range
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadUnits);
  rec->pushMouseDown(MouseLeft, 2500, 5000);
  testutil::KitEvent g = wait();
  EXPECT_FLOAT_EQ(g.r.gx(), 0.25f);
  EXPECT_FLOAT_EQ(g.r.gy(), 350.0f);
  IGrUnits(0.0f, 10.0f, 20.0f, 5.0f);  // inverted y range
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadUnits);
  rec->pushMouseDown(MouseLeft, 2500, 5000);
  g = wait();
  EXPECT_FLOAT_EQ(g.r.gx(), 5.0f);
  EXPECT_FLOAT_EQ(g.r.gy(), 0.5f);
}

// A range wider than single precision holds, up to the lowest to the highest number,
// is still a range: drawing and the mouse use it like any other.
TEST_F(KitTest, UnitsMayReachFromTheLowestToTheHighestNumber) {
  openWindow();
  const float top = std::numeric_limits<float>::max();
  IGrUnits(-top, -top, top, top);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
  // -top maps to the bottom-left pixel (0,10000). x 0 is halfway across (5000), and y top/2 is
  // three quarters of the way up (row 2500). The log gives the point count followed by the points.
  IGrMovePen(-top, -top);
  IGrDrawTo(0.0f, top / 2);
  EXPECT_EQ(rec->log().back(), "Polyline 2 0,10000 5000,2500");
  rec->pushMouseDown(MouseLeft, 7500, 2500);
  const testutil::KitEvent g = wait();
  EXPECT_FLOAT_EQ(g.r.gx(), top / 2);
  EXPECT_FLOAT_EQ(g.r.gy(), top / 2);
}

// ---- boxes and dialogs -----------------------------------------------------------------

TEST_F(KitTest, MessageBoxIsLoggedAndItsAnswerReadByDialogInfo) {
  openWindow();
  // With no answer queued, a box counts as confirmed. The \r is escaped in the log, not turned
  // into a line break.
  WMessageBox(ButtonsOk, IconExclamation, 1, "File does not exist\rTry again.  Hit OK to proceed", "Tarvix6 File System");
  EXPECT_EQ(rec->log().back(),
            "WMessageBox 0 3 1 \"File does not exist\\rTry again.  Hit OK to proceed\" "
            "\"Tarvix6 File System\"");
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitConfirmed);
  // A queued 0 answers the next box as cancelled.
  rec->pushBoxAnswer(0);
  WMessageBox(ButtonsOk, IconNone, 1, "Dral Version 6.7a, June 2017 \r\n    Companion to Tarvix 6     ", "Dral6");
  EXPECT_EQ(rec->log().back(),
            "WMessageBox 0 0 1 \"Dral Version 6.7a, June 2017 \\r\\n    Companion to Tarvix 6     \" "
            "\"Dral6\"");
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitCancelled);
}

TEST_F(KitTest, FileDialogWritesTheChosenNameOrLeavesItUnchanged) {
  WStartUp(" ");
  rec->pushFileAnswer("/data/runs/CASE1.qwk");
  rec->pushFileCancel();
  // File answers are taken in the order they were queued. A name of 255 blanks is logged as the
  // empty string "", and the chosen path replaces it.
  std::string name(255, ' ');
  WSelectFile("QWK Files|*.qwk|", OpenFileFlags, name, "Pick a case to display");
  EXPECT_EQ(name, "/data/runs/CASE1.qwk");
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitConfirmed);
  EXPECT_EQ(rec->log().back(),
            "WSelectFile 2 \"QWK Files|*.qwk|\" \"Pick a case to display\" \"\" -> \"/data/runs/CASE1.qwk\"");

  std::string kept = "sig.txt";
  // A cancelled dialog leaves the name as it was and logs "-> cancel". A dialog with nothing
  // queued is cancelled the same way.
  WSelectFile("Output file|*.txt|", SaveFileFlags, kept, "Table output.  Select/enter file.");
  EXPECT_EQ(kept, "sig.txt");
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitCancelled);
  EXPECT_EQ(rec->log().back(),
            "WSelectFile 11 \"Output file|*.txt|\" \"Table output.  Select/enter file.\" \"sig.txt\" -> cancel");

  // Nothing queued: cancelled.
  WSelectFile("QWK Files|*.qwk|", OpenFileFlags, kept, "again");
  EXPECT_EQ(kept, "sig.txt");
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitCancelled);
}

TEST_F(KitTest, WithoutHostBoxesGoToStandardErrorAndDialogsAreCancelled) {
  setHost(nullptr);
  testing::internal::CaptureStderr();
  // Without a host, a box is written to standard error as "title: text" and counts as confirmed. A
  // file dialog is cancelled and leaves the name unchanged.
  WMessageBox(ButtonsOk, IconInformation, 1, "Fatal error: you must enter a name!", "STOP message");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "STOP message: Fatal error: you must enter a name!\n");
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitConfirmed);
  std::string name = "keep";
  WSelectFile("QWK Files|*.qwk|", OpenFileFlags, name, "Pick a case to display");
  EXPECT_EQ(name, "keep");
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitCancelled);
}

TEST_F(KitTest, BeforeStartUpBoxesGoToStandardErrorNotToTheHost) {
  testing::internal::CaptureStderr();
  // Before start-up the box goes to standard error even though a host is installed. Each \r
  // becomes a line break, and the host logs nothing.
  WMessageBox(ButtonsOk, IconInformation, 1, "line one\rline two", "STOP message");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "STOP message: line one\nline two\n");
  EXPECT_TRUE(rec->log().empty());
}

TEST_F(KitTest, AfterShutDownBoxesStillReachTheHost) {
  openWindow();
  WShutDown();
  WMessageBox(ButtonsOk, IconInformation, 1, "write failed", "Input/output error");
  EXPECT_EQ(rec->log().back(), "WMessageBox 0 4 1 \"write failed\" \"Input/output error\"");
}

// `fatalStop` writes its text as a "STOP message" box and then ends by throwing `rt::ProgramEnded`
// with status 0. Returning normally counts as a failure.
TEST_F(KitTest, FatalStopWithoutHostWritesTheBoxAndEnds) {
  setHost(nullptr);
  testing::internal::CaptureStderr();
  try {
    rt::fatalStop("Fatal error: you must enter a name!");
    ADD_FAILURE() << "the stop returned";
  } catch (const rt::ProgramEnded& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "STOP message: Fatal error: you must enter a name!\n");
}

TEST_F(KitTest, HeadlessStartUpWithoutHost) {
  // With no host, start-up, opening the window and window text all succeed. Each wait gives a
  // close request without setting an error.
  setHost(nullptr);
  WStartUp(" ");
  EXPECT_TRUE(started());
  WindowOpen(MainWindowFlags, 800, 600, "t");
  WindowTextAt(10, 10, "nowhere");
  int type = 0;
  EventRecord r;
  WEventWait(type, r);
  EXPECT_EQ(type, CloseRequest);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
  WShutDown();
}

// ---- errors ------------------------------------------------------------------------------

TEST_F(KitTest, ErrorNumberIsTheMostRecentAndIsClearedByReading) {
  WindowOpen(MainWindowFlags, 10, 10, "t");  // before start-up
  EXPECT_EQ(WErrorNumber(LatestError), ErrNotStarted);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
  WStartUp(" ");
  // Only the most recent number is kept, so the bad window number set last is what the read
  // returns.
  WEventEnable(0, 1);
  WindowMakeCurrent(3);
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadWindow);
}

TEST_F(KitTest, ErrorTextsForEveryNumber) {
  struct {
    int number;
    const char* text;
  } cases[] = {
      {ErrNone, "No error"},
      {ErrNotStarted, "Kit routine called before start-up"},
      {ErrNoWindow, "No window is open"},
      {ErrBadUnits, "Empty or inverted graphics units range"},
      {ErrZeroRectangle, "Rectangle of zero size"},
      {999, "Unknown error"},
  };
  for (const auto& c : cases) {
    std::string text;
    WErrorText(c.number, text);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(text.size(), 60u);
  }
  // Every number up to 30 also yields a text of at most 60 characters, and any number without its
  // own text gets "Unknown error".
  for (int n = 0; n <= 30; ++n) {
    std::string text;
    WErrorText(n, text);
    EXPECT_LE(text.size(), 60u) << n;
  }
}

TEST_F(KitTest, BadEventTypeIsAnError) {
  WEventEnable(32, 1);
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadEventType);
  // The first read cleared the number, so the second `ErrBadEventType` is set by type 0 itself. No
  // start-up is needed for this check.
  EXPECT_FALSE(WEventIsEnabled(0));
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadEventType);
}

// ---- palette --------------------------------------------------------------------------------

TEST_F(KitTest, DefaultPaletteHasTheNamedColours) {
  struct {
    int n, r, g, b;
  } cases[] = {
      {0, 255, 255, 255}, {31, 255, 0, 0},   {32, 131, 0, 0},   {63, 255, 255, 0},
      {95, 0, 255, 0},    {127, 0, 255, 255}, {159, 0, 0, 255},  {191, 255, 0, 255},
      {223, 0, 0, 0},     {233, 88, 88, 88},  {240, 191, 191, 191},
  };
  // Indices run 0..255, and anything outside that range gives -1.
  for (const auto& c : cases) EXPECT_EQ(paletteColour(c.n), IRGBPack(c.r, c.g, c.b)) << c.n;
  EXPECT_EQ(paletteColour(256), -1);
  EXPECT_EQ(paletteColour(-1), -1);
}

TEST_F(KitTest, PaletteColourCanBeRedefinedAndStartUpRestoresIt) {
  const int before = paletteColour(48);
  WStartUp(" ");
  // `IRGBPack` puts red in the lowest byte and green in the next, as 255 + 165·256 shows. The
  // redefinition lasts until the next start-up, which restores the default.
  IGrPaletteColour(48, IRGBPack(255, 165, 0));
  EXPECT_EQ(paletteColour(48), 255 + 165 * 256);
  IGrPaletteColour(256, 0);
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadColour);
  WShutDown();
  WStartUp(" ");
  EXPECT_EQ(paletteColour(48), before);
}

// ---- process and text helpers ----------------------------------------------------------------

TEST_F(KitTest, OsArgumentZeroIsTheProgramsFullPath) {
  std::string path;
  // Argument 0 is the absolute path of the running test program.
  IOsArgument(0, path);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_NE(path.find("dral_tests"), std::string::npos);
}

TEST_F(KitTest, OsArgumentNIsTheCommandLineArgument) {
  // Arguments 1 onward are those set here, and any index past the end gives the empty string. The
  // list is emptied at the end so that later tests see no arguments.
  rt::setArguments(std::vector<std::string>{"case1", "-script.txt"});
  std::string text;
  IOsArgument(1, text);
  EXPECT_EQ(text, "case1");
  IOsArgument(2, text);
  EXPECT_EQ(text, "-script.txt");
  IOsArgument(3, text);
  EXPECT_EQ(text, "");
  rt::setArguments(std::vector<std::string>{});
}

TEST_F(KitTest, UpperCaseChangesOnlyAsciiLetters) {
  // Only ASCII letters change. Bytes above 127 pass through unchanged.
  std::string s = "case1.qwk_Z-\xe9z ";
  IUpperCase(s);
  EXPECT_EQ(s, "CASE1.QWK_Z-\xe9Z ");
}

TEST(KitHelpers, FilterSplitsIntoPairs) {
  // The filter text is split at bars into description and pattern pairs, and a trailing bar adds
  // no pair. A description with no pattern gets "*", and empty text gives no pairs.
  auto f = splitFilter("QWK Files|*.qwk|");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].description, "QWK Files");
  EXPECT_EQ(f[0].pattern, "*.qwk");
  f = splitFilter("Text|*.txt|Any|*.a;*.b|");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[1].description, "Any");
  EXPECT_EQ(f[1].pattern, "*.a;*.b");
  f = splitFilter("Lonely");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].pattern, "*");
  EXPECT_TRUE(splitFilter("").empty());
}

TEST(KitHelpers, BoxLinesTurnCarriageReturnsIntoLineBreaks) {
  // Both a lone \r and \r\n become one line break. A \n is kept as it is, and a trailing \r also
  // becomes \n.
  EXPECT_EQ(boxLines("a\rb"), "a\nb");
  EXPECT_EQ(boxLines("a\r\nb"), "a\nb");
  EXPECT_EQ(boxLines("a\nb\r"), "a\nb\n");
}

}  // namespace
