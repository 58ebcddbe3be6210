#include "platform/FormWindow.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "platform/Application.h"
#include "platform/Form.h"

namespace platform {

FormWindow::FormWindow(TForm* form) : QWidget(nullptr, Qt::Window), form_(form) {}

void FormWindow::WatchExposure() {
  // The toolkit may replace the native window when the window's flags change.
  QWindow* handle = windowHandle();
  if (!handle || handle == watched_) return;
  handle->installEventFilter(this);
  watched_ = handle;
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose)
    Application->FormExposureChanged(form_, windowHandle()->isExposed());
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
    Application->FormMapping(form_);
  }
  QWidget::showEvent(event);
}

void FormWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool was = change->oldState() & Qt::WindowMinimized;
    const bool is = windowState() & Qt::WindowMinimized;
    if (was != is && form_->Visible()) Application->FormMinimizedChanged(form_, is);
  } else if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow() && !isEnabled()) Application->DisabledFormActivated(form_);
  }
  QWidget::changeEvent(event);
}

}  // namespace platform
