// A kit dialog on Qt Widgets, built from its resource table: one builder for every
// dialog of the program.
#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <map>

#include "platform/kit/dialogres.h"

class QKeyEvent;
class QCloseEvent;

namespace kit {

class QtDialog final : public QDialog {
 public:
  // `pressed` gets the control id of every push button pressed, of Enter (the
  // default button's id, else IdOk) and of ESC or a close of the window (IdCancel).
  // The dialog never hides itself: the program decides.
  QtDialog(const DialogResource& res, QWidget* parent, std::function<void(int)> pressed);

  int resourceId() const { return resourceId_; }
  QWidget* control(int id) const;
  void setText(int id, const QString& text);
  QString text(int id) const;
  // x, y the top left in screen pixels, or -1, -1 centred over the parent (the
  // screen without one); focus a control id or 0. `activate` brings it to the front.
  void showAt(int x, int y, int focus, bool activate);
  // The pixels of one average character and of one line of the dialog's font.
  int baseX() const { return baseX_; }
  int baseY() const { return baseY_; }

  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  int resourceId_;
  int defaultId_ = 0;  // 0 none
  int baseX_ = 1, baseY_ = 1;
  std::function<void(int)> pressed_;
  std::map<int, QWidget*> controls_;
};

}  // namespace kit
