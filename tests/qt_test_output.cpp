// The Qt host's output: printed pages (into a PDF file, rendered back by pdftoppm),
// the saved window picture in its three formats, and the print dialog where nobody
// can answer it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/kit/hardcopy.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/qthost/qt_host.h"
#include "platform/qthost/qt_output.h"
#include "platform/runtime/runtime.h"
#include "qthosttest.h"
#include "testutil.h"

using namespace kit;

namespace {

class QtOutputTest : public testutil::QtHostFixture<testutil::InTempDir> {
 protected:
  void SetUp() override {
    QtHostFixture::SetUp();
    WindowOpen(MainWindowFlags, 400, 300, "Output test");
    (void)WErrorNumber(LatestError);
    (void)takeHardcopyChoice();
  }
};

// Three thick horizontal lines across the page at a quarter, a half and three quarters.
void drawLines(Device& d) {
  const SizePx s = d.size();
  const float w = float(s.width), h = float(s.height);
  d.clearRect(0, 0, w, h, kWhite);
  const Rgb colours[] = {{255, 0, 0}, {0, 0, 255}, {0, 160, 0}};
  for (int k = 0; k < 3; ++k) {
    d.setPen({colours[k], h / 40, Dash::Solid});
    const PointF line[] = {{w * 0.1f, h * float(k + 1) / 4}, {w * 0.9f, h * float(k + 1) / 4}};
    d.polyline(line);
  }
}

// The page rendered at 72 dots per inch: one pixel a point.
QImage renderPdf(const std::string& pdf) {
  if (!testutil::runTool("pdftoppm", "poppler-utils", "pdftoppm -r 72 -png -singlefile " + pdf + " page")) {
    ADD_FAILURE() << "pdftoppm could not render " << pdf;
    return {};
  }
  return QImage(QStringLiteral("page.png")).convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb p, Rgb c) {
  return std::abs(qRed(p) - c.r) <= 8 && std::abs(qGreen(p) - c.g) <= 8 && std::abs(qBlue(p) - c.b) <= 8;
}

TEST_F(QtOutputTest, PrinterPageIntoPdfHoldsTheColouredLines) {
  qtPrintToPdf(*qtHost, "printed.pdf");
  PageSetup page;  // 756 x 540 points
  std::string error;
  auto p = qtHost->openPrinter("prn", page, error);
  ASSERT_TRUE(p) << error;
  // The page in printer dots, wide as set.
  EXPECT_NEAR(double(p->size().width) / p->size().height, 756.0 / 540.0, 0.01);
  drawLines(*p);
  ASSERT_TRUE(p->finish(error)) << error;
  p.reset();

  const QImage img = renderPdf("printed.pdf");
  ASSERT_EQ(img.size(), QSize(756, 540));
  EXPECT_TRUE(near(img.pixel(378, 135), Rgb{255, 0, 0})) << std::hex << img.pixel(378, 135);
  EXPECT_TRUE(near(img.pixel(378, 270), Rgb{0, 0, 255})) << std::hex << img.pixel(378, 270);
  EXPECT_TRUE(near(img.pixel(378, 405), Rgb{0, 160, 0})) << std::hex << img.pixel(378, 405);
  // Between the lines and beyond their ends: paper.
  EXPECT_EQ(img.pixel(378, 200), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(40, 135), qRgb(255, 255, 255));
}

TEST_F(QtOutputTest, PrinterPageSizeFollowsTheSetup) {
  qtPrintToPdf(*qtHost, "tall.pdf");
  PageSetup page;
  page.widthPt = 432;  // upright 6 x 8 inches
  page.heightPt = 576;
  std::string error;
  auto p = qtHost->openPrinter("prn", page, error);
  ASSERT_TRUE(p) << error;
  drawLines(*p);
  ASSERT_TRUE(p->finish(error)) << error;
  p.reset();
  const QImage img = renderPdf("tall.pdf");
  EXPECT_EQ(img.size(), QSize(432, 576));
  EXPECT_TRUE(near(img.pixel(216, 144), Rgb{255, 0, 0}));
}

TEST_F(QtOutputTest, PrinterOutputNamedAFileWritesThatPdf) {
  std::string error;
  auto p = qtHost->openPrinter("copy.pdf", PageSetup{}, error);
  ASSERT_TRUE(p) << error;
  drawLines(*p);
  ASSERT_TRUE(p->finish(error)) << error;
  p.reset();
  EXPECT_EQ(testutil::slurp("copy.pdf").substr(0, 5), "%PDF-");
  EXPECT_TRUE(near(renderPdf("copy.pdf").pixel(378, 270), Rgb{0, 0, 255}));
}

TEST_F(QtOutputTest, PrintedJobCarriesTheTitleIntoThePdf) {
  qtPrintToPdf(*qtHost, "titled.pdf");
  PageSetup page;
  page.title = "Tarvix4 Results by Vosk Laboratories CASE1.qwk";
  std::string error;
  auto p = qtHost->openPrinter("prn", page, error);
  ASSERT_TRUE(p) << error;
  drawLines(*p);
  ASSERT_TRUE(p->finish(error)) << error;
  p.reset();
  // The printer is kept for the run: the next job takes its own title, not the last one.
  page.title = "CASE1.qwk point display";
  p = qtHost->openPrinter("second.pdf", page, error);
  ASSERT_TRUE(p) << error;
  ASSERT_TRUE(p->finish(error)) << error;
  p.reset();
  ASSERT_TRUE(testutil::runTool("pdfinfo", "poppler-utils", "pdfinfo titled.pdf > titled.txt && pdfinfo second.pdf > second.txt"));
  EXPECT_NE(testutil::slurp("titled.txt").find("Title:           Tarvix4 Results by Vosk Laboratories CASE1.qwk\n"),
            std::string::npos)
      << testutil::slurp("titled.txt");
  EXPECT_NE(testutil::slurp("second.txt").find("Title:           CASE1.qwk point display\n"), std::string::npos)
      << testutil::slurp("second.txt");
}

// A page on the CUPS queue that tests/print_cups.sh sets up in its private cupsd (the
// variable names the queue and says its state); skipped in other runs.
std::unique_ptr<PageDevice> cupsPage(QPrinter& printer, const char* variable, std::string& error) {
  const char* queue = std::getenv(variable);
  if (!queue) return nullptr;
  printer.setPrinterName(QString::fromUtf8(queue));
  PageSetup page;
  page.title = "CASE1.qwk point display";
  auto p = openPrinterPage(printer, "prn", page, error);
  if (p) drawLines(*p);
  return p;
}

TEST_F(QtOutputTest, JobThatTheCupsQueueRefusesIsReportedWithPrinterAndReason) {
  QPrinter printer(QPrinter::HighResolution);
  std::string error;
  auto p = cupsPage(printer, "DRAL_TEST_QUEUE_REFUSING", error);
  if (!p && error.empty()) GTEST_SKIP() << "no refusing CUPS queue (tests/print_cups.sh sets one up)";
  ASSERT_TRUE(p) << error;
  ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
  EXPECT_FALSE(p->finish(error));
  const std::string queue = std::getenv("DRAL_TEST_QUEUE_REFUSING");
  EXPECT_NE(error.find("\"" + queue + "\" refused the job"), std::string::npos) << error;
  EXPECT_NE(error.find("not accepting jobs"), std::string::npos) << error;
  EXPECT_NE(error.find("server-error-not-accepting-jobs"), std::string::npos) << error;
}

TEST_F(QtOutputTest, JobHeldByAStoppedCupsQueueIsNoFailure) {
  QPrinter printer(QPrinter::HighResolution);
  std::string error;
  auto p = cupsPage(printer, "DRAL_TEST_QUEUE_STOPPED", error);
  if (!p && error.empty()) GTEST_SKIP() << "no stopped CUPS queue (tests/print_cups.sh sets one up)";
  ASSERT_TRUE(p) << error;
  ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
  EXPECT_TRUE(p->finish(error)) << error;
}

TEST_F(QtOutputTest, PrinterFileThatCannotBeCreatedIsRefusedByName) {
  std::string error;
  EXPECT_EQ(qtHost->openPrinter("no/such/dir/copy.pdf", PageSetup{}, error), nullptr);
  EXPECT_NE(error.find("no/such/dir/copy.pdf"), std::string::npos) << error;
  qtPrintToPdf(*qtHost, "no/such/dir/printed.pdf");
  EXPECT_EQ(qtHost->openPrinter("prn", PageSetup{}, error), nullptr);
  EXPECT_NE(error.find("no/such/dir/printed.pdf"), std::string::npos) << error;
}

// Qt's PDF writer stops at the first write that fails and says nothing, so a PDF file is
// judged by what reached it: a device that takes nothing fails the page with the file
// and the system's reason, whether the print dialog's "Print to file" chose the file
// or the printer output was given its name. The printer keeps the file it was given.
TEST_F(QtOutputTest, PdfFileThatTakesNothingFailsThePageNamingIt) {
  ASSERT_EQ(::symlink("/dev/full", "full.pdf"), 0);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QStringLiteral("whole.pdf"));
  std::string error;
  auto p = openPrinterPage(printer, "prn", PageSetup{}, error);
  ASSERT_TRUE(p) << error;
  drawLines(*p);
  ASSERT_TRUE(p->finish(error)) << error;
  p.reset();
  EXPECT_EQ(printer.outputFileName(), QStringLiteral("whole.pdf"));
  EXPECT_TRUE(near(renderPdf("whole.pdf").pixel(378, 270), Rgb{0, 0, 255}));

  printer.setOutputFileName(QStringLiteral("full.pdf"));
  for (const std::string name : {"prn", "full.pdf"}) {
    SCOPED_TRACE(name);
    p = name == "prn" ? openPrinterPage(printer, name, PageSetup{}, error) : qtHost->openPrinter(name, PageSetup{}, error);
    ASSERT_TRUE(p) << error;
    drawLines(*p);
    error.clear();
    EXPECT_FALSE(p->finish(error));
    EXPECT_EQ(error, "cannot write full.pdf: No space left on device");
    p.reset();
  }
  EXPECT_EQ(printer.outputFileName(), QStringLiteral("full.pdf"));
}

// A limit on the size of files (a batch system's ulimit -f, its signal ignored) cuts Qt's
// PDF short while it is made: the page is not written.
TEST_F(QtOutputTest, PdfCutShortByAFileSizeLimitFailsThePage) {
  std::string error;
  auto p = qtHost->openPrinter("limited.pdf", PageSetup{}, error);
  ASSERT_TRUE(p) << error;
  drawLines(*p);
  const bool finished = [&] {
    const testutil::FileSizeLimit limit(512);
    return p->finish(error);
  }();
  EXPECT_FALSE(finished);
  EXPECT_NE(error.find("cannot write limited.pdf: "), std::string::npos) << error;
}

// A picture or PDF file that cannot be written whole leaves the earlier file of its name as
// it was, and nothing beside it: the file is replaced only once it is complete.
TEST_F(QtOutputTest, OutputCutShortByAFileSizeLimitLeavesTheEarlierFile) {
  qtHost->screen().clearRect(0, 0, 150, 300, Rgb{255, 0, 0});
  qtHost->screen().clearRect(150, 100, 400, 120, Rgb{0, 0, 255});
  struct Case {
    const char* name;
    ImageFormat format;  // the PDF when the name ends in .pdf
  };
  for (const Case c : {Case{"shot.png", ImageFormat::Png}, Case{"shot.bmp", ImageFormat::Bmp},
                       Case{"limited.pdf", ImageFormat::Png}}) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    const bool pdf = name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0;
    { std::ofstream(name) << "OLD"; }
    std::string error;
    std::unique_ptr<PageDevice> page;
    if (pdf) {
      page = qtHost->openPrinter(name, PageSetup{}, error);
      ASSERT_TRUE(page) << error;
      drawLines(*page);
    }
    const bool written = [&] {
      const testutil::FileSizeLimit limit(64);
      return pdf ? page->finish(error) : qtHost->saveScreenImage(name, c.format, error) == ImageSave::Saved;
    }();
    EXPECT_FALSE(written);
    // Qt's PDF engine keeps its own scratch file, which the limit may stop first.
    EXPECT_NE(error.find("cannot write " + name + (pdf ? ": " : ": File too large")), std::string::npos) << error;
    EXPECT_EQ(testutil::slurp(name), "OLD");
    for (const auto& e : std::filesystem::directory_iterator("."))
      EXPECT_NE(e.path().filename().string().rfind(".dral.", 0), 0u) << e.path();
  }
}

TEST_F(QtOutputTest, UnattendedPrintDialogIsCancelled) {
  WHardcopyOptions();
  EXPECT_EQ(WDialogInfo(InfoExitWord), ExitCancelled);
  EXPECT_EQ(takeHardcopyChoice(), 0);
}

TEST_F(QtOutputTest, SavedPictureIsTheWindowInEachFormat) {
  qtHost->screen().clearRect(0, 0, 150, 300, Rgb{255, 0, 0});
  qtHost->screen().clearRect(150, 100, 400, 120, Rgb{0, 0, 255});
  const QImage shown = image().convertToFormat(QImage::Format_RGB32);

  IGrSaveImage("shot.png");
  IGrSaveImage("shot.bmp");
  IGrSaveImage("test.pcx");
  EXPECT_EQ(WErrorNumber(LatestError), 0);
  EXPECT_EQ(QImage(QStringLiteral("shot.png")).convertToFormat(QImage::Format_RGB32), shown);
  EXPECT_EQ(QImage(QStringLiteral("shot.bmp")).convertToFormat(QImage::Format_RGB32), shown);

  ASSERT_TRUE(testutil::runTool("identify", "imagemagick", "identify -format '%m %w %h' test.pcx >id.txt"));
  EXPECT_EQ(testutil::slurp("id.txt"), "PCX 400 300");
  ASSERT_TRUE(testutil::runTool("convert", "imagemagick", "convert test.pcx -depth 8 rgb:test.rgb"));
  const std::string raw = testutil::slurp("test.rgb");
  ASSERT_EQ(raw.size(), size_t(400 * 300 * 3));
  int wrong = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      const size_t i = 3 * size_t(y * 400 + x);
      if (qRgb(uint8_t(raw[i]), uint8_t(raw[i + 1]), uint8_t(raw[i + 2])) != shown.pixel(x, y)) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(QtOutputTest, PictureThatCannotBeCreatedEndsTheProgram) {
  rt::setExitHook([](int status) { throw rt::ProgramEnded{status}; });
  const int status = testutil::endStatus([] { IGrSaveImage("no/such/dir/test.png"); });
  rt::setExitHook({});
  EXPECT_EQ(status, int(rt::Failure::OpenFailed));
}

}  // namespace
