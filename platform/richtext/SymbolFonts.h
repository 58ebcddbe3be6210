#pragma once

#include <string_view>

namespace platform {

// The symbol faces word processors set bullets in. Their characters are the private-use code
// points U+F020 to U+F0FF (a byte b of such a face stands for U+F000 + b), which no other face
// draws; the bullets among them are shown as the standard characters they picture.
enum class SymbolFace { kNone, kSymbol, kWingdings };

// By the font's character set (2 is the symbol set) and name.
SymbolFace SymbolFaceOf(int charset, std::u16string_view name);

// The decoding table of a symbol face's bytes: the bullets it pictures as the standard
// characters, any other byte as the Latin-1 character of its value.
const char16_t* SymbolByteTable(SymbolFace face);

// The standard character for a private-use character of a symbol face, or c itself.
char16_t StandardSymbol(SymbolFace face, char16_t c);

inline bool IsSymbolPrivateUse(char16_t c) { return c >= 0xF020 && c <= 0xF0FF; }

}  // namespace platform
