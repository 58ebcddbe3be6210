#pragma once

#include <vector>

#include "platform/richtext/TextColor.h"

namespace platform {

// The colour table of an RTF document as it is read. Entry 0 and an entry without components
// stand for the default colour (an invalid colour), as does an index beyond the table.
class RtfColorTable {
 public:
  // The table's group starts: the table read so far is dropped.
  void Begin();
  // Components outside 0..255 are clamped.
  void SetRed(int value);
  void SetGreen(int value);
  void SetBlue(int value);
  // The entry's semicolon: the components given so far make the next colour.
  void EndEntry();

  TextColor At(int index) const;

 private:
  void ClearEntry();

  // Only the entries that give a colour are kept, in the order of their indices: a table of bare
  // semicolons, however long, costs nothing.
  struct Entry {
    int index;
    TextColor color;
  };
  std::vector<Entry> given_entries_;
  int count_ = 0;
  int red_ = 0;
  int green_ = 0;
  int blue_ = 0;
  bool given_ = false;
};

}  // namespace platform
