// Child windows of the Qt host: read-only rich-text views whose close box asks the
// program instead of closing.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/formats/rtf.h"

class QWidget;

namespace kit {

class QtChildWindows {
 public:
  // `closeRequested` is called with the handle when the user closes a child.
  explicit QtChildWindows(std::function<void(int)> closeRequested);
  ~QtChildWindows();

  bool open(int handle, int flags, const std::string& title, QWidget* parent);
  void close(int handle);
  void closeAll();
  // On top, shown if hidden; the keyboard stays where it is.
  void raise(int handle);
  void show(int handle, const rtf::Document& doc);
  // The child's widget (a QTextBrowser), nullptr when none has that handle.
  QWidget* widget(int handle) const;

 private:
  std::function<void(int)> closeRequested_;
  std::map<int, std::unique_ptr<QWidget>> windows_;
};

}  // namespace kit
