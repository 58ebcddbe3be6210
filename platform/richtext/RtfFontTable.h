#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// The font table of an RTF document as it is read: each font's number, character set, code page
// and name. A name is written in the bytes of its own font's character set, so its bytes are
// gathered and decoded once the set is known.
class RtfFontTable {
 public:
  struct Font {
    int number = 0;
    int charset = 1;
    int cpg = 0;
    std::u16string name;
  };

  // The table's group starts: no entry is open.
  void Begin();
  // \fN inside the table opens the entry of font N; an entry still open is dropped.
  void BeginEntry(int number);
  void SetCharset(int charset) { entry_.charset = charset; }
  void SetCodepage(int cpg) { entry_.cpg = cpg; }
  void AddNameByte(char byte) { name_bytes_.push_back(byte); }
  // A character given as such (\uN, \~); the bytes before it are decoded first.
  void AddNameChar(char16_t c, int ansicpg);
  // Ends the open entry (at its semicolon or the group's end); a later entry of the same number
  // replaces the earlier one. Returns whether an entry was open.
  bool EndEntry(int ansicpg);
  bool EntryOpen() const { return entry_open_; }

  const Font* Find(int number) const;
  // The code page of the font's character set, or of its \cpg; 0 when its bytes follow the
  // document's code page (or the font is not in the table).
  int CodepageOfFont(int number) const;
  // An empty name for a font not in the table.
  std::u16string_view Name(int number) const;

 private:
  static int CodepageOf(const Font& font);
  void DecodeName(int ansicpg);

  std::vector<Font> fonts_;
  std::unordered_map<int, std::size_t> index_;  // font number to its place in fonts_
  Font entry_;
  bool entry_open_ = false;
  std::string name_bytes_;
};

}  // namespace platform
