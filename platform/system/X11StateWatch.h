#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>
#include <functional>

namespace platform::ewmh {

// Reports every change of a top-level window's _NET_WM_STATE, whoever makes it: the window
// manager rewrites or deletes the property as it manages and withdraws windows, and can do so
// long after the program asked, when it is busy.
class StateWatch : public QAbstractNativeEventFilter {
 public:
  // changed receives the native window whose states changed.
  explicit StateWatch(std::function<void(WId)> changed);
  ~StateWatch() override;
  StateWatch(const StateWatch&) = delete;
  StateWatch& operator=(const StateWatch&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  std::function<void(WId)> changed_;
  unsigned int state_atom_ = 0;
};

}  // namespace platform::ewmh
