// The point display drawn by the Qt host, offscreen: the signature and its turbulence
// bounds reach the window's picture, in their colours, inside the graph's frame.
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "casewriter.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/qthost/qt_host.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/runtime.h"
#include "pointboom/pointdata.h"
#include "pointboom/ptboom.h"
#include "pointboom/sigfiles.h"
#include "qthosttest.h"
#include "storedsigs.h"
#include "testutil.h"

using namespace kit;

namespace {

class QtPointDisplay : public testutil::QtHostFixture<testutil::InTempDir> {
 protected:
  void SetUp() override {
    QtHostFixture::SetUp();
    trx::resetRunState();
    WindowOpen(MainWindowFlags, 800, 600, "map");
    settle();

    casewriter::IndRecord ind;
    ind.tac = 100;
    ind.type = 1;
    ind.psf = 1;
    testutil::openSignatureFiles((dir / "c").string(), {ind}, {casewriter::nWave(0.0f, 0.1f, 1.0f)},
                                 {{0.0f, -1.0f, -0.5f}});
  }
};

// Pixels of a colour (within a small tolerance for smoothing) inside and outside the
// graph's frame: the plotting area spans 10 % to 90 % across and 20 % to 90 % down.
struct Found {
  int inside = 0, outside = 0;
};
Found pixelsOf(const QImage& img, QRgb colour) {
  Found f;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) > 12 || std::abs(qGreen(p) - qGreen(colour)) > 12 ||
          std::abs(qBlue(p) - qBlue(colour)) > 12)
        continue;
      const bool in = x >= img.width() * 0.1 - 2 && x <= img.width() * 0.9 + 2 &&
                      y >= img.height() * 0.2 - 2 && y <= img.height() * 0.9 + 2;
      ++(in ? f.inside : f.outside);
    }
  return f;
}

TEST_F(QtPointDisplay, TheSignatureAndItsTurbulenceBoundsAreDrawnInTheirColours) {
  trx::pointDisplayState().PBTURB = true;
  trx::pointDisplayState().PBTURBF = 1.0f;
  // The display's picture, taken while it waits for its first event; nobody answers
  // after that, which the display takes as the window being closed.
  QImage shown;
  QTimer::singleShot(0, [&] { shown = static_cast<QImage*>(qtBackingImage(*qtHost))->copy(); });
  int ICASE = 1, HELPWIN = 0;
  float x = 0, y = 0, z = 0;
  bool HELPON = false, SCRIPTON = false;
  trx::PTBOOM(ICASE, x, y, z, HELPON, HELPWIN, SCRIPTON, "RUN1", false, "plothelp.rtf", "mirt");
  ASSERT_FALSE(shown.isNull());
  const Found grey = pixelsOf(shown, qRgb(88, 88, 88));
  const Found red = pixelsOf(shown, qRgb(131, 0, 0));
  EXPECT_GT(grey.inside, 100);
  EXPECT_GT(red.inside, 200);
  EXPECT_EQ(red.outside, 0);
  // Leaving clears the window for the map.
  const QImage after = static_cast<QImage*>(qtBackingImage(*qtHost))->copy();
  EXPECT_EQ(pixelsOf(after, qRgb(131, 0, 0)).inside, 0);
}

}  // namespace
