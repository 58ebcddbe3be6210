#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QApplication;
class QTimer;

namespace platform {

class TForm;
namespace ewmh {
enum class State;
}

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
  // Minimises every visible form of the program to the one taskbar entry. When the user
  // restores any of them, all come back in the stacking they had, and the window that was active
  // is active again.
  void Minimize();
  bool Minimized() const { return minimized_; }
  // Makes every window of the program top-most, without moving, resizing or activating any.
  void SetTopmost();

  // Runs a handler; a failure it raises is shown in the error box and the program goes on.
  // Returns false when the handler failed.
  bool Dispatch(const std::function<void()>& handler) noexcept;
  void ShowException(const std::exception& error);

  // Destroys the forms, in the reverse order of their creation, then the toolkit's application.
  void Shutdown();

  // The form whose window carries the taskbar entry; nullptr while no form is shown.
  TForm* TaskbarForm() const { return taskbar_form_; }
  // The form whose window is active, if any.
  TForm* ActiveForm() const;
  // The form most recently shown modally that is still modal, if any.
  TForm* InnermostModal() const;

  // For the forms.
  unsigned NextShowSerial() { return ++show_serial_; }
  void FormMapping(TForm* form);
  void FormHidden(TForm* form);
  void FormMinimizedChanged(TForm* form, bool minimized);
  void FormExposureChanged(TForm* form, bool exposed);
  void DisabledFormActivated(TForm* form);
  void ModalStarted(TForm* form) { modal_stack_.push_back(form); }
  void ModalEnded(TForm* form);

 private:
  void Adopt(std::unique_ptr<TForm> form);
  void DestroyForms();
  std::vector<TForm*> VisibleFormsInStacking() const;
  QList<ewmh::State> StatesOf(TForm* form) const;
  void FormMapped(TForm* form);
  void RequestMissingStates(TForm* form);
  void RestoreAll();
  void FinishRestore(bool force);

  std::unique_ptr<QApplication> qt_;
  QString title_;
  QIcon icon_;
  TForm* main_form_ = nullptr;
  std::vector<std::unique_ptr<TForm>> forms_;
  bool terminated_ = false;
  unsigned show_serial_ = 0;
  TForm* taskbar_form_ = nullptr;
  std::vector<TForm*> modal_stack_;
  bool minimized_ = false;
  bool restoring_ = false;
  int restore_checks_ = 0;
  std::unique_ptr<QTimer> restore_timer_;
  std::vector<TForm*> saved_stacking_;
  std::vector<TForm*> unmapped_since_minimize_;
  std::vector<TForm*> mapping_;
  TForm* saved_active_ = nullptr;
};

extern TApplication* Application;

// Calls an event when it is bound, through the catching dispatch.
template <class Event, class... Args>
void Fire(const Event& event, Args&&... args) {
  if (event) Application->Dispatch([&] { event(args...); });
}

}  // namespace platform
