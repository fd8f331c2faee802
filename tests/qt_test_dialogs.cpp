// The kit's dialogs on the Qt host, offscreen: the builder's widgets for the six
// resources, fields read from what the user typed, and Enter, ESC, a close and
// push buttons as type-3 events through the event wait.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/kit/dialogres.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/qthost/qt_dialogs.h"
#include "platform/qthost/qt_host.h"
#include "qthosttest.h"
#include "resources/dialogs.h"
#include "testutil.h"

using namespace kit;

namespace {

class QtDialogTest : public testutil::QtHostTest {
 protected:
  void SetUp() override {
    QtHostTest::SetUp();
    WindowOpen(MainWindowFlags, 600, 450, "Dialog test window");
    ASSERT_EQ(settle(), CloseRequest);
  }

  testutil::KitEvent wait() { return testutil::waitEvent(); }

  QtDialog* dialog() { return static_cast<QtDialog*>(qtDialogWidget(*qtHost)); }

  // Loaded and shown; the cancel that an unattended show delivers is taken first,
  // so that what follows is what the test sends.
  QtDialog* show(int id, int focus = 0) {
    WDialogLoad(id);
    WDialogShow(-1, -1, focus, SemiModeless);
    const testutil::KitEvent e = wait();
    EXPECT_EQ(e.type, PushButton);
    EXPECT_EQ(e.r.value1(), IdCancel);
    return dialog();
  }

  void key(QWidget* to, int qtKey) {
    QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &e);
  }

  // The next event must be a push button of dialog `dlg` with control `id`.
  void expectButton(int dlg, int id) {
    const testutil::KitEvent e = wait();
    EXPECT_EQ(e.type, PushButton);
    EXPECT_EQ(e.r.win(), dlg);
    EXPECT_EQ(e.r.value1(), id);
  }
};

TEST_F(QtDialogTest, TheBuilderMakesEachResourcesWidgetsInDialogUnits) {
  for (const DialogResource& res : resources::dialogs()) {
    SCOPED_TRACE(res.id);
    WDialogLoad(res.id);
    QtDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->resourceId(), res.id);
    EXPECT_EQ(d->windowTitle().toStdString(), res.caption);
    EXPECT_EQ(d->font().pointSize(), 8);
    // Dialog units from the dialog's own font.
    const QFontMetrics fm(d->font());
    EXPECT_EQ(d->baseX(), dialogBaseWidth(fm.horizontalAdvance(
                              QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))));
    EXPECT_EQ(d->baseY(), fm.height());
    EXPECT_GT(d->baseX(), 1);
    const PixelRect client = dialogUnitsToPixels(0, 0, res.width, res.height, d->baseX(), d->baseY());
    EXPECT_EQ(d->width(), client.width);
    EXPECT_EQ(d->height(), client.height);
    EXPECT_FALSE(d->isVisible());
    for (const DialogControl& c : res.controls) {
      SCOPED_TRACE(c.id);
      QWidget* w = d->findChild<QWidget*>(QString::number(c.id));
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w, d->control(c.id));
      const PixelRect r = dialogUnitsToPixels(c.x, c.y, c.width, c.height, d->baseX(), d->baseY());
      EXPECT_EQ(w->geometry(), QRect(r.x, r.y, r.width, r.height));
      const QString text = QString::fromUtf8(c.text.data(), qsizetype(c.text.size()));
      switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton: {
          auto* b = qobject_cast<QPushButton*>(w);
          ASSERT_NE(b, nullptr);
          EXPECT_EQ(b->text(), text);
          EXPECT_EQ(b->isDefault(), c.kind == ControlKind::DefaultPushButton);
          break;
        }
        case ControlKind::StaticText: {
          auto* l = qobject_cast<QLabel*>(w);
          ASSERT_NE(l, nullptr);
          EXPECT_EQ(l->text(), text);
          break;
        }
        default: {
          auto* e = qobject_cast<QLineEdit*>(w);
          ASSERT_NE(e, nullptr);
          EXPECT_EQ(e->text(), text);
        }
      }
    }
  }
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
}

TEST_F(QtDialogTest, FieldsShowWhatIsPutAndGiveWhatWasTyped) {
  QtDialog* d = show(resources::kPointDialog);
  WDialogPutReal(resources::kPointX, 1234.4f, "(f12.0)");
  WDialogPutReal(resources::kPointY, -8.0f, "(f12.0)");
  auto* x = qobject_cast<QLineEdit*>(d->control(resources::kPointX));
  auto* y = qobject_cast<QLineEdit*>(d->control(resources::kPointY));
  ASSERT_TRUE(x && y);
  EXPECT_EQ(x->text(), QStringLiteral("1234."));
  x->setText(QStringLiteral(" 2500.75"));
  y->setText(QStringLiteral("west of here"));
  float fx = 0, fy = 3.5f;
  WDialogGetReal(resources::kPointX, fx);
  WDialogGetReal(resources::kPointY, fy);
  EXPECT_EQ(fx, 2500.75f);
  EXPECT_EQ(fy, 3.5f);
  // Texts, and a static text the program fills.
  WDialogLoad(resources::kLevelsDialog);
  WDialogPutString(resources::kLevelsMinText, "min =  0.01 psf ");
  EXPECT_EQ(qobject_cast<QLabel*>(dialog()->control(resources::kLevelsMinText))->text(), QStringLiteral("min =  0.01 psf"));
  WDialogLoad(resources::kCoordinateDialog);
  WDialogPutDouble(resources::kLongitude, -76.5, "(f12.6)");
  qobject_cast<QLineEdit*>(dialog()->control(resources::kLatitude))->setText(QStringLiteral("38.123456789012"));
  double lon = 0, lat = 0;
  WDialogGetDouble(resources::kLongitude, lon);
  WDialogGetDouble(resources::kLatitude, lat);
  EXPECT_EQ(lon, -76.5);
  EXPECT_EQ(lat, 38.123456789012);
}

TEST_F(QtDialogTest, EnterIsOneAndEscapeAndCloseAreTwoInADialogWithoutDefault) {
  QtDialog* d = show(resources::kTitlesDialog, resources::kTitleLine1);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->focusWidget(), d->control(resources::kTitleLine1));
  key(d->control(resources::kTitleLine1), Qt::Key_Return);  // from inside a field it reaches the dialog
  expectButton(resources::kTitlesDialog, IdOk);
  key(d, Qt::Key_Enter);
  expectButton(resources::kTitlesDialog, IdOk);
  key(d->control(resources::kTitleLine1 + 2), Qt::Key_Escape);
  expectButton(resources::kTitlesDialog, IdCancel);
  QCloseEvent close;
  QCoreApplication::sendEvent(d, &close);
  expectButton(resources::kTitlesDialog, IdCancel);
  // The dialog stays up until the program hides it.
  EXPECT_TRUE(d->isVisible());
  WDialogHide();
  EXPECT_FALSE(d->isVisible());
}

// A title field stops taking characters at 58 bytes, as the user types: keys past
// the limit, anywhere in the line, are not taken; a paste takes what fits; a
// character of several bytes goes in whole or not at all.
TEST_F(QtDialogTest, TitleFieldsStopTakingCharactersAt58Bytes) {
  QtDialog* d = show(resources::kTitlesDialog, resources::kTitleLine1);
  auto* e = qobject_cast<QLineEdit*>(d->control(resources::kTitleLine1));
  ASSERT_NE(e, nullptr);
  const auto type = [&](QWidget* to, const QString& text) {
    for (const QChar ch : text) {
      QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(to, &k);
    }
  };
  type(e, QString(60, QLatin1Char('a')));
  EXPECT_EQ(e->text(), QString(58, QLatin1Char('a')));
  key(e, Qt::Key_Home);
  type(e, QStringLiteral("XY"));
  EXPECT_EQ(e->text(), QString(58, QLatin1Char('a')));
  EXPECT_EQ(e->cursorPosition(), 0);
  // Room for one byte more: a one-byte character goes in where it is typed, a
  // two-byte one does not.
  key(e, Qt::Key_Delete);
  type(e, QString::fromUtf8("\xc3\xa9"));
  EXPECT_EQ(e->text(), QString(57, QLatin1Char('a')));
  type(e, QStringLiteral("XY"));
  EXPECT_EQ(e->text(), QStringLiteral("X") + QString(57, QLatin1Char('a')));
  // A paste into the middle keeps the line's end and takes the start of the paste.
  e->setText(QString(50, QLatin1Char('b')) + QStringLiteral("END"));
  e->setCursorPosition(50);
  e->insert(QStringLiteral("0123456789"));
  EXPECT_EQ(e->text(), QString(50, QLatin1Char('b')) + QStringLiteral("01234END"));
  EXPECT_EQ(e->cursorPosition(), 55);
  // Through the kit, the field gives what it took.
  std::string got;
  WDialogGetString(resources::kTitleLine1, got);
  EXPECT_EQ(got, std::string(50, 'b') + "01234END");
  // Other fields take any length.
  auto* x = qobject_cast<QLineEdit*>(show(resources::kPointDialog)->control(resources::kPointX));
  ASSERT_NE(x, nullptr);
  x->clear();
  type(x, QString(70, QLatin1Char('1')));
  EXPECT_EQ(x->text(), QString(70, QLatin1Char('1')));
}

TEST_F(QtDialogTest, EnterPressesTheDefaultOrTheFocusedButton) {
  QtDialog* d = show(resources::kPointDialog);
  key(d->control(resources::kPointY), Qt::Key_Return);
  expectButton(resources::kPointDialog, IdOk);
  // The levels dialog's " Done" is no default: Enter is OK, not 13.
  d = show(resources::kLevelsDialog);
  key(d->control(resources::kLevel1 + 2), Qt::Key_Return);
  expectButton(resources::kLevelsDialog, IdOk);
  d->control(resources::kLevelsDone)->setFocus();
  key(d->control(resources::kLevelsDone), Qt::Key_Return);
  expectButton(resources::kLevelsDialog, resources::kLevelsDone);
}

TEST_F(QtDialogTest, APushButtonIsATypeThreeEventThroughTheWait) {
  QtDialog* d = show(resources::kPrintScaleDialog);
  WDialogPutReal(resources::kScaleField, 52000.0f, "(f12.0)");
  qobject_cast<QPushButton*>(d->control(resources::kMapMetafile))->click();
  qobject_cast<QPushButton*>(d->control(resources::kMapRescale))->click();
  expectButton(resources::kPrintScaleDialog, resources::kMapMetafile);
  expectButton(resources::kPrintScaleDialog, resources::kMapRescale);
  float s = 0;
  WDialogGetReal(resources::kScaleField, s);
  EXPECT_EQ(s, 52000.0f);
  // Another dialog's buttons carry its own number.
  d = show(resources::kGraphicOutputDialog);
  qobject_cast<QPushButton*>(d->control(resources::kGraphicCancel))->click();
  expectButton(resources::kGraphicOutputDialog, resources::kGraphicCancel);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
}

TEST_F(QtDialogTest, ShownCentredOverTheWindowOrWhereAsked) {
  QtDialog* d = show(resources::kGraphicOutputDialog);
  QWidget* main = static_cast<QWidget*>(qtMainWidget(*qtHost));
  const QPoint want = main->frameGeometry().center();
  const QPoint got = d->geometry().center();
  EXPECT_LE(std::abs(got.x() - want.x()), 2);
  EXPECT_LE(std::abs(got.y() - want.y()), 2);
  WDialogHide();
  WDialogShow(30, 40, 0, SemiModeless);
  EXPECT_EQ(d->pos(), QPoint(30, 40));
  EXPECT_TRUE(d->isVisible());
}

TEST_F(QtDialogTest, ShutDownTakesTheDialogWithIt) {
  show(resources::kCoordinateDialog);
  ASSERT_NE(dialog(), nullptr);
  WShutDown();
  EXPECT_EQ(dialog(), nullptr);
}

}  // namespace
