// The printer found at the first print is kept for the run: when its queue is removed later, a
// print fails with "Printer selected is not valid" instead of going elsewhere. This program runs
// with PRINTER naming a queue it creates and removes itself, so the system's default stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>

#include "forms/book.h"
#include "platform/core/Application.h"
#include "platform/print/Printer.h"
#include "tests/print/PrintFixtures.h"
#include "tests/print/Spooler.h"
#include "tests/support/FixtureBook.h"

using namespace platform;
using testing_support::ClickPrint;
using testing_support::RecordingSink;
using testing_support::Spooler;

namespace {

class VanishedPrinter : public testing::Test {
 protected:
  void SetUp() override {
    queue_ = qEnvironmentVariable("PRINTER");
    ASSERT_FALSE(queue_.isEmpty()) << "run through ctest";
    const QString problem = Spooler::SchedulerProblem();
    if (!problem.isEmpty() || ::geteuid() != 0) {
      if (::geteuid() == 0) FAIL() << "no spooler: " << problem.toStdString();
      GTEST_SKIP() << "adding a queue needs root";
    }
    ASSERT_TRUE(Spooler::AddPdfQueue(queue_));
  }
  void TearDown() override {
    if (!queue_.isEmpty()) Spooler::RemoveQueue(queue_);
  }
  QString queue_;
};

}  // namespace

TEST_F(VanishedPrinter, APrintAfterTheQueueWentFailsAndGoesNowhereElse) {
  testing_support::ScopedTempDir temp;
  testing_support::CreateWindowSet();
  ASSERT_TRUE(testing_support::LoadReader(QStringLiteral("فصل قصير")));
  bookf->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  RecordingSink boxes;

  ClickPrint();
  ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text.toStdString();
  ASSERT_TRUE(Spooler::WaitForJobs(queue_, 0, 1));
  const std::vector<Spooler::Job> first = Spooler::JobsAfter(queue_, 0);
  ASSERT_EQ(first.size(), 1u) << "the first print did not reach the queue named by PRINTER";
  const int last_anywhere = Spooler::LastJobId(QString());

  ASSERT_TRUE(Spooler::RemoveQueue(queue_));
  ClickPrint();
  ClickPrint();
  ASSERT_EQ(boxes.boxes.size(), 2u);
  for (const auto& box : boxes.boxes) EXPECT_EQ(box.text, "Printer selected is not valid.");
  EXPECT_FALSE(platform::Printer()->Printing());
  QTest::qWait(1000);
  EXPECT_TRUE(Spooler::JobsAfter(QString(), last_anywhere).empty()) << "the print went elsewhere";
  bookf->Close();
}
