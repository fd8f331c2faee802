// The Qt host hands control back with the upper halves of the vector registers
// clear, whatever Qt's own code left in them: after every member of the host and of
// its devices, after the helpers that reach Qt beside them, and after real work of
// Qt's (a window's image filled, a map drawn).
// Read from the processor's own record of the state in use (XGETBV with ECX = 1);
// skipped where the processor keeps no such record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include "platform/kit/dialogres.h"
#include "platform/kit/hardcopy.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/qthost/qt_host.h"
#include "qthosttest.h"
#include "resources/dialogs.h"
#include "testutil.h"

using namespace kit;

namespace {

#if defined(__x86_64__)
bool canReadState() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
  unsigned lo = 0, hi = 0;
  asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  if ((lo & 6u) != 6u) return false;
  if (__get_cpuid_max(0, nullptr) < 0xd) return false;
  __cpuid_count(0xd, 1, a, b, c, d);
  return (a & 4u) != 0;  // XGETBV with ECX = 1 gives the state components in use
}

// The upper halves of ymm0-15 (component 2) or of zmm0-15 (component 6) in use.
bool upperInUse() {
  unsigned lo = 0, hi = 0;
  asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
  return (lo & ((1u << 2) | (1u << 6))) != 0;
}

// What Qt's 256-bit code leaves: an upper half in use.
void dirtyUpper() { asm volatile("vpcmpeqd %%ymm2, %%ymm2, %%ymm2" ::: "xmm2"); }
#else
bool canReadState() { return false; }
bool upperInUse() { return false; }
void dirtyUpper() {}
#endif

class QtVectorStateTest : public testutil::QtHostFixture<testutil::InTempDir> {
 protected:
  void SetUp() override {
    if (!canReadState()) GTEST_SKIP() << "this processor keeps no record of the vector state in use";
    QtHostFixture::SetUp();
  }
};

struct Step {
  std::string name;
  std::function<void(Host&)> run;
};

TEST_F(QtVectorStateTest, EveryMemberOfTheHostAndItsDevicesReturnsWithTheUpperHalvesClear) {
  const DialogResource& dialog = resources::dialogs().front();
  std::unique_ptr<PageDevice> page;
  rtf::Document doc;
  const std::vector<Step> steps = {
      {"startUp", [](Host& h) { h.startUp(); }},
      {"interactive", [](Host& h) { (void)h.interactive(); }},
      {"screenSize", [](Host& h) { (void)h.screenSize(); }},
      {"openMainWindow", [](Host& h) { h.openMainWindow(300, 200, "Vector state"); }},
      {"mainWindowOpen", [](Host& h) { (void)h.mainWindowOpen(); }},
      {"clientSize", [](Host& h) { (void)h.clientSize(); }},
      {"screen", [](Host& h) { (void)h.screen(); }},
      {"size", [](Host& h) { (void)h.screen().size(); }},
      {"clearRect", [](Host& h) { h.screen().clearRect(0, 0, 300, 200, kWhite); }},
      {"setPen", [](Host& h) { h.screen().setPen({{0, 0, 255}, 2, Dash::Dashed}); }},
      {"setXor", [](Host& h) { h.screen().setXor(true); }},
      {"setClip", [](Host& h) { h.screen().setClip(10, 10, 290, 190); }},
      {"polyline", [](Host& h) {
         const PointF line[] = {{10, 10}, {250, 150}, {20, 180}};
         h.screen().polyline(line);
       }},
      {"polygon", [](Host& h) {
         const PointF tri[] = {{30, 30}, {200, 40}, {90, 170}};
         h.screen().polygon(tri, true);
       }},
      {"ellipse", [](Host& h) { h.screen().ellipse(150, 100, 3, 3, true); }},
      {"ellipse (painter)", [](Host& h) { h.screen().ellipse(150, 100, 80, 40, false); }},
      {"text", [](Host& h) { h.screen().text(20, 60, "contour", TextStyle{}); }},
      {"windowText", [](Host& h) { h.screen().windowText(5, 190, "panel", kBlack, kWhite, 12); }},
      {"present", [](Host& h) { h.present(); }},
      {"setEventMask", [](Host& h) { h.setEventMask(eventBit(KeyPressed)); }},
      {"nextEvent", [](Host& h) { (void)h.nextEvent(eventBit(KeyPressed)); }},
      {"messageBox", [](Host& h) { (void)h.messageBox(0, 4, 1, "text", "caption"); }},
      {"fileDialog", [](Host& h) {
         std::string chosen;
         (void)h.fileDialog(FileDialogRequest{}, chosen);
       }},
      {"dialogLoad", [&](Host& h) { h.dialogLoad(dialog); }},
      {"dialogShow", [](Host& h) { h.dialogShow(-1, -1, 0); }},
      {"dialogPut", [&](Host& h) { h.dialogPut(dialog.controls.front().id, "text"); }},
      {"dialogGet", [&](Host& h) { (void)h.dialogGet(dialog.controls.front().id); }},
      {"dialogHide", [](Host& h) { h.dialogHide(); }},
      {"openChild", [](Host& h) { (void)h.openChild(7, 0, "Help"); }},
      {"showDocument", [&](Host& h) { h.showDocument(7, "help.rtf", doc); }},
      {"raiseChild", [](Host& h) { h.raiseChild(7); }},
      {"raiseMain", [](Host& h) { h.raiseMain(); }},
      {"closeChild", [](Host& h) { h.closeChild(7); }},
      {"playSound", [](Host& h) { h.playSound("none.wav", sound::WavFormat{}, false); }},
      {"hardcopyOptions", [](Host& h) {
         int driver = 0;
         (void)h.hardcopyOptions(driver);
       }},
      {"saveScreenImage", [](Host& h) {
         std::string error;
         (void)h.saveScreenImage("shot.png", ImageFormat::Png, error);
       }},
      {"openPrinter", [&](Host& h) {
         std::string error;
         page = h.openPrinter("page.pdf", PageSetup{}, error);
         ASSERT_TRUE(page) << error;
       }},
      {"page polyline", [&](Host&) {
         const PointF line[] = {{10, 10}, {300, 200}};
         page->polyline(line);
       }},
      {"page text", [&](Host&) { page->text(40, 40, "page", TextStyle{}); }},
      {"page finish", [&](Host&) {
         std::string error;
         EXPECT_TRUE(page->finish(error)) << error;
       }},
      {"page closed", [&](Host&) { page.reset(); }},
      // The helpers that reach Qt beside the host's members.
      {"qtBackingImage", [](Host& h) { (void)qtBackingImage(h); }},
      {"qtPrintToPdf", [](Host& h) { qtPrintToPdf(h, "print.pdf"); }},
      {"shutDown", [](Host& h) { h.shutDown(); }},
  };
  for (const Step& step : steps) {
    dirtyUpper();
    ASSERT_TRUE(upperInUse()) << "the test could not set the state before " << step.name;
    step.run(*qtHost);
    EXPECT_FALSE(upperInUse()) << step.name << " returned with the upper halves in use";
  }
}

// Qt's own work, with nothing set by the test: the window's image filled when it
// opens, a map-like picture of circles, polylines and text, the picture saved.
TEST_F(QtVectorStateTest, QtsOwnDrawingLeavesNothingBehind) {
  WindowOpen(MainWindowFlags, 1224, 918, "Vector state");
  EXPECT_FALSE(upperInUse()) << "after the window opened";
  IGrArea(0, 0, 0.75f, 1);
  IGrUnits(0, 0, 100, 100);
  IGrClearArea();
  EXPECT_FALSE(upperInUse()) << "after the area was cleared";
  for (int i = 0; i < 100; ++i) IGrDrawCircle(float(i), float(i % 10) * 10, 2);
  const float x[] = {0, 50, 100}, y[] = {0, 80, 20};
  IGrDrawPolyline(x, y, 3);
  IGrTextAt(50, 50, "level");
  WindowTextAt(1, 1, "panel");
  EXPECT_FALSE(upperInUse()) << "after drawing";
  EXPECT_EQ(settle(), CloseRequest);
  EXPECT_FALSE(upperInUse()) << "after the events were taken";
  IGrSaveImage("map.bmp");
  EXPECT_FALSE(upperInUse()) << "after the picture was saved";
}

}  // namespace
