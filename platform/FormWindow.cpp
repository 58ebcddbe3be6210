#include "platform/FormWindow.h"

#include <QCloseEvent>

#include "platform/Form.h"

namespace platform {

FormWindow::FormWindow(TForm* form) : QWidget(nullptr, Qt::Window), form_(form) {}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The window system's close goes through the form's own Close, which only ever hides.
  event->ignore();
  form_->WindowCloseRequested();
}

}  // namespace platform
