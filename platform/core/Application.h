#pragma once

#include <QIcon>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/DesktopSession.h"

class QApplication;

namespace platform {

class TForm;

// The application object: owns every form, the title and icon of the one taskbar entry, the
// message loop, and the one place where every handler runs.
class TApplication {
 public:
  TApplication();
  ~TApplication();

  // The program's name on the desktop: the window class (WM_CLASS) every window carries and the
  // desktop entry the windows belong to, so that a dock groups them under the program's own
  // entry. Set before Initialize; "quillmere" when not set.
  void SetName(const QString& name);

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

  // Shows the main form and runs the message loop until Terminate; returns the exit code. A
  // SIGTERM, SIGINT or SIGHUP meanwhile ends the run as Terminate does, with exit code 0; a lost
  // display ends the process with exit code 1. Either way OnForcedEnd runs first.
  int Run();
  // What the program does when it ends without having been closed (see Run). It must not use
  // the toolkit: after a lost display nothing of it is left.
  void (*OnForcedEnd)() = nullptr;
  // Asks every running loop to end; the outer loop ends with exit code 0.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles the messages waiting (paints, input, timers) and returns: a handler that runs long
  // calls it now and then to keep its windows answering.
  void ProcessMessages();
  // Minimises every visible form of the program to the one taskbar entry. When the user
  // restores any of them, all come back in the stacking they had, and the window that was active
  // is active again.
  void Minimize() { desktop_.Minimize(); }
  bool Minimized() const { return desktop_.Minimized(); }
  // Brings the program's windows to the front, as they were stacked, restoring them when they
  // are minimised; the window that takes input is active.
  void BringToFront() { desktop_.BringToFront(); }
  // Makes every window of the program top-most, without moving, resizing or activating any.
  void SetTopmost();

  // Runs a handler; a failure it raises is shown in the error box and the program goes on.
  // Returns false when the handler failed.
  bool Dispatch(const std::function<void()>& handler) noexcept;
  void ShowException(const std::exception& error);

  // Destroys the forms, in the reverse order of their creation, then the toolkit's application.
  void Shutdown();

  // The form whose window carries the taskbar entry; nullptr while no form is shown.
  TForm* TaskbarForm() const { return desktop_.TaskbarForm(); }
  // The windows' taskbar entry, window-manager states, minimising and restoring.
  DesktopSession& Desktop() { return desktop_; }
  // The form whose window is active, if any.
  TForm* ActiveForm() const;
  // The form most recently shown modally that is still modal, if any.
  TForm* InnermostModal() const;

  // For the forms.
  unsigned NextShowSerial() { return ++show_serial_; }
  void DisabledFormActivated(TForm* form);
  void ModalStarted(TForm* form) { modal_stack_.push_back(form); }
  void ModalEnded(TForm* form);

 private:
  void Adopt(std::unique_ptr<TForm> form);
  void DestroyForms();

  std::unique_ptr<QApplication> qt_;
  QString title_;
  QIcon icon_;
  TForm* main_form_ = nullptr;
  std::vector<std::unique_ptr<TForm>> forms_;
  bool terminated_ = false;
  bool ended_by_signal_ = false;
  unsigned show_serial_ = 0;
  std::vector<TForm*> modal_stack_;
  DesktopSession desktop_;
};

extern TApplication* Application;

// Calls an event when it is bound, through the catching dispatch.
template <class Event, class... Args>
void Fire(const Event& event, Args&&... args) {
  if (event) Application->Dispatch([&] { event(args...); });
}

}  // namespace platform
