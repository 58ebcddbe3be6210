// The reader window: choosing chapters, find next, the hand-over from the search, copying.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolTip>

#include "content/Extraction.h"
#include "content/TempDir.h"
#include "forms/book.h"
#include "forms/search.h"
#include "forms/work.h"
#include "platform/controls/RichEdit.h"
#include "platform/core/Application.h"
#include "platform/core/Form.h"
#include "platform/richtext/TextModel.h"
#include "tests/support/FixtureBook.h"

using namespace platform;
using testing_support::FixtureBook;
using testing_support::NthOccurrence;
using testing_support::RecordingSink;
using testing_support::ScopedTempDir;

namespace {

const QString kNotFound = QStringLiteral("ليس هناك نتائج للبحث");

// Title i belongs to chapter i + 1: the list counts from 0, while the book and hit_chapter count
// from 1.
const QStringList kTitles = {QStringLiteral("مدخل"), QStringLiteral("في صحبة الكتاب"),
                             QStringLiteral("خاتمة")};
const QString kChapter1 = QStringLiteral("هذا مدخل قصير\r\nفيه سطران");
// The tests lean on what stands where: "كتاب" occurs three times, twice inside longer words and
// once as the very end, "القراءة" twice with the first at position 0, and "book" in three casings.
// Each line break counts as two characters in the positions.
const QString kChapter2 = QStringLiteral(
    "القراءة حياة ثانية\r\n"
    "في القراءة نجد الكتاب، والكتاب يجدنا\r\n"
    "Book book BOOK\r\n"
    "وآخر الكلام كتاب");
const QString kChapter3 = QStringLiteral("خاتمة الكتاب\r\nوحاشيتان");

// The book and the windows are made once and shared by the whole suite, so text and selections
// left by one test are there for the next. A test that changes a chapter has to put it back.
class Reader : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new ScopedTempDir;
    book_ = new FixtureBook(kTitles, {kChapter1, kChapter2, kChapter3});
    testing_support::CreateWindowSet();
  }
  static void TearDownTestSuite() {
    delete book_;
    delete temp_;
  }

  // searchf outlives each test, and the reader applies its hit whenever it is shown; a hit left
  // behind would highlight a title in the next test. Chapter 0 stands for no hit.
  void SetUp() override { searchf->hit_start = searchf->hit_length = searchf->hit_chapter = 0; }
  void TearDown() override {
    if (bookf->Visible()) bookf->Close();
    // Let the window manager finish with the unmapped window before the next test maps it again.
    QTest::qWait(200);
  }

  // The assertions in here end only this helper, not the calling test. Key clicks and focus checks
  // need the window active, not merely exposed.
  void ShowReader() {
    bookf->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(bookf->Widget()));
  }

  void OpenChapterByClick(int index) {
    QListWidget* list = bookf->ListBox1->List();
    const QRect rect = list->visualItemRect(list->item(index));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }

  void FindNext(const QString& word) {
    bookf->Edit1->SetText(word);
    // A find that succeeds moves the focus into the text, so the box has to get it back before
    // each Return.
    bookf->Edit1->SetFocus();
    QTest::keyClick(bookf->Edit1->LineEdit(), Qt::Key_Return);
  }

  static ScopedTempDir* temp_;
  static FixtureBook* book_;
  RecordingSink boxes_;
};

ScopedTempDir* Reader::temp_ = nullptr;
FixtureBook* Reader::book_ = nullptr;

// A chapter written with marks and tatweels, as the book writes many words.
const QString kMarkedChapter = QStringLiteral("قرأ الكِتَابُ\r\nثم الكتاب، ثم الكــتاب\r\nإلى آخره");

}  // namespace

// This one has to run before the others: a chapter opened by a later test stays in the shared
// RichEdit1, and the text would no longer be empty.
TEST_F(Reader, OpenedBeforeAnythingElseShowsTitlesNothingHighlightedAndFindsNothing) {
  ShowReader();
  ASSERT_EQ(bookf->ListBox1->Items()->Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ((*bookf->ListBox1->Items())[i], kTitles[i]);
  EXPECT_EQ(bookf->ListBox1->ItemIndex(), -1);
  EXPECT_EQ(bookf->RichEdit1->GetTextLen(), 0);
  EXPECT_TRUE(bookf->Edit1->Text().isEmpty());
  EXPECT_EQ(bookf->Width(), 800);
  EXPECT_EQ(bookf->Height(), 600);
  FindNext(QStringLiteral("كتاب"));
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, kNotFound);
  EXPECT_EQ(boxes_.boxes[0].caption, "Quillmere");
  EXPECT_EQ(boxes_.boxes[0].kind, MessageKind::Notice);
}

TEST_F(Reader, ChoosingATitleWithTheMouseOrTheArrowKeysOpensItsChapter) {
  ShowReader();
  OpenChapterByClick(1);
  EXPECT_EQ(bookf->RichEdit1->Text(), kChapter2);
  EXPECT_FALSE(QFile::exists(content::ChapterFile())) << "the chapter file outlived its loading";
  QTest::keyClick(bookf->ListBox1->List(), Qt::Key_Down);
  EXPECT_EQ(bookf->ListBox1->ItemIndex(), 2);
  EXPECT_EQ(bookf->RichEdit1->Text(), kChapter3);
  QTest::keyClick(bookf->ListBox1->List(), Qt::Key_Up);
  QTest::keyClick(bookf->ListBox1->List(), Qt::Key_Up);
  EXPECT_EQ(bookf->RichEdit1->Text(), kChapter1);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(Reader, ClickingTheHighlightedTitleOpensItsChapterAgain) {
  ShowReader();
  OpenChapterByClick(2);
  bookf->ListBox1->SetItemIndex(0);  // a change by code opens nothing
  EXPECT_EQ(bookf->RichEdit1->Text(), kChapter3);
  // The title at index 0 is highlighted already, so this click changes no selection in the list;
  // the chapter still has to load from the click itself.
  OpenChapterByClick(0);
  EXPECT_EQ(bookf->RichEdit1->Text(), kChapter1);
  OpenChapterByClick(0);
  EXPECT_EQ(bookf->RichEdit1->Text(), kChapter1);
}

TEST_F(Reader, FindNextWalksTheOccurrencesWithoutWrappingAround) {
  ShowReader();
  OpenChapterByClick(1);
  const QString word = QStringLiteral("كتاب");
  const int first = NthOccurrence(kChapter2, word, 0);
  const int second = NthOccurrence(kChapter2, word, 1);
  const int last = NthOccurrence(kChapter2, word, 2);
  ASSERT_EQ(last + word.size(), kChapter2.size()) << "the fixture's last word must end the text";

  struct Step {
    int expected_start;  // -1: the notice, selection unchanged
  };
  // Three finds succeed and two do not, so the box count goes 0, 0, 0, 1, 2. For -1 the expected
  // start stays at last, since a failed find leaves the selection alone.
  const Step steps[] = {{first}, {second}, {last}, {-1}, {-1}};
  int expected_start = -1;
  for (const Step& step : steps) {
    const std::size_t boxes_before = boxes_.boxes.size();
    FindNext(word);
    if (step.expected_start >= 0) expected_start = step.expected_start;
    EXPECT_EQ(bookf->RichEdit1->SelStart(), expected_start);
    EXPECT_EQ(bookf->RichEdit1->SelLength(), word.size());
    EXPECT_EQ(boxes_.boxes.size(), boxes_before + (step.expected_start < 0 ? 1 : 0));
    // A find moves the focus into the text; a failed one leaves it in the find box.
    EXPECT_EQ(bookf->RichEdit1->Focused(), step.expected_start >= 0);
  }

  // An empty selection, wherever the caret stands, starts again at the beginning.
  bookf->RichEdit1->SetSelStart(second + 1);
  // The caret stands past the first occurrence, so a search from the caret would give last, not
  // first.
  FindNext(word);
  EXPECT_EQ(bookf->RichEdit1->SelStart(), first);
}

TEST_F(Reader, FindNextStartsAfterASelectionTheUserMade) {
  ShowReader();
  OpenChapterByClick(1);
  const QString word = QStringLiteral("القراءة");
  // The three selected characters lie inside the word's first occurrence at 0; the search goes on
  // from 3, passes that one over and takes the one on the second line.
  bookf->RichEdit1->SetSelStart(0);
  bookf->RichEdit1->SetSelLength(3);
  FindNext(word);
  EXPECT_EQ(bookf->RichEdit1->SelStart(), NthOccurrence(kChapter2, word, 1));
}

TEST_F(Reader, LatinLettersMatchCase) {
  ShowReader();
  OpenChapterByClick(1);
  FindNext(QStringLiteral("book"));
  EXPECT_EQ(bookf->RichEdit1->SelStart(), kChapter2.indexOf("book"));
  FindNext(QStringLiteral("book"));
  EXPECT_EQ(boxes_.boxes.size(), 1u) << "'book' must not find 'BOOK'";
}

TEST_F(Reader, EnterInTheListOrTheFindBoxRunsFindNextAndStillReachesTheControl) {
  ShowReader();
  OpenChapterByClick(1);
  bookf->Edit1->SetText(QStringLiteral("الكتاب"));
  bookf->Edit1->SetFocus();
  // The spy proves that the line edit still gets the key, and gets it once, besides the find it
  // starts. Key_Enter is the keypad's key; FindNext sends Key_Return.
  QSignalSpy returned(bookf->Edit1->LineEdit(), &QLineEdit::returnPressed);
  QTest::keyClick(bookf->Edit1->LineEdit(), Qt::Key_Enter);
  EXPECT_EQ(returned.count(), 1);
  EXPECT_EQ(bookf->RichEdit1->SelStart(), kChapter2.indexOf(QStringLiteral("الكتاب")));

  bookf->ListBox1->List()->setFocus();
  // The find box keeps its word, so Enter from the list goes on to the second occurrence, the one
  // inside "والكتاب".
  QTest::keyClick(bookf->ListBox1->List(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(bookf->RichEdit1->SelStart(), NthOccurrence(kChapter2, QStringLiteral("الكتاب"), 1));
  EXPECT_EQ(bookf->RichEdit1->Text(), kChapter2) << "Enter in the list must not open a chapter";
}

TEST_F(Reader, FindNextSelectsAWordWrittenWithMarksWholeAndGoesOnAfterIt) {
  // The shared book gets kChapter3 back when this object goes out of scope, which the tests that
  // follow count on.
  const testing_support::ScopedChapterText marked(book_, 3, kMarkedChapter, kChapter3);
  ShowReader();
  OpenChapterByClick(2);
  ASSERT_EQ(bookf->RichEdit1->Text(), kMarkedChapter);
  // What find next selects, in turn, written as the text writes it.
  for (const QString& selected :
       {QStringLiteral("الكِتَابُ"), QStringLiteral("الكتاب"), QStringLiteral("الكــتاب")}) {
    // The word typed has 6 characters, while the three selections have 9, 6 and 8: marks and
    // tatweels inside a match belong to it.
    FindNext(QStringLiteral("الكتاب"));
    EXPECT_EQ(bookf->RichEdit1->SelStart(), kMarkedChapter.indexOf(selected));
    EXPECT_EQ(bookf->RichEdit1->SelText(), selected);
  }
  FindNext(QStringLiteral("الكتاب"));
  EXPECT_EQ(boxes_.boxes.size(), 1u) << "after the last one, the notice";

  // A plain alef finds the alef with hamza below; the selection is the word as written.
  bookf->RichEdit1->SetSelStart(0);
  FindNext(QStringLiteral("الى"));
  EXPECT_EQ(bookf->RichEdit1->SelText(), QStringLiteral("إلى"));
}

TEST_F(Reader, ShowingAppliesTheHitHandedOverBySearch) {
  // The test does the search's part of the hand-over itself: the chapter goes into RichEdit1 and
  // the hit into searchf before the reader is shown, and showing it must not load anything.
  content::InflateChapter(3);
  bookf->RichEdit1->Lines()->LoadFromFile(content::ChapterFile());
  const QString word = QStringLiteral("الكتاب");
  searchf->hit_start = static_cast<int>(kChapter3.indexOf(word));
  searchf->hit_length = static_cast<int>(word.size());
  searchf->hit_chapter = 3;
  bookf->RichEdit1->SetSelStart(searchf->hit_start);
  bookf->Edit1->SetText(QStringLiteral("left over"));
  ShowReader();
  EXPECT_EQ(bookf->ListBox1->ItemIndex(), 2);
  EXPECT_EQ(bookf->RichEdit1->Text(), kChapter3) << "highlighting a title must not load it";
  EXPECT_EQ(bookf->RichEdit1->SelStart(), searchf->hit_start);
  EXPECT_EQ(bookf->RichEdit1->SelLength(), searchf->hit_length);
  EXPECT_EQ(bookf->RichEdit1->SelText(), word);
  EXPECT_TRUE(bookf->Edit1->Text().isEmpty());
  EXPECT_TRUE(bookf->RichEdit1->Focused());

  // Find next goes on right after the hit.
  FindNext(QStringLiteral("و"));
  // The hit covers 6 to 11, so the search starts at 12, passes the line break at 12 and 13 and
  // finds the letter at 14.
  EXPECT_EQ(bookf->RichEdit1->SelStart(),
            kChapter3.indexOf(u'و', searchf->hit_start + word.size()));
}

TEST_F(Reader, HighlightedHitTitleOutlivesAnotherChapterChosenLater) {
  searchf->hit_chapter = 3;
  searchf->hit_length = 2;
  ShowReader();
  OpenChapterByClick(0);
  bookf->Close();
  ShowReader();
  // Each showing applies the hit anew: title 3 is highlighted again and two characters are
  // selected, but the text on view stays chapter 1, because highlighting loads nothing.
  EXPECT_EQ(bookf->ListBox1->ItemIndex(), 2);
  EXPECT_EQ(bookf->RichEdit1->Text(), kChapter1);
  EXPECT_EQ(bookf->RichEdit1->SelLength(), 2);
}

TEST_F(Reader, CopyPutsTheSelectionOnTheClipboard) {
  ShowReader();
  OpenChapterByClick(0);
  bookf->RichEdit1->SetSelStart(4);
  bookf->RichEdit1->SetSelLength(5);
  bookf->N1->OnClick(bookf->N1);
  EXPECT_EQ(QApplication::clipboard()->text(), kChapter1.mid(4, 5));
}

namespace {

// A chapter of many screens in RTF, as the book's are: the reader shows its start before the rest
// has been read. Only its last paragraph holds the word looked for.
constexpr int kLongParagraphs = 2000;
const QString kOnlyAtTheEnd = QStringLiteral("الختام");

QByteArray LongRtfChapter() {
  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1256\\pard\\rtlpar\\qr\\fs32 ";
  // 2000 paragraphs end in \par and the closing run stands alone, so the whole chapter counts
  // 2001, which is the kLongParagraphs + 1 waited for below.
  for (int i = 0; i < kLongParagraphs; ++i)
    rtf += "\\'dd\\'ed \\'c7\\'e1\\'df\\'ca\\'c7\\'c8 " + QByteArray::number(i) + "\\par ";
  return rtf + "\\'c7\\'e1\\'ce\\'ca\\'c7\\'e3}";
}

// Counts what the QTextEdit has been given so far. RichEdit1's own Text() can be ahead of it: it
// holds the whole chapter while paragraphs are still arriving.
int ShownParagraphs() {
  return bookf->RichEdit1->Widget()->findChild<QTextEdit*>()->document()->blockCount();
}

}  // namespace

TEST_F(Reader, FindNextRightAfterALongChapterOpensFindsTheWordOfItsLastParagraphSelected) {
  const testing_support::ScopedChapterText restored(book_, 3, kChapter3, kChapter3);
  book_->SetChapterBytes(3, LongRtfChapter());
  ShowReader();
  OpenChapterByClick(2);
  // The test means something only if the rest is still to come at this point.
  ASSERT_LT(ShownParagraphs(), kLongParagraphs) << "the chapter arrived whole before its paint";
  FindNext(kOnlyAtTheEnd);
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_EQ(bookf->RichEdit1->SelStart(), bookf->RichEdit1->GetTextLen() - kOnlyAtTheEnd.size());
  EXPECT_EQ(bookf->RichEdit1->SelText(), kOnlyAtTheEnd);
  QTextEdit* edit = bookf->RichEdit1->Widget()->findChild<QTextEdit*>();
  // RichEdit1's selection and the QTextEdit's cursor are checked apart, since the word lay in a
  // part the view did not hold yet.
  EXPECT_EQ(edit->textCursor().selectedText(), kOnlyAtTheEnd);
  EXPECT_TRUE(edit->viewport()->rect().contains(edit->cursorRect()));
}

TEST_F(Reader, ATitleClickedWhileALongChapterIsArrivingShowsOnlyItsOwnChapter) {
  const testing_support::ScopedChapterText restored(book_, 3, kChapter3, kChapter3);
  book_->SetChapterBytes(3, LongRtfChapter());
  ShowReader();
  OpenChapterByClick(2);
  ASSERT_LT(ShownParagraphs(), kLongParagraphs);
  OpenChapterByClick(0);
  // Time for pieces of the long chapter still on their way to arrive; if opening another chapter
  // did not stop them, they would end up behind chapter 1.
  QTest::qWait(300);
  EXPECT_EQ(bookf->RichEdit1->Text(), kChapter1);
  EXPECT_EQ(bookf->RichEdit1->Widget()->findChild<QTextEdit*>()->toPlainText(),
            QString(kChapter1).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST_F(Reader, AChapterThatFailsWhileAnotherIsArrivingLeavesThatOneToArriveWhole) {
  const testing_support::ScopedChapterText restored(book_, 3, kChapter3, kChapter3);
  book_->SetChapterBytes(3, LongRtfChapter());
  ShowReader();
  TForm holder(QStringLiteral("holder"));
  // A second control reads the same bytes to give the text to expect, so the test need not spell
  // out 2001 paragraphs.
  auto* whole = new TRichEdit(&holder, QStringLiteral("whole"));
  whole->SetBiDiMode(TBiDiMode::bdRightToLeft);
  whole->Lines()->LoadFromBytes(LongRtfChapter());
  const QString arriving = whole->Text().toString();
  OpenChapterByClick(2);
  ASSERT_LT(ShownParagraphs(), kLongParagraphs);
  book_->RemoveChapter(2);
  OpenChapterByClick(1);
  // Put back before the first assertion that could leave the test, so that later tests find
  // chapter 2 even after a failure here.
  book_->SetChapterBytes(2, testing_support::ToCp1256(kChapter2));
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Resource trial2 not found.");
  EXPECT_EQ(bookf->RichEdit1->Text(), arriving);
  ASSERT_TRUE(QTest::qWaitFor([] { return ShownParagraphs() == kLongParagraphs + 1; }, 10000));
  EXPECT_EQ(bookf->RichEdit1->Widget()->findChild<QTextEdit*>()->toPlainText(),
            QString(arriving).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

namespace {

// A chapter of many lines with a word in two places far down, and notes cited near its start.
constexpr int kManyParagraphs = 600;
const QString kFarWord = QStringLiteral("البعيدة");

// A long opening paragraph, one that cites a note, then 600 numbered ones, of which 300 and 450
// end in kFarWord. The tests below use each part: the opening for line length and copying, the
// note for its links, the far words for scrolling.
QByteArray FarWordChapter() {
  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1256\\pard\\rtlpar\\qj\\fs32 ";
  // A paragraph of many lines, as the book's are.
  for (int i = 0; i < 60; ++i)
    rtf += "\\'df\\'ca\\'c7\\'c8 \\'dd\\'ed \\'c7\\'e1\\'e3\\'df\\'ca\\'c8\\'c9 ";
  rtf += "\\par ";
  // \chftn is RTF's automatic note number; it stands once in the text and once at the start of the
  // \footnote group, and both read as "1" in the model.
  rtf +=
      "\\'c7\\'e1\\'df\\'ca\\'c7\\'c8{\\super\\chftn}{\\footnote\\pard\\rtlpar\\qj\\fs24 "
      "{\\super\\chftn} \\'cd\\'c7\\'d4\\'ed\\'c9 Latin word\\par}\\par ";
  for (int i = 0; i < kManyParagraphs; ++i) {
    rtf += "\\'dd\\'ed \\'c7\\'e1\\'df\\'ca\\'c7\\'c8 " + QByteArray::number(i);
    // "البعيدة" in two paragraphs far apart.
    if (i == 300 || i == 450) rtf += " \\'c7\\'e1\\'c8\\'da\\'ed\\'cf\\'c9";
    rtf += "\\par ";
  }
  return rtf + "}";
}

QTextEdit* ShownEdit() { return bookf->RichEdit1->Widget()->findChild<QTextEdit*>(); }

// Where the selection's first line stands in the view, as a share of its height, and whether
// the line at the top of the view is whole.
double SelectionShare() {
  QTextEdit* edit = ShownEdit();
  // textCursor returns a copy, so moving it leaves the selection on view alone. With the line at
  // 130 in a viewport 400 high, the share below is 0.325.
  QTextCursor start = edit->textCursor();
  start.setPosition(start.selectionStart());
  return edit->cursorRect(start).top() / static_cast<double>(edit->viewport()->height());
}

bool TopLineWhole() {
  QTextEdit* edit = ShownEdit();
  // The scroll value is the document height that lies above the view, so it can be compared with
  // layout positions directly.
  const int top = edit->verticalScrollBar()->value();
  QTextDocument* doc = edit->document();
  const int at = doc->documentLayout()->hitTest(QPointF(1, top), Qt::FuzzyHit);
  const QTextBlock block = doc->findBlock(at);
  const QRectF box = doc->documentLayout()->blockBoundingRect(block);
  for (int i = 0; i < block.layout()->lineCount(); ++i) {
    const QTextLine line = block.layout()->lineAt(i);
    const double line_top = box.top() + line.y();
    // The first line reaching below the top edge is the one to judge; half a pixel allows for
    // rounding. With top 100, a line from 100 to 130 is whole and one from 80 to 110 is cut. If no
    // line of the block reaches below, nothing is cut and the result is true.
    if (line_top + line.height() > top + 0.5) return line_top >= top - 0.5;
  }
  return true;
}

}  // namespace

TEST_F(Reader, AFoundWordOrAnOpenedHitStandsAThirdOfTheWayDownWithNoLineCutAtTheTop) {
  const testing_support::ScopedChapterText restored(book_, 3, kChapter3, kChapter3);
  book_->SetChapterBytes(3, FarWordChapter());
  ShowReader();
  OpenChapterByClick(2);
  for (int found = 0; found < 2; ++found) {
    FindNext(kFarWord);
    ASSERT_EQ(bookf->RichEdit1->SelText(), kFarWord);
    EXPECT_GT(SelectionShare(), 0.2) << "find " << found;
    EXPECT_LT(SelectionShare(), 0.45) << "find " << found;
    EXPECT_TRUE(TopLineWhole()) << "find " << found;
  }
  // The same for a hit the search hands over.
  const int hit = bookf->RichEdit1->SelStart();
  bookf->Close();
  QTest::qWait(200);
  searchf->hit_chapter = 3;
  searchf->hit_length = static_cast<int>(kFarWord.size());
  // hit_start stays 0 from SetUp, yet the word is selected once shown: the reader takes the start
  // from RichEdit1's caret and only the length from searchf.
  bookf->RichEdit1->SetSelStart(hit);
  ShowReader();
  ASSERT_EQ(bookf->RichEdit1->SelText(), kFarWord);
  EXPECT_GT(SelectionShare(), 0.2);
  EXPECT_LT(SelectionShare(), 0.45);
  EXPECT_TRUE(TopLineWhole());
}

TEST_F(Reader, TheMenusCopyAndCtrlCPutTheSameTextAndHtmlOnTheClipboard) {
  const testing_support::ScopedChapterText restored(book_, 3, kChapter3, kChapter3);
  book_->SetChapterBytes(3, FarWordChapter());
  ShowReader();
  OpenChapterByClick(2);
  bookf->RichEdit1->SetSelStart(3);
  bookf->RichEdit1->SetSelLength(40);
  bookf->N1->OnClick(bookf->N1);
  // Kept as strings, because the clipboard drops this QMimeData when it is cleared.
  const QString menu_text = QApplication::clipboard()->mimeData()->text();
  const QString menu_html = QApplication::clipboard()->mimeData()->html();
  // Without this the comparison would pass on what the menu left, even if Ctrl+C did nothing.
  QApplication::clipboard()->clear();
  ShownEdit()->setFocus();
  QTest::keyClick(ShownEdit(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->mimeData()->text(), menu_text);
  EXPECT_EQ(QApplication::clipboard()->mimeData()->html(), menu_html);
  EXPECT_FALSE(menu_html.isEmpty());
}

TEST_F(Reader, ANotesMarkLeadsToItsNoteAndTheNotesNumberBack) {
  const testing_support::ScopedChapterText restored(book_, 3, kChapter3, kChapter3);
  book_->SetChapterBytes(3, FarWordChapter());
  ShowReader();
  OpenChapterByClick(2);
  const TextModel& model = bookf->RichEdit1->Model();
  ASSERT_EQ(model.NoteLinks().size(), 1u);
  const NoteLink note = model.NoteLinks()[0];
  ASSERT_GE(note.mark, 0);
  ASSERT_GT(note.note, note.mark);
  const QString text = bookf->RichEdit1->Text().toString();
  EXPECT_EQ(text.mid(note.mark, note.mark_length), QStringLiteral("1"));
  EXPECT_EQ(text.mid(note.note, note.note_length), QStringLiteral("1"));

  // Positions in the model and in the QTextDocument can differ, hence the conversion. In
  // right-to-left text the end lies left of the start, and normalized turns such a rectangle round
  // before its centre is taken.
  auto centre_of = [](int position, int length) {
    QTextEdit* edit = ShownEdit();
    QTextCursor a(edit->document());
    a.setPosition(bookf->RichEdit1->Model().ToDocumentPosition(position));
    QTextCursor b(edit->document());
    b.setPosition(bookf->RichEdit1->Model().ToDocumentPosition(position + length));
    return QRect(edit->cursorRect(a).topLeft(), edit->cursorRect(b).bottomRight())
        .normalized()
        .center();
  };
  // Resting on the mark shows the note.
  QTest::mouseMove(ShownEdit()->viewport(), centre_of(note.mark, note.mark_length));
  QHelpEvent tip(QEvent::ToolTip, centre_of(note.mark, note.mark_length),
                 ShownEdit()->viewport()->mapToGlobal(centre_of(note.mark, note.mark_length)));
  QApplication::sendEvent(ShownEdit()->viewport(), &tip);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("حاشية Latin word")))
      << QToolTip::text().toStdString();
  EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("dir=\"rtl\"")));
  // In the interface face the executable carries, registered when the first note is shown.
  EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("font-family:'Noto Sans Arabic UI'")))
      << QToolTip::text().toStdString();

  QTest::mouseClick(ShownEdit()->viewport(), Qt::LeftButton, {},
                    centre_of(note.mark, note.mark_length));
  EXPECT_EQ(bookf->RichEdit1->SelStart(), note.note);
  // One click selects the whole note, number included, and brings it into view; the next click
  // relies on that, as centre_of gives viewport positions.
  EXPECT_EQ(bookf->RichEdit1->SelText(), QStringLiteral("1 حاشية Latin word"));
  EXPECT_TRUE(ShownEdit()->viewport()->rect().contains(ShownEdit()->cursorRect()));

  QTest::mouseClick(ShownEdit()->viewport(), Qt::LeftButton, {},
                    centre_of(note.note, note.note_length));
  EXPECT_EQ(bookf->RichEdit1->SelStart(), note.mark);
  EXPECT_EQ(bookf->RichEdit1->SelLength(), note.mark_length);

  // A click elsewhere in the text only places the caret.
  QTest::mouseClick(ShownEdit()->viewport(), Qt::LeftButton, {}, centre_of(note.mark + 4, 2));
  // Four characters past a mark of one is off the link; a click still taken for the mark would
  // have selected the note.
  EXPECT_EQ(bookf->RichEdit1->SelLength(), 0);
}

TEST_F(Reader, F11ReadsTheChapterAtFullSizeInABooksMeasureAndEscapeBringsBackTheWindowAsItWas) {
  const testing_support::ScopedChapterText restored(book_, 3, kChapter3, kChapter3);
  book_->SetChapterBytes(3, FarWordChapter());
  ShowReader();
  OpenChapterByClick(2);
  FindNext(kFarWord);
  const int hit = bookf->RichEdit1->SelStart();
  const QRect window = bookf->Widget()->geometry();
  const QRect text_area = bookf->RichEdit1->Widget()->geometry();
  QWidget* form = bookf->Widget();

  QTest::keyClick(ShownEdit(), Qt::Key_F11);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return form->geometry() == form->screen()->geometry(); }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(bookf->RichEdit1->Widget()->geometry(), form->rect());
  EXPECT_FALSE(bookf->ListBox1->Widget()->isVisible());
  EXPECT_FALSE(bookf->Edit1->Widget()->isVisible());
  EXPECT_EQ(bookf->RichEdit1->SelStart(), hit);
  EXPECT_EQ(bookf->RichEdit1->SelText(), kFarWord);
  EXPECT_TRUE(ShownEdit()->hasFocus());
  // The text stands in the middle, in lines of a book's length.
  const QRect viewport = ShownEdit()->viewport()->geometry();
  // The middle may be off by a twentieth of the width: at 1920 across, 96 to either side of 960.
  EXPECT_NEAR(viewport.center().x(), ShownEdit()->width() / 2, ShownEdit()->width() / 20);
  // The first paragraph runs over many lines, so its first line is full and its length shows the
  // width of the text column: 51 to 94 characters pass.
  const QTextBlock paragraph = ShownEdit()->document()->firstBlock();
  ASSERT_GT(paragraph.layout()->lineCount(), 0);
  const int characters = paragraph.layout()->lineAt(0).textLength();
  EXPECT_GT(characters, 50);
  EXPECT_LT(characters, 95);

  // The reader's keys: Enter finds the box's word again, Ctrl+C copies, Page Down pages.
  QTest::keyClick(ShownEdit(), Qt::Key_Return);
  // Enter pressed in the text repeats the find, so the selection moves from paragraph 300 to 450.
  EXPECT_GT(bookf->RichEdit1->SelStart(), hit);
  EXPECT_EQ(bookf->RichEdit1->SelText(), kFarWord);
  QTest::keyClick(ShownEdit(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), kFarWord);
  const int before_page = ShownEdit()->verticalScrollBar()->value();
  QTest::keyClick(ShownEdit(), Qt::Key_PageDown);
  EXPECT_GT(ShownEdit()->verticalScrollBar()->value(), before_page);
  // Read anew, since the Enter above moved the selection; leaving full size must keep this one.
  const int caret = bookf->RichEdit1->SelStart();

  QTest::keyClick(ShownEdit(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->geometry() == window; }, 5000));
  EXPECT_TRUE(bookf->Visible()) << "Escape at full size only leaves it";
  EXPECT_EQ(bookf->RichEdit1->Widget()->geometry(), text_area);
  EXPECT_TRUE(bookf->ListBox1->Widget()->isVisible());
  EXPECT_TRUE(bookf->Edit1->Widget()->isVisible());
  // The viewport fills the edit again up to the scroll bar, so the side margins of the full size
  // view are gone.
  EXPECT_EQ(ShownEdit()->viewport()->width(),
            ShownEdit()->contentsRect().width() - ShownEdit()->verticalScrollBar()->width());
  EXPECT_EQ(bookf->RichEdit1->SelStart(), caret);
  QTest::keyClick(ShownEdit(), Qt::Key_Escape);
  EXPECT_FALSE(bookf->Visible()) << "a second Escape closes the reader";
}
