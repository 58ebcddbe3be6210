#pragma once

namespace platform {

enum class StrongDirection { kNone, kLtr, kRtl };

// The strong direction a character gives the text around it: right to left for the R and AL
// bidirectional classes, left to right for L, none for the rest.
StrongDirection StrongDirectionOf(char16_t c);

// The character's simple case folding when that is one code unit, else c itself.
char16_t FoldCase(char16_t c);

}  // namespace platform
