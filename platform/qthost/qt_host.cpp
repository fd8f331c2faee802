// The kit's host on Qt Widgets: one main window that shows a backing image of its
// client area, the kit's events taken from Qt's, and the system's boxes and file
// dialog. The program has one thread and no Qt event loop of its own: Qt's events
// are processed only while the kit waits for an event or shows a box.
#include "platform/qthost/qt_host.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QWidget>
#include <deque>
#include <iostream>

#include "platform/qthost/qt_dialogs.h"
#include "platform/qthost/qt_door.h"
#include "platform/qthost/qt_help.h"
#include "platform/qthost/qt_output.h"
#include "platform/qthost/qt_paint.h"
#include "platform/qthost/qt_sound.h"

namespace kit {

namespace {

// Qt's key to the kit's key code; 0 for a key that gives none (a modifier alone).
int keyCode(const QKeyEvent* e) {
  const int key = e->key();
  const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return KeyF1 + (key - Qt::Key_F1) + (ctrl ? KeyCtrlAdd : 0);
  switch (key) {
    case Qt::Key_Up: return KeyCursorUp;
    case Qt::Key_Down: return KeyCursorDown;
    case Qt::Key_Right: return KeyCursorRight;
    case Qt::Key_Left: return KeyCursorLeft;
    case Qt::Key_PageUp: return KeyPageUp;
    case Qt::Key_PageDown: return KeyPageDown;
    case Qt::Key_Home: return KeyHome;
    case Qt::Key_End: return KeyEnd;
    case Qt::Key_Escape: return KeyEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyReturn;
    case Qt::Key_Backspace: return KeyBackspace;
    case Qt::Key_Tab: return KeyTab;
    default: break;
  }
  // A typed character is its own code.
  const QString text = e->text();
  if (!text.isEmpty()) {
    const char16_t ch = text.at(0).unicode();
    return ch > 0 && ch < 256 ? int(ch) : 0;
  }
  // Key events made without their text (synthetic ones): the character from the
  // key, a control character with Ctrl as a keyboard would give it.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    if (ctrl) return key - Qt::Key_A + 1;
    return (e->modifiers() & Qt::ShiftModifier) ? key : key - Qt::Key_A + 'a';
  }
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) return key;
  return 0;
}

int mouseBits(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  int bits = 0;
  if (mods & Qt::ControlModifier) bits |= ModCtrl;
  if (mods & Qt::ShiftModifier) bits |= ModShift;
  if (buttons & Qt::LeftButton) bits |= ModLeft;
  if (buttons & Qt::MiddleButton) bits |= ModMiddle;
  if (buttons & Qt::RightButton) bits |= ModRight;
  return bits;
}

QMessageBox::Icon boxIcon(int icon) {
  switch (icon) {
    case IconStop: return QMessageBox::Critical;
    case IconQuestion: return QMessageBox::Question;
    case IconExclamation: return QMessageBox::Warning;
    case IconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

class QtHost;

class MainWidget final : public QWidget {
 public:
  explicit MainWidget(QtHost& host) : host_(host) {
    setMouseTracking(true);  // moves are needed for the position of keys even when not delivered
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  // The second press of a double click is just a press: the kit has no double clicks.
  void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
  void mouseMoveEvent(QMouseEvent* e) override;
  // The kit never closes a window itself: the program decides on the close request.
  void closeEvent(QCloseEvent* e) override;

 private:
  QtHost& host_;
};

class QtHost final : public Host {
 public:
  QtHost(int& argc, char** argv) : argc_(argc), argv_(argv) {}
  ~QtHost() override {
    device_.end();
    dialog_.reset();  // before its parent window
    children_.closeAll();  // Qt children of the main window: gone before it goes
    window_.reset();
    sound_.finish();  // the sounds still playing are heard to their end
  }

  void startUp() override {
    if (!QCoreApplication::instance()) {
      // Lives to the end of the process: boxes may still be needed after the kit
      // has shut down, and Qt must not be torn down among the program's statics.
      // Qt sees only the program's name: the arguments are the program's own, and a
      // script named like a Qt option ("-platform", "-style", ...) must not be taken
      // as one.
      static char* qtArgv[] = {argc_ > 0 ? argv_[0] : nullptr, nullptr};
      static int qtArgc = qtArgv[0] ? 1 : 0;
      new QApplication(qtArgc, qtArgv);
    }
    const QString platform = QGuiApplication::platformName();
    unattended_ = platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
  }

  void shutDown() override {
    device_.end();
    dialog_.reset();
    children_.closeAll();
    if (window_) {
      window_->hide();
      window_.reset();
    }
    queue_.clear();
    // The window is gone; the sounds still playing are heard to their end.
    sound_.finish();
  }

  bool interactive() const override { return !unattended_; }

  SizePx screenSize() const override {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {0, 0};
    const QSize s = screen->size();
    return {s.width(), s.height()};
  }

  void openMainWindow(int width, int height, const std::string& title) override {
    if (window_) return;
    window_ = std::make_unique<MainWidget>(*this);
    window_->setWindowTitle(toQString(title));
    newImage(QSize(width, height));
    window_->resize(width, height);
    window_->show();
    if (!unattended_) {
      window_->raise();
      window_->activateWindow();
    }
  }

  bool mainWindowOpen() const override { return window_ != nullptr; }
  SizePx clientSize() const override { return window_ ? device_.size() : SizePx{0, 0}; }
  Device& screen() override { return device_; }

  void present() override {
    if (window_) window_->update();
  }

  void setEventMask(EventMask mask) override { mask_ = mask; }

  RawEvent nextEvent(EventMask mask) override {
    mask_ = mask;
    RawEvent ev;
    for (;;) {
      if (pop(ev)) return ev;
      if (unattended_) {
        // Nobody can send anything: work off what Qt still has pending, and when
        // that brings no event the run is over, as if the window were closed.
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        for (int round = 0; round < 1000; ++round) {
          QCoreApplication::sendPostedEvents();
          const bool busy = dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
          if (pop(ev)) return ev;
          if (!busy) break;
        }
        ev = RawEvent{};
        ev.type = CloseRequest;
        ev.value1 = -1;
        ev.exhausted = true;
        withLastPosition(ev);
        return ev;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
  }

  int messageBox(int /*buttons*/, int icon, int /*defButton*/, const std::string& text,
                 const std::string& caption) override {
    if (unattended_) {
      writeBox(std::cerr, caption, text);
      return 1;
    }
    device_.end();
    QMessageBox box(boxIcon(icon), toQString(caption), toQString(boxLines(text)), QMessageBox::Ok,
                    window_.get());
    box.exec();
    return 1;
  }

  bool fileDialog(const FileDialogRequest& req, std::string& chosen) override {
    if (unattended_) return false;
    device_.end();
    QFileDialog dlg(window_.get(), toQString(req.title));
    QStringList filters;
    for (const FileFilter& f : req.filters) {
      QString pattern = toQString(f.pattern);
      pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
      filters << QStringLiteral("%1 (%2)").arg(toQString(f.description), pattern);
    }
    if (!filters.isEmpty()) dlg.setNameFilters(filters);
    const bool save = (req.flags & FileSave) != 0;
    const bool prompt = (req.flags & FilePrompt) != 0;
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save || prompt ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save && !prompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!req.name.empty()) dlg.selectFile(toQString(req.name));
    for (;;) {
      if (dlg.exec() != QDialog::Accepted) return false;
      const QStringList files = dlg.selectedFiles();
      if (files.isEmpty()) return false;
      const QFileInfo info(files.first());
      if (!save && prompt && !info.exists()) {
        const auto answer = QMessageBox::question(
            &dlg, toQString(req.title),
            QStringLiteral("%1\nThis file does not exist.\nCreate the file?").arg(info.fileName()));
        if (answer != QMessageBox::Yes) continue;
      }
      chosen = info.absoluteFilePath().toStdString();
      if (req.flags & FileKeepFolder) QDir::setCurrent(info.absolutePath());
      return true;
    }
  }

  // ---- dialogs ----

  void dialogLoad(const DialogResource& res) override {
    dialog_.reset();
    const int id = res.id;
    dialog_ = std::make_unique<QtDialog>(res, window_.get(), [this, id](int control) {
      RawEvent ev;
      ev.type = PushButton;
      ev.win = id;
      ev.value1 = control;
      withLastPosition(ev);
      enqueue(ev);
    });
  }
  void dialogShow(int x, int y, int focus) override {
    if (dialog_) dialog_->showAt(x, y, focus, !unattended_);
  }
  void dialogHide() override {
    if (dialog_) dialog_->hide();
  }
  void dialogPut(int id, const std::string& text) override {
    if (dialog_) dialog_->setText(id, toQString(text));
  }
  std::optional<std::string> dialogGet(int id) override {
    if (!dialog_) return std::nullopt;
    return dialog_->text(id).toStdString();
  }

  bool openChild(int handle, int flags, const std::string& title) override {
    return children_.open(handle, flags, title, window_.get());
  }
  void closeChild(int handle) override { children_.close(handle); }
  void raiseChild(int handle) override { children_.raise(handle); }
  void raiseMain() override {
    // Nobody types into an unattended window; one that has the keyboard keeps its place.
    if (unattended_ || !window_ || window_->isActiveWindow()) return;
    window_->raise();
    window_->activateWindow();
  }
  void showDocument(int handle, const std::string&, const rtf::Document& doc) override {
    children_.show(handle, doc);
  }
  void playSound(const std::string& path, const sound::WavFormat& format, bool wait) override {
    device_.end();
    sound_.play(path, format, wait);
  }

  std::unique_ptr<PageDevice> openPrinter(const std::string& name, const PageSetup& page,
                                          std::string& error) override {
    return openPrinterPage(printer(), name, page, error);
  }

  bool hardcopyOptions(int& driver) override {
    if (unattended_) return false;
    device_.end();
    if (!runPrintDialog(printer(), window_.get())) return false;
    driver = DriverPrinter;  // the system printer: the only driver the dialog offers
    return true;
  }

  ImageSave saveScreenImage(const std::string& path, ImageFormat format, std::string& error) override {
    const QImage* picture = image();
    if (!picture) {
      error = "cannot write " + path + ": no window is open";
      return ImageSave::NotWritten;
    }
    return saveImage(*picture, path, format, error);
  }

  // One printer for the whole run, so that what the print dialog chose holds for
  // every later printed copy.
  QPrinter& printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
  }

  // ---- from the widget ----

  void paint(QWidget* w) {
    device_.end();
    QPainter p(w);
    p.drawImage(QPointF(0, 0), image_);
  }

  void resized(QSize size) {
    const SizePx now = device_.size();
    if (now.width == size.width() && now.height == size.height()) return;
    newImage(size);
    RawEvent ev;
    ev.type = Resize;
    ev.width = size.width();
    ev.height = size.height();
    withLastPosition(ev);
    enqueue(ev);
  }

  void key(QKeyEvent* e) {
    const int code = keyCode(e);
    if (code == 0) return;
    RawEvent ev;
    ev.type = KeyPressed;
    ev.value1 = code;
    withLastPosition(ev);
    enqueue(ev);
  }

  void press(QMouseEvent* e) {
    seen(e->position());
    int button = 0;
    switch (e->button()) {
      case Qt::LeftButton: button = MouseLeft; break;
      case Qt::MiddleButton: button = MouseMiddle; break;
      case Qt::RightButton: button = MouseRight; break;
      default: return;
    }
    RawEvent ev;
    ev.type = MouseButDown;
    ev.value1 = button;
    ev.value2 = mouseBits(e->modifiers(), e->buttons());
    withLastPosition(ev);
    enqueue(ev);
  }

  void move(QMouseEvent* e) {
    seen(e->position());
    RawEvent ev;
    ev.type = MouseMove;
    ev.value1 = -1;
    ev.value2 = mouseBits(e->modifiers(), e->buttons());
    withLastPosition(ev);
    enqueue(ev);
  }

  void closeRequested(int win = 0) {
    RawEvent ev;
    ev.type = CloseRequest;
    ev.win = win;
    ev.value1 = -1;
    withLastPosition(ev);
    enqueue(ev);
  }

  QWidget* widget() { return window_.get(); }
  QWidget* dialog() { return dialog_.get(); }
  QWidget* childWidget(int handle) const { return children_.widget(handle); }
  QImage* image() {
    device_.end();
    return window_ ? &image_ : nullptr;
  }

 private:
  void newImage(QSize logical) {
    device_.end();
    const qreal dpr = window_ ? window_->devicePixelRatioF() : 1.0;
    image_ = QImage(logical * dpr, QImage::Format_RGB32);
    image_.setDevicePixelRatio(dpr);
    image_.fill(Qt::white);
    device_.setTarget(&image_);
  }

  void seen(QPointF pos) {
    mouseSeen_ = true;
    mouseX_ = float(pos.x());
    mouseY_ = float(pos.y());
  }

  void withLastPosition(RawEvent& ev) const {
    if (!mouseSeen_) return;
    ev.hasPosition = true;
    ev.x = mouseX_;
    ev.y = mouseY_;
  }

  // Types the program has switched off are dropped at once, so that nothing
  // stale arrives when it switches them on again. A run of moves collapses into
  // the last one: only the latest position matters.
  void enqueue(const RawEvent& ev) {
    if ((mask_ & eventBit(ev.type)) == 0) return;
    if (ev.type == MouseMove && !queue_.empty() && queue_.back().type == MouseMove &&
        queue_.back().value2 == ev.value2) {
      queue_.back() = ev;
      return;
    }
    queue_.push_back(ev);
  }

  bool pop(RawEvent& ev) {
    while (!queue_.empty()) {
      ev = queue_.front();
      queue_.pop_front();
      if (mask_ & eventBit(ev.type)) return true;
    }
    return false;
  }

  int& argc_;
  char** argv_;
  bool unattended_ = false;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<MainWidget> window_;
  std::unique_ptr<QtDialog> dialog_;  // the dialog loaded last
  QImage image_;
  PainterDevice device_;  // after image_: it paints on it
  EventMask mask_ = 0;
  std::deque<RawEvent> queue_;
  QtChildWindows children_{[this](int handle) { closeRequested(handle); }};
  QtSound sound_;
  bool mouseSeen_ = false;
  float mouseX_ = 0, mouseY_ = 0;
};

void MainWidget::paintEvent(QPaintEvent*) { host_.paint(this); }
void MainWidget::resizeEvent(QResizeEvent*) { host_.resized(size()); }
void MainWidget::keyPressEvent(QKeyEvent* e) { host_.key(e); }
void MainWidget::mousePressEvent(QMouseEvent* e) { host_.press(e); }
void MainWidget::mouseMoveEvent(QMouseEvent* e) { host_.move(e); }
void MainWidget::closeEvent(QCloseEvent* e) {
  e->ignore();
  host_.closeRequested();
}

}  // namespace

// The program and the tests get the host only through the door.
std::unique_ptr<Host> makeQtHost(int& argc, char** argv) {
  return throughDoor(std::make_unique<QtHost>(argc, argv));
}

void* qtMainWidget(Host& host) {
  auto* q = dynamic_cast<QtHost*>(&behindDoor(host));
  return q ? static_cast<void*>(q->widget()) : nullptr;
}

void* qtDialogWidget(Host& host) {
  auto* q = dynamic_cast<QtHost*>(&behindDoor(host));
  return q ? static_cast<void*>(q->dialog()) : nullptr;
}

void* qtChildWidget(Host& host, int handle) {
  auto* q = dynamic_cast<QtHost*>(&behindDoor(host));
  return q ? static_cast<void*>(q->childWidget(handle)) : nullptr;
}

// These two reach Qt beside the host's members, so they put the vector state back
// as the door does.
void qtPrintToPdf(Host& host, const std::string& path) {
  auto* q = dynamic_cast<QtHost*>(&behindDoor(host));
  if (!q) return;
  q->printer().setOutputFormat(QPrinter::PdfFormat);
  q->printer().setOutputFileName(QString::fromStdString(path));
  settleVectorState();
}

void* qtBackingImage(Host& host) {
  auto* q = dynamic_cast<QtHost*>(&behindDoor(host));
  void* image = q ? static_cast<void*>(q->image()) : nullptr;
  settleVectorState();
  return image;
}

}  // namespace kit
