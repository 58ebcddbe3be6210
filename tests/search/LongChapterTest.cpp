// The whole-book search over a book whose last chapter is long: a hit at its very end opens in
// the reader selected and in view from the first frame the reader paints, and the chapter file
// holds what the search inflated last.
#include <gtest/gtest.h>

#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <optional>

#include "content/Extraction.h"
#include "content/TempDir.h"
#include "forms/book.h"
#include "forms/search.h"
#include "forms/work.h"
#include "tests/support/FixtureBook.h"

using namespace platform;
using testing_support::FixtureBook;
using testing_support::RecordingSink;
using testing_support::ScopedTempDir;

namespace {

// Chapters are numbered from 1 in this order, so chapter 1 is the short one and chapter 2 the long
// one, which is why the missing-chapter test removes 2.
const QStringList kTitles = {QStringLiteral("الفصل القصير"), QStringLiteral("الفصل الطويل")};
const QString kShort = QStringLiteral("فصل قصير لا ينتهي بشيء");
// This word closes the long chapter and occurs nowhere else in the book, so a search for it has to
// give exactly one hit.
const QString kLastWord = QStringLiteral("الخاتمة");

// Builds 3000 lines numbered 0 to 2999, then a last line that ends in kLastWord with no line break
// after it. The hit therefore starts at the text's size minus the word's size, a sum the tests
// rely on.
QString LongChapter() {
  QString text;
  for (int i = 0; i < 3000; ++i)
    text += QStringLiteral("سطر رقم %1 من الفصل الطويل يملأ الصفحة\r\n").arg(i);
  return text + QStringLiteral("وهنا ") + kLastWord;
}

// What the reader's text area held at the moment it was first painted after being armed.
class FirstFrame : public QObject {
 public:
  // The values are copied during the paint event, because the selection and the scroll bar may
  // have moved on by the time the test looks at them.
  struct Seen {
    QString selected;
    bool hit_in_view;
    int scrolled;
  };
  // A QTextEdit paints through its viewport, so the filter has to sit there; on the edit itself it
  // would miss the paint of the text.
  explicit FirstFrame(QTextEdit* edit) : edit_(edit) { edit->viewport()->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    // Only the first paint is recorded. The filter runs before the viewport handles the event, so
    // it sees the state that frame is about to be drawn from.
    if (event->type() == QEvent::Paint && !seen) {
      const QTextCursor cursor = edit_->textCursor();
      // Moving this copy leaves the edit's own cursor alone. It gives the rectangle of the
      // selection's start, while cursorRect() gives the caret's, and both must lie inside the
      // viewport to count as in view.
      QTextCursor start = cursor;
      start.setPosition(cursor.selectionStart());
      const QRect view = edit_->viewport()->rect();
      seen = Seen{cursor.selectedText(),
                  view.contains(edit_->cursorRect(start)) && view.contains(edit_->cursorRect()),
                  edit_->verticalScrollBar()->value()};
    }
    // Returning false passes the event on, so the text area still paints as usual.
    return false;
  }
  std::optional<Seen> seen;

 private:
  QTextEdit* edit_;
};

// The book and the windows are shared by the tests of the suite, so a test that changes a chapter
// must put it back, and TearDown closes whatever was left open.
class LongChapterSearch : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new ScopedTempDir;
    book_ = new FixtureBook(kTitles, {kShort, LongChapter()});
    testing_support::CreateWindowSet();
    content::ExtractPlain("txt", "text1", content::TempFile("x.txt"));
    Form1->RichEdit1->Lines()->LoadFromFile(content::TempFile("x.txt"));
  }
  // Deletes in the reverse order of creation, so the temporary directory outlives the book made
  // after it.
  static void TearDownTestSuite() {
    delete book_;
    delete temp_;
  }
  void TearDown() override {
    if (bookf->Visible()) bookf->Close();
    if (searchf->Visible()) searchf->Close();
    // Keeps the event loop running for a moment, so that work queued by closing the windows is
    // done before the next test shows them again.
    QTest::qWait(150);
  }
  // The search starts from the Return key in the edit, so the window must be active first. A
  // failed ASSERT here leaves only this helper, and the calling test goes on.
  void SearchFor(const QString& query) {
    searchf->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(searchf->Widget()));
    searchf->Edit1->SetText(query);
    searchf->Edit1->SetFocus();
    QTest::keyClick(searchf->Edit1->LineEdit(), Qt::Key_Return);
  }
  // Double-clicks the first line of the hit list, as a reader does.
  static void OpenFirstHit() {
    // The list needs at least one line, which the callers assert first. The item's rectangle is in
    // viewport coordinates, so the clicks go to the viewport and not to the list widget.
    QListWidget* list = searchf->ListBox1->List();
    const QPoint where = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, where);
  }
  // The text area is looked up among the widget's children and the result is null when there is
  // none, hence the ASSERT_NE in the callers.
  static QTextEdit* ReaderEdit() { return bookf->RichEdit1->Widget()->findChild<QTextEdit*>(); }

  static ScopedTempDir* temp_;
  static FixtureBook* book_;
  RecordingSink boxes_;
};

ScopedTempDir* LongChapterSearch::temp_ = nullptr;
FixtureBook* LongChapterSearch::book_ = nullptr;

}  // namespace

TEST_F(LongChapterSearch, AHitAtTheEndOfTheLongChapterIsSelectedAndInViewInTheFirstFrame) {
  // The reader has been shown before, so its text area exists to be watched.
  bookf->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  bookf->Close();
  QTest::qWait(100);

  SearchFor(kLastWord);
  ASSERT_EQ(searchf->ListBox1->Items()->Count(), 1);
  QTextEdit* edit = ReaderEdit();
  ASSERT_NE(edit, nullptr);
  // Armed only after the reader was closed and just before the hit is opened, so the paints of the
  // earlier showing are not taken for the first frame.
  FirstFrame frame(edit);
  OpenFirstHit();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  // Polls for about a second at most, 100 times 10 ms, and stops as soon as a frame was recorded.
  for (int i = 0; i < 100 && !frame.seen; ++i) QTest::qWait(10);

  ASSERT_TRUE(frame.seen.has_value()) << "the reader's text area was never painted";
  EXPECT_EQ(frame.seen->selected, kLastWord);
  EXPECT_TRUE(frame.seen->hit_in_view);
  // The hit is some 3000 lines down, so a scroll value of 0 would mean that the first frame showed
  // the top of the chapter.
  EXPECT_GT(frame.seen->scrolled, 0);
  // SelStart counts a line end as two characters, as the \r\n in the text does; counted as one,
  // the position would come out 3000 lower.
  EXPECT_EQ(bookf->RichEdit1->SelStart(), LongChapter().size() - kLastWord.size());
  EXPECT_EQ(bookf->RichEdit1->SelText(), kLastWord);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(LongChapterSearch, AHitOpenedWhileTheReaderShowsAnotherChapterIsWhereTheFirstFrameIs) {
  bookf->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  SearchFor(kLastWord);
  ASSERT_EQ(searchf->ListBox1->Items()->Count(), 1);
  QTextEdit* edit = ReaderEdit();
  ASSERT_NE(edit, nullptr);
  FirstFrame frame(edit);
  OpenFirstHit();
  for (int i = 0; i < 100 && !frame.seen; ++i) QTest::qWait(10);
  QTest::qWait(300);
  ASSERT_TRUE(frame.seen.has_value()) << "the reader's text area was never painted";
  // The reader was showing, so it does not select the hit again; its caret is there.
  EXPECT_EQ(bookf->RichEdit1->SelStart(), LongChapter().size() - kLastWord.size());
  EXPECT_TRUE(frame.seen->hit_in_view);
  EXPECT_GT(frame.seen->scrolled, 0);
  // After the 300 ms wait the scroll bar still stands where the first frame had it, so the view
  // did not jump afterwards.
  EXPECT_EQ(frame.seen->scrolled, edit->verticalScrollBar()->value());
}

TEST_F(LongChapterSearch, TheChapterFileHoldsTheLastChapterSearched) {
  // Only the line made with i = 2999 matches, which gives a single hit near the end of the
  // chapter.
  SearchFor(QStringLiteral("سطر رقم 2999 "));
  EXPECT_EQ(searchf->ListBox1->Items()->Count(), 1);
  // The file holds the chapter's bytes in code page 1256, so the expected text is converted before
  // the two are compared.
  EXPECT_EQ(testing_support::ReadFile(content::ChapterFile()),
            testing_support::ToCp1256(LongChapter()));
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(LongChapterSearch, AMissingChapterLeavesTheChapterFileEmptyAndSaysWhich) {
  book_->RemoveChapter(2);
  SearchFor(kShort);
  // Restored before the assertions, because a failing ASSERT returns at once and would leave the
  // later tests without chapter 2.
  book_->SetChapterBytes(2, testing_support::ToCp1256(LongChapter()));
  EXPECT_EQ(searchf->ListBox1->Items()->Count(), 1) << "the hit in chapter 1 stays listed";
  ASSERT_TRUE(QFile::exists(content::ChapterFile()));
  // The file exists but is empty: the bytes of chapter 1, inflated just before, must not remain in
  // it.
  EXPECT_TRUE(testing_support::ReadFile(content::ChapterFile()).isEmpty());
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Resource trial2 not found.");
}

TEST_F(LongChapterSearch, ASearchStoppedByTheHitTableLeavesTheChapterItStoppedIn) {
  // Chapter 1 fills the hit table; the long chapter after it is read ahead but never reached.
  const QByteArray crowded(kMaxHits + 10, 'x');
  // Each 'x' is a hit of its own, so this chapter offers ten more than the table takes and the
  // search has to stop inside it.
  book_->SetChapterBytes(1, crowded);
  SearchFor("x");
  book_->SetChapterBytes(1, testing_support::ToCp1256(kShort));
  EXPECT_EQ(searchf->ListBox1->Items()->Count(), kMaxHits);
  // The table is counted from 1, so kMaxHits is the index of its last entry and not one past it.
  EXPECT_EQ(ser_hits[kMaxHits].chapter, 1);
  EXPECT_EQ(testing_support::ReadFile(content::ChapterFile()), crowded);
  EXPECT_TRUE(boxes_.boxes.empty());
}
