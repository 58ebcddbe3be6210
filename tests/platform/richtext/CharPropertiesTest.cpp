// The reader's tables of strong directions and case folding agree with the toolkit's character
// database for every code unit: the view lays out and the finder folds by the same rules. A
// failure after a toolkit upgrade means running tools/unicodetables again.
#include <gtest/gtest.h>

#include <QChar>

#include "platform/richtext/CharProperties.h"

using platform::StrongDirection;

namespace {

StrongDirection ToolkitDirection(char16_t c) {
  switch (QChar::direction(c)) {
    case QChar::DirL:
      return StrongDirection::kLtr;
    case QChar::DirR:
    case QChar::DirAL:
      return StrongDirection::kRtl;
    default:
      return StrongDirection::kNone;
  }
}

char16_t ToolkitFold(char16_t c) {
  const char32_t folded = QChar::toCaseFolded(static_cast<char32_t>(c));
  return folded > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF) ? c : static_cast<char16_t>(folded);
}

TEST(CharProperties, StrongDirectionIsTheToolkitsForEveryCodeUnit) {
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    const auto u = static_cast<char16_t>(c);
    ASSERT_EQ(platform::StrongDirectionOf(u), ToolkitDirection(u))
        << std::hex << "U+" << static_cast<unsigned>(c);
  }
}

TEST(CharProperties, CaseFoldingIsTheToolkitsForEveryCodeUnit) {
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    const auto u = static_cast<char16_t>(c);
    ASSERT_EQ(platform::FoldCase(u), ToolkitFold(u))
        << std::hex << "U+" << static_cast<unsigned>(c);
  }
}

}  // namespace
