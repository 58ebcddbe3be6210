/*
 * Checks that a chapter's number goes into its resource name as plain decimal, and that lookup
 * ignores letter case but does not match a zero-padded number.
 */
#include <gtest/gtest.h>

#include "content/Catalogue.h"
#include "platform/system/Resources.h"
#include "tests/support/TestSupport.h"

using testing_support::ScopedResources;

TEST(Catalogue, ChapterNamesAreDecimalWithoutLeadingZeros) {
  EXPECT_EQ(content::ChapterResourceName(1), "trial1");
  EXPECT_EQ(content::ChapterResourceName(10), "trial10");
  ScopedResources resources;
  resources.Add("RTF", "TRIAL1", "x");
  EXPECT_EQ(platform::FindResource("rtf", "trial01"), nullptr);
  EXPECT_NE(platform::FindResource("rtf", content::ChapterResourceName(1)), nullptr);
}
