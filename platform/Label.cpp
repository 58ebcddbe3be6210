#include "platform/Label.h"

#include <QMouseEvent>

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/HotSpotWidget.h"

namespace platform {

HotSpotWidget::HotSpotWidget(TLabel* label, QWidget* parent) : QWidget(parent), label_(label) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setMouseTracking(true);
}

void HotSpotWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void HotSpotWidget::mouseReleaseEvent(QMouseEvent* event) {
  // A click is a press and a release of the left button over the same hot spot.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click) Fire(label_->OnClick, static_cast<TObject*>(label_));
}

void HotSpotWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  Fire(label_->OnMouseMove, static_cast<TObject*>(label_), TShiftState{0}, p.x(), p.y());
}

void HotSpotWidget::leaveEvent(QEvent*) { Fire(label_->OnMouseLeave, static_cast<TObject*>(label_)); }

TLabel::TLabel(TForm* owner, const QString& name)
    : TControl(owner, name), widget_(std::make_unique<HotSpotWidget>(this, owner->Widget())) {
  widget_->setObjectName(name);
}

TLabel::~TLabel() = default;

QWidget* TLabel::Widget() const { return widget_.get(); }

}  // namespace platform
