/*
 * Makes the inner widget once through the supplied callback, whether a show event or a caller asks
 * first, then keeps it sized to the host.
 */
#include "platform/controls/DeferredWidget.h"

namespace platform {

DeferredWidget::DeferredWidget(QWidget* parent, std::function<QWidget*(QWidget* host)> make)
    : QWidget(parent), make_(std::move(make)) {
  setFocusPolicy(Qt::StrongFocus);
}

QWidget* DeferredWidget::Content() {
  if (content_) return content_;
  // Read before the proxy is set: afterwards hasFocus() would answer for the new widget.
  const bool had_focus = hasFocus();
  content_ = make_(this);
  content_->setObjectName(objectName());
  content_->setAccessibleName(accessibleName());
  content_->setAccessibleDescription(accessibleDescription());
  content_->setGeometry(rect());
  setFocusProxy(content_);
  // A child added to an already visible parent stays hidden until shown.
  content_->show();
  if (had_focus) content_->setFocus(Qt::OtherFocusReason);
  return content_;
}

void DeferredWidget::showEvent(QShowEvent*) { Content(); }

void DeferredWidget::resizeEvent(QResizeEvent*) {
  // Earlier resizes need no record, as Content() takes the current rectangle.
  if (content_) content_->setGeometry(rect());
}

}  // namespace platform
