#include "platform/richtext/RtfStyleSheet.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/richtext/RtfTokenizer.h"

namespace platform {

void RtfStyleSheet::Read(RtfTokenizer& tokenizer) {
  ReadStyles(tokenizer);
  ResolveDirections();
}

void RtfStyleSheet::ReadStyles(RtfTokenizer& tokenizer) {
  // Each style is a group of its own at depth 1; only paragraph styles (\s, or none named,
  // which is style 0) are kept, not character, section or table styles (\cs, \ds, \ts).
  int depth = 0;
  int number = 0;
  bool paragraph_style = true;
  Style style;
  for (;;) {
    const RtfToken t = tokenizer.Next();
    switch (t.type) {
      case RtfTokenType::kEnd:
        return;
      case RtfTokenType::kGroupOpen:
        if (++depth == 1) {
          number = 0;
          paragraph_style = true;
          style = Style{};
        }
        break;
      case RtfTokenType::kGroupClose:
        if (depth == 0) return;
        if (depth-- == 1 && paragraph_style && styles_.size() < kMaxStyles) styles_[number] = style;
        break;
      case RtfTokenType::kControlWord: {
        if (depth != 1) break;
        const std::string_view word = t.text;
        if (word == "s") {
          number = t.param;
        } else if (word == "cs" || word == "ds" || word == "ts" || word == "tsrowd") {
          paragraph_style = false;
        } else if (word == "sbasedon") {
          style.based_on = t.param;
        } else if (word == "rtlpar") {
          style.direction = Direction::kRightToLeft;
        } else if (word == "ltrpar") {
          style.direction = Direction::kLeftToRight;
        }
        break;
      }
      default:
        break;
    }
  }
}

void RtfStyleSheet::ResolveDirections() {
  directions_.clear();
  std::vector<int> chain;
  std::unordered_set<int> seen;
  for (const auto& entry : styles_) {
    if (directions_.contains(entry.first)) continue;
    // The first direction stated along the chain; none when it reaches a style that is not
    // there or comes round to one it passed.
    Direction direction = Direction::kUnstated;
    chain.clear();
    seen.clear();
    for (int style = entry.first; style >= 0;) {
      if (const auto known = directions_.find(style); known != directions_.end()) {
        direction = known->second;
        break;
      }
      const auto found = styles_.find(style);
      if (found == styles_.end() || !seen.insert(style).second) break;
      chain.push_back(style);
      if (found->second.direction != Direction::kUnstated) {
        direction = found->second.direction;
        break;
      }
      style = found->second.based_on;
    }
    for (const int style : chain) directions_[style] = direction;
  }
}

RtfStyleSheet::Direction RtfStyleSheet::DirectionOf(int style) const {
  const auto found = directions_.find(style);
  return found == directions_.end() ? Direction::kUnstated : found->second;
}

}  // namespace platform
