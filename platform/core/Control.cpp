#include "platform/core/Control.h"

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

void TControl::SetAccessible(const QString& name, const QString& description) {
  if (QWidget* w = Widget()) {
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
