#pragma once

#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform {

class TForm;

// The toolkit window behind a form; it hands the window system's requests back to the form.
class FormWindow : public QWidget {
  Q_OBJECT
 public:
  explicit FormWindow(TForm* form);
  TForm* Form() const { return form_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Follows the exposure of the native window, which the window manager's mapping decides.
  void WatchExposure();

  TForm* form_;
  QPointer<QWindow> watched_;
};

}  // namespace platform
