#include "platform/core/FormWindow.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QShowEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "platform/core/Application.h"
#include "platform/core/Form.h"

namespace platform {

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  return shift;
}

namespace {

// A form is a window to assistive technology (a frame, announced by its name), not a pane.
QAccessibleInterface* FormWindowAccessibleFactory(const QString&, QObject* object) {
  if (auto* window = qobject_cast<FormWindow*>(object))
    return new QAccessibleWidget(window, QAccessible::Window);
  return nullptr;
}

}  // namespace

FormWindow::FormWindow(TForm* form) : QWidget(nullptr, Qt::Window), form_(form) {
  setMouseTracking(true);
  static const bool factory_installed =
      (QAccessible::installFactory(FormWindowAccessibleFactory), true);
  (void)factory_installed;
}

// The toolkit rounds a widget's event position to whole pixels; the position in the window keeps
// the fraction that a scale factor leaves. The device pixel under the pointer counts by its
// centre, the point the painter samples the picture at; a centre that falls on the edge between
// two pixels belongs to the later one, as it does for the painter, whatever the rounding.
QPointF FormWindow::PointerPosition(const QMouseEvent* event) const {
  constexpr qreal kEdge = 1e-6;
  const qreal half = 0.5 / devicePixelRatioF() + kEdge;
  return event->scenePosition() + QPointF(half, half);
}

void FormWindow::mouseMoveEvent(QMouseEvent* event) {
  form_->MouseMoved(PointerPosition(event), ShiftStateOf(event->modifiers(), event->buttons()));
}

void FormWindow::ForwardToForm(QWidget* control, QMouseEvent* event) {
  auto* window = qobject_cast<FormWindow*>(control->window());
  if (!window || !window->isEnabled()) return;
  const QPointF at = control->mapTo(window, event->position()) + QPointF(0.5, 0.5);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (event->button() == Qt::LeftButton) window->Form()->MousePressed(at);
      break;
    case QEvent::MouseButtonRelease:
      if (event->button() == Qt::LeftButton) window->Form()->MouseReleased(at);
      break;
    case QEvent::MouseMove:
      window->Form()->MouseMoved(at, ShiftStateOf(event->modifiers(), event->buttons()));
      break;
    default:
      break;
  }
}

void FormWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) form_->MousePressed(PointerPosition(event));
}

void FormWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) form_->MouseReleased(PointerPosition(event));
}

void FormWindow::leaveEvent(QEvent* event) {
  form_->MouseLeft();
  QWidget::leaveEvent(event);
}

bool FormWindow::focusNextPrevChild(bool next) {
  // Tab and Shift+Tab go by the form's own focus order, which also takes in the widgets its
  // controls make late (an editor at its first showing, the web engine's view).
  return form_->FocusNeighbour(next) || QWidget::focusNextPrevChild(next);
}

void FormWindow::WatchExposure() {
  // The toolkit may replace the native window when the window's flags change.
  QWindow* handle = windowHandle();
  if (!handle || handle == watched_) return;
  handle->installEventFilter(this);
  watched_ = handle;
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose)
    Application->Desktop().FormExposureChanged(form_, windowHandle()->isExposed());
  return QWidget::eventFilter(watched, event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The window system's close goes through the form's own Close, which only ever hides.
  event->ignore();
  form_->WindowCloseRequested();
}

void FormWindow::showEvent(QShowEvent* event) {
  // A spontaneous show is the window manager's restore of an iconic window; only a real map
  // needs its states written, and it comes before the toolkit maps the window.
  if (!event->spontaneous()) {
    WatchExposure();
    Application->Desktop().FormMapping(form_);
  }
  QWidget::showEvent(event);
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  form_->Resized();
}

void FormWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool was = change->oldState() & Qt::WindowMinimized;
    const bool is = windowState() & Qt::WindowMinimized;
    if (was != is && form_->Visible()) Application->Desktop().FormMinimizedChanged(form_, is);
  } else if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow() && !isEnabled()) Application->DisabledFormActivated(form_);
  }
  QWidget::changeEvent(event);
}

}  // namespace platform
