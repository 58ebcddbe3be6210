#include "platform/core/DesktopSession.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Form.h"
#include "platform/system/X11Ewmh.h"
#include "platform/system/X11StateWatch.h"

namespace platform {

namespace {
// How long a restore waits for the window manager to map every window again before it restacks
// them anyway.
constexpr int kRestorePollMs = 20;
constexpr int kRestorePolls = 100;
}  // namespace

DesktopSession::DesktopSession(const TApplication& application) : application_(application) {}

DesktopSession::~DesktopSession() = default;

QList<ewmh::State> DesktopSession::StatesOf(TForm* form) const {
  QList<ewmh::State> states;
  if (taskbar_form_ != form) states << ewmh::State::SkipTaskbar;
  if (form->Topmost()) states << ewmh::State::StaysAbove;
  return states;
}

void DesktopSession::FormMapping(TForm* form) {
  // The taskbar lists every window that lacks the skip state, so all but one carry it. The entry
  // stays with the window that holds it for as long as that window is shown.
  if (!taskbar_form_ || taskbar_form_ == form || !taskbar_form_->Visible()) taskbar_form_ = form;
  ewmh::WriteStatesBeforeMap(form->Widget(), StatesOf(form));
  mapping_.push_back(form);
  if (!state_watch_)
    state_watch_ = std::make_unique<ewmh::StateWatch>(
        [this](WId window) { StatesChanged(static_cast<unsigned long>(window)); });
}

void DesktopSession::FormMapped(TForm* form) { RequestMissingStates(form); }

void DesktopSession::StatesChanged(unsigned long window) {
  // A window shown again right after it was hidden can be mapped before the window manager has
  // finished withdrawing it, and withdrawing deletes the states written before the map; a busy
  // window manager may get to it much later. Whenever the states of a shown window change, the
  // window manager is asked for whatever it lacks.
  for (const auto& form : application_.Forms()) {
    if (form->Widget()->internalWinId() != window) continue;
    if (form->Visible()) RequestMissingStates(form.get());
    return;
  }
}

void DesktopSession::RequestMissingStates(TForm* form) {
  const QList<ewmh::State> wanted = StatesOf(form);
  const QList<ewmh::State> current = ewmh::CurrentStates(form->Widget());
  for (ewmh::State state : {ewmh::State::SkipTaskbar, ewmh::State::StaysAbove})
    if (wanted.contains(state) != current.contains(state))
      ewmh::RequestState(form->Widget(), state, wanted.contains(state));
}

void DesktopSession::FormHidden(TForm* form) {
  mapping_.erase(std::remove(mapping_.begin(), mapping_.end(), form), mapping_.end());
  if (form != taskbar_form_) return;
  // The entry passes to the form shown earliest among those still shown, which is the one that
  // stays longest in a chain of modal windows.
  TForm* next = nullptr;
  for (const auto& candidate : application_.Forms()) {
    if (!candidate->Visible() || candidate.get() == form) continue;
    if (!next || candidate->ShowSerial() < next->ShowSerial()) next = candidate.get();
  }
  taskbar_form_ = next;
  if (next) ewmh::RequestState(next->Widget(), ewmh::State::SkipTaskbar, false);
}

std::vector<TForm*> DesktopSession::VisibleFormsInStacking() const {
  std::vector<TForm*> visible;
  for (const auto& form : application_.Forms())
    if (form->Visible()) visible.push_back(form.get());
  // The window manager knows the stacking; where it does not (no window manager, or a window
  // not managed yet), the order of showing stands in for it.
  const QList<WId> stacking = ewmh::StackingOrder();
  auto rank = [&](TForm* form) {
    const qsizetype at = stacking.indexOf(form->Widget()->winId());
    return at < 0 ? stacking.size() + form->ShowSerial() : at;
  };
  std::stable_sort(visible.begin(), visible.end(),
                   [&](TForm* a, TForm* b) { return rank(a) < rank(b); });
  return visible;
}

void DesktopSession::Minimize() {
  if (minimized_) return;
  const std::vector<TForm*> visible = VisibleFormsInStacking();
  if (visible.empty()) return;
  minimized_ = true;
  restoring_ = false;
  saved_stacking_ = visible;
  saved_active_ = application_.ActiveForm();
  unmapped_since_minimize_.clear();
  for (TForm* form : visible) form->Widget()->showMinimized();
}

void DesktopSession::FormMinimizedChanged(TForm*, bool minimized) {
  // The window manager answers every request later, one window at a time: the flags tell the
  // user's own minimising or restoring from the echoes of the program's requests.
  if (minimized) {
    if (!minimized_ && !restoring_) Minimize();
    return;
  }
  if (minimized_) RestoreAll();
}

void DesktopSession::FormExposureChanged(TForm* form, bool exposed) {
  const auto mapping = std::find(mapping_.begin(), mapping_.end(), form);
  if (exposed && mapping != mapping_.end()) {
    mapping_.erase(mapping);
    FormMapped(form);
  }
  // The toolkit reads the window manager's state properties when it gets round to their change
  // notices, so a window restored quickly after minimising can look minimised to it for ever;
  // that the window manager mapped it again cannot be missed.
  if (!minimized_) return;
  auto& unmapped = unmapped_since_minimize_;
  const bool was_unmapped = std::find(unmapped.begin(), unmapped.end(), form) != unmapped.end();
  if (!exposed && !was_unmapped) unmapped.push_back(form);
  if (exposed && was_unmapped) RestoreAll();
}

void DesktopSession::RestoreAll() {
  minimized_ = false;
  restoring_ = true;
  for (TForm* form : saved_stacking_) {
    QWidget* window = form->Widget();
    const QWindow* handle = window->windowHandle();
    if (!form->Visible()) continue;
    if (window->isMinimized())
      window->showNormal();
    else if (handle && !handle->isExposed())
      ewmh::MapIconic(window);
  }
  restore_checks_ = 0;
  if (!restore_timer_) {
    restore_timer_ = std::make_unique<QTimer>();
    restore_timer_->setInterval(kRestorePollMs);
    QObject::connect(restore_timer_.get(), &QTimer::timeout, [this] { FinishRestore(false); });
  }
  restore_timer_->start();
}

void DesktopSession::FinishRestore(bool force) {
  if (!restoring_) return;
  bool all_mapped = true;
  for (TForm* form : saved_stacking_) {
    const QWindow* handle = form->Widget()->windowHandle();
    if (form->Visible() && handle && !handle->isExposed()) all_mapped = false;
  }
  if (!all_mapped && !force && ++restore_checks_ < kRestorePolls) return;
  restore_timer_->stop();
  restoring_ = false;
  for (TForm* form : saved_stacking_)
    if (form->Visible()) form->Widget()->raise();
  TForm* target = saved_active_;
  if (!target || !target->Visible()) target = application_.InnermostModal();
  if (!target && !saved_stacking_.empty()) target = saved_stacking_.back();
  if (target && target->Visible()) target->Activate();
}

void DesktopSession::BringToFront() {
  if (minimized_) {
    RestoreAll();
    return;
  }
  const std::vector<TForm*> visible = VisibleFormsInStacking();
  if (visible.empty()) return;
  for (TForm* form : visible) form->Widget()->raise();
  TForm* target = application_.InnermostModal();
  if (!target || !target->Visible()) target = visible.back();
  target->Activate();
}

void DesktopSession::Reset() {
  restore_timer_.reset();
  taskbar_form_ = nullptr;
  mapping_.clear();
  saved_stacking_.clear();
  saved_active_ = nullptr;
}

}  // namespace platform
