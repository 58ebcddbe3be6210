/*
 * Turns the bullets of symbol fonts into standard characters through four tables built at compile
 * time, two per face. A face is first chosen from the font's charset and name. Its byte table then
 * decodes raw bytes, while its code table translates characters already in the private-use range.
 * Both come from one mapping list, so the two routes agree on every mapped bullet.
 */
#include "platform/richtext/SymbolFonts.h"

#include <array>

namespace platform {

namespace {

struct Mapping {
  unsigned char code;
  char16_t standard;
};

// The bullets and marks lists are set with; the rest of the faces' letters stay as they are.
constexpr Mapping kSymbol[] = {
    {0xB7, u'\u2022'},  // bullet
    {0xA7, u'\u2663'}, {0xA8, u'\u2666'}, {0xA9, u'\u2665'},
    {0xAA, u'\u2660'}, {0xAE, u'\u2192'},  // rightwards arrow
    {0xB0, u'\u00B0'}, {0xD7, u'\u22C5'}, {0xE0, u'\u25CA'},
};

constexpr Mapping kWingdings[] = {
    {0x6C, u'\u25CF'},  // black circle
    {0x6D, u'\u274D'}, {0x6E, u'\u25A0'}, {0x6F, u'\u25A1'}, {0x70, u'\u25A1'}, {0x71, u'\u2751'},
    {0x72, u'\u2752'}, {0x73, u'\u2B27'}, {0x74, u'\u29EB'}, {0x75, u'\u25C6'}, {0x76, u'\u2756'},
    {0x77, u'\u2B25'}, {0x9F, u'\u2022'}, {0xA1, u'\u25CB'}, {0xA7, u'\u25AA'}, {0xA8, u'\u25FB'},
    {0xD8, u'\u27A2'}, {0xE8, u'\u2794'}, {0xF0, u'\u21E8'}, {0xFB, u'\u2717'}, {0xFC, u'\u2713'},
    {0xFD, u'\u2612'}, {0xFE, u'\u2611'},
};

// For each byte: what it pictures when the face maps it, else base + byte.
template <std::size_t N>
constexpr std::array<char16_t, 256> TableOf(const Mapping (&mappings)[N], int base) {
  std::array<char16_t, 256> table{};
  for (int b = 0; b < 256; ++b)
    table[static_cast<std::size_t>(b)] = static_cast<char16_t>(b < 0x20 ? b : base + b);
  // Must follow the fill above, which would otherwise overwrite the mapped entries.
  for (const Mapping& m : mappings) table[m.code] = m.standard;
  return table;
}

constexpr auto kSymbolCodes = TableOf(kSymbol, 0xF000);
constexpr auto kWingdingsCodes = TableOf(kWingdings, 0xF000);
constexpr auto kSymbolBytes = TableOf(kSymbol, 0);
constexpr auto kWingdingsBytes = TableOf(kWingdings, 0);

// Only A to Z in name are lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::u16string_view name, std::u16string_view prefix) {
  if (name.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = name[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

SymbolFace SymbolFaceOf(int charset, std::u16string_view name) {
  // Tested before the charset: a Wingdings font with charset 2 would otherwise be taken for
  // Symbol.
  if (StartsWithNoCase(name, u"wingdings")) return SymbolFace::kWingdings;
  if (StartsWithNoCase(name, u"symbol") || charset == 2) return SymbolFace::kSymbol;
  return SymbolFace::kNone;
}

// Any face but kWingdings, kNone included, gets the Symbol table.
const char16_t* SymbolByteTable(SymbolFace face) {
  return face == SymbolFace::kWingdings ? kWingdingsBytes.data() : kSymbolBytes.data();
}

char16_t StandardSymbol(SymbolFace face, char16_t c) {
  // Keeps the index below within 0x20 to 0xFF. In Symbol, U+F0B7 reads entry 0xB7 and gives
  // U+2022; Wingdings does not map 0xB7, so there U+F0B7 comes back unchanged.
  if (!IsSymbolPrivateUse(c)) return c;
  const auto& table = face == SymbolFace::kWingdings ? kWingdingsCodes : kSymbolCodes;
  return table[c - 0xF000];
}

}  // namespace platform
