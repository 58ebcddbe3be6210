#pragma once

#include <QWidget>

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

 private:
  TForm* form_;
};

}  // namespace platform
