// Printing the reader's chapter with its print hot spot, on a real CUPS spooler whose default
// queue writes PDF files: one job per click named "print", the pages the text fills, the page
// rectangle by the printer's own resolution, a print asked for while one is spooled.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <numeric>

#include "content/Extraction.h"
#include "content/TempDir.h"
#include "forms/book.h"
#include "platform/core/Application.h"
#include "platform/print/Printer.h"
#include "platform/richtext/TextModel.h"
#include "tests/print/PrintFixtures.h"
#include "tests/print/Spooler.h"
#include "tests/support/FixtureBook.h"

using namespace platform;
using testing_support::ClickPrint;
using testing_support::LoadReader;
using testing_support::RecordingSink;
using testing_support::ScopedTempDir;
using testing_support::Spooler;
using testing_support::Words;

namespace {

// Page page of pdf as a grey picture at dpi, or a null picture when it could not be made.
QImage RenderedPage(const QString& pdf, int page, int dpi) {
  const QString base = content::TempFile(QStringLiteral("rendered"));
  QProcess render;
  render.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
                QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, base});
  if (!render.waitForFinished(60000)) return {};
  return QImage(base + QStringLiteral(".png"));
}

// The first and the last row of picture inked between two columns and two rows (pixels); the
// first is -1 where nothing is inked.
std::pair<int, int> InkedRows(const QImage& picture, int from_column, int to_column, int from_row,
                              int to_row) {
  int first = -1, last = -1;
  for (int y = std::max(0, from_row); y <= std::min(to_row, picture.height() - 1); ++y)
    for (int x = std::max(0, from_column); x <= std::min(to_column, picture.width() - 1); ++x)
      if (qGray(picture.pixel(x, y)) < 128) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

void LoadChapter(int n) {
  content::InflateChapter(n);
  bookf->RichEdit1->Lines()->LoadFromFile(content::ChapterFile());
  content::DeleteTempFile(content::ChapterFile());
}

// Numbers spelt digit by digit in Arabic words, one line each: "سطر ثلاثة سبعة" is line 37.
// Words rather than digits, because the PDF backend loses the text of some Latin glyphs.
const QStringList kDigitNames = {QStringLiteral("صفر"),    QStringLiteral("واحد"),
                                 QStringLiteral("اثنان"),  QStringLiteral("ثلاثة"),
                                 QStringLiteral("أربعة"),  QStringLiteral("خمسة"),
                                 QStringLiteral("ستة"),    QStringLiteral("سبعة"),
                                 QStringLiteral("ثمانية"), QStringLiteral("تسعة")};
const QString kLineWord = QStringLiteral("سطر");

QString NumberedLine(int n) {
  QStringList words{kLineWord};
  for (const QChar digit : QString::number(n)) words << kDigitNames[digit.digitValue()];
  return words.join(u' ');
}

std::vector<int> LineNumbers(const QString& text) {
  std::vector<int> numbers;
  for (const QString& word : Words(text)) {
    const int digit = static_cast<int>(kDigitNames.indexOf(word));
    if (word == kLineWord)
      numbers.push_back(0);
    else if (digit >= 0 && !numbers.empty())
      numbers.back() = numbers.back() * 10 + digit;
  }
  return numbers;
}

// Each test starts from a record of the queue's last job and the PDF files already there; Printed
// counts only what came after that record. A test that prints in several rounds must take the
// record again before each round.
class Printing : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Keeps a repeated run of the suite in the same process, as with gtest_repeat, from making the
    // directory and the windows a second time.
    static bool created = false;
    if (created) return;
    created = true;
    temp_ = new ScopedTempDir;
    testing_support::CreateWindowSet();
  }

  void SetUp() override {
    testing_support::RequirePdfQueue();
    // A skip or failure inside RequirePdfQueue returns only from that function, so SetUp has to
    // look for it and stop before it asks the spooler anything.
    if (IsSkipped() || HasFailure()) return;
    queue_ = Spooler::DefaultQueue();
    last_job_ = Spooler::LastJobId(queue_);
    outputs_ = Spooler::OutputFiles();
    bookf->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  }

  void TearDown() override {
    // TearDown runs after a skipped SetUp too, when the window was not shown by this test.
    if (bookf->Visible()) bookf->Close();
  }

  // Waits for the jobs since the test began and returns the PDF files they wrote.
  QStringList Printed(int jobs) {
    // These are EXPECT checks because the fatal ASSERT forms cannot be used in a function that
    // returns a value. After a failure the caller still gets the list, perhaps shorter than it
    // asked for.
    EXPECT_TRUE(Spooler::WaitForJobs(queue_, last_job_, jobs)) << "the jobs did not end";
    QStringList files;
    const bool written = QTest::qWaitFor(
        [&] {
          // The list is replaced at every poll, so the last look at the directory is what gets
          // returned, on a timeout as well.
          files = Spooler::NewOutputs(outputs_);
          return files.size() >= jobs;
        },
        10000);
    EXPECT_TRUE(written) << "the PDF backend wrote " << files.size() << " files";
    return files;
  }

  QString PrintOne() {
    ClickPrint();
    const QStringList files = Printed(1);
    EXPECT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    // value(0) gives an empty string when no file was written, where indexing an empty list would
    // be out of bounds.
    return files.value(0);
  }

  // Prints the reader's chapter again and compares it with an earlier print of it, page by page:
  // the same text and the same word boxes.
  void ExpectPrintedAgainAlike(const QString& early) {
    // The record is moved past the early print. Otherwise its job and file would count for the new
    // one, and PrintOne would find two files.
    last_job_ = Spooler::LastJobId(queue_);
    outputs_ = Spooler::OutputFiles();
    const QString late = PrintOne();
    const int pages = Spooler::PageCount(early);
    // The page loop proves nothing for a PDF without pages, so a long print is demanded first, and
    // then the same number of pages in both.
    ASSERT_GT(pages, 10);
    ASSERT_EQ(Spooler::PageCount(late), pages);
    for (int page = 1; page <= pages; ++page) {
      EXPECT_EQ(Spooler::Text(late, page), Spooler::Text(early, page)) << "page " << page;
      EXPECT_EQ(Spooler::WordBoxes(late, page), Spooler::WordBoxes(early, page)) << "page " << page;
    }
  }

  static ScopedTempDir* temp_;
  QString queue_;
  int last_job_ = 0;
  QStringList outputs_;
  RecordingSink boxes_;
};

ScopedTempDir* Printing::temp_ = nullptr;

}  // namespace

TEST_F(Printing, AnEmptyViewPrintsOneEmptyPage) {
  LoadReader(QString());
  const QString pdf = PrintOne();
  EXPECT_EQ(Spooler::PageCount(pdf), 1);
  // Nothing but the page's number.
  EXPECT_EQ(Spooler::Text(pdf).trimmed(), testing_support::ArabicIndic(1));
  EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes.front().text.toStdString();
}

TEST_F(Printing, EachClickIsOneJobNamedPrint) {
  LoadReader(QStringLiteral("صفحة واحدة\r\nوسطر ثان"));
  // The clicks follow each other without a wait. The first must be done building its job when
  // ClickPrint returns, or the second would be refused and only one job would appear.
  ClickPrint();
  ClickPrint();
  const QStringList files = Printed(2);
  const std::vector<Spooler::Job> jobs = Spooler::JobsAfter(queue_, last_job_);
  ASSERT_EQ(jobs.size(), 2u);
  for (const Spooler::Job& job : jobs) {
    EXPECT_EQ(job.name, "print");
    EXPECT_EQ(job.state, "completed");
  }
  ASSERT_EQ(files.size(), 2);
  for (const QString& pdf : files) {
    EXPECT_EQ(Spooler::PageCount(pdf), 1);
    // The PDF backend writes the job's name as a PostScript string, brackets and all.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\(?print\\)?$")).match(Spooler::Title(pdf)).hasMatch())
        << Spooler::Title(pdf).toStdString();
  }
}

TEST_F(Printing, EachPageStartsWithTheLineAfterTheLastOnePrinted) {
  constexpr int kLines = 240;
  QStringList lines;
  for (int i = 1; i <= kLines; ++i) lines << NumberedLine(i);
  LoadReader(lines.join(QStringLiteral("\r\n")));
  const QString pdf = PrintOne();
  const int pages = Spooler::PageCount(pdf);
  ASSERT_GE(pages, 3) << "the fixture should fill several pages";
  std::vector<int> all;
  for (int page = 1; page <= pages; ++page) {
    const std::vector<int> numbers = LineNumbers(Spooler::Text(pdf, page));
    ASSERT_FALSE(numbers.empty()) << "page " << page << " is empty";
    if (!all.empty()) {
      EXPECT_EQ(numbers.front(), all.back() + 1) << "page " << page;
    }
    all.insert(all.end(), numbers.begin(), numbers.end());
  }
  std::vector<int> expected(kLines);
  std::iota(expected.begin(), expected.end(), 1);
  // The comparison with 1 to 240 also finds what the check at the page breaks cannot: a gap within
  // a page, or lines missing at the end.
  EXPECT_EQ(all, expected);
}

// The text area's size of text is the reader's own: the pages printed are those of the
// document's sizes.
TEST_F(Printing, TheTextSizeOfTheViewLeavesThePrintedPagesAsTheyAre) {
  QStringList lines;
  for (int i = 1; i <= 160; ++i) lines << NumberedLine(i);
  LoadReader(lines.join(QStringLiteral("\r\n")));
  std::vector<std::vector<int>> pages[2];
  for (const int zoom : {100, 300}) {
    bookf->RichEdit1->SetZoom(zoom);
    ASSERT_EQ(bookf->RichEdit1->Zoom(), zoom);
    // Taken again in each round, so that the print at 300 is not mixed up with the one at 100.
    last_job_ = Spooler::LastJobId(queue_);
    outputs_ = Spooler::OutputFiles();
    const QString pdf = PrintOne();
    for (int page = 1; page <= Spooler::PageCount(pdf); ++page)
      pages[zoom == 300].push_back(LineNumbers(Spooler::Text(pdf, page)));
  }
  // The window is shared by the tests of the suite, so the zoom is put back for those that follow.
  bookf->RichEdit1->SetZoom(100);
  ASSERT_GE(pages[0].size(), 2u) << "the fixture should fill more than a page";
  EXPECT_EQ(pages[1], pages[0]);
}

TEST_F(Printing, TheChaptersArabicWordsAreInThePrintedTextInOrder) {
  QStringList expected;
  LoadReader(testing_support::ArabicParagraphs(40, 30, &expected));
  const QString pdf = PrintOne();
  const int pages = Spooler::PageCount(pdf);
  ASSERT_GE(pages, 2) << "the fixture should break a paragraph across pages";
  QStringList printed;
  for (int page = 1; page <= pages; ++page) {
    QStringList words = Words(Spooler::Text(pdf, page));
    ASSERT_EQ(words.value(words.size() - 1), testing_support::ArabicIndic(page)) << "page " << page;
    words.removeLast();
    printed += words;
  }
  EXPECT_EQ(printed, expected);
}

TEST_F(Printing, ALongChapterFillsItsPagesInsideTheSheetWithoutAnEmptyLastPage) {
  LoadChapter(2);
  ASSERT_GT(bookf->RichEdit1->GetTextLen(), 20000);
  const QString pdf = PrintOne();
  const int pages = Spooler::PageCount(pdf);
  EXPECT_GT(pages, 10);
  EXPECT_FALSE(Spooler::Text(pdf, pages).trimmed().isEmpty()) << "the last page is empty";

  // The rectangle reaches past the sheet at the printer's resolution; nothing may be lost.
  const TPrinter* printer = platform::Printer();
  const QSizeF sheet = Spooler::PageSize(pdf);
  const double inch = 72.0;
  const double left = 100.0 / printer->LogPixelsX() * inch;
  const double top = 100.0 / printer->LogPixelsY() * inch;
  for (int page : {1, pages / 2, pages}) {
    const QStringList boxes = Spooler::WordBoxes(pdf, page);
    ASSERT_FALSE(boxes.isEmpty()) << "page " << page;
    double x0 = sheet.width(), y0 = sheet.height(), x1 = 0, y1 = 0;
    for (const QString& box : boxes) {
      const QStringList v = box.split(u' ');
      x0 = std::min(x0, v[0].toDouble());
      y0 = std::min(y0, v[1].toDouble());
      x1 = std::max(x1, v[2].toDouble());
      y1 = std::max(y1, v[3].toDouble());
    }
    // A word's box reaches a point or two past its ink across, which the page's area holds; up
    // and down its box reaches as far as its face's tallest letters, so there the ink is
    // looked at (at 72 dpi, a pixel a point).
    EXPECT_GE(x0, left - 3) << "page " << page;
    EXPECT_LE(x1, sheet.width() + 2) << "page " << page;
    const QImage picture = RenderedPage(pdf, page, 72);
    ASSERT_FALSE(picture.isNull()) << "pdftoppm made no picture";
    const auto [ink_top, ink_bottom] =
        InkedRows(picture, 0, picture.width() - 1, 0, picture.height() - 1);
    EXPECT_GE(ink_top, top - 1) << "page " << page;
    EXPECT_LE(ink_bottom, sheet.height()) << "page " << page;
    std::printf(
        "page %d of %d: text within (%.1f, %.1f)-(%.1f, %.1f) pt on a %.0f x %.0f pt sheet\n", page,
        pages, x0, y0, x1, y1, sheet.width(), sheet.height());
  }
  std::printf("printer %d x %d dpi, printable area %d x %d px\n", printer->LogPixelsX(),
              printer->LogPixelsY(), printer->PrintableArea().width(),
              printer->PrintableArea().height());
}

// A note's mark is raised and small in print as in the view: its ink is shorter than the word's
// it follows and ends above the word's middle, on the same line.
TEST_F(Printing, ANotesMarkIsPrintedRaised) {
  const QString file = content::TempFile(QStringLiteral("mark.rtf"));
  content::EnsureTempDir();
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // "كتاب" with the mark "٧" raised after it, then "كتاب" again.
  out.write(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset178 Simplified Arabic;}}"
      "\\rtlpar\\f0\\fs36 \\u1603?\\u1578?\\u1575?\\u1576?{\\super \\u1639?} "
      "\\u1603?\\u1578?\\u1575?\\u1576?\\par}");
  out.close();
  bookf->RichEdit1->Lines()->LoadFromFile(file);
  const QString pdf = PrintOne();

  QRectF mark, word;
  for (const QString& box : Spooler::WordBoxes(pdf, 1)) {
    const QStringList v = box.split(u' ');
    const QRectF r(QPointF(v[0].toDouble(), v[1].toDouble()),
                   QPointF(v[2].toDouble(), v[3].toDouble()));
    const QString text = QStringList(v.mid(4)).join(u' ');
    // The page's number stands at the foot.
    if (r.top() > 200) continue;
    if (text.contains(QChar(0x0667)))
      mark = r;
    else if (text.size() == 4)
      word = r;
  }
  ASSERT_FALSE(mark.isNull()) << "the mark has no text in the PDF";
  ASSERT_FALSE(word.isNull());
  // A reader may take the mark with its word as one, the mark at the word's left end: the
  // mark's own columns are what the word leaves.
  if (mark.width() > word.width()) mark.setRight(mark.right() - word.width());
  // At 288 dpi, four pixels a point; the line's rows are the word's box's.
  const QImage picture = RenderedPage(pdf, 1, 288);
  ASSERT_FALSE(picture.isNull()) << "pdftoppm made no picture";
  const auto ink = [&](const QRectF& columns) {
    return InkedRows(picture, static_cast<int>(columns.left() * 4) + 1,
                     static_cast<int>(columns.right() * 4) - 1, static_cast<int>(word.top() * 4),
                     static_cast<int>(word.bottom() * 4));
  };
  const auto [mark_top, mark_bottom] = ink(mark);
  const auto [word_top, word_bottom] = ink(word);
  ASSERT_GE(mark_top, 0) << "the mark inks nothing";
  ASSERT_GE(word_top, 0);
  EXPECT_LT(mark_bottom - mark_top, word_bottom - word_top) << "the mark is not small";
  EXPECT_LT(mark_bottom, (word_top + word_bottom) / 2) << "the mark sits on the baseline";
}

// A table's cells print where the view lays them out, below the paragraph before the table and
// side by side, ruled as the view rules them; a page break in the chapter begins a new printed
// page.
TEST_F(Printing, ATableAndAPageBreakPrintAsTheViewLaysThemOut) {
  const QString file = content::TempFile(QStringLiteral("table.rtf"));
  content::EnsureTempDir();
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // "سطر", a row of two cells "أول" and "ثان", a page break, "بعد".
  out.write(
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset178 Simplified Arabic;}}"
      "\\rtlpar\\f0\\fs32 \\u1587?\\u1591?\\u1585?\\par\n"
      "\\trowd\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx3000\\clbrdrt\\brdrs\\clbrdrb\\brdrs"
      "\\cellx6000\\pard\\intbl \\u1571?\\u1608?\\u1604?\\cell "
      "\\u1579?\\u1575?\\u1606?\\cell\\row\n"
      "\\pard\\page \\u1576?\\u1593?\\u1583?\\par}");
  out.close();
  bookf->RichEdit1->Lines()->LoadFromFile(file);
  const QString pdf = PrintOne();
  ASSERT_EQ(Spooler::PageCount(pdf), 2);
  EXPECT_EQ(Words(Spooler::Text(pdf, 2)).value(0), QStringLiteral("بعد"));

  // The boxes' text is in the page's order, from the left.
  const auto box_of = [&](const QString& word) {
    QString shown = word;
    std::reverse(shown.begin(), shown.end());
    for (const QString& box : Spooler::WordBoxes(pdf, 1)) {
      const QStringList v = box.split(u' ');
      if (v.value(4) == word || v.value(4) == shown)
        return QRectF(QPointF(v[0].toDouble(), v[1].toDouble()),
                      QPointF(v[2].toDouble(), v[3].toDouble()));
    }
    return QRectF();
  };
  const QRectF before = box_of(QStringLiteral("سطر"));
  const QRectF first = box_of(QStringLiteral("أول"));
  const QRectF second = box_of(QStringLiteral("ثان"));
  ASSERT_FALSE(before.isNull() || first.isNull() || second.isNull()) << "a word has no text";
  EXPECT_GT(first.top(), before.bottom() - 1) << "the table is not below its paragraph";
  EXPECT_NEAR(first.top(), second.top(), 2.0) << "the cells are not side by side";
  EXPECT_FALSE(first.intersects(second)) << "the cells are printed over one another";

  // Between the paragraph and the cells' text, the table's rule: a row of ink across the page.
  QProcess render;
  render.start(
      QStringLiteral("pdftoppm"),
      {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"), QStringLiteral("-png"),
       QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
       QStringLiteral("-l"), QStringLiteral("1"), pdf, content::TempFile(QStringLiteral("table"))});
  ASSERT_TRUE(render.waitForFinished(60000));
  const QImage page(content::TempFile(QStringLiteral("table.png")));
  ASSERT_FALSE(page.isNull()) << "pdftoppm made no picture";
  int longest = 0;
  for (int y = static_cast<int>(before.bottom()) + 1; y < static_cast<int>(first.top()); ++y) {
    int inked = 0;
    for (int x = 0; x < page.width(); ++x) inked += qGray(page.pixel(x, y)) < 128;
    longest = std::max(longest, inked);
  }
  EXPECT_GT(longest, 100) << "the table's rule is not printed";
}

TEST_F(Printing, TheJobIsLaidOutAtThePrintersOwnResolution) {
  LoadReader(QStringLiteral("سطر"));
  PrintOne();
  QProcess options;
  options.start(QStringLiteral("lpoptions"), {QStringLiteral("-p"), queue_, QStringLiteral("-l")});
  ASSERT_TRUE(options.waitForFinished());
  // lpoptions lists an option's choices on one line and marks the current one with an asterisk:
  // from "Resolution: 300dpi *600dpi" this takes 600. A choice such as *600x300dpi does not match,
  // and the test is then skipped.
  const QRegularExpressionMatch chosen =
      QRegularExpression(QStringLiteral("Resolution[^\\n]*\\*(\\d+)dpi"))
          .match(QString::fromUtf8(options.readAllStandardOutput()));
  if (!chosen.hasMatch()) GTEST_SKIP() << "the queue names no default resolution";
  EXPECT_EQ(platform::Printer()->LogPixelsX(), chosen.captured(1).toInt());
}

TEST_F(Printing, APrintAskedForWhileOneIsSpooledIsRefusedAndTheFirstGoesOn) {
  LoadChapter(2);
  bool fired_while_printing = false;
  // The timer is due at once but fires only when events are handled, which must happen inside the
  // first print. The callback notes whether a print was running at that moment, so a timer that
  // fired too early or too late fails the test instead of passing it by chance.
  QTimer::singleShot(0, [&] {
    fired_while_printing = platform::Printer()->Printing();
    ClickPrint();
  });
  const QString pdf = PrintOne();
  EXPECT_TRUE(fired_while_printing) << "no window message was handled while the job was built";
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Printing in progress.");
  EXPECT_EQ(boxes_.boxes[0].kind, MessageKind::Error);
  // The refused click must leave a message and nothing else: the queue still holds one job from
  // this test.
  EXPECT_EQ(Spooler::JobsAfter(queue_, last_job_).size(), 1u);
  EXPECT_GT(Spooler::PageCount(pdf), 10);
}

TEST_F(Printing, AChapterPrintsTheSamePagesWhileTheViewIsStillLayingItOut) {
  LoadChapter(2);
  auto* edit = bookf->RichEdit1->Widget()->findChild<QTextEdit*>();
  ASSERT_NE(edit, nullptr);
  // The view lays out its text from the top, so once the last block has lines, the whole chapter
  // is laid out.
  const auto laid_out = [edit] { return edit->document()->lastBlock().layout()->lineCount() > 0; };
  // Without this the first print could already start from a finished layout, and comparing the two
  // prints would show nothing.
  ASSERT_FALSE(laid_out()) << "the shown chapter was laid out whole before its first paint";
  const QString early = PrintOne();

  ASSERT_TRUE(QTest::qWaitFor(laid_out, 10000));
  ExpectPrintedAgainAlike(early);
}

TEST_F(Printing, AChapterPrintedWhileItIsStillArrivingPrintsTheSamePagesAsAfterwards) {
  // Opened as the reader opens it, by its title: the view paints its start before the rest of
  // the chapter has been read.
  QListWidget* list = bookf->ListBox1->List();
  // visualItemRect is in the viewport's coordinates, so the click goes to the viewport and not to
  // the list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  auto* edit = bookf->RichEdit1->Widget()->findChild<QTextEdit*>();
  ASSERT_NE(edit, nullptr);
  // Taken before the print and judged after it, once the paragraph count is known: fewer blocks
  // than paragraphs proves that the first print began while part of the chapter was still to come.
  const int shown = edit->document()->blockCount();
  const QString early = PrintOne();

  const int paragraphs = static_cast<int>(bookf->RichEdit1->Model().Paragraphs().size());
  // The view has caught up when it holds one block for each paragraph of the model; only then is
  // the second print a fair measure for the first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->document()->blockCount() == paragraphs; }, 10000));
  ASSERT_LT(shown, paragraphs) << "the chapter had arrived whole before it was printed";
  ExpectPrintedAgainAlike(early);
}
