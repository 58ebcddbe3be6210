/*
 * Checks that WithFullStop adds a full stop to a message only if its last character has a higher
 * code than the full stop, and otherwise returns the message unchanged.
 */
#include <gtest/gtest.h>

#include "platform/core/MessageBox.h"

struct FullStopCase {
  const char* message;
  const char* shown;
};

class ErrorBoxFullStop : public testing::TestWithParam<FullStopCase> {};

TEST_P(ErrorBoxFullStop, AppendsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  EXPECT_EQ(platform::WithFullStop(QString::fromUtf8(GetParam().message)),
            QString::fromUtf8(GetParam().shown));
}

// The full stop is 0x2E: "r" (0x72) sorts after it, ")" (0x29) and "-" (0x2D) before it, and an
// empty message stays empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxFullStop,
    testing::Values(FullStopCase{"error", "error."},
                    FullStopCase{"Cannot create file /run/q/1.jpg",
                                 "Cannot create file /run/q/1.jpg."},
                    FullStopCase{"Resource trial4 not found", "Resource trial4 not found."},
                    FullStopCase{"done.", "done."}, FullStopCase{"(see above)", "(see above)"},
                    FullStopCase{"a-", "a-"}, FullStopCase{"", ""},
                    FullStopCase{"ليس هناك نتائج", "ليس هناك نتائج."}));
