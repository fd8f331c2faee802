// Printed copies: the kit's primitives painted on a QPrinter page through the same
// painter device as the screen's, so that the two cannot draw differently.
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kit/hardcopydrivers.h"
#include "platform/qthost/qt_output.h"
#include "platform/qthost/qt_paint.h"
#include "platform/runtime/newfile.h"

namespace kit {

namespace {

std::string trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool isPrinterName(const std::string& name) {
  std::string n = trimmed(name);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return n == PrinterOutputName;
}

// The paper is the page the program set, wholly printable: the kit places
// everything itself and a margin would shift and cut the picture.
void setPage(QPrinter& printer, const PageSetup& page) {
  const qreal w = std::max(1.0f, page.widthPt), h = std::max(1.0f, page.heightPt);
  printer.setFullPage(true);
  // Qt's page sizes stand upright; a wide page is an upright one turned.
  printer.setPageSize(QPageSize(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Point, QString(),
                                QPageSize::ExactMatch));
  printer.setPageOrientation(w > h ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// Qt's CUPS engine hands the finished page to CUPS as the painter ends and drops the
// answer, so a job that CUPS refused would be lost unseen. That submission is the
// last CUPS request made on this thread, and its answer is CUPS's last status here.
// A PDF file is written by Qt itself: there is no job to ask about.
bool jobTaken(const QPrinter& printer, std::string& error) {
  if (printer.outputFormat() != QPrinter::NativeFormat) return true;
  const ipp_status_t status = cupsLastError();
  // Below the redirections are the successes, including a job held in a stopped queue.
  if (status < IPP_STATUS_REDIRECTION_OTHER_SITE) return true;
  const char* reason = cupsLastErrorString();
  error = "the printer \"" + printer.printerName().toStdString() + "\" refused the job: " +
          (reason && *reason ? std::string(reason) + " (" + ippErrorString(status) + ")"
                             : std::string(ippErrorString(status)));
  return false;
}

// Qt writes a PDF file through a stream that stops at the first write that fails and
// tells nobody: the painter's end still succeeds and the printer stays idle over a file
// that holds nothing (/dev/full) or the start of the page (a full disk). So Qt writes
// the page into a file in memory, and the PDF file is written from that here, where
// every write is checked, through the writer every output uses: a PDF that fails
// leaves no file behind, and an earlier one of that name stays.
class PdfFile {
 public:
  explicit PdfFile(QPrinter& printer) : printer_(printer) {}
  // Once the painting has ended.
  ~PdfFile() {
    restore();
    if (memory_ >= 0) ::close(memory_);
  }
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  // Makes the new file of the printer's file, and turns the printer's output to the
  // file in memory.
  bool open(std::string& error) {
    name_ = printer_.outputFileName();
    const std::string path = name_.toStdString();
    if (!file_.open(path)) {
      error = file_.openMessage(path);
      return false;
    }
    memory_ = ::memfd_create("dral-page.pdf", MFD_CLOEXEC);
    if (memory_ < 0) {
      file_.fail(rt::Failure::OpenFailed, errno);
      error = file_.openMessage(path);
      return false;
    }
    printer_.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName,
                                        QStringLiteral("/proc/self/fd/%1").arg(memory_));
    redirected_ = true;
    return true;
  }

  // Gives the printer its own file name back, once the painting has ended: the printer
  // is kept for the run and the print dialog shows the name.
  void restore() {
    if (!redirected_) return;
    redirected_ = false;
    printer_.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, name_);
  }

  // Writes the page that Qt finished into the file.
  bool write(std::string& error) {
    const std::string path = name_.toStdString();
    struct stat st {};
    if (::fstat(memory_, &st) != 0) {
      file_.fail(rt::Failure::WriteFailed, errno);
      error = file_.writeMessage(path);
      return false;
    }
    // Qt's own writes into memory stop short too (no memory left, a limit on the size
    // of files): its PDF then lacks its end.
    if (!endsWholly(st.st_size)) {
      error = "cannot write " + path + ": the PDF could not be completed";
      file_.drop();
      return false;
    }
    if (!rt::copyWholeFile(memory_, file_.fd())) file_.fail(rt::Failure::WriteFailed, errno);
    if (!file_.isOpen() || !file_.complete()) {
      error = file_.writeMessage(path);
      return false;
    }
    return true;
  }

 private:
  // A PDF ends with its end-of-file marker and at most a line end.
  bool endsWholly(off_t size) const {
    char tail[16];
    const off_t from = std::max<off_t>(0, size - off_t(sizeof tail));
    const ssize_t got = ::pread(memory_, tail, size_t(size - from), from);
    if (got != size - from) return false;
    std::string_view t(tail, size_t(got));
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
    return t.ends_with("%%EOF");
  }

  QPrinter& printer_;
  QString name_;
  rt::NewFile file_;  // the PDF file's new file, put in place once complete
  int memory_ = -1;
  bool redirected_ = false;
};

class PrinterPage final : public ForwardingPage<> {
 public:
  PrinterPage(QPrinter& printer, std::unique_ptr<QPrinter> owned, std::string name)
      : ForwardingPage(&device_), owned_(std::move(owned)), printer_(printer), name_(std::move(name)),
        device_(&printer) {}
  ~PrinterPage() override {
    // A page dropped without being finished is not printed.
    if (!finished_ && printer_.printerState() == QPrinter::Active) printer_.abort();
    device_.end();
  }

  bool open(std::string& error) {
    if (printer_.outputFormat() == QPrinter::PdfFormat) {
      pdf_ = std::make_unique<PdfFile>(printer_);
      if (!pdf_->open(error)) return false;
    }
    if (device_.begin()) return true;
    if (owned_)
      error = "cannot create " + name_ + ": the PDF file cannot be written";
    else
      error = name_ + ": no printer can be opened";
    return false;
  }

  // The rest is painted as on the screen, the clip included: the page keeps to the
  // current area as the screen does, so a zoomed map stays in its frame.
  // Paper has no exclusive-or (Qt's print engines refuse it with a warning each
  // time): shapes are drawn plainly.
  void setXor(bool) override {}
  // Window text belongs to the screen only.
  void windowText(float, float, const std::string&, Rgb, Rgb, int) override {}

  bool finish(std::string& error) override {
    if (finished_) {
      error = name_ + ": the page has already been finished";
      return false;
    }
    finished_ = true;
    const bool ended = device_.end();
    if (pdf_) pdf_->restore();
    if (!ended || printer_.printerState() == QPrinter::Error) {
      error = name_ + ": the printer did not take the page";
      return false;
    }
    if (pdf_) return pdf_->write(error);
    return jobTaken(printer_, error);
  }

 private:
  std::unique_ptr<QPrinter> owned_;  // the PDF file's own printer, when the name is a file
  QPrinter& printer_;
  std::string name_;
  PainterDevice device_;
  std::unique_ptr<PdfFile> pdf_;  // the PDF file written from memory, when the output is one
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<PageDevice> openPrinterPage(QPrinter& printer, const std::string& name, const PageSetup& page,
                                            std::string& error) {
  std::unique_ptr<QPrinter> owned;
  QPrinter* target = &printer;
  std::string shown = "the printer";
  if (!isPrinterName(name)) {
    // Printer output to a named file, as the printer's own "print to file" does.
    owned = std::make_unique<QPrinter>(QPrinter::HighResolution);
    owned->setOutputFormat(QPrinter::PdfFormat);
    owned->setOutputFileName(QString::fromStdString(trimmed(name)));
    target = owned.get();
    shown = trimmed(name);
  } else if (printer.outputFormat() == QPrinter::PdfFormat) {
    shown = printer.outputFileName().toStdString();
  }
  setPage(*target, page);
  // Set for every job: the printer is kept for the run and would keep an earlier title.
  target->setDocName(QString::fromStdString(page.title));
  auto p = std::make_unique<PrinterPage>(*target, std::move(owned), shown);
  if (!p->open(error)) return nullptr;
  return p;
}

bool runPrintDialog(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace kit
