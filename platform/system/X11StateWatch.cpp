/*
 * Calls one callback for changes of _NET_WM_STATE by filtering the native xcb events that Qt
 * dispatches. The constructor asks the X server for the property's atom first and installs the
 * filter last, so the filter compares against a known atom. Without an X11 connection or a reply,
 * state_atom_ stays 0, no filter is installed and the destructor has none to remove.
 */
#include "platform/system/X11StateWatch.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>

namespace platform::ewmh {

StateWatch::StateWatch(std::function<void(WId)> changed) : changed_(std::move(changed)) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  static constexpr char kName[] = "_NET_WM_STATE";
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
  if (!reply) return;
  state_atom_ = reply->atom;
  free(reply);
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
