#include "platform/qthost/qt_dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QValidator>
#include <optional>
#include <string_view>

#include "platform/kit/kit.h"
#include "platform/qthost/qt_paint.h"

namespace kit {

namespace {

QString viewString(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

const char* const kIdProperty = "controlId";

// A one-line field that takes at most so many bytes of UTF-8: what is typed or pasted
// beyond them is not taken, so the user sees the limit while typing.
class ByteLimit final : public QValidator {
 public:
  ByteLimit(int maxBytes, QLineEdit* edit) : QValidator(edit), maxBytes_(maxBytes), last_(edit->text()) {
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { last_ = text; });
  }
  State validate(QString& input, int& pos) const override {
    const QByteArray after = input.toUtf8();
    if (after.size() <= maxBytes_) return Acceptable;
    const QByteArray before = last_.toUtf8();
    const auto cursor = static_cast<std::size_t>(input.left(pos).toUtf8().size());
    const std::optional<FittedEdit> fit =
        fitEdit(std::string_view(before.constData(), static_cast<std::size_t>(before.size())),
                std::string_view(after.constData(), static_cast<std::size_t>(after.size())), cursor, maxBytes_);
    if (!fit) return Acceptable;
    input = QString::fromUtf8(fit->text.data(), qsizetype(fit->text.size()));
    pos = int(QString::fromUtf8(fit->text.data(), qsizetype(fit->cursor)).size());
    return Acceptable;
  }

 private:
  int maxBytes_;
  QString last_;  // the field's text before the edit being checked
};

}  // namespace

QtDialog::QtDialog(const DialogResource& res, QWidget* parent, std::function<void(int)> pressed)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowCloseButtonHint),
      resourceId_(res.id),
      pressed_(std::move(pressed)) {
  setWindowTitle(viewString(res.caption));
  // The resource's face where the system has it, else the system's sans serif, at
  // the resource's size; dialog units follow whichever font it is.
  QFont font = QApplication::font();
  font.setFamilies({viewString(res.fontName)});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(res.fontSize);
  setFont(font);
  const QFontMetrics fm(font);
  baseX_ = std::max(1, dialogBaseWidth(fm.horizontalAdvance(
                           QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))));
  baseY_ = std::max(1, fm.height());

  const PixelRect client = dialogUnitsToPixels(0, 0, res.width, res.height, baseX_, baseY_);
  setFixedSize(client.width, client.height);

  // Built in table order, which is also the order of the keyboard's Tab.
  for (const DialogControl& c : res.controls) {
    QWidget* w = nullptr;
    const QString text = viewString(c.text);
    switch (c.kind) {
      case ControlKind::PushButton:
      case ControlKind::DefaultPushButton: {
        auto* b = new QPushButton(text, this);
        // Enter is the dialog's, not the button's (keyPressEvent below).
        b->setAutoDefault(false);
        if (c.kind == ControlKind::DefaultPushButton) {
          b->setDefault(true);
          defaultId_ = c.id;
        }
        const int id = c.id;
        connect(b, &QPushButton::clicked, this, [this, id] { pressed_(id); });
        w = b;
        break;
      }
      case ControlKind::StaticText: {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = l;
        break;
      }
      case ControlKind::LineEdit:
      case ControlKind::RealEdit:
      case ControlKind::DoubleEdit: {
        auto* e = new QLineEdit(text, this);
        if (c.maxBytes > 0) e->setValidator(new ByteLimit(c.maxBytes, e));
        w = e;
        break;
      }
    }
    const PixelRect r = dialogUnitsToPixels(c.x, c.y, c.width, c.height, baseX_, baseY_);
    w->setGeometry(r.x, r.y, r.width, r.height);
    w->setProperty(kIdProperty, c.id);
    w->setObjectName(QString::number(c.id));
    controls_[c.id] = w;
  }
}

QWidget* QtDialog::control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

void QtDialog::setText(int id, const QString& text) {
  QWidget* w = control(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(text);
    e->setCursorPosition(0);
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(text);
  } else if (auto* b = qobject_cast<QPushButton*>(w)) {
    b->setText(text);
  }
}

QString QtDialog::text(int id) const {
  QWidget* w = control(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
  return {};
}

void QtDialog::showAt(int x, int y, int focus, bool activate) {
  // Semi-modeless: the program goes on, but its other windows take no input
  // until the dialog is hidden.
  setWindowModality(Qt::ApplicationModal);
  if (x == -1 && y == -1) {
    QRect over;
    if (parentWidget() && parentWidget()->isVisible()) {
      over = parentWidget()->frameGeometry();
    } else if (const QScreen* s = QGuiApplication::primaryScreen()) {
      over = s->availableGeometry();
    }
    if (over.isValid()) move(over.center() - QPoint(width() / 2, height() / 2));
  } else {
    move(x, y);
  }
  show();
  if (QWidget* w = focus != 0 ? control(focus) : nullptr) w->setFocus(Qt::OtherFocusReason);
  if (activate) {
    raise();
    activateWindow();
  }
}

void QtDialog::reject() { pressed_(IdCancel); }

void QtDialog::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // As the system's dialogs do: Enter presses the push button that has the
      // focus, else the default button, else reports OK.
      int id = defaultId_ != 0 ? defaultId_ : IdOk;
      if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
        if (controls_.count(b->property(kIdProperty).toInt())) id = b->property(kIdProperty).toInt();
      e->accept();
      pressed_(id);
      return;
    }
    case Qt::Key_Escape:
      e->accept();
      pressed_(IdCancel);
      return;
    default:
      e->ignore();
  }
}

void QtDialog::closeEvent(QCloseEvent* e) {
  e->ignore();
  pressed_(IdCancel);
}

}  // namespace kit
