#include "platform/core/Control.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

#include "platform/core/Form.h"

namespace platform {

TControl::TControl(TForm* owner, const QString& name) : owner_(owner), name_(name) {
  owner_->AddControl(this);
}

TControl::~TControl() = default;

void TControl::SetBounds(int left, int top, int width, int height) {
  bounds_ = QRect(left, top, width, height);
  if (QWidget* w = Widget()) w->setGeometry(bounds_);
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  if (QWidget* w = Widget()) w->setVisible(visible);
}

void TControl::SetColor(TColor color) {
  if (QWidget* w = Widget()) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, ToQColor(color));
    palette.setColor(QPalette::Window, ToQColor(color));
    w->setPalette(palette);
    w->setAutoFillBackground(true);
  }
}

void TControl::SetBiDiMode(TBiDiMode mode) {
  bidi_ = mode;
  if (QWidget* w = Widget())
    w->setLayoutDirection(mode == TBiDiMode::bdRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

namespace {

// Gives a widget its font when it is first shown, before it paints: made during start-up, a
// carried face would cost start-up its registration.
class FontAtShow : public QObject {
 public:
  FontAtShow(QWidget* widget, const TFont& font) : QObject(widget), font_(font) {
    widget->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      watched->removeEventFilter(this);
      static_cast<QWidget*>(watched)->setFont(ToQFont(font_));
      deleteLater();
    }
    return false;
  }

 private:
  TFont font_;
};

}  // namespace

void TControl::SetFont(const TFont& font) {
  QWidget* w = Widget();
  if (!w) return;
  if (w->isVisible())
    w->setFont(ToQFont(font));
  else
    new FontAtShow(w, font);
}

void TControl::SetAccessible(const QString& name, const QString& description) {
  // The widget that takes the focus in the control's place (an editor made late, the web
  // engine's view) is what a screen reader lands on: it carries the name too.
  for (QWidget* w = Widget(); w; w = w->focusProxy()) {
    w->setAccessibleName(name);
    w->setAccessibleDescription(description);
  }
}

void TControl::SetFocus() {
  QWidget* w = Widget();
  if (!w) return;
  // The toolkit hands a window's focus to its first control when it is shown; focus asked for
  // while the form is hidden is given once it shows.
  if (!w->window()->isVisible()) owner_->SetPendingFocus(w);
  w->setFocus(Qt::OtherFocusReason);
}

bool TControl::Focused() const {
  QWidget* w = Widget();
  return w && w->hasFocus();
}

}  // namespace platform

namespace platform {

void TControl::MouseMove(TShiftState, int, int) {}
void TControl::MouseLeave() {}
void TControl::Click() {}

}  // namespace platform
