// The kit's output pieces over the recording host: the hardcopy options dialog and
// the driver it hands on, the saved window picture, the save dialog, the printer's
// page as the recording host logs it, and the PCX writer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kittest.h"
#include "platform/formats/pcx.h"
#include "platform/kit/hardcopy.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/runtime/runtime.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

using namespace kit;

namespace {

// Runs each test in a temporary folder with the recording host in place of a screen; through rec
// the tests queue dialog answers and read the host's log.
class OutputTest : public testutil::RecordingKitFixture<testutil::InTempDir> {
 protected:
  void SetUp() override {
    RecordingKitFixture::SetUp();
    // An 800 by 600 screen. Any leftover hardcopy choice is then taken and dropped, so every test
    // starts with none, and TearDown drops it again so none leaks into the next test.
    install(SizePx{800, 600});
    (void)takeHardcopyChoice();
  }
  void TearDown() override {
    (void)takeHardcopyChoice();
    RecordingKitFixture::TearDown();
  }
  void openWindow() { startWindow(800, 600, "Output test"); }
};

// ---- hardcopy options ---------------------------------------------------------------

TEST_F(OutputTest, ConfirmedOptionsDialogHandsOnThePrinterDriverOnce) {
  openWindow();
  // Queues a confirming answer for the next options dialog. The host logs the driver it hands on,
  // 10, and takeHardcopyChoice gives it once, then 0.
  rec->pushOptionsAnswer(true);
  WHardcopyOptions();
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitConfirmed);
  EXPECT_EQ(rec->log(), (std::vector<std::string>{"WHardcopyOptions -> 10"}));
  EXPECT_EQ(takeHardcopyChoice(), 10);
  EXPECT_EQ(takeHardcopyChoice(), 0) << "taken up once";
}

TEST_F(OutputTest, CancelledOptionsDialogLeavesNoChoice) {
  openWindow();
  // A confirm followed by a cancel: the first dialog's choice stays until taken, while the exit
  // word reflects only the latest dialog.
  rec->pushOptionsAnswer(true);
  WHardcopyOptions();
  rec->pushOptionsAnswer(false);
  WHardcopyOptions();  // a later cancel does not undo the earlier choice
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitCancelled);
  EXPECT_EQ(takeHardcopyChoice(), 10);
  WHardcopyOptions();  // nothing queued: cancelled
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitCancelled);
  EXPECT_EQ(takeHardcopyChoice(), 0);
}

// Even with a confirm queued, the dialog before WStartUp is cancelled, sets ErrNotStarted and
// leaves no choice.
TEST_F(OutputTest, OptionsDialogBeforeStartUpIsCancelled) {
  rec->pushOptionsAnswer(true);
  WHardcopyOptions();
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitCancelled);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNotStarted);
  EXPECT_EQ(takeHardcopyChoice(), 0);
}

// ---- save dialog --------------------------------------------------------------------

TEST_F(OutputTest, SaveDialogGivesTheChosenNameOrKeepsTheDefault) {
  openWindow();
  // The name is padded with blanks to 255 characters, like a fixed-length field. The log shows the
  // default as abc_psf.wmf, so trailing blanks are trimmed before it reaches the dialog, and the
  // answer replaces the whole name.
  std::string name = "abc_psf.wmf";
  name.resize(255, ' ');
  rec->pushFileAnswer("/tmp/out/map.wmf");
  WSelectFile("Output file|*.wmf|", SaveFileFlags, name, "File output.  Enter/select file name");
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitConfirmed);
  EXPECT_EQ(name, "/tmp/out/map.wmf");
  EXPECT_EQ(rec->log().back(),
            "WSelectFile 11 \"Output file|*.wmf|\" \"File output.  Enter/select file name\" \"abc_psf.wmf\" -> "
            "\"/tmp/out/map.wmf\"");
  // A cancelled dialog writes nothing back into name.
  name = "sig.wmf";
  rec->pushFileCancel();
  WSelectFile("Output file|*.wmf|", SaveFileFlags, name, "File output.  Enter/select file name");
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitCancelled);
  EXPECT_EQ(name, "sig.wmf");
}

// ---- saved picture ------------------------------------------------------------------

TEST_F(OutputTest, PictureFormatFollowsTheExtension) {
  openWindow();
  // The format comes only from the extension of the last path part, in any case and after trailing
  // blanks are trimmed: dir.x/shot.Bmp is bmp, while dir.pcx/shot has none. Only pcx, png and bmp
  // are accepted, and a refused name logs nothing.
  const struct {
    const char* name;
    const char* logged;  // nullptr: refused with kit error 8
  } cases[] = {
      {"test.pcx", "SaveImage pcx \"test.pcx\""},
      {"TEST.PCX   ", "SaveImage pcx \"TEST.PCX\""},
      {"shot.png", "SaveImage png \"shot.png\""},
      {"dir.x/shot.Bmp", "SaveImage bmp \"dir.x/shot.Bmp\""},
      {"shot.gif", nullptr},
      {"shot", nullptr},
      {"dir.pcx/shot", nullptr},
      {"   ", nullptr},
  };
  for (const auto& c : cases) {
    // Cleared on each pass so the comparison sees only this case's entries; a refused name sets
    // ErrBadArgument.
    rec->clearLog();
    IGrSaveImage(c.name);
    if (c.logged) {
      EXPECT_EQ(rec->log(), (std::vector<std::string>{c.logged})) << c.name;
      EXPECT_EQ(WErrorNumber(LatestError), 0) << c.name;
    } else {
      EXPECT_TRUE(rec->log().empty()) << c.name;
      EXPECT_EQ(WErrorNumber(LatestError), ErrBadArgument) << c.name;
    }
  }
}

TEST_F(OutputTest, PictureWithoutWindowIsAKitError) {
  // Started but with no window open: the save is refused with ErrNoWindow before anything reaches
  // the host.
  WStartUp(" ");
  rec->clearLog();
  IGrSaveImage("test.pcx");
  EXPECT_EQ(WErrorNumber(LatestError), ErrNoWindow);
  EXPECT_TRUE(rec->log().empty());
}

TEST_F(OutputTest, PictureThatCannotBeWrittenEndsTheProgramNamingTheFile) {
  // NotCreated ends the run with status 31 and NotWritten with 33. In both cases the last log
  // entry is a message box carrying the host's error text, which names the file.
  const struct {
    ImageSave result;
    int status;
  } cases[] = {{ImageSave::NotCreated, 31}, {ImageSave::NotWritten, 33}};
  for (const auto& c : cases) {
    // Opened on each pass, since each pass ends the run through endStatus.
    openWindow();
    // Makes the host's image save fail with this result and this text.
    rec->failImages(c.result, "cannot write /ro/test.pcx: Read-only file system");
    EXPECT_EQ(testutil::endStatus([] { IGrSaveImage("/ro/test.pcx"); }), c.status);
    ASSERT_FALSE(rec->log().empty());
    const std::string& box = rec->log().back();
    EXPECT_EQ(box.rfind("WMessageBox", 0), 0u) << box;
    EXPECT_NE(box.find("/ro/test.pcx: Read-only file system"), std::string::npos) << box;
  }
}

// ---- the recording printer ----------------------------------------------------------

TEST_F(OutputTest, RecordingPrinterLogsItsPage) {
  openWindow();
  // A page of 576 by 432 points gives a size of the same two numbers.
  PageSetup page;
  page.widthPt = 576;
  page.heightPt = 432;
  std::string error;
  auto p = host()->openPrinter("prn", page, error);
  ASSERT_TRUE(p) << error;
  EXPECT_EQ(p->size(), (SizePx{576, 432}));
  // The pen is logged as its colour in hex, its width, and the dash style as a number: here 1 for
  // Dashed.
  p->setPen({Rgb{255, 0, 0}, 2, Dash::Dashed});
  const PointF pts[] = {{1, 2}, {3, 4}};
  p->polyline(pts);
  p->windowText(1, 1, "screen only", kBlack, kWhite, 10);
  // windowText leaves no entry. Only the first finish succeeds and logs PageFinish; the second
  // returns false and logs nothing.
  EXPECT_TRUE(p->finish(error));
  EXPECT_FALSE(p->finish(error));
  EXPECT_EQ(rec->log(), (std::vector<std::string>{"PageOpen \"prn\" 576 432", "Page Pen #ff0000 2 1",
                                                  "Page Polyline 2 1,2 3,4", "PageFinish"}));
  // With a printer error set, openPrinter still logs the attempt, then PageRefused with the text.
  // It returns nullptr and hands the text back in error.
  rec->setPrinterError("no printer");
  rec->clearLog();
  EXPECT_EQ(host()->openPrinter("prn", page, error), nullptr);
  EXPECT_EQ(error, "no printer");
  EXPECT_EQ(rec->log(), (std::vector<std::string>{"PageOpen \"prn\" 576 432", "PageRefused \"no printer\""}));
}

// Every primitive reaches the page's log as the screen's would, exclusive-or included;
// the clip and window text leave nothing there.
TEST_F(OutputTest, RecordingPrinterLogsEveryPrimitiveButWindowText) {
  openWindow();
  std::string error;
  auto p = host()->openPrinter("prn", PageSetup{}, error);
  ASSERT_TRUE(p) << error;
  rec->clearLog();
  p->clearRect(1, 2, 3, 4, kWhite);
  p->setXor(true);
  // setClip leaves no entry of its own, unlike setXor, which logs on and off.
  p->setClip(0, 0, 10, 10);
  const PointF pts[] = {{1, 2}, {3, 4}, {5, 6}};
  // The polygon's entry gives filled or outline, then the point count, then the points; the
  // ellipse's entry ends with outline for false.
  p->polygon(pts, true);
  p->ellipse(5, 6, 7, 8, false);
  TextStyle st;
  st.height = 9;
  // Only height is set; the other values in the Text entry come from TextStyle's defaults.
  p->text(1, 2, "page", st);
  p->windowText(1, 1, "screen only", kBlack, kWhite, 10);
  p->setXor(false);
  EXPECT_EQ(rec->log(), (std::vector<std::string>{"Page Clear 1 2 3 4 #ffffff", "Page Xor on",
                                                  "Page Polygon filled 3 1,2 3,4 5,6",
                                                  "Page Ellipse 5 6 7 8 outline",
                                                  "Page Text 1 2 9 0 l baseline 0 \"page\"", "Page Xor off"}));
}

// ---- PCX ------------------------------------------------------------------------------

// A reader of our own for the encoded data: scan lines of three planes each.
std::vector<unsigned char> decodePcx(const std::vector<unsigned char>& file, size_t bytesPerLine, int height) {
  // Skips the 128-byte header, then reads PCX run-length data. A byte with both top bits set is a
  // run whose length is its low six bits (0 to 63) and which repeats the next byte; any other byte
  // is one literal. For example, 0xC3 0x07 gives three 7s. Reading stops once three planes of
  // every line are out, so anything after the image data is ignored.
  std::vector<unsigned char> out;
  const size_t want = bytesPerLine * 3 * size_t(height);
  for (size_t i = 128; i < file.size() && out.size() < want;) {
    const unsigned char b = file[i++];
    if ((b & 0xC0) == 0xC0) {
      const size_t run = b & 0x3F;
      // A run byte as the file's last byte has no value to repeat: it is flagged, then the loop
      // ends.
      EXPECT_LT(i, file.size());
      if (i >= file.size()) break;
      // A run never reaches past its plane's line.
      EXPECT_LE(out.size() % bytesPerLine + run, bytesPerLine);
      out.insert(out.end(), run, file[i++]);
    } else {
      out.push_back(b);
    }
  }
  return out;
}

RgbImage testPicture(int w, int h) {
  // Pixels row by row: a red quarter at the left, white elsewhere, one blue row at h/2, and a last
  // column whose red varies with x and y. White stretches past 63 bytes, so one plane line needs
  // several runs.
  RgbImage img;
  img.width = w;
  img.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb c = kWhite;                                          // long runs of 255 (over 63 wide)
      if (x < w / 4) c = Rgb{255, 0, 0};                       // red band
      if (y == h / 2) c = Rgb{0, 0, 255};                      // a blue line
      // The decoder above reads every byte of 0xC0 or more as a run count, so these values come
      // back only if the encoder writes them as runs of one.
      if (x == w - 1) c = Rgb{uint8_t(x * 7 + y), 0xC1, 0xC0};  // single bytes of 0xC0 and above
      img.pixels.push_back(c);
    }
  return img;
}

TEST(Pcx, HeaderAndRunsDescribeThePicture) {
  const RgbImage img = testPicture(131, 7);  // odd width: each plane line is padded
  const std::vector<unsigned char> f = encodePcx(img);
  ASSERT_GE(f.size(), 128u);
  // Little-endian 16-bit field at offset at.
  auto u16 = [&](size_t at) { return f[at] | f[at + 1] << 8; };
  // PCX header: maker 0x0A, version 5, encoding 1 (run-length) and 8 bits a pixel per plane. Then
  // come xmin, ymin, xmax and ymax, whose maxima are width-1 = 130 and height-1 = 6. Three planes
  // are at byte 65, 132 bytes per plane line (131 rounded up to even) at 66, and palette info 1 at
  // 68.
  EXPECT_EQ(f[0], 0x0A);
  EXPECT_EQ(f[1], 5);
  EXPECT_EQ(f[2], 1);
  EXPECT_EQ(f[3], 8);
  EXPECT_EQ(u16(4), 0);
  EXPECT_EQ(u16(6), 0);
  EXPECT_EQ(u16(8), 130);
  EXPECT_EQ(u16(10), 6);
  EXPECT_EQ(f[65], 3);
  EXPECT_EQ(u16(66), 132);
  EXPECT_EQ(u16(68), 1);
  const std::vector<unsigned char> data = decodePcx(f, 132, 7);
  ASSERT_EQ(data.size(), 132u * 3 * 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 131; ++x) {
      const Rgb c = img.pixels[size_t(y * 131 + x)];
      // Each scan line holds its red plane, then green at +132 and blue at +264; the pad byte at
      // 131 of each plane is not checked.
      const size_t row = size_t(y) * 132 * 3;
      ASSERT_EQ(data[row + size_t(x)], c.r) << x << "," << y;
      ASSERT_EQ(data[row + 132 + size_t(x)], c.g) << x << "," << y;
      ASSERT_EQ(data[row + 264 + size_t(x)], c.b) << x << "," << y;
    }
  // The runs pay: far below three bytes a pixel.
  EXPECT_LT(f.size(), 128u + 131 * 7);
}

TEST(Pcx, PicturesWithoutAPcxFormAreRefused) {
  // An empty image and one whose pixel count (3) is not width x height (4) both encode to nothing;
  // writePcx then fails as NotWritten and names the file in error.
  EXPECT_TRUE(encodePcx(RgbImage{}).empty());
  RgbImage wrong;
  wrong.width = 2;
  wrong.height = 2;
  wrong.pixels.resize(3);
  EXPECT_TRUE(encodePcx(wrong).empty());
  std::string error;
  EXPECT_EQ(writePcx("empty.pcx", RgbImage{}, error), ImageSave::NotWritten);
  EXPECT_NE(error.find("empty.pcx"), std::string::npos);
}

class PcxFile : public testutil::InTempDir {};

TEST_F(PcxFile, ImageMagickReadsItBackPixelForPixel) {
  // 201 by 53 is an odd width, so lines are padded. ImageMagick's identify must report PCX at that
  // size, and convert's raw 8-bit RGB must match every pixel.
  const RgbImage img = testPicture(201, 53);
  std::string error;
  ASSERT_EQ(writePcx("shot.pcx", img, error), ImageSave::Saved) << error;
  ASSERT_TRUE(testutil::runTool("identify", "imagemagick", "identify -format '%m %w %h' shot.pcx >id.txt"));
  EXPECT_EQ(testutil::slurp("id.txt"), "PCX 201 53");
  ASSERT_TRUE(testutil::runTool("convert", "imagemagick", "convert shot.pcx -depth 8 rgb:shot.rgb"));
  const std::string raw = testutil::slurp("shot.rgb");
  ASSERT_EQ(raw.size(), size_t(201 * 53 * 3));
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    const Rgb c = img.pixels[i];
    ASSERT_EQ(Rgb({uint8_t(raw[3 * i]), uint8_t(raw[3 * i + 1]), uint8_t(raw[3 * i + 2])}), c)
        << "pixel " << i % 201 << "," << i / 201;
  }
}

TEST_F(PcxFile, WriteFailuresNameTheFile) {
  std::string error;
  // A missing folder fails at creation as NotCreated. /dev/full fails the write for want of space
  // as NotWritten. Both messages put the path before the system's text.
  EXPECT_EQ(writePcx("no/such/dir/test.pcx", testPicture(4, 4), error), ImageSave::NotCreated);
  EXPECT_NE(error.find("no/such/dir/test.pcx: No such file"), std::string::npos) << error;
  EXPECT_EQ(writePcx("/dev/full", testPicture(4, 4), error), ImageSave::NotWritten);
  EXPECT_NE(error.find("/dev/full: No space"), std::string::npos) << error;
}

}  // namespace
