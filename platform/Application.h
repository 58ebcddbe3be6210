#pragma once

#include <QIcon>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QApplication;

namespace platform {

class TForm;

// The application object: owns every form, the title and icon of the one taskbar entry, the
// message loop, and the one place where every handler runs.
class TApplication {
 public:
  TApplication();
  ~TApplication();

  // Creates the toolkit's application. The command line is not looked at.
  void Initialize();

  const QString& Title() const { return title_; }
  void SetTitle(const QString& title);
  const QIcon& Icon() const { return icon_; }

  // Creates a form hidden, stores it in the variable, makes the first one the main form, and
  // runs its creation handler through Dispatch.
  template <class F>
  void CreateForm(F*& reference) {
    auto form = std::make_unique<F>();
    reference = form.get();
    Adopt(std::move(form));
  }

  TForm* MainForm() const { return main_form_; }
  const std::vector<std::unique_ptr<TForm>>& Forms() const { return forms_; }

  // Shows the main form and runs the message loop until Terminate; returns the exit code.
  int Run();
  // Asks every running loop to end; the outer loop ends with exit code 0.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Minimises every visible form of the program to the one taskbar entry.
  void Minimize();
  // Makes every window of the program top-most, without moving, resizing or activating any.
  void SetTopmost();

  // Runs a handler; a failure it raises is shown in the error box and the program goes on.
  void Dispatch(const std::function<void()>& handler) noexcept;
  void ShowException(const std::exception& error);

  // Destroys the forms, in the reverse order of their creation, then the toolkit's application.
  void Shutdown();

 private:
  void Adopt(std::unique_ptr<TForm> form);
  void DestroyForms();

  std::unique_ptr<QApplication> qt_;
  QString title_;
  QIcon icon_;
  TForm* main_form_ = nullptr;
  std::vector<std::unique_ptr<TForm>> forms_;
  bool terminated_ = false;
};

extern TApplication* Application;

// Calls an event when it is bound, through the catching dispatch.
template <class Event, class... Args>
void Fire(const Event& event, Args&&... args) {
  if (event) Application->Dispatch([&] { event(args...); });
}

}  // namespace platform
