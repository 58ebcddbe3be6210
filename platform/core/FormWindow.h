#pragma once

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "platform/core/Events.h"

namespace platform {

class TForm;

// The shift state of an input event: the modifier keys held and whether the left button is down.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

// The toolkit window behind a form; it hands the window system's requests back to the form.
class FormWindow : public QWidget {
  Q_OBJECT
 public:
  explicit FormWindow(TForm* form);
  TForm* Form() const { return form_; }
  // Hands a mouse event sent straight to one of the form's graphic controls to the form, at the
  // same point of the window.
  static void ForwardToForm(QWidget* control, QMouseEvent* event);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  QPointF PointerPosition(const QMouseEvent* event) const;
  // Follows the exposure of the native window, which the window manager's mapping decides.
  void WatchExposure();

  TForm* form_;
  QPointer<QWindow> watched_;
};

}  // namespace platform
