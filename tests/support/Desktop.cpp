/*
 * Queries window state and sends input over a single Xlib connection that is opened on first use
 * and is separate from the toolkit's own. Most queries fetch a window property through Property32
 * and unpack it. Screen positions combine the widget layout and device pixel ratio from Qt with
 * the window origin reported by the server. Pointer input goes through an xdotool process, while
 * activation and closing go as client messages to the root window. Sending does not wait for the
 * program to react, so a caller polls for the outcome with WaitUntil, which keeps events running.
 */
#include "tests/support/Desktop.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QWindow>
#include <cmath>

// Xlib's macros clash with Qt's names: it comes after every Qt header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace desktop {
namespace {

Display* Connection() {
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

Atom Intern(const char* name) { return XInternAtom(Connection(), name, False); }

// Returns an empty list when the property is absent, has another type or is not in 32-bit format,
// so callers cannot tell these cases from an empty property.
std::vector<unsigned long> Property32(Window window, const char* name, Atom type) {
  std::vector<unsigned long> values;
  Display* display = Connection();
  if (!display) return values;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, Intern(name), 0, 1 << 20, False, type, &actual, &format,
                         &count, &remaining, &data) == Success &&
      data && format == 32) {
    // Xlib hands over 32-bit items as an array of C longs, 8 bytes each on 64-bit Linux, so the
    // buffer must be read as unsigned long and not as a 32-bit type.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

Window Root() { return DefaultRootWindow(Connection()); }

}  // namespace

std::vector<WindowId> ClientList() { return Property32(Root(), "_NET_CLIENT_LIST", XA_WINDOW); }

std::vector<WindowId> ClientStacking() {
  return Property32(Root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

QStringList NetWmState(WindowId window) {
  QStringList names;
  for (unsigned long atom : Property32(window, "_NET_WM_STATE", XA_ATOM)) {
    char* name = XGetAtomName(Connection(), atom);
    names << QString::fromLatin1(name);
    XFree(name);
  }
  return names;
}

void DeleteNetWmState(WindowId window) {
  XDeleteProperty(Connection(), window, Intern("_NET_WM_STATE"));
  // Without the flush the request could sit in Xlib's output buffer until a later call on this
  // connection.
  XFlush(Connection());
}

QString NetWmName(WindowId window) {
  Display* display = Connection();
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  QString name;
  // The length counts 32-bit units, so at most 4096 bytes of the name are read; count is in bytes
  // for this 8-bit text.
  if (XGetWindowProperty(display, window, Intern("_NET_WM_NAME"), 0, 1024, False,
                         Intern("UTF8_STRING"), &actual, &format, &count, &remaining,
                         &data) == Success &&
      data)
    name = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(count));
  if (data) XFree(data);
  return name;
}

QStringList WmClass(WindowId window) {
  XClassHint hint{nullptr, nullptr};
  QStringList names;
  if (XGetClassHint(Connection(), window, &hint)) {
    names << QString::fromLocal8Bit(hint.res_name) << QString::fromLocal8Bit(hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  return names;
}

std::vector<unsigned long> FrameExtents(WindowId window) {
  return Property32(window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
}

int IconLength(WindowId window) {
  // The count includes the width and height before the pixels: a single 16 x 16 icon gives 258.
  return static_cast<int>(Property32(window, "_NET_WM_ICON", XA_CARDINAL).size());
}

long WindowPid(WindowId window) {
  const auto pid = Property32(window, "_NET_WM_PID", XA_CARDINAL);
  return pid.empty() ? 0 : static_cast<long>(pid.front());
}

WindowId ActiveWindow() {
  const auto active = Property32(Root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  return active.empty() ? 0 : active.front();
}

std::vector<WindowId> TaskbarEntries() {
  std::vector<WindowId> entries;
  for (WindowId window : ClientList())
    if (!NetWmState(window).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
      entries.push_back(window);
  return entries;
}

QRect ScreenRect(WindowId window) {
  Display* display = Connection();
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return {};
  int x = 0, y = 0;
  Window child = 0;
  // The attributes' own x and y are relative to the parent, which may be the window manager's
  // frame, so the origin is translated to the root window instead.
  XTranslateCoordinates(display, window, Root(), 0, 0, &x, &y, &child);
  return QRect(x, y, attributes.width, attributes.height);
}

QColor ScreenPixel(QPoint device) {
  Display* display = Connection();
  XImage* image = XGetImage(display, Root(), device.x(), device.y(), 1, 1, AllPlanes, ZPixmap);
  if (!image) return {};
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // Takes the pixel as 8 bits a channel with red highest: 0x3366CC gives 51, 102, 204.
  return QColor((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

QPoint DevicePoint(const QWidget* widget, QPointF local) {
  const QWidget* top = widget->window();
  const QPointF in_top = widget->mapTo(top, QPointF(0, 0)) + local;
  const qreal ratio = top->windowHandle() ? top->windowHandle()->devicePixelRatio() : 1.0;
  const QRect frame = ScreenRect(static_cast<WindowId>(top->winId()));
  return QPoint(frame.x() + static_cast<int>(std::floor(in_top.x() * ratio)),
                frame.y() + static_cast<int>(std::floor(in_top.y() * ratio)));
}

QPoint DevicePoint(const QWidget* widget, QPoint local) {
  // Aims at the centre of the logical pixel. At ratio 1.5, x = 1 in the window becomes 2.25 and
  // floors to device pixel 2; its left edge, 1.5, would floor to 1, which logical pixel 0 partly
  // covers.
  return DevicePoint(widget, QPointF(local) + QPointF(0.5, 0.5));
}

bool Xdotool(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral("xdotool"), arguments);
  // This blocks without running the event loop, so the program's widgets handle the input only
  // after the caller returns to it.
  if (!process.waitForFinished(10000)) return false;
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void MoveTo(QPoint device) {
  Xdotool({"mousemove", QString::number(device.x()), QString::number(device.y())});
}

void ClickAt(QPoint device) {
  MoveTo(device);
  Xdotool({"click", "1"});
}

namespace {

// A request to the window manager in the name of a pager or taskbar, that is of the user.
void AskWindowManager(WindowId window, const char* message, long l0, long l1) {
  Display* display = Connection();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.send_event = True;
  event.xclient.display = display;
  event.xclient.window = window;
  event.xclient.message_type = Intern(message);
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  // The event goes to the root window with the substructure masks, which is how it reaches the
  // window manager; the target window is named only inside the message.
  XSendEvent(display, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

constexpr long kFromPager = 2;

}  // namespace

void ActivateAsTaskbar(WindowId window) {
  AskWindowManager(window, "_NET_ACTIVE_WINDOW", kFromPager, CurrentTime);
}

void CloseAsTaskbar(WindowId window) {
  // The timestamp comes first here and the source second, the reverse of _NET_ACTIVE_WINDOW.
  AskWindowManager(window, "_NET_CLOSE_WINDOW", CurrentTime, kFromPager);
}

bool WaitUntil(const std::function<bool()>& condition, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  // The condition is tested before the clock, so one that already holds succeeds even with a
  // timeout of 0.
  while (!condition()) {
    if (clock.elapsed() > timeout_ms) return false;
    QTest::qWait(10);
  }
  return true;
}

}  // namespace desktop
