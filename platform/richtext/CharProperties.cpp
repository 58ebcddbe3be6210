/*
 * Finds a character's properties by binary search in range tables, which must be sorted by first
 * character and must not overlap.
 */
#include "platform/richtext/CharProperties.h"

#include <algorithm>

#include "platform/richtext/UnicodeTables.h"

namespace platform {

namespace {

// The last range starting at or before c, or nullptr.
template <class Range>
const Range* RangeBefore(std::span<const Range> ranges, char16_t c) {
  const auto after = std::upper_bound(ranges.begin(), ranges.end(), c,
                                      [](char16_t v, const Range& r) { return v < r.first; });
  // upper_bound gives the first range starting after c, so its predecessor is the candidate;
  // callers still check its end.
  return after == ranges.begin() ? nullptr : &*std::prev(after);
}

}  // namespace

StrongDirection StrongDirectionOf(char16_t c) {
  const DirectionRange* r = RangeBefore(StrongDirectionRanges(), c);
  if (!r || c > r->last) return StrongDirection::kNone;
  return r->rtl ? StrongDirection::kRtl : StrongDirection::kLtr;
}

char16_t FoldCase(char16_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c | 0x20) : c;
  const CaseFoldRange* r = RangeBefore(CaseFoldRanges(), c);
  // With stride 2 only every other character folds: in a range from 0x100, 0x102 does and 0x103
  // stays.
  if (!r || c > r->last || (c - r->first) % r->stride != 0) return c;
  return static_cast<char16_t>(c + r->delta);
}

}  // namespace platform
