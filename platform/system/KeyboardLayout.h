#pragma once

#include <QString>

namespace platform {

constexpr unsigned KLF_ACTIVATE = 1;

// Best effort: when the desktop's keyboard has a layout for the language the identifier names
// among its groups, that group is locked. The desktop's list of layouts is never changed.
// Returns whether a group was locked.
bool LoadKeyboardLayout(const QString& layout_id, unsigned flags);

// The keyboard symbols of the language a layout identifier ("00000401") names in its low bits
// ("ara"); empty for a language the program has no symbols for, or an identifier that is no
// hexadecimal number.
QString KeyboardSymbolsOf(const QString& layout_id);

// The keyboard group (from 0) whose layout has the symbols, read from the keyboard's symbols
// name ("pc+us+ara:2+inet(evdev)" gives 1 for "ara", also for a variant such as "ara(digits)");
// -1 when no group has them.
int KeyboardGroupOf(const QString& symbols_name, const QString& symbols);

}  // namespace platform
