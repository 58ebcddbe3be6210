#include "platform/richtext/RtfStyleSheet.h"

#include <string_view>

#include "platform/richtext/RtfTokenizer.h"

namespace platform {

void RtfStyleSheet::Read(RtfTokenizer& tokenizer) {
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

RtfStyleSheet::Direction RtfStyleSheet::DirectionOf(int style) const {
  // A chain of \sbasedon is followed no further than there are styles, so a loop ends.
  for (std::size_t steps = 0; steps <= styles_.size(); ++steps) {
    const auto found = styles_.find(style);
    if (found == styles_.end()) return Direction::kUnstated;
    if (found->second.direction != Direction::kUnstated) return found->second.direction;
    if (found->second.based_on < 0 || found->second.based_on == style) break;
    style = found->second.based_on;
  }
  return Direction::kUnstated;
}

}  // namespace platform
