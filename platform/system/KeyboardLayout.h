#pragma once

#include <QString>

namespace platform {

constexpr unsigned KLF_ACTIVATE = 1;

// Best effort: when the desktop's keyboard has a layout for the language the identifier names
// among its groups, that group becomes the program's own. The X server keeps one group for the
// whole display, so the program takes it only while one of its windows has the focus: the group
// is locked when the program becomes active, and the group the user had is locked again when
// the focus goes to another program and when the program ends (RestoreUserKeyboardGroup). The
// keyboard's groups are read when the program first becomes active, not before. The desktop's
// list of layouts is never changed. Returns whether the program has symbols for the language
// (and a display to ask), whatever the keyboard turns out to have.
bool LoadKeyboardLayout(const QString& layout_id, unsigned flags);

// Gives the user's own group back if the program holds the keyboard's group, through the
// toolkit's connection to the display; the program's group is taken again when it becomes active
// once more.
void RestoreUserKeyboardGroup();
// The same at an end after the toolkit's connection was lost: through a connection of its own to
// the same display, when the display is still there. Uses no toolkit.
void RestoreUserKeyboardGroupWithoutToolkit();

// The keyboard symbols of the language a layout identifier ("00000401") names in its low bits
// ("ara"); empty for a language the program has no symbols for, or an identifier that is no
// hexadecimal number.
QString KeyboardSymbolsOf(const QString& layout_id);

// The keyboard group (from 0) whose layout has the symbols, read from the keyboard's symbols
// name ("pc+us+ara:2+inet(evdev)" gives 1 for "ara", also for a variant such as "ara(digits)");
// -1 when no group has them.
int KeyboardGroupOf(const QString& symbols_name, const QString& symbols);

}  // namespace platform
