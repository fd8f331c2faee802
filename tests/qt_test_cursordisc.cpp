// The emission disc of the cursor panel in a real (offscreen) window: mouse moves with
// Ctrl held, delivered by Qt, move the disc over the map without leaving traces;
// letting Ctrl go, or a redraw after a key, takes it away.
#include <gtest/gtest.h>

#include <cmath>

#include "mapview/cursorpanel.h"
#include "mapview/eventloop.h"
#include "mapview/mapstate.h"
#include "mapview/mapwindow.h"
#include "mapview/metricsetup.h"
#include "mapview/sigindex.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/qthost/qt_host.h"
#include "readdemo.h"
#include "results/foottables.h"

// After the program's headers: Qt's keyword macros (emit) would rename their members.
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "qthosttest.h"

namespace {

class QtCursorDisc : public testutil::QtDemoCaseTest {
 protected:
  QWidget* widget = nullptr;

  void SetUp() override {
    QtDemoCaseTest::SetUp();
    // One signature per trajectory step, emitted from the track itself.
    const trx::TrajPts& t = trx::footTables().TRAJPTS;
    trx::SigIdx& idx = trx::sigIdx();
    idx.NSIGREC = t.NTRAJ;
    for (int i = 0; i < t.NTRAJ; ++i) {
      idx.IDXTAC[i] = t.TTRAJ[i];
      idx.IDXMACH[i] = 1.5f;
      idx.IDXAC[i][0] = t.XTRAJ[i];
      idx.IDXAC[i][1] = t.YTRAJ[i];
      idx.IDXAC[i][2] = t.ZTRAJ[i];
    }
    trx::metricSetupFirst();
    trx::windowSetup();
    kit::WEventEnable(kit::MouseMove, 1);  // as the map's loop does before every wait
    widget = static_cast<QWidget*>(kit::qtMainWidget(*qtHost));
    ASSERT_NE(widget, nullptr);
  }
  QPointF pixelOf(float x, float y) {
    const auto& v = trx::mapState().VIEWBOX;
    const QImage img = image();
    return {(x - v[0]) / double(v[2] - v[0]) * 0.75 * img.width(),
            (1.0 - (y - v[1]) / double(v[3] - v[1])) * img.height()};
  }
  // A mouse move as Qt delivers it, taken by the map's loop and handed to the panel.
  void moveTo(QPointF pos, Qt::KeyboardModifiers mods) {
    QMouseEvent e(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, mods);
    QCoreApplication::sendEvent(widget, &e);
    trx::MapEvent& ev = trx::mapEvent();
    kit::WEventWait(ev.EVTYPE, ev.EVREC);
    ASSERT_EQ(ev.EVTYPE, kit::MouseMove);
    trx::cursorPanel();
  }
  // Pixels of the map area (the left three quarters) that differ between two pictures;
  // the farthest of them from `centre`.
  struct Diff {
    int count = 0;
    double farthest = 0.0;
  };
  static Diff mapDiff(const QImage& a, const QImage& b, QPointF centre = {}) {
    Diff d;
    const int w = static_cast<int>(0.75 * a.width());
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < w; ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) {
          ++d.count;
          d.farthest = std::max(d.farthest, std::hypot(x - centre.x(), y - centre.y()));
        }
    return d;
  }
  // The disc's radius in pixels: 0.005 of the view width.
  double radiusPx() { return 0.005 * 0.75 * image().width(); }
  // A point of the footprint near the middle of row r, in pixels.
  QPointF footprintPoint(int r) {
    const trx::FootTables& ft = trx::footTables();
    const auto& span = trx::mapTables().ROWSPAN[r - 1];
    const int c = (span.first + span.last) / 2;
    return pixelOf(ft.FOOTXY.XGRID(c, r), ft.FOOTXY.YGRID(c, r));
  }
};

TEST_F(QtCursorDisc, DiscFollowsCtrlMovesWithoutTracesAndGoesOnRelease) {
  const QImage map = image();
  const int n = trx::footTables().TRAJPTS.NTRAJ;
  ASSERT_GT(n, 8);

  moveTo(footprintPoint(n / 4), Qt::ControlModifier);
  ASSERT_TRUE(trx::cursorState().EMITON);
  const QPointF discA = pixelOf(trx::cursorState().EMITXY[0], trx::cursorState().EMITXY[1]);
  const QImage withA = image();
  const Diff a = mapDiff(map, withA, discA);
  EXPECT_GT(a.count, 0);
  EXPECT_LE(a.farthest, radiusPx() + 2.0);
  EXPECT_NE(withA.pixel(discA.toPoint()), map.pixel(discA.toPoint()));

  moveTo(footprintPoint(3 * n / 4), Qt::ControlModifier);
  const QPointF discB = pixelOf(trx::cursorState().EMITXY[0], trx::cursorState().EMITXY[1]);
  ASSERT_GT(std::hypot(discA.x() - discB.x(), discA.y() - discB.y()), 4.0 * radiusPx());
  const QImage withB = image();
  const Diff b = mapDiff(map, withB, discB);
  EXPECT_GT(b.count, 0);
  EXPECT_LE(b.farthest, radiusPx() + 2.0);  // nothing of disc A is left
  EXPECT_EQ(withB.pixel(discA.toPoint()), map.pixel(discA.toPoint()));

  // Shift alone leaves the disc where it is.
  moveTo(footprintPoint(n / 2), Qt::ShiftModifier);
  EXPECT_EQ(mapDiff(withB, image()).count, 0);

  // Ctrl let go: the map is as it was, to the pixel.
  moveTo(footprintPoint(n / 2), Qt::NoModifier);
  EXPECT_FALSE(trx::cursorState().EMITON);
  EXPECT_EQ(mapDiff(map, image()).count, 0);
}

TEST_F(QtCursorDisc, RedrawAfterAKeyLeavesNoDisc) {
  const QImage map = image();
  moveTo(footprintPoint(trx::footTables().TRAJPTS.NTRAJ / 3), Qt::ControlModifier);
  ASSERT_TRUE(trx::cursorState().EMITON);
  ASSERT_GT(mapDiff(map, image()).count, 0);
  // A key while the disc shows (F8 twice: the same map), then the passes.
  for (int i = 0; i < 2; ++i) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &key);
    trx::MapEvent& ev = trx::mapEvent();
    kit::WEventWait(ev.EVTYPE, ev.EVREC);
    ASSERT_EQ(ev.EVTYPE, kit::KeyPressed);
    trx::mapState().SHOWTRACK = !trx::mapState().SHOWTRACK;
    trx::mapPass();
  }
  EXPECT_FALSE(trx::cursorState().EMITON);
  EXPECT_EQ(mapDiff(map, image()).count, 0);
}

}  // namespace
