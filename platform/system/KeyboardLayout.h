#pragma once

#include <QString>

namespace platform {

constexpr unsigned KLF_ACTIVATE = 1;

// Best effort: when the desktop's keyboard has a layout for the language the identifier names
// among its groups, that group is locked. The desktop's list of layouts is never changed.
// Returns whether a group was locked.
bool LoadKeyboardLayout(const QString& layout_id, unsigned flags);

}  // namespace platform
