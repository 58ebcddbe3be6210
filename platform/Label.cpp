/*
 * Gives a form a mouse-sensitive area that paints nothing itself. HotSpotWidget only marks the
 * rectangle and hands mouse events to FormWindow; TLabel's MouseMove, MouseLeave and Click raise
 * the bound events through Fire, so a failing handler is caught there.
 */
#include "platform/Label.h"

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/FormWindow.h"
#include "platform/HotSpotWidget.h"

namespace platform {

HotSpotWidget::HotSpotWidget(TLabel* label, QWidget* parent) : QWidget(parent), label_(label) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  // Qt's hit testing skips this widget, so the mouse reaches whatever lies beneath the label.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// An event sent directly to the widget bypasses hit testing, hence the forwarding.
void HotSpotWidget::mousePressEvent(QMouseEvent* event) { FormWindow::ForwardToForm(this, event); }
void HotSpotWidget::mouseReleaseEvent(QMouseEvent* event) {
  FormWindow::ForwardToForm(this, event);
}
void HotSpotWidget::mouseMoveEvent(QMouseEvent* event) { FormWindow::ForwardToForm(this, event); }

TLabel::TLabel(TForm* owner, const QString& name)
    : TControl(owner, name), widget_(std::make_unique<HotSpotWidget>(this, owner->Widget())) {
  widget_->setObjectName(name);
}

TLabel::~TLabel() = default;

QWidget* TLabel::Widget() const { return widget_.get(); }

void TLabel::MouseMove(TShiftState shift, int x, int y) {
  Fire(OnMouseMove, static_cast<TObject*>(this), shift, x, y);
}

void TLabel::MouseLeave() { Fire(OnMouseLeave, static_cast<TObject*>(this)); }

void TLabel::Click() { Fire(OnClick, static_cast<TObject*>(this)); }

}  // namespace platform
