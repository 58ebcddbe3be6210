// Start-up of the window set with the real book, the temporary directory missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>

#include "content/TempDir.h"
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

// The asserted absence of the directory is what makes the later check that it exists prove that
// CreateWindowSet made it.
TEST(Startup, CreatesTheSixWindowsHiddenWithTheChapterListFilled) {
  testing_support::ScopedTempDir temp;
  testing_support::RecordingSink boxes;
  ASSERT_FALSE(QDir(content::TempDir()).exists());

  CreateWindowSet();

  // boxes.front() is reached only when the expectation fails, that is when there is at least one
  // box, so it never reads an empty list.
  EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text.toStdString();
  EXPECT_EQ(Application->MainForm(), splashf);
  ASSERT_EQ(Application->Forms().size(), 6u);
  for (const auto& form : Application->Forms()) EXPECT_FALSE(form->Widget()->isVisible());
  EXPECT_TRUE(QDir(content::TempDir()).exists());
  // Holds whether 1.txt was never written or was deleted again: start-up must not leave it behind.
  EXPECT_FALSE(QFile::exists(content::TempFile("1.txt")));

  const int chapters = Form1->RichEdit1->Lines()->Count();
  EXPECT_GE(chapters, 1);
  // Stops the test on a mismatch, because the loop below indexes both lists up to the same count.
  ASSERT_EQ(bookf->ListBox1->Items()->Count(), chapters);
  for (int i = 0; i < chapters; ++i) {
    EXPECT_FALSE((*bookf->ListBox1->Items())[i].isEmpty());
    EXPECT_EQ((*bookf->ListBox1->Items())[i], (*Form1->RichEdit1->Lines())[i]);
  }
  EXPECT_EQ(searchf->hit_start, 0);
  EXPECT_EQ(searchf->hit_length, 0);
  EXPECT_EQ(searchf->hit_chapter, 0);
}
