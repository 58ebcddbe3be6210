// Start-up when the reader's creation handler fails: one error box, the rest goes on.
#include <gtest/gtest.h>

#include "forms/book.h"
#include "forms/html.h"
#include "forms/main.h"
#include "forms/search.h"
#include "forms/splash.h"
#include "forms/windowset.h"
#include "forms/work.h"
#include "platform/core/Application.h"
#include "tests/support/TestSupport.h"

using namespace platform;

TEST(Startup, FailingContentsListShowsOneErrorBoxAndStartUpGoesOn) {
  testing_support::ScopedTempDir temp;
  testing_support::ScopedResources book;  // a book without its contents list
  book.Add("JPG", "IMAGE1", "not a picture");
  testing_support::RecordingSink boxes;

  CreateWindowSet();

  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, MessageKind::Error);
  EXPECT_EQ(boxes.boxes[0].caption, "Quillmere");
  EXPECT_EQ(boxes.boxes[0].text, "Resource text1 not found.");
  EXPECT_EQ(bookf->ListBox1->Items()->Count(), 0);
  EXPECT_EQ(Application->Forms().size(), 6u);
}
