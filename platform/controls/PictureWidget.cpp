/*
 * Paints the control's current picture unscaled from the top-left corner and sends mouse events
 * that reach it on to the form. It also filters its parent's events once the control is aligned to
 * the client area, to keep covering the parent.
 */
#include "platform/controls/PictureWidget.h"

#include <QEvent>
#include <QPainter>

#include "platform/controls/Image.h"
#include "platform/core/FormWindow.h"

namespace platform {

PictureWidget::PictureWidget(TImage* image, QWidget* parent) : QWidget(parent), image_(image) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureWidget::paintEvent(QPaintEvent*) {
  const QImage& picture = image_->Picture()->Image();
  if (picture.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), picture);
}

void PictureWidget::mousePressEvent(QMouseEvent* event) { FormWindow::ForwardToForm(this, event); }
void PictureWidget::mouseReleaseEvent(QMouseEvent* event) {
  FormWindow::ForwardToForm(this, event);
}
void PictureWidget::mouseMoveEvent(QMouseEvent* event) { FormWindow::ForwardToForm(this, event); }

// Asks for a repaint on a new parent or size, then lets QWidget handle the event as usual.
bool PictureWidget::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Resize) update();
  return QWidget::event(event);
}

bool PictureWidget::eventFilter(QObject* watched, QEvent* event) {
  // An image aligned to the client area follows the form's size.
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  // False lets the parent still handle its own resize.
  return false;
}

}  // namespace platform
