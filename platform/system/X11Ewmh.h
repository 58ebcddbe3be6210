#pragma once

#include <QList>
#include <QWidget>

namespace platform::ewmh {

// The window states the program manages itself; the toolkit manages the others.
enum class State { SkipTaskbar, StaysAbove };

// Asks the server for the atoms the window-manager hints use, without waiting for the answers:
// called once the toolkit's connection is open, long before the first window is mapped.
void PrefetchAtoms();

// The atom _NET_WM_STATE (0 without an X display).
unsigned long StateAtom();

// Replaces _NET_WM_STATE of a top-level window that is about to be mapped. The toolkit reads the
// property back and adds its own states before it maps the window; the window manager deletes the
// property whenever the window is withdrawn, so it is written again before every map.
void WriteStatesBeforeMap(QWidget* window, const QList<State>& states);

// The program's own states that the window carries now.
QList<State> CurrentStates(QWidget* window);

// Asks the window manager to add or remove a state of a window it manages (mapped or iconic).
void RequestState(QWidget* window, State state, bool on);

// Brings an iconic window back the way the toolkit does it, by mapping it again.
void MapIconic(QWidget* window);

// The window manager's stacking order of the managed top-level windows, bottom first.
QList<WId> StackingOrder();

}  // namespace platform::ewmh
