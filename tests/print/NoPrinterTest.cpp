// Printing when the system names no default printer: this program runs with CUPS_SERVER pointing
// at a socket that does not exist, so no queue is known at all.
#include <gtest/gtest.h>

#include <QTest>

#include "forms/book.h"
#include "platform/core/Application.h"
#include "platform/print/Printer.h"
#include "tests/print/PrintFixtures.h"
#include "tests/print/Spooler.h"
#include "tests/support/FixtureBook.h"

using namespace platform;
using testing_support::RecordingSink;
using testing_support::Spooler;

TEST(NoPrinter, EveryPrintSaysSoAndNothingIsPrinted) {
  ASSERT_FALSE(qEnvironmentVariable("CUPS_SERVER").isEmpty()) << "run through ctest";
  testing_support::ScopedTempDir temp;
  testing_support::CreateWindowSet();
  const int before = Spooler::LastJobId(QStringLiteral("PDF"));
  ASSERT_TRUE(testing_support::LoadReader(QStringLiteral("فصل قصير")));
  bookf->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));

  RecordingSink boxes;
  for (int click = 0; click < 2; ++click) testing_support::ClickPrint();
  ASSERT_EQ(boxes.boxes.size(), 2u);
  for (const auto& box : boxes.boxes) {
    EXPECT_EQ(box.text, "There is no default printer currently selected.");
    EXPECT_EQ(box.kind, MessageKind::Error);
    EXPECT_EQ(box.caption, "Quillmere");
  }
  EXPECT_FALSE(platform::Printer()->Printing());
  // The spooler the other tests print to, reached by its address, got nothing either.
  EXPECT_EQ(Spooler::LastJobId(QStringLiteral("PDF")), before);
  bookf->Close();
}
