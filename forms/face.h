#pragma once

#include "platform/core/Font.h"

// The face of the program's own small text: the lists, the find boxes, the text area's menu and
// the message boxes. The executable carries it; it is registered when first shown.
platform::TFont InterfaceFont();

// Gives the message boxes the program's look: right to left, in the interface face, with «موافق».
void ApplyMessageStyle();
