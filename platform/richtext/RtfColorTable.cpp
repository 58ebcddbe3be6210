/*
 * Gathers one entry's components until its semicolon, then files the colour under its position;
 * lookups search those positions and give the default colour when nothing is filed.
 */
#include "platform/richtext/RtfColorTable.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace platform {

void RtfColorTable::Begin() {
  given_entries_.clear();
  count_ = 0;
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
  // A bare semicolon uses up an index without being stored: ";\red255;" keeps one entry, pure red
  // at index 1.
  if (given_) given_entries_.push_back(Entry{count_, TextColor::Rgb(red_, green_, blue_)});
  if (count_ < std::numeric_limits<int>::max()) ++count_;
  ClearEntry();
}

TextColor RtfColorTable::At(int index) const {
  if (index <= 0) return TextColor();
  // The binary search relies on count_ never falling between Begin calls, which keeps the entries
  // in index order.
  const auto it =
      std::lower_bound(given_entries_.begin(), given_entries_.end(), index,
                       [](const Entry& entry, int wanted) { return entry.index < wanted; });
  if (it == given_entries_.end() || it->index != index) return TextColor();
  return it->color;
}

void RtfColorTable::ClearEntry() {
  red_ = green_ = blue_ = 0;
  given_ = false;
}

}  // namespace platform
