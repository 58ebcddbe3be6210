#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

// What the X server and its window manager hold about the program's windows, read over a
// connection of the test's own, and real input sent through the server (xdotool).
namespace desktop {

using WindowId = unsigned long;

// The managed client windows, in the window manager's order of mapping / stacking (bottom first).
std::vector<WindowId> ClientList();
std::vector<WindowId> ClientStacking();
// The atom names of a window's _NET_WM_STATE.
QStringList NetWmState(WindowId window);
// Deletes a window's _NET_WM_STATE, as the window manager does when it withdraws the window.
void DeleteNetWmState(WindowId window);
QString NetWmName(WindowId window);
// WM_CLASS: the instance and the class name (empty when the window has none).
QStringList WmClass(WindowId window);
// _NET_FRAME_EXTENTS: left, right, top, bottom.
std::vector<unsigned long> FrameExtents(WindowId window);
// The number of 32-bit values of _NET_WM_ICON (0 when the window has no icon).
int IconLength(WindowId window);
WindowId ActiveWindow();
// The process that owns a window (_NET_WM_PID), 0 when unknown.
long WindowPid(WindowId window);
// The clients of the window manager that carry no _NET_WM_STATE_SKIP_TASKBAR: what a taskbar
// lists.
std::vector<WindowId> TaskbarEntries();
// The window's rectangle on the screen, in device pixels.
QRect ScreenRect(WindowId window);

// The colour of one pixel of the screen, read from the X server.
QColor ScreenPixel(QPoint device);

// A widget's point in the X server's device pixels.
QPoint DevicePoint(const QWidget* widget, QPoint local);
QPoint DevicePoint(const QWidget* widget, QPointF local);

// Runs xdotool with the arguments and waits for it.
bool Xdotool(const QStringList& arguments);
// Moves the real pointer to a device point and clicks the left button there.
void ClickAt(QPoint device);
void MoveTo(QPoint device);
// Asks the window manager to activate a window, the way a taskbar does when its entry is
// clicked.
void ActivateAsTaskbar(WindowId window);
// Asks the window manager to close a window (_NET_CLOSE_WINDOW): it sends WM_DELETE_WINDOW.
void CloseAsTaskbar(WindowId window);

// Processes events until the condition holds or the time is up; returns the condition.
bool WaitUntil(const std::function<bool()>& condition, int timeout_ms = 5000);

}  // namespace desktop
