#include "platform/system/X11StateWatch.h"

#include <xcb/xcb.h>

#include <QCoreApplication>

#include "platform/system/X11Ewmh.h"

namespace platform::ewmh {

StateWatch::StateWatch(std::function<void(WId)> changed) : changed_(std::move(changed)) {
  // The atom asked for at start-up with the others the window-manager hints use; none without
  // an X display.
  state_atom_ = static_cast<unsigned int>(StateAtom());
  if (state_atom_ == 0) return;
  QCoreApplication::instance()->installNativeEventFilter(this);
}

StateWatch::~StateWatch() {
  if (state_atom_ != 0 && QCoreApplication::instance())
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool StateWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
  // The event's own state field is not looked at, so a deletion is reported like a new value.
  if (notify->atom == state_atom_) changed_(static_cast<WId>(notify->window));
  // The toolkit reads the change as well.
  return false;
}

}  // namespace platform::ewmh
