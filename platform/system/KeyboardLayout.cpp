#include "platform/system/KeyboardLayout.h"

#include <QGuiApplication>
#include <QStringList>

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

bool LoadKeyboardLayout(const QString& layout_id, unsigned flags) {
  const QString wanted = KeyboardSymbolsOf(layout_id);
  if (wanted.isEmpty() || !(flags & KLF_ACTIVATE)) return false;
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return false;
  XkbDescPtr keyboard = XkbAllocKeyboard();
  if (!keyboard) return false;
  bool locked = false;
  if (XkbGetNames(display, XkbSymbolsNameMask | XkbGroupNamesMask, keyboard) == Success &&
      keyboard->names && keyboard->names->symbols) {
    char* symbols = XGetAtomName(display, keyboard->names->symbols);
    const int group = KeyboardGroupOf(QString::fromLatin1(symbols ? symbols : ""), wanted);
    if (symbols) XFree(symbols);
    if (group >= 0) {
      locked = XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(group)) == True;
      XFlush(display);
    }
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return locked;
}

}  // namespace platform
