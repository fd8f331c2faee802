// The kit over the Qt host in an offscreen window: the window, window text in the
// backing image, Qt's key, mouse, resize and close events as the kit's records, and
// the unattended boxes, dialogs and waits.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/qthost/qt_host.h"
#include "qthosttest.h"
#include "testutil.h"

using namespace kit;

// Fontconfig keeps a small cache for the life of the process, which the leak
// checker of the sanitizer build would otherwise report when the fonts are first used.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

class QtKitTest : public testutil::QtHostTest {
 protected:
  void SetUp() override {
    QtHostTest::SetUp();
    // The window text scale runs 0 to 10000 across and down, so later tests turn kit units into
    // pixels of this 400 by 300 window: 1000 across is pixel 40, 5000 down is pixel 150.
    WindowOpen(MainWindowFlags, kWidth, kHeight, "Kit test window CASE1.qwk");
    widget = static_cast<QWidget*>(qtMainWidget(*qtHost));
    ASSERT_NE(widget, nullptr);
    // Each test starts with nothing queued: an unattended wait with nothing pending gives a
    // CloseRequest, so this check also means the first wait in a test sees only that test's own
    // events.
    ASSERT_EQ(settle(), CloseRequest);
  }

  testutil::KitEvent wait() { return testutil::waitEvent(); }

  // sendEvent delivers the event at once, so send takes ownership of the heap event and deletes it
  // as soon as the widget has handled it.
  void send(QEvent* e) {
    QCoreApplication::sendEvent(widget, e);
    delete e;
  }
  void key(int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
    send(new QKeyEvent(QEvent::KeyPress, qtKey, mods, text));
  }
  void mouse(QEvent::Type t, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The global position is mapped from the widget position, so the local and global positions
    // describe the same point.
    send(new QMouseEvent(t, pos, widget->mapToGlobal(pos), button, buttons, mods));
  }

  QWidget* widget = nullptr;
};

TEST_F(QtKitTest, WindowOpensWithTitleAndSize) {
  EXPECT_TRUE(widget->isVisible());
  EXPECT_EQ(widget->windowTitle(), QStringLiteral("Kit test window CASE1.qwk"));
  EXPECT_EQ(widget->size(), QSize(kWidth, kHeight));
  EXPECT_EQ(image().size(), QSize(kWidth, kHeight));
  // The backing image is the same size as the widget and starts white.
  EXPECT_EQ(image().pixel(10, 10), qRgb(255, 255, 255));  // white to start with
  EXPECT_GT(WScreenInfo(ScreenWidth), 0);
  EXPECT_GT(WScreenInfo(ScreenHeight), 0);
  // A second open changes nothing.
  WindowOpen(MainWindowFlags, 100, 100, "Other");
  EXPECT_EQ(widget, static_cast<QWidget*>(qtMainWidget(*qtHost)));
  EXPECT_EQ(widget->windowTitle(), QStringLiteral("Kit test window CASE1.qwk"));
}

TEST_F(QtKitTest, WindowTextLandsInTheBackingImageOpaque) {
  // White on dark red, so that both the letters and the opaque box show.
  WindowTextColours(TextWhite, 4);
  WindowTextAt(1000, 5000, "MMMM    ");
  const QImage img = image();
  const int x0 = 40, y0 = 150;  // 1000 and 5000 units of 400 x 300
  const QRgb bg = qRgb(128, 0, 0);
  int fg = 0, back = 0;
  // Scans the six rows just above the baseline, across the first 30 pixels. White letters have
  // green near 255 and the red box has green 0, so the two counts separate letters from box.
  for (int y = y0 - 6; y < y0; ++y)
    for (int x = x0; x < x0 + 30; ++x) {
      if (qGreen(img.pixel(x, y)) > 100) ++fg;  // letters (smoothed at their edges)
      if (img.pixel(x, y) == bg) ++back;
    }
  EXPECT_GT(fg, 5);
  EXPECT_GT(back, 5);
  // Below the baseline (the descent) and over the trailing blanks: background.
  EXPECT_EQ(img.pixel(x0 + 1, y0 + 1), bg);
  // The text height is 2.5 percent of the window height.
  const int size = 8;  // 0.025 x 300 = 7.5, rounded
  // This is integer arithmetic: 6 * 8 * 6 / 10 = 28, so pixel 68. That lies past the four M's
  // (about 4 x 4.8 = 19 pixels wide) and inside the blanks.
  const int blanksAt = x0 + 6 * size * 6 / 10;  // about the sixth character of a fixed-pitch font
  EXPECT_EQ(img.pixel(blanksAt, y0 - 2), bg);
  // Left of the text and above the box: untouched.
  EXPECT_EQ(img.pixel(x0 - 2, y0 - 2), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(x0 + 2, y0 - 3 * size), qRgb(255, 255, 255));
}

TEST_F(QtKitTest, ClearAreaWhitensOnlyTheArea) {
  WindowTextColours(TextBlack, TextBlack);
  // Rows of black-on-black blanks from 1000 to 9700 in steps of 300 units (9 pixels), about one
  // text height each, so they blacken nearly the whole window before the left half is cleared.
  for (int y = 1000; y < 10000; y += 300) WindowTextAt(0, y, std::string(60, ' '));
  IGrArea(0.0f, 0.0f, 0.5f, 1.0f);
  IGrClearArea();
  const QImage img = image();
  EXPECT_EQ(img.pixel(50, 150), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(250, 150), qRgb(0, 0, 0));
}

TEST_F(QtKitTest, KeysMapToTheKitsCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    int code;
  };
  // Letters give their character code, with case taken from Shift, even when the event has no
  // text. Ctrl+Q gives 17 (81 - 64) with or without its text. Ctrl+F4 is KeyF4 plus KeyCtrlAdd,
  // while Ctrl+F11 has its own code.
  const Case cases[] = {
      {Qt::Key_Q, Qt::ShiftModifier, "Q", 81},
      {Qt::Key_Q, Qt::NoModifier, "q", 113},
      {Qt::Key_R, Qt::NoModifier, "", 114},  // made without its text
      {Qt::Key_P, Qt::ShiftModifier, "", 80},
      {Qt::Key_Q, Qt::ControlModifier, "\x11", 17},
      {Qt::Key_Q, Qt::ControlModifier, "", 17},  // Ctrl+Q is not Q: it must not leave the map
      {Qt::Key_5, Qt::NoModifier, "5", 53},
      {Qt::Key_Escape, Qt::NoModifier, "\x1b", KeyEscape},
      {Qt::Key_Return, Qt::NoModifier, "\r", KeyReturn},
      {Qt::Key_Enter, Qt::KeypadModifier, "\r", KeyReturn},
      {Qt::Key_Up, Qt::NoModifier, "", KeyCursorUp},
      {Qt::Key_Down, Qt::NoModifier, "", KeyCursorDown},
      {Qt::Key_Right, Qt::NoModifier, "", KeyCursorRight},
      {Qt::Key_Left, Qt::NoModifier, "", KeyCursorLeft},
      {Qt::Key_PageUp, Qt::NoModifier, "", KeyPageUp},
      {Qt::Key_PageDown, Qt::NoModifier, "", KeyPageDown},
      {Qt::Key_Home, Qt::NoModifier, "", KeyHome},
      {Qt::Key_End, Qt::NoModifier, "", KeyEnd},
      {Qt::Key_F1, Qt::NoModifier, "", KeyF1},
      {Qt::Key_F2, Qt::NoModifier, "", KeyF2},
      {Qt::Key_F12, Qt::NoModifier, "", KeyF12},
      {Qt::Key_F11, Qt::ControlModifier, "", KeyCtrlF11},
      {Qt::Key_F4, Qt::ControlModifier, "", KeyF4 + KeyCtrlAdd},
  };
  for (const Case& c : cases) {
    key(c.key, c.mods, c.text);
    const testutil::KitEvent g = wait();
    // The case's code is streamed in so that a failure names the row.
    EXPECT_EQ(g.type, KeyPressed) << c.code;
    EXPECT_EQ(g.r.win(), 0) << c.code;
    EXPECT_EQ(g.r.value1(), c.code);
  }
}

TEST_F(QtKitTest, ModifierKeysAloneGiveNoEvent) {
  key(Qt::Key_Shift, Qt::ShiftModifier, "");
  key(Qt::Key_Control, Qt::ControlModifier, "");
  // Neither modifier press queues anything, so the wait finds the queue empty.
  EXPECT_EQ(wait().type, CloseRequest);
}

TEST_F(QtKitTest, MousePressGivesButtonModifiersAndUserPosition) {
  IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
  // With user units equal to pixels and y pointing up, the pixel (100, 75) becomes gy = 300 - 75 =
  // 225.
  IGrUnits(0.0f, 0.0f, 400.0f, 300.0f);
  mouse(QEvent::MouseButtonPress, QPointF(100, 75), Qt::LeftButton, Qt::LeftButton);
  testutil::KitEvent g = wait();
  EXPECT_EQ(g.type, MouseButDown);
  EXPECT_EQ(g.r.win(), 0);
  // value1 is the button number (left 1, middle 2, right 3). value2 combines the modifier flags
  // with the button's flag.
  EXPECT_EQ(g.r.value1(), 1);
  EXPECT_EQ(g.r.value2(), ModLeft);
  EXPECT_FLOAT_EQ(g.r.gx(), 100.0f);
  EXPECT_FLOAT_EQ(g.r.gy(), 225.0f);

  mouse(QEvent::MouseButtonPress, QPointF(300, 150), Qt::RightButton, Qt::RightButton,
        Qt::ControlModifier);
  g = wait();
  EXPECT_EQ(g.type, MouseButDown);
  EXPECT_EQ(g.r.value1(), 3);
  EXPECT_EQ(g.r.value2(), ModCtrl | ModRight);
  EXPECT_FLOAT_EQ(g.r.gx(), 300.0f);
  EXPECT_FLOAT_EQ(g.r.gy(), 150.0f);

  mouse(QEvent::MouseButtonPress, QPointF(10, 10), Qt::MiddleButton, Qt::MiddleButton,
        Qt::ShiftModifier);
  g = wait();
  EXPECT_EQ(g.r.value1(), 2);
  EXPECT_EQ(g.r.value2(), ModShift | ModMiddle);
}

TEST_F(QtKitTest, ReleasesGiveNothingAndADoubleClickIsJustTwoPresses) {
  const QPointF at(20, 30);
  mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  // Of the four events only the press and the double-click queue a record, and each is a
  // MouseButDown for button 1.
  EXPECT_EQ(wait().type, MouseButDown);
  const testutil::KitEvent second = wait();
  EXPECT_EQ(second.type, MouseButDown);
  EXPECT_EQ(second.r.value1(), 1);
  EXPECT_EQ(wait().type, CloseRequest);
}

TEST_F(QtKitTest, MouseMovesOnlyWhileEnabledAndARunOfThemCollapses) {
  IGrUnits(0.0f, 0.0f, 400.0f, 300.0f);
  mouse(QEvent::MouseMove, QPointF(40, 30), Qt::NoButton, Qt::NoButton);
  // Moves are not reported until WEventEnable turns them on.
  EXPECT_EQ(wait().type, CloseRequest);

  WEventEnable(MouseMove, 1);
  mouse(QEvent::MouseMove, QPointF(50, 60), Qt::NoButton, Qt::NoButton);
  mouse(QEvent::MouseMove, QPointF(80, 90), Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
  mouse(QEvent::MouseMove, QPointF(81, 91), Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
  // The first move arrives on its own, with gy = 300 - 60 = 240. The two Ctrl moves that follow
  // arrive as one record holding the later position, (81, 91), which gives gy = 300 - 91 = 209.
  testutil::KitEvent g = wait();
  EXPECT_EQ(g.type, MouseMove);
  // A move carries -1 where a press carries its button number.
  EXPECT_EQ(g.r.value1(), -1);
  EXPECT_EQ(g.r.value2(), 0);
  EXPECT_FLOAT_EQ(g.r.gx(), 50.0f);
  EXPECT_FLOAT_EQ(g.r.gy(), 240.0f);
  g = wait();
  EXPECT_EQ(g.type, MouseMove);
  EXPECT_EQ(g.r.value2(), ModCtrl);
  EXPECT_FLOAT_EQ(g.r.gx(), 81.0f);
  EXPECT_FLOAT_EQ(g.r.gy(), 209.0f);
  EXPECT_EQ(wait().type, CloseRequest);

  // A key carries the position the mouse was last seen at.
  key(Qt::Key_A, Qt::NoModifier, "a");
  // The key record reuses the last mouse position the host saw, even though the key event itself
  // has no position.
  g = wait();
  EXPECT_EQ(g.type, KeyPressed);
  EXPECT_FLOAT_EQ(g.r.gx(), 81.0f);
}

TEST_F(QtKitTest, ResizeGivesTypeEightAndAWhiteImageOfTheNewSize) {
  WindowTextColours(TextBlack, TextBlack);
  WindowTextAt(0, 5000, std::string(40, ' '));
  widget->resize(320, 200);
  const testutil::KitEvent g = wait();
  EXPECT_EQ(g.type, Resize);
  // Words 6 and 7 of the Resize record hold the new width and height in pixels.
  EXPECT_EQ(g.r.word(6), 320);
  EXPECT_EQ(g.r.word(7), 200);
  const QImage img = image();
  EXPECT_EQ(img.size(), QSize(320, 200));
  // The black blanks drawn before the resize lay on this row, so white here shows the image was
  // made anew.
  EXPECT_EQ(img.pixel(5, 98), qRgb(255, 255, 255));
  // Window text now maps onto the new size.
  WindowTextAt(5000, 5000, "  ");
  // 5000 units is now pixel 160 across and 100 down on 320 by 200, so the black blanks cover (162,
  // 98), just above the baseline.
  EXPECT_EQ(image().pixel(162, 98), qRgb(0, 0, 0));
}

TEST_F(QtKitTest, CloseRequestIsDeliveredAndTheWindowStaysOpen) {
  // close() returns false because the close is refused and reported as an event instead.
  EXPECT_FALSE(widget->close());
  const testutil::KitEvent g = wait();
  EXPECT_EQ(g.type, CloseRequest);
  EXPECT_EQ(g.r.win(), 0);
  EXPECT_EQ(g.r.value1(), -1);
  EXPECT_TRUE(widget->isVisible());
  EXPECT_EQ(static_cast<QWidget*>(qtMainWidget(*qtHost)), widget);
}

TEST_F(QtKitTest, UnattendedWaitWithNothingPendingIsACloseRequest) {
  ASSERT_FALSE(qtHost->interactive());
  const testutil::KitEvent g = wait();
  EXPECT_EQ(g.type, CloseRequest);
  EXPECT_EQ(g.r.win(), 0);
  EXPECT_EQ(g.r.value1(), -1);
}

TEST_F(QtKitTest, UnattendedBoxGoesToStandardErrorAndIsConfirmed) {
  testing::internal::CaptureStderr();
  // The \r in the text becomes a newline, and the box is printed as "title: text" on standard
  // error.
  WMessageBox(ButtonsOk, IconInformation, 1, "Fatal error: you must enter a name!\rline two", "STOP message");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "STOP message: Fatal error: you must enter a name!\nline two\n");
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitConfirmed);
}

TEST_F(QtKitTest, UnattendedFileDialogIsCancelledAndLeavesTheName) {
  std::string name(255, ' ');
  WSelectFile("QWK Files|*.qwk|", OpenFileFlags, name, "Pick a case to display");
  // The cancelled dialog leaves the caller's 255-blank buffer exactly as it was.
  EXPECT_EQ(name, std::string(255, ' '));
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitCancelled);
}

TEST_F(QtKitTest, ExclusiveOrDrawingTwiceLeavesThePicture) {
  WindowTextColours(TextBlack, TextWhite);
  WindowTextAt(1000, 3000, "Some text under the band");
  Device& dev = qtHost->screen();
  const QImage before = image();
  // The band is the rectangle's outline followed by one diagonal, all in device pixels with y
  // pointing down.
  const PointF band[] = {{10, 10}, {390, 10}, {390, 290}, {10, 290}, {10, 10}, {390, 290}};
  dev.setPen(Pen{kWhite, 1, Dash::Solid});
  dev.setXor(true);
  dev.polyline(band);
  dev.ellipse(200, 150, 40, 30, true);
  const QImage shown = image();
  EXPECT_NE(shown, before);
  // The top edge at y 10 crosses white background, and white exclusive-or white gives black.
  EXPECT_EQ(shown.pixel(200, 10), qRgb(0, 0, 0));  // white inverted over white
  dev.polyline(band);
  dev.ellipse(200, 150, 40, 30, true);
  dev.setXor(false);
  // A second identical pass undoes the first pixel for pixel, which holds only while exclusive-or
  // mode is still on.
  EXPECT_EQ(image(), before);
}

TEST_F(QtKitTest, PrimitivesDrawInThePenColour) {
  Device& dev = qtHost->screen();
  dev.setPen(Pen{Rgb{255, 0, 0}, 1, Dash::Solid});
  const PointF line[] = {{10, 20}, {100, 20}};
  dev.polyline(line);
  const PointF tri[] = {{200, 200}, {260, 200}, {230, 260}};
  dev.polygon(tri, true);
  // The clear fills x 300 to 400 and y 0 to 50 in blue; pixel (350, 25) lies inside it.
  dev.clearRect(300, 0, 400, 50, Rgb{0, 0, 255});
  dev.text(50, 100, "Title", TextStyle{20, 0, HAlign::Left, VAlign::Baseline, 0});
  const QImage img = image();
  EXPECT_EQ(img.pixel(50, 20), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(230, 220), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(350, 25), qRgb(0, 0, 255));
  int red = 0;
  // The text is drawn in the pen colour: red pixels are counted in the box above its baseline at
  // 100.
  for (int y = 80; y < 101; ++y)
    for (int x = 50; x < 110; ++x) red += qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 100;
  EXPECT_GT(red, 10);
}

TEST_F(QtKitTest, ShutDownClosesTheWindow) {
  WShutDown();
  EXPECT_FALSE(started());
  EXPECT_EQ(qtMainWidget(*qtHost), nullptr);
  // A box after the shut-down still reaches the host (here: standard error).
  testing::internal::CaptureStderr();
  // The box still reaches standard error after the shut-down, in the same "title: text" form.
  WMessageBox(ButtonsOk, IconInformation, 1, "late", "Input/output error");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Input/output error: late\n");
}

}  // namespace
