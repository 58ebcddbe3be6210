#pragma once

#include <QList>
#include <memory>
#include <vector>

class QTimer;

namespace platform {

class TApplication;
class TForm;
namespace ewmh {
enum class State;
class StateWatch;
}  // namespace ewmh

// The program's windows as the desktop sees them: which one carries the one taskbar entry, the
// window-manager states every window needs at each showing, and minimising all of them together
// and bringing all of them back when the user restores any one.
class DesktopSession {
 public:
  explicit DesktopSession(const TApplication& application);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // Minimises every visible form to the taskbar entry, remembering their stacking and which one
  // was active.
  void Minimize();
  bool Minimized() const { return minimized_; }
  // Brings every visible form to the front in the stacking it has, restoring them when they are
  // minimised, and activates the one that takes input.
  void BringToFront();
  // The form whose window carries the taskbar entry; nullptr while no form is shown.
  TForm* TaskbarForm() const { return taskbar_form_; }

  // What the forms' windows report.
  void FormMapping(TForm* form);
  void FormHidden(TForm* form);
  void FormMinimizedChanged(TForm* form, bool minimized);
  void FormExposureChanged(TForm* form, bool exposed);

  // Forgets every form; the forms are about to be destroyed.
  void Reset();

 private:
  std::vector<TForm*> VisibleFormsInStacking() const;
  QList<ewmh::State> StatesOf(TForm* form) const;
  void FormMapped(TForm* form);
  void RequestMissingStates(TForm* form);
  void StatesChanged(unsigned long window);
  void RestoreAll();
  void FinishRestore(bool force);

  const TApplication& application_;
  TForm* taskbar_form_ = nullptr;
  bool minimized_ = false;
  bool restoring_ = false;
  int restore_checks_ = 0;
  std::unique_ptr<QTimer> restore_timer_;
  std::unique_ptr<ewmh::StateWatch> state_watch_;
  std::vector<TForm*> saved_stacking_;
  std::vector<TForm*> unmapped_since_minimize_;
  std::vector<TForm*> mapping_;
  TForm* saved_active_ = nullptr;
};

}  // namespace platform
