#include "platform/richtext/RtfColorTable.h"

#include <algorithm>
#include <cstddef>

namespace platform {

void RtfColorTable::Begin() {
  colors_.clear();
  ClearEntry();
}

void RtfColorTable::SetRed(int value) {
  red_ = std::clamp(value, 0, 255);
  given_ = true;
}

void RtfColorTable::SetGreen(int value) {
  green_ = std::clamp(value, 0, 255);
  given_ = true;
}

void RtfColorTable::SetBlue(int value) {
  blue_ = std::clamp(value, 0, 255);
  given_ = true;
}

void RtfColorTable::EndEntry() {
  colors_.push_back(given_ ? TextColor::Rgb(red_, green_, blue_) : TextColor());
  ClearEntry();
}

TextColor RtfColorTable::At(int index) const {
  if (index <= 0 || static_cast<std::size_t>(index) >= colors_.size()) return TextColor();
  return colors_[static_cast<std::size_t>(index)];
}

void RtfColorTable::ClearEntry() {
  red_ = green_ = blue_ = 0;
  given_ = false;
}

}  // namespace platform
