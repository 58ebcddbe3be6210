// The whole-book search: the hit list, the hit table, opening a hit in the reader.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "content/Extraction.h"
#include "content/TempDir.h"
#include "forms/book.h"
#include "forms/search.h"
#include "forms/work.h"
#include "platform/core/Application.h"
#include "tests/support/FixtureBook.h"

using namespace platform;
using testing_support::FixtureBook;
using testing_support::NthOccurrence;
using testing_support::RecordingSink;
using testing_support::ScopedTempDir;

namespace {

const QString kNotFound = QStringLiteral("ليس هناك نتائج للبحث");
// A hit's list line is the query, these 21 spaces and the chapter's title; the tests build the
// lines they expect with the same gap.
const QString kGap(21, u' ');
// Indexed from 0 while chapters count from 1, so the title of chapter 3 is kTitles[2].
const QStringList kTitles = {QStringLiteral("الأول"), QStringLiteral("الثاني"),
                             QStringLiteral("الثالث"), QStringLiteral("الرابع")};
// "حبر" three times in chapter 1, never in 2, twice in 3; "aa" and Latin case in chapter 4.
const QString kChapter1 = QStringLiteral("الحبر أوّل الكتابة\r\nومن الحبر تولد الصفحة\r\nحبر وورق");
const QString kChapter2 = QStringLiteral("ليس في هذا الفصل ما نبحث عنه");
const QString kChapter3 = QStringLiteral("خاتمة\r\nبقي الحبر على الأصابع\r\nوجفّ الحبر");
const QString kChapter4 = QStringLiteral("aaaa Ink ink");

// The book and the windows are made once and shared by the tests. The query, the hit list and
// ser_hits therefore outlive a test, so a test runs its own search before it looks at results, and
// one that alters a chapter has to leave the book as it found it.
class Search : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new ScopedTempDir;
    book_ = new FixtureBook(kTitles, {kChapter1, kChapter2, kChapter3, kChapter4});
    testing_support::CreateWindowSet();
    // The data window holds the contents list, as once the main menu has been shown.
    content::ExtractPlain("txt", "text1", content::TempFile("x.txt"));
    // The search takes its chapters and their titles from these lines, so they must be loaded
    // before the first search.
    Form1->RichEdit1->Lines()->LoadFromFile(content::TempFile("x.txt"));
  }
  static void TearDownTestSuite() {
    delete book_;
    delete temp_;
  }
  // The reader is opened from the search window, so it is closed first. The wait lets the event
  // loop handle what closing leaves pending before the next test shows the windows again.
  void TearDown() override {
    if (bookf->Visible()) bookf->Close();
    if (searchf->Visible()) searchf->Close();
    QTest::qWait(150);
  }

  // A failed ASSERT here returns from this helper alone; the calling test goes on.
  void ShowSearch() {
    searchf->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(searchf->Widget()));
  }

  // The key click is delivered synchronously and the search runs inside it, so the list, the table
  // and any message box can be checked as soon as this returns.
  void SearchFor(const QString& query) {
    searchf->Edit1->SetText(query);
    searchf->Edit1->SetFocus();
    QTest::keyClick(searchf->Edit1->LineEdit(), Qt::Key_Return);
  }

  QStringList Lines() const {
    QStringList lines;
    for (int i = 0; i < searchf->ListBox1->Items()->Count(); ++i)
      lines << (*searchf->ListBox1->Items())[i];
    return lines;
  }

  // The line counts from 0 but ser_hits from 1: OpenHit(3) opens the hit held in ser_hits[4].
  void OpenHit(int line) {
    QListWidget* list = searchf->ListBox1->List();
    // The clicks go to a point in the viewport, so the item has to be scrolled into view before
    // its rectangle is taken.
    list->scrollToItem(list->item(line));
    const QPoint where = list->visualItemRect(list->item(line)).center();
    // A real double click: the first click selects, the second press is the double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, where);
  }

  static ScopedTempDir* temp_;
  static FixtureBook* book_;
  // A member of the fixture object, which is new for every test, so the boxes counted are those of
  // the running test.
  RecordingSink boxes_;
};

ScopedTempDir* Search::temp_ = nullptr;
FixtureBook* Search::book_ = nullptr;

// «دكان» three times, with a shadda, bare inside a longer word, and drawn out with tatweels.
const QString kMarkedChapter = QStringLiteral("دكّان العطّار\r\nوفي الدكان كُتُبٌ\r\nدكــان");

}  // namespace

TEST_F(Search, ListsOneLinePerHitChapterByChapterAndOpensTheFourthInTheReader) {
  ShowSearch();
  const QString query = QStringLiteral("حبر");
  SearchFor(query);
  EXPECT_TRUE(boxes_.boxes.empty());
  // Three hits in chapter 1, none in chapter 2, two in chapter 3 and none in chapter 4, which puts
  // the first hit of chapter 3 on the fourth line.
  const QStringList expected = {query + kGap + kTitles[0], query + kGap + kTitles[0],
                                query + kGap + kTitles[0], query + kGap + kTitles[2],
                                query + kGap + kTitles[2]};
  EXPECT_EQ(Lines(), expected);
  const int firstInChapter3 = NthOccurrence(kChapter3, query, 0);
  EXPECT_EQ(ser_hits[4].sel_start, firstInChapter3);
  EXPECT_EQ(ser_hits[4].sel_length, query.size());
  EXPECT_EQ(ser_hits[4].chapter, 3);
  EXPECT_EQ(ser_hits[4].title, kTitles[2]);
  EXPECT_EQ(ser_hits[2].sel_start, NthOccurrence(kChapter1, query, 1));
  // The chapter file stays, holding the last chapter searched.
  EXPECT_EQ(testing_support::ReadFile(content::ChapterFile()),
            testing_support::ToCp1256(kChapter4));
  // A search this short shows no progress: the panel over the list was never even made.
  EXPECT_EQ(searchf->Panel1->Widget(), nullptr);

  OpenHit(3);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  // Opening a hit copies its table entry into these fields, and the reader shows that chapter with
  // that stretch selected.
  EXPECT_EQ(searchf->hit_start, firstInChapter3);
  EXPECT_EQ(searchf->hit_length, query.size());
  EXPECT_EQ(searchf->hit_chapter, 3);
  EXPECT_EQ(bookf->RichEdit1->Text(), kChapter3);
  EXPECT_EQ(bookf->RichEdit1->SelStart(), firstInChapter3);
  EXPECT_EQ(bookf->RichEdit1->SelText(), query);
  // The reader's chapter list counts from 0, so chapter 3 is item 2.
  EXPECT_EQ(bookf->ListBox1->ItemIndex(), 2);
  EXPECT_TRUE(QFile::exists(content::ChapterFile()));

  // Back in the search, its list unchanged, another hit opens with its own selection.
  bookf->Close();
  QTest::qWait(150);
  EXPECT_EQ(Lines(), expected);
  OpenHit(1);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  EXPECT_EQ(bookf->RichEdit1->Text(), kChapter1);
  EXPECT_EQ(bookf->RichEdit1->SelStart(), NthOccurrence(kChapter1, query, 1));
  EXPECT_EQ(bookf->RichEdit1->SelLength(), query.size());
  EXPECT_EQ(bookf->ListBox1->ItemIndex(), 0);
}

TEST_F(Search, WordsWrittenWithMarksAreHitWholeAndOpenSelectedWholeInTheReader) {
  const testing_support::ScopedChapterText marked(book_, 2, kMarkedChapter, kChapter2);
  ShowSearch();
  const QString query = QStringLiteral("دكان");
  SearchFor(query);
  EXPECT_EQ(Lines(), QStringList(3, query + kGap + kTitles[1])) << "each line is as ever";
  // The spellings in the order the chapter has them. Marks and tatweels count towards a hit's
  // length: 5, 4 and 6 characters for the same four-letter query.
  const QString written[] = {QStringLiteral("دكّان"), query, QStringLiteral("دكــان")};
  // Looking on from the end of the previous word keeps the expected positions in text order: 0, 21
  // and 34, with each line break counted as two characters.
  int from = 0;
  for (int k = 1; k <= 3; ++k) {
    const QString& word = written[k - 1];
    const int at = static_cast<int>(kMarkedChapter.indexOf(word, from));
    EXPECT_EQ(ser_hits[k].sel_start, at) << "hit " << k;
    EXPECT_EQ(ser_hits[k].sel_length, word.size()) << "hit " << k;
    EXPECT_EQ(ser_hits[k].chapter, 2);
    from = at + static_cast<int>(word.size());
  }

  // The first hit opens selected whole; the reader's find next goes on after it.
  OpenHit(0);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  EXPECT_EQ(searchf->hit_length, written[0].size());
  EXPECT_EQ(bookf->RichEdit1->SelStart(), 0);
  EXPECT_EQ(bookf->RichEdit1->SelText(), written[0]);
  bookf->Edit1->SetText(query);
  bookf->Edit1->SetFocus();
  QTest::keyClick(bookf->Edit1->LineEdit(), Qt::Key_Return);
  // The find starts after the selected first hit, so it lands on the bare word at 21 and not on
  // position 0 again.
  EXPECT_EQ(bookf->RichEdit1->SelStart(), ser_hits[2].sel_start);
  EXPECT_EQ(bookf->RichEdit1->SelText(), query);
  bookf->Close();
  QTest::qWait(150);

  // The last, drawn out with tatweels.
  OpenHit(2);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  EXPECT_EQ(bookf->RichEdit1->SelText(), written[2]);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(Search, OverlappingOccurrencesAreNotFoundAndLatinMatchesCase) {
  ShowSearch();
  // In "aaaa" the search goes on after the end of a match, so it finds 0 and 2 but not the
  // overlapping 1.
  SearchFor("aa");
  ASSERT_EQ(Lines().size(), 2);
  EXPECT_EQ(ser_hits[1].sel_start, 0);
  EXPECT_EQ(ser_hits[2].sel_start, 2);
  // "Ink" at 5 differs in case and is passed over; the one hit is "ink" at 9.
  SearchFor("ink");
  ASSERT_EQ(Lines().size(), 1);
  EXPECT_EQ(ser_hits[1].sel_start, kChapter4.indexOf("ink"));
  EXPECT_EQ(ser_hits[1].chapter, 4);
}

TEST_F(Search, SearchWithoutHitsEmptiesTheListAndSaysSoOnce) {
  ShowSearch();
  // Puts a line in the list first, so that the empty list below shows the next search cleared it.
  SearchFor("Ink");
  ASSERT_EQ(Lines().size(), 1);
  SearchFor(QStringLiteral("غائب"));
  EXPECT_TRUE(Lines().isEmpty());
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, kNotFound);
  EXPECT_EQ(boxes_.boxes[0].caption, "Quillmere");
  // A double click on the empty list does nothing.
  QTest::mouseClick(searchf->ListBox1->List()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseDClick(searchf->ListBox1->List()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(bookf->Visible());
}

// An empty query counts as no match, not as a match at every position, and gives the usual
// message.
TEST_F(Search, EmptyQueryFindsNothing) {
  ShowSearch();
  SearchFor(QString());
  EXPECT_TRUE(Lines().isEmpty());
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, kNotFound);
}

TEST_F(Search, EnterInTheListSearchesAndOtherKeysDoNot) {
  ShowSearch();
  SearchFor("aa");
  // Changing the text alone starts nothing: the list keeps the "aa" lines until Enter is pressed.
  searchf->Edit1->SetText("Ink");
  searchf->ListBox1->List()->setFocus();
  QTest::keyClick(searchf->ListBox1->List(), Qt::Key_A);
  QTest::keyClick(searchf->ListBox1->List(), Qt::Key_Down);
  EXPECT_EQ(Lines().first(), "aa" + kGap + kTitles[3]);
  // Enter counts with Shift held too, and the query comes from the edit box although the list has
  // the focus.
  QTest::keyClick(searchf->ListBox1->List(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(Lines(), QStringList{"Ink" + kGap + kTitles[3]});
}

// The table is refilled from slot 1, while the hit_ fields change when a hit is opened, not when a
// search runs. After the search for "aa" they still describe the second hit of chapter 3.
TEST_F(Search, ANewSearchRefillsFromTheFirstHitAndKeepsTheHandOverFields) {
  ShowSearch();
  SearchFor(QStringLiteral("حبر"));
  OpenHit(4);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  bookf->Close();
  const int start = searchf->hit_start;
  SearchFor("aa");
  EXPECT_EQ(Lines().size(), 2);
  EXPECT_EQ(ser_hits[1].chapter, 4);
  EXPECT_EQ(searchf->hit_start, start);
  EXPECT_EQ(searchf->hit_chapter, 3);
}

TEST_F(Search, ClosingAndReopeningKeepsQueryAndHitsThatStillOpen) {
  ShowSearch();
  SearchFor(QStringLiteral("حبر"));
  searchf->Close();
  QTest::qWait(150);
  ShowSearch();
  EXPECT_EQ(searchf->Edit1->Text(), QStringLiteral("حبر"));
  ASSERT_EQ(Lines().size(), 5);
  OpenHit(2);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  EXPECT_EQ(bookf->RichEdit1->SelStart(), NthOccurrence(kChapter1, QStringLiteral("حبر"), 2));
}

TEST_F(Search, ReaderOpenedOverTheModalSearchTakesInput) {
  bool checked = false;
  // ShowModal does not return until the window closes, so the steps are queued beforehand and run
  // inside its event loop. They use EXPECT and not ASSERT, so a failed check still reaches the
  // Close that ends the loop.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(QTest::qWaitForWindowActive(searchf->Widget()));
    SearchFor(QStringLiteral("حبر"));
    OpenHit(0);
    EXPECT_TRUE(QTest::qWaitForWindowActive(bookf->Widget()));
    EXPECT_TRUE(bookf->Enabled());
    EXPECT_TRUE(searchf->Enabled());
    bookf->Edit1->SetText(QStringLiteral("حبر"));
    bookf->Edit1->SetFocus();
    QTest::keyClick(bookf->Edit1->LineEdit(), Qt::Key_Return);
    EXPECT_EQ(bookf->RichEdit1->SelStart(), NthOccurrence(kChapter1, QStringLiteral("حبر"), 1));
    bookf->Close();
    checked = true;
    searchf->Close();
  });
  EXPECT_EQ(searchf->ShowModal(), mrCancel);
  // Shows that the queued steps ran to their end, as a modal loop closed early would skip the
  // checks unnoticed.
  EXPECT_TRUE(checked);
}

TEST_F(Search, FailureMidSearchKeepsTheHitsBeforeIt) {
  ShowSearch();
  book_->RemoveChapter(3);
  SearchFor(QStringLiteral("حبر"));
  // Put back before the first check, since a failed ASSERT would leave the test and the shared
  // book without its third chapter.
  book_->SetChapterBytes(3, testing_support::ToCp1256(kChapter3));
  EXPECT_EQ(Lines().size(), 3);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].kind, MessageKind::Error);
  EXPECT_EQ(boxes_.boxes[0].text, "Resource trial3 not found.");
}

TEST_F(Search, StopsRecordingAtTheLastSlotOfTheHitTable) {
  ShowSearch();
  // 500 more matches than the table has slots. Chapter 1 holds no "x", so hit k starts at k - 1
  // and the last slot, kMaxHits, holds position kMaxHits - 1.
  book_->SetChapterBytes(2, QByteArray(kMaxHits + 500, 'x'));
  SearchFor("x");
  book_->SetChapterBytes(2, testing_support::ToCp1256(kChapter2));
  EXPECT_EQ(searchf->ListBox1->Items()->Count(), kMaxHits);
  EXPECT_EQ(ser_hits[kMaxHits].sel_start, kMaxHits - 1);
  EXPECT_EQ(ser_hits[kMaxHits].chapter, 2);
  // A full table ends the search without a message.
  EXPECT_TRUE(boxes_.boxes.empty());
  // The search stopped in the chapter that filled the table: the chapters after it never had
  // their turn.
  EXPECT_EQ(testing_support::ReadFile(content::ChapterFile()), QByteArray(kMaxHits + 500, 'x'));
}
