#include "platform/system/KeyboardLayout.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTimer>

// Xlib's macros (Status, Bool, ...) clash with Qt's names: it comes after every Qt header.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace platform {

// Layout identifiers name a language in their low word; the keyboard groups name a layout by
// its symbols ("ara", "ara(digits)", ...).
QString KeyboardSymbolsOf(const QString& layout_id) {
  bool ok = false;
  const unsigned language = layout_id.toUInt(&ok, 16) & 0x3FF;
  if (ok && language == 0x01) return QStringLiteral("ara");
  return {};
}

int KeyboardGroupOf(const QString& symbols_name, const QString& symbols) {
  // The n-th layout after the model is group n - 1, unless it names its group (":n").
  int group = 0;
  for (const QString& part : symbols_name.split(u'+')) {
    const QString name = part.section(u':', 0, 0);
    const QString index = part.section(u':', 1, 1);
    if (name.startsWith(QLatin1String("pc")) || name.startsWith(QLatin1String("inet")) ||
        name.startsWith(QLatin1String("group")) || name.startsWith(QLatin1String("compose")))
      continue;
    if (name == symbols || name.startsWith(symbols + u'(')) {
      const int named = index.toInt() - 1;
      return named >= 0 ? named : group;
    }
    ++group;
  }
  return -1;
}

namespace {

// The keyboard group the program uses, and the user's own while the program holds the keyboard.
struct ProgramGroup {
  QString symbols;         // the layout the program asked for; empty: none
  bool looked_up = false;  // whether the keyboard was asked for the group of those symbols
  bool lookup_posted = false;
  int program = -1;  // -1: the program has no group of its own
  int user = -1;     // -1: the program does not hold the keyboard
  QByteArray display_name;
  bool watching = false;
};

ProgramGroup g_group;

Display* ToolkitDisplay() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

// The group whose layout has the symbols among the keyboard's groups, -1 when none has them: a
// few round trips to the server (the first of them sets up the keyboard extension).
int GroupWithSymbols(Display* display, const QString& wanted) {
  XkbDescPtr keyboard = XkbAllocKeyboard();
  if (!keyboard) return -1;
  int group = -1;
  if (XkbGetNames(display, XkbSymbolsNameMask | XkbGroupNamesMask, keyboard) == Success &&
      keyboard->names && keyboard->names->symbols) {
    char* symbols = XGetAtomName(display, keyboard->names->symbols);
    group = KeyboardGroupOf(QString::fromLatin1(symbols ? symbols : ""), wanted);
    if (symbols) XFree(symbols);
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return group;
}

int CurrentGroup(Display* display) {
  XkbStateRec state{};
  return XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.locked_group : -1;
}

void LockGroup(Display* display, int group) {
  XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(group));
  XFlush(display);
}

void ApplicationStateChanged(Qt::ApplicationState state) {
  Display* display = ToolkitDisplay();
  if (!display || g_group.symbols.isEmpty()) return;
  if (!g_group.looked_up) {
    // The group is first needed when the program first takes the keyboard, once its first window
    // is up: neither start-up nor the events that came with the activation (the first window's
    // first paint among them) wait for the server's answers.
    if (state != Qt::ApplicationActive || g_group.lookup_posted) return;
    g_group.lookup_posted = true;
    QTimer::singleShot(0, qGuiApp, [] {
      Display* now = ToolkitDisplay();
      if (!now) return;
      g_group.looked_up = true;
      g_group.program = GroupWithSymbols(now, g_group.symbols);
      ApplicationStateChanged(qGuiApp->applicationState());
    });
    return;
  }
  if (g_group.program < 0) return;
  if (state == Qt::ApplicationActive) {
    if (g_group.user >= 0) return;
    const int current = CurrentGroup(display);
    if (current < 0) return;
    g_group.user = current;
    if (current != g_group.program) LockGroup(display, g_group.program);
  } else {
    RestoreUserKeyboardGroup();
  }
}

}  // namespace

bool LoadKeyboardLayout(const QString& layout_id, unsigned flags) {
  const QString wanted = KeyboardSymbolsOf(layout_id);
  if (wanted.isEmpty() || !(flags & KLF_ACTIVATE)) return false;
  Display* display = ToolkitDisplay();
  if (!display) return false;
  if (wanted != g_group.symbols) {
    g_group.symbols = wanted;
    g_group.looked_up = false;
    g_group.lookup_posted = false;
    g_group.program = -1;
  }
  g_group.display_name = DisplayString(display);
  if (!g_group.watching) {
    g_group.watching = true;
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp,
                     &ApplicationStateChanged);
  }
  ApplicationStateChanged(qGuiApp->applicationState());
  return true;
}

void RestoreUserKeyboardGroup() {
  if (g_group.user < 0) return;
  if (Display* display = ToolkitDisplay()) LockGroup(display, g_group.user);
  g_group.user = -1;
}

void RestoreUserKeyboardGroupWithoutToolkit() {
  if (g_group.user < 0 || g_group.display_name.isEmpty()) return;
  const int user = g_group.user;
  g_group.user = -1;
  if (Display* display = XOpenDisplay(g_group.display_name.constData())) {
    LockGroup(display, user);
    XCloseDisplay(display);
  }
}

}  // namespace platform
