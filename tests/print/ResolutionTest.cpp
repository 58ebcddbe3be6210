// The page rectangle, (100, 100)-(4300, 6400) in printer pixels, lands on paper by the printer's
// own resolution, and is cut to the printable area only where it does not fit. ctest runs this
// program once per resolution, each time with a queue of its own (named by PRINTER) whose
// default resolution is QUILLMERE_TEST_DPI.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>

#include "forms/book.h"
#include "platform/print/Printer.h"
#include "tests/print/PrintFixtures.h"
#include "tests/print/Spooler.h"
#include "tests/support/FixtureBook.h"

using namespace platform;
using testing_support::Spooler;

namespace {

class Resolution : public testing::Test {
 protected:
  void SetUp() override {
    queue_ = qEnvironmentVariable("PRINTER");
    dpi_ = qEnvironmentVariableIntValue("QUILLMERE_TEST_DPI");
    ASSERT_TRUE(!queue_.isEmpty() && dpi_ > 0) << "run through ctest";
    const QString problem = Spooler::SchedulerProblem();
    if (!problem.isEmpty() || ::geteuid() != 0) {
      if (::geteuid() == 0) FAIL() << "no spooler: " << problem.toStdString();
      GTEST_SKIP() << "adding a queue needs root";
    }
    ASSERT_TRUE(Spooler::AddPdfQueue(
        queue_, {QStringLiteral("-o"), QStringLiteral("Resolution=%1dpi").arg(dpi_)}));
  }
  void TearDown() override {
    if (!queue_.isEmpty()) Spooler::RemoveQueue(queue_);
  }

  QString queue_;
  int dpi_ = 0;
};

}  // namespace

TEST_F(Resolution, ThePageRectangleLandsOnPaperByThePrintersResolution) {
  testing_support::ScopedTempDir temp;
  testing_support::CreateWindowSet();
  testing_support::LoadReader(testing_support::ArabicParagraphs(80, 30, nullptr));
  bookf->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  const QStringList before = Spooler::OutputFiles();
  testing_support::RecordingSink boxes;

  testing_support::ClickPrint();
  ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text.toStdString();
  ASSERT_TRUE(Spooler::WaitForJobs(queue_, 0, 1));
  QStringList files;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(files = Spooler::NewOutputs(before)).isEmpty(); }));
  const QString pdf = files.front();
  ASSERT_GE(Spooler::PageCount(pdf), 2) << "the fixture should fill the first page";

  const TPrinter* printer = platform::Printer();
  EXPECT_EQ(printer->LogPixelsX(), dpi_);
  EXPECT_EQ(printer->LogPixelsY(), dpi_);
  // On paper, in points from the sheet's corner; the rectangle is measured from the corner of
  // the printable area.
  const QRectF printable = printer->PrintableAreaPoints();
  const double per_pixel = 72.0 / dpi_;
  const double left = printable.left() + 100 * per_pixel;
  const double top = printable.top() + 100 * per_pixel;
  const double right = std::min(printable.left() + 4300 * per_pixel, printable.right());
  // The page's number takes the foot of the sheet when the rectangle leaves it no room below.
  const double foot = 36.0;
  const double bottom = std::min(printable.top() + 6400 * per_pixel, printable.bottom() - foot);

  double x0 = 1e9, y0 = 1e9, x1 = 0, y1 = 0;
  for (const QString& box : Spooler::WordBoxes(pdf, 1)) {
    const QStringList v = box.split(u' ');
    // The page's number stands below the rectangle.
    if (v.value(4) == testing_support::ArabicIndic(1)) continue;
    x0 = std::min(x0, v[0].toDouble());
    y0 = std::min(y0, v[1].toDouble());
    x1 = std::max(x1, v[2].toDouble());
    y1 = std::max(y1, v[3].toDouble());
  }
  std::printf("%d dpi: rectangle (%.1f, %.1f)-(%.1f, %.1f) pt, text (%.1f, %.1f)-(%.1f, %.1f) pt\n",
              dpi_, left, top, right, bottom, x0, y0, x1, y1);
  // Right-aligned lines end at the right edge; the longest reach close to the left one; the
  // first line starts at the top and the page is filled down to the bottom.
  EXPECT_NEAR(x1, right, 2.0);
  EXPECT_GE(x0, left - 1.0);
  EXPECT_LE(x0, left + 60.0);
  EXPECT_GE(y0, top - 1.0);
  EXPECT_LE(y0, top + 12.0);
  EXPECT_LE(y1, bottom + 1.0);
  EXPECT_GE(y1, bottom - 40.0);
  bookf->Close();
}
