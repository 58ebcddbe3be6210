/*
 * Reads and changes window-manager hints over the toolkit's own X connection. Atoms are fetched in
 * two halves: the requests go out early over XCB, and the first use collects the replies and keeps
 * them for that display. A window's states are written straight into its property before it is
 * mapped; afterwards they are changed by a message to the root window, which leaves the change to
 * the window manager. Without an X display the functions do nothing or return an empty or zero
 * result, so callers need no platform check.
 */
#include "platform/system/X11Ewmh.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>

// Xlib's macros (Status, Bool, None, ...) clash with Qt's names: it comes after every Qt header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform::ewmh {
namespace {

// Null before the application object exists, and also when the toolkit runs on a platform other
// than X11.
QNativeInterface::QX11Application* X11() {
  return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

Display* XDisplay() {
  auto* x11 = X11();
  return x11 ? x11->display() : nullptr;
}

// The atoms this unit uses, asked of the server in one go as soon as the toolkit's connection is
// open (PrefetchAtoms) and read when one is first needed: by then the answers are in, so neither
// the first window's mapping nor anything else waits a round trip for them.
struct Atoms {
  Atom state = 0;
  Atom skip_taskbar = 0;
  Atom above = 0;
  Atom stacking = 0;
};

// The order is a contract: AtomsOf fills the fields of Atoms by index, so entry 2 here must be the
// atom that belongs in above. A new name needs a larger kAtomCount, a field, and a place in that
// assignment.
constexpr const char* kAtomNames[] = {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                                      "_NET_WM_STATE_ABOVE", "_NET_CLIENT_LIST_STACKING"};
constexpr int kAtomCount = 4;

// Requests sent but not yet answered for. The cookies mean something only on the connection in on;
// null there means nothing is outstanding.
struct AtomRequests {
  xcb_connection_t* on = nullptr;
  xcb_intern_atom_cookie_t cookies[kAtomCount] = {};
};

AtomRequests g_requests;

void SendAtomRequests(xcb_connection_t* connection) {
  g_requests.on = connection;
  for (int i = 0; i < kAtomCount; ++i)
    g_requests.cookies[i] = xcb_intern_atom(
        connection, 0, static_cast<uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
  // Without the flush the requests could sit in XCB's output buffer, and the head start over the
  // first use would be lost.
  xcb_flush(connection);
}

// Collects the replies on the first call for a display and returns the cached atoms after that. If
// nothing was prefetched on this connection, it sends the requests now and waits a round trip. The
// display must come from XDisplay, since X11() is used here unchecked.
const Atoms& AtomsOf(Display* display) {
  static Display* interned_on = nullptr;
  static Atoms atoms;
  if (interned_on != display) {
    // The toolkit's Xlib display and its XCB connection are one connection to the server.
    xcb_connection_t* connection = X11()->connection();
    if (g_requests.on != connection) SendAtomRequests(connection);
    Atom found[kAtomCount] = {};
    for (int i = 0; i < kAtomCount; ++i) {
      if (xcb_intern_atom_reply_t* reply =
              xcb_intern_atom_reply(connection, g_requests.cookies[i], nullptr)) {
        // A failed request gives no reply and leaves its atom 0. The reply is allocated by XCB and
        // is the caller's to free.
        found[i] = reply->atom;
        std::free(reply);
      }
    }
    // A cookie can be redeemed only once, so the used ones must not be taken for pending requests
    // if the display changes later.
    g_requests.on = nullptr;
    atoms = {found[0], found[1], found[2], found[3]};
    interned_on = display;
  }
  return atoms;
}

Atom AtomOf(Display* display, State state) {
  switch (state) {
    case State::SkipTaskbar:
      return AtomsOf(display).skip_taskbar;
    case State::StaysAbove:
      return AtomsOf(display).above;
  }
  return 0;
}

// The event goes to the root window, but its window field names the window concerned. The two
// substructure masks are what deliver it to the window manager. The fifth data value stays 0 from
// the initialisation.
void SendToRoot(Display* display, Window window, Atom type, long l0, long l1, long l2, long l3) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.serial = 0;
  event.xclient.send_event = True;
  event.xclient.display = display;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

}  // namespace

void PrefetchAtoms() {
  auto* x11 = X11();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (connection && g_requests.on != connection) SendAtomRequests(connection);
}

unsigned long StateAtom() {
  Display* display = XDisplay();
  return display ? AtomsOf(display).state : 0;
}

void WriteStatesBeforeMap(QWidget* window, const QList<State>& states) {
  Display* display = XDisplay();
  if (!display || !window) return;
  const Window id = static_cast<Window>(window->winId());
  const Atom property = AtomsOf(display).state;
  if (states.isEmpty()) {
    XDeleteProperty(display, id, property);
  } else {
    // Xlib takes format 32 data as an array of longs, whatever their size: two states are 16 bytes
    // here on a 64-bit machine, yet 8 on the wire. A list of 32-bit integers would be misread.
    QList<unsigned long> atoms;
    for (State state : states) atoms << AtomOf(display, state);
    XChangeProperty(display, id, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.constData()),
                    static_cast<int>(atoms.size()));
  }
  XFlush(display);
}

// The result follows the order of the loop below, not that of the property: above followed by
// skip-taskbar still gives SkipTaskbar, StaysAbove. States the toolkit manages are left out.
QList<State> CurrentStates(QWidget* window) {
  QList<State> states;
  Display* display = XDisplay();
  if (!display || !window) return states;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so up to 1024 atoms are read. A missing property still returns
  // Success, but with format 0, which the format check turns into an empty list.
  if (XGetWindowProperty(display, static_cast<Window>(window->winId()), AtomsOf(display).state, 0,
                         1024, False, XA_ATOM, &type, &format, &count, &remaining,
                         &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (State state : {State::SkipTaskbar, State::StaysAbove})
      if (std::find(atoms, atoms + count, AtomOf(display, state)) != atoms + count) states << state;
  }
  if (data) XFree(data);
  return states;
}

// Only a request: the window manager applies it in its own time, so CurrentStates may still give
// the old answer just after this returns.
void RequestState(QWidget* window, State state, bool on) {
  Display* display = XDisplay();
  if (!display || !window) return;
  constexpr long kRemove = 0;
  constexpr long kAdd = 1;
  constexpr long kFromApplication = 1;
  SendToRoot(display, static_cast<Window>(window->winId()), AtomsOf(display).state,
             on ? kAdd : kRemove, static_cast<long>(AtomOf(display, state)), 0, kFromApplication);
}

void MapIconic(QWidget* window) {
  Display* display = XDisplay();
  if (!display || !window) return;
  XMapWindow(display, static_cast<Window>(window->winId()));
  XFlush(display);
}

// Reads at most 4096 windows from the root window's property; the list is empty when no window
// manager has set it.
QList<WId> StackingOrder() {
  QList<WId> order;
  Display* display = XDisplay();
  if (!display) return order;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), AtomsOf(display).stacking, 0, 4096,
                         False, XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
      data && format == 32) {
    const auto* windows = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) order << static_cast<WId>(windows[i]);
  }
  if (data) XFree(data);
  return order;
}

}  // namespace platform::ewmh
