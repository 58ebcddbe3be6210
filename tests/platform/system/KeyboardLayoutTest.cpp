#include <gtest/gtest.h>

#include "platform/system/KeyboardLayout.h"

namespace {

struct LayoutCase {
  const char* layout_id;
  const char* symbols;
};

class LayoutSymbols : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutSymbols, TheLanguageInTheLowBitsNamesTheSymbols) {
  EXPECT_EQ(platform::KeyboardSymbolsOf(QString::fromLatin1(GetParam().layout_id)),
            QString::fromLatin1(GetParam().symbols));
}

INSTANTIATE_TEST_SUITE_P(
    Identifiers, LayoutSymbols,
    testing::Values(LayoutCase{"00000401", "ara"},  // Arabic (Saudi Arabia)
                    LayoutCase{"00000C01", "ara"},  // Arabic (Egypt): another sublanguage
                    LayoutCase{"00010401", "ara"},  // a variant layout of the language
                    LayoutCase{"401", "ara"},       // without the leading zeros
                    LayoutCase{"00000409", ""},     // English: no symbols of ours
                    LayoutCase{"00000402", ""},     // one past Arabic
                    LayoutCase{"00000001", "ara"},  // the bare language
                    LayoutCase{"0000040G", ""},     // not hexadecimal
                    LayoutCase{"", ""}));

struct GroupCase {
  const char* symbols_name;
  const char* symbols;
  int group;
};

class KeyboardGroup : public testing::TestWithParam<GroupCase> {};

TEST_P(KeyboardGroup, CountsTheLayoutsAfterTheModelUnlessOneNamesItsGroup) {
  EXPECT_EQ(platform::KeyboardGroupOf(QString::fromLatin1(GetParam().symbols_name),
                                      QString::fromLatin1(GetParam().symbols)),
            GetParam().group)
      << GetParam().symbols_name;
}

INSTANTIATE_TEST_SUITE_P(
    SymbolsNames, KeyboardGroup,
    testing::Values(GroupCase{"pc+us+ara:2+inet(evdev)", "ara", 1},
                    GroupCase{"pc+ara+inet(evdev)", "ara", 0},
                    GroupCase{"pc+us+fr:2+ara:3+inet(evdev)", "ara", 2},
                    GroupCase{"pc+us+fr+ara", "ara", 2},                     // no group numbers
                    GroupCase{"pc+us+ara(digits):2+inet(evdev)", "ara", 1},  // a variant
                    GroupCase{"pc+us+arab:2", "ara", -1},  // a longer name is another layout
                    GroupCase{"pc+us+inet(evdev)+group(alt_shift_toggle)", "ara", -1},
                    GroupCase{"pc+us+compose(ralt)+ara:2", "ara", 1},  // options count for none
                    GroupCase{"pc105+ara:4", "ara", 3},  // the named group wins over the count
                    GroupCase{"pc+us+ara:x", "ara", 1},  // a number that is none: the count
                    GroupCase{"", "ara", -1}));

}  // namespace
