#include "platform/qthost/qt_help.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QString>
#include <QTextBrowser>

#include "platform/kit/kit.h"

namespace kit {

namespace {

class ChildView final : public QTextBrowser {
 public:
  ChildView(int handle, std::function<void(int)>& closeRequested, QWidget* parent)
      : QTextBrowser(parent), handle_(handle), closeRequested_(closeRequested) {}

 protected:
  // The program decides: it closes the window itself when it sees the request.
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (closeRequested_) closeRequested_(handle_);
  }

 private:
  int handle_;
  std::function<void(int)>& closeRequested_;
};

}  // namespace

QtChildWindows::QtChildWindows(std::function<void(int)> closeRequested)
    : closeRequested_(std::move(closeRequested)) {}

QtChildWindows::~QtChildWindows() { closeAll(); }

bool QtChildWindows::open(int handle, int flags, const std::string& title, QWidget* parent) {
  if (windows_.contains(handle)) return false;
  auto view = std::make_unique<ChildView>(handle, closeRequested_, parent);
  Qt::WindowFlags wf = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint;
  if (flags & ChildMinimiseBox) wf |= Qt::WindowMinimizeButtonHint;
  if (flags & ChildMaximiseBox) wf |= Qt::WindowMaximizeButtonHint;
  view->setWindowFlags(wf);
  // The help is read beside the map or the point display, whose keys must keep working:
  // showing it, or showing it again, leaves the keyboard where it is.
  view->setAttribute(Qt::WA_ShowWithoutActivating);
  view->setWindowTitle(QString::fromStdString(title));
  view->setReadOnly(true);
  view->setOpenLinks(false);
  // The help files line their keys up in columns with blanks, as in a fixed-pitch font.
  view->document()->setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view->resize(640, 480);
  view->show();
  windows_.emplace(handle, std::move(view));
  return true;
}

void QtChildWindows::close(int handle) {
  const auto it = windows_.find(handle);
  if (it == windows_.end()) return;
  it->second->hide();
  windows_.erase(it);
}

void QtChildWindows::closeAll() {
  for (auto& [handle, w] : windows_) w->hide();
  windows_.clear();
}

void QtChildWindows::raise(int handle) {
  QWidget* w = widget(handle);
  if (!w) return;
  w->show();
  w->raise();
}

void QtChildWindows::show(int handle, const rtf::Document& doc) {
  auto* view = static_cast<QTextBrowser*>(widget(handle));
  if (!view) return;
  view->setHtml(QString::fromStdString(rtf::toHtml(doc)));
}

QWidget* QtChildWindows::widget(int handle) const {
  const auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : it->second.get();
}

}  // namespace kit
