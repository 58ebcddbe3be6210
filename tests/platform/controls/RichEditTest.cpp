// The rich text view as forms use it: loading, lines, finding, the selection, and the shown
// view that renders the model into a QTextEdit (directions, faces, selection both ways).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <memory>

#include "platform/base/Exception.h"
#include "platform/controls/PopupMenu.h"
#include "platform/controls/RichEdit.h"
#include "platform/core/Form.h"
#include "platform/richtext/TextModel.h"
#include "platform/richview/FontMap.h"
#include "tests/support/TestSupport.h"

using namespace platform;
using testing_support::DataPath;

namespace {

// A form with one view at the reader's place and settings.
struct ViewForm {
  // The view is created with the form as its owner and is held here by a plain pointer that
  // nothing in this struct deletes, so it must not be used once the form is gone. The
  // right-to-left mode matters to the tests: plain text takes its paragraph direction from it.
  explicit ViewForm(const QString& name = QStringLiteral("ViewForm")) : form(name) {
    form.SetClientSize(800, 600);
    view = new TRichEdit(&form, QStringLiteral("RichEdit1"));
    view->SetBounds(45, 243, 711, 308);
    view->SetBiDiMode(TBiDiMode::bdRightToLeft);
    view->SetFlat(true);
    view->SetReadOnly(true);
    view->SetScrollBars(TScrollStyle::ssVertical);
  }
  ~ViewForm() { form.Hide(); }
  // ASSERT_TRUE leaves only this function when it fails, so a test that calls Show() goes on after
  // a failed wait. Waiting for activation as well as exposure matters to the tests that check the
  // focus or send keys.
  void Show() {
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
  }
  // The toolkit editor showing the view (the control's widget or a child of it), or nullptr
  // while none has been made.
  QTextEdit* Edit() const {
    // The widget itself is tried first because findChild() searches below an object and would miss
    // the editor if the control's widget is that editor.
    QWidget* w = view->Widget();
    if (auto* edit = qobject_cast<QTextEdit*>(w)) return edit;
    return w->findChild<QTextEdit*>();
  }

  TForm form;
  TRichEdit* view;
};

// Each test gets its own fixture object, hence its own temporary directory, which is removed with
// its files when the test ends.
class RichEdit : public testing::Test {
 protected:
  // Opening with WriteOnly truncates, so a test may write the same name again and again. The file
  // is closed as f goes out of scope, which flushes it before the caller loads the path.
  // EXPECT_TRUE is used because ASSERT_TRUE needs a function returning void.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // The body follows the control word \ansicpg1256 directly, so it has to begin with a space, a
  // backslash or a brace. A leading space merely ends the control word: " kept" loads as "kept".
  QString WriteRtf(const QByteArray& body) {
    return Write(QStringLiteral("doc%1.rtf").arg(++files_),
                 "{\\rtf1\\ansi\\ansicpg1256" + body + "}");
  }
  // Many right-to-left paragraphs, so that the view has to scroll.
  QString WriteLongChapter(const QByteArray& last_paragraph, int paragraphs = 200) {
    // The last paragraph is appended after the final \par and has no paragraph end of its own.
    // With the default of 200 the document therefore has 201 paragraphs, and a word passed as the
    // last one ends exactly at the text's end.
    QByteArray body =
        "{\\fonttbl{\\f0\\fcharset178 Simplified Arabic;}}\\pard\\rtlpar\\qr\\f0\\fs32 ";
    for (int i = 0; i < paragraphs; ++i)
      body += "\\'dd\\'ed \\'c7\\'e1\\'df\\'ca\\'c7\\'c8 " + QByteArray::number(i) + "\\par ";
    return WriteRtf(body + last_paragraph);
  }

  QTemporaryDir dir_;
  int files_ = 0;
};

// Whether the toolkit has laid out the document to its last paragraph.
bool LaidOutToTheEnd(QTextEdit* edit) {
  // A block's layout has no lines until the toolkit has laid it out, and layout runs from the top
  // down, so lines in the last block mean that the blocks before it are done.
  return edit->document()->lastBlock().layout()->lineCount() > 0;
}

// Lets the toolkit's background layout run until the document is laid out to its end.
bool WaitForWholeLayout(QTextEdit* edit) {
  // At most 500 waits of 10 ms, about five seconds. qWait() runs the event loop, without which the
  // background layout would not advance; the final check tells a finished layout from a timeout.
  for (int i = 0; i < 500 && !LaidOutToTheEnd(edit); ++i) QTest::qWait(10);
  return LaidOutToTheEnd(edit);
}

// Returns an empty string when nothing is thrown, so comparing with a message also fails if the
// action succeeds. Exceptions of other types pass through to the test framework.
QString ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return QString::fromStdString(e.Message());
  }
  return QString();
}

TEST_F(RichEdit, LoadingFailuresCarryTheViewsMessagesAndKeepTheContent) {
  ViewForm f;
  // Content is loaded first so that the last check can show that none of the failed loads below
  // has touched it.
  f.view->Lines()->LoadFromFile(WriteRtf(" kept"));
  const QString missing = dir_.filePath(QStringLiteral("missing.rtf"));
  EXPECT_EQ(ErrorOf([&] { f.view->Lines()->LoadFromFile(missing); }),
            QStringLiteral("Cannot open file ") + missing);
  EXPECT_EQ(ErrorOf([&] { f.view->Lines()->LoadFromFile(dir_.path()); }),
            QStringLiteral("Cannot open file ") + dir_.path());
  // Opens, but reading fails.
  EXPECT_EQ(ErrorOf([&] { f.view->Lines()->LoadFromFile(QStringLiteral("/proc/self/mem")); }),
            QStringLiteral("Failed to Load Stream"));
  // Too large for the view's positions (a sparse file: nothing is written).
  QFile huge(dir_.filePath(QStringLiteral("huge.rtf")));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  // 3 << 30 is 3221225472 bytes, more than the 2147483647 a 32-bit int can hold. The shift itself
  // would overflow an int, hence the qint64.
  ASSERT_TRUE(huge.resize(qint64{3} << 30));
  huge.close();
  EXPECT_EQ(ErrorOf([&] { f.view->Lines()->LoadFromFile(huge.fileName()); }),
            QStringLiteral("Failed to Load Stream"));
  EXPECT_EQ(f.view->Text(), QStringLiteral("kept"));
}

TEST_F(RichEdit, BytesInMemoryLoadAsTheFileHoldingThemDoes) {
  const QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1256{\\fonttbl{\\f0\\fcharset178 Arial;}}\\f0 \\'c7\\'e1\\'df"
      "\\par {\\b two}}";
  // The plain bytes mix a CR LF pair with a lone CR, so both ways of loading have to split lines
  // alike as well as decode alike.
  const QByteArray plain = "\xc7\xe1\xdf\r\nsecond\rthird";
  for (const QByteArray& bytes : {rtf, plain}) {
    TForm form(QStringLiteral("F"));
    auto* from_file = new TRichEdit(&form, QStringLiteral("A"));
    auto* from_bytes = new TRichEdit(&form, QStringLiteral("B"));
    // Both views need the same direction, since paragraphs of plain text take theirs from the view
    // and the paragraph formats are compared below.
    from_file->SetBiDiMode(TBiDiMode::bdRightToLeft);
    from_bytes->SetBiDiMode(TBiDiMode::bdRightToLeft);
    from_file->Lines()->LoadFromFile(Write(QStringLiteral("same%1").arg(++files_), bytes));
    from_bytes->SetSelStart(1);
    from_bytes->Lines()->LoadFromBytes(bytes);
    EXPECT_EQ(from_bytes->Text(), from_file->Text());
    EXPECT_EQ(from_bytes->Model().Runs().size(), from_file->Model().Runs().size());
    EXPECT_EQ(from_bytes->Model().CharFormats(), from_file->Model().CharFormats());
    // Paragraphs refer to their format by its index in this table, so the tables have to agree in
    // order as well as in content.
    EXPECT_EQ(from_bytes->Model().ParagraphFormats(), from_file->Model().ParagraphFormats());
    EXPECT_EQ(from_bytes->SelStart(), 0);
  }
}

TEST_F(RichEdit, PlainTextLinesEndAtAnyLineBreakAndAnEmptyLastLineIsNotCounted) {
  ViewForm f;
  struct Case {
    QByteArray bytes;
    QStringList lines;
  };
  // A break ends a line, and what follows the last break counts only if it is not empty. So
  // "one\r\n" is one line, while "one\r\n\r\n" is two, the second of them empty, and a lone "\r\n"
  // is a single empty line.
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\n", {"one"}},
      {"one\r\ntwo\rthree\nfour", {"one", "two", "three", "four"}},
      {"one\r\n\r\n", {"one", ""}},
      {"\r\n", {""}},
  };
  for (const Case& c : cases) {
    f.view->Lines()->LoadFromFile(Write(QStringLiteral("list.txt"), c.bytes));
    // This has to stop the test on a mismatch, because the loop below indexes the view's lines by
    // the expected count.
    ASSERT_EQ(f.view->Lines()->Count(), c.lines.size()) << c.bytes.toStdString();
    for (int i = 0; i < c.lines.size(); ++i) EXPECT_EQ((*f.view->Lines())[i], c.lines[i]);
  }
  // Windows-1256 bytes, and each line a paragraph in the view's direction.
  f.view->Lines()->LoadFromFile(
      Write(QStringLiteral("list.txt"), "\xe3\xcf\xce\xe1\r\n\xce\xc7\xca\xe3\xc9"));
  EXPECT_EQ(f.view->Text(), QStringLiteral("مدخل\r\nخاتمة"));
  const TextModel& m = f.view->Model();
  // Paragraph 1 is the second line. Its format is looked up by index, and rtl comes from the
  // direction ViewForm gave the view, as the file itself names none.
  EXPECT_TRUE(m.ParagraphFormats()[static_cast<std::size_t>(m.Paragraphs()[1].format)].rtl);
}

TEST_F(RichEdit, AHitAfterThreeParagraphsCountsTwoCharactersPerParagraphEnd) {
  ViewForm f;
  f.view->Lines()->LoadFromFile(WriteRtf(" one\\par two\\par three\\par find me"));
  // 3 + 2 + 3 + 2 + 5 + 2 = 17: the letters of the three words and two characters for each
  // paragraph end.
  const int expected = QStringLiteral("one\r\ntwo\r\nthree\r\n").size();
  EXPECT_EQ(f.view->FindText(QStringLiteral("find"), 0, f.view->GetTextLen(), stMatchCase),
            expected);
}

TEST_F(RichEdit, SuccessiveFindsDoNotOverlapAndMatchLatinCase) {
  ViewForm f;
  f.view->Lines()->LoadFromFile(WriteRtf(" aaaa Book book"));
  const QString aa = QStringLiteral("aa");
  int pos = f.view->FindText(aa, 0, f.view->GetTextLen(), stMatchCase);
  EXPECT_EQ(pos, 0);
  // The third argument is a length counted from the start position, not an end position, so it
  // shrinks by as much as the start advances. From 2, the remaining "aa" of "aaaa" is found at 2;
  // from 4 there is none left.
  pos = f.view->FindText(aa, pos + 2, f.view->GetTextLen() - (pos + 2), stMatchCase);
  EXPECT_EQ(pos, 2);
  pos = f.view->FindText(aa, pos + 2, f.view->GetTextLen() - (pos + 2), stMatchCase);
  EXPECT_EQ(pos, -1);
  const int len = f.view->GetTextLen();
  // The text is "aaaa Book book": "Book" starts at 5 and "book" at 10, so a search that minds case
  // has to pass over the first.
  EXPECT_EQ(f.view->FindText(QStringLiteral("book"), 0, len, stMatchCase), 10);
  EXPECT_EQ(f.view->FindText(QStringLiteral("BOOK"), 0, len, stMatchCase), -1);
  EXPECT_EQ(f.view->FindText(QStringLiteral("book"), 0, len, 0), 5) << "without case: Book";
  // An occurrence must lie wholly inside the range.
  EXPECT_EQ(f.view->FindText(QStringLiteral("book"), 0, len - 1, stMatchCase), -1);
  EXPECT_EQ(f.view->FindText(QString(), 0, len, stMatchCase), -1) << "no caller may loop on it";
  EXPECT_EQ(f.view->FindText(QStringLiteral("a"), len, 0, stMatchCase), -1);
}

TEST_F(RichEdit, SelectionIsClampedToTheText) {
  ViewForm f;
  f.view->Lines()->LoadFromFile(WriteRtf(" abc\\par de"));
  const int len = f.view->GetTextLen();
  // "abc" and "de" with the paragraph end between them: 3 + 2 + 2 = 7.
  ASSERT_EQ(len, 7);
  f.view->SetSelStart(100);
  EXPECT_EQ(f.view->SelStart(), len);
  EXPECT_EQ(f.view->SelLength(), 0);
  f.view->SetSelStart(-3);
  EXPECT_EQ(f.view->SelStart(), 0);
  f.view->SetSelStart(2);
  // From 2 only five characters remain, so the length becomes 5. These are "c", the two characters
  // of the paragraph end and "de".
  f.view->SetSelLength(100);
  EXPECT_EQ(f.view->SelStart(), 2) << "the start stays";
  EXPECT_EQ(f.view->SelLength(), len - 2);
  EXPECT_EQ(f.view->SelText(), QStringLiteral("c\r\nde"));
  f.view->SetSelLength(-1);
  EXPECT_EQ(f.view->SelLength(), 0);
  // Start 1 and length 2 would still fit into the five characters of "other". Zeros after the load
  // therefore show a real reset and not mere clamping.
  f.view->SetSelStart(1);
  f.view->SetSelLength(2);
  f.view->Lines()->LoadFromFile(WriteRtf(" other"));
  EXPECT_EQ(f.view->SelStart(), 0) << "a load puts the caret at the start";
  EXPECT_EQ(f.view->SelLength(), 0);
}

TEST_F(RichEdit, AViewThatIsNeverShownBuildsNoDocument) {
  ViewForm data(QStringLiteral("Data"));  // a form never shown
  ViewForm search(QStringLiteral("Search"));
  search.view->SetVisible(false);  // a hidden view on a shown form
  search.Show();
  const QString path = WriteLongChapter("last");
  for (ViewForm* f : {&data, &search}) {
    f->view->Lines()->LoadFromFile(path);
    f->view->SetSelStart(5);
    f->view->SetSelLength(3);
    f->view->Perform(EM_SCROLLCARET, 0, 0);
    // The length has to come from the model, as no document exists. Each of the 200 numbered
    // paragraphs has at least 13 characters with its end, so the text has more than 2600.
    EXPECT_GT(f->view->GetTextLen(), 1000);
    // The editor, if one is made before the view's first showing at all, stays empty.
    QTextEdit* edit = f->Edit();
    EXPECT_TRUE(edit == nullptr || edit->document()->isEmpty()) << f->form.Name().toStdString();
  }
}

TEST_F(RichEdit, ShownAndHiddenViewsOfOneFileGiveTheSamePositionsAndTheEditShowsThem) {
  ViewForm shown;
  ViewForm hidden(QStringLiteral("Hidden"));
  shown.Show();
  const QString path = DataPath(QStringLiteral("rtf/lo_table_note.rtf"));
  shown.view->Lines()->LoadFromFile(path);
  hidden.view->Lines()->LoadFromFile(path);
  ASSERT_EQ(shown.view->Text(), hidden.view->Text());
  const QString word = QStringLiteral("ال");
  int hits = 0;
  // Both searches advance in step. The ASSERT_EQ keeps a and b equal, so testing a alone is enough
  // to end the loop, and hits is not raised for the round that finds nothing.
  for (int a = 0, b = 0;; ++hits) {
    a = shown.view->FindText(word, a, shown.view->GetTextLen() - a, stMatchCase);
    b = hidden.view->FindText(word, b, hidden.view->GetTextLen() - b, stMatchCase);
    ASSERT_EQ(a, b);
    if (a < 0) break;
    shown.view->SetSelStart(a);
    shown.view->SetSelLength(static_cast<int>(word.size()));
    // textCursor() returns a copy, so it has to be fetched again after each change of the
    // selection.
    const QTextCursor c = shown.Edit()->textCursor();
    EXPECT_EQ(c.selectedText(), word) << "hit at " << a;
    // The view counts two characters per paragraph end and Qt's document one, so a position has to
    // be converted before the two can be compared.
    EXPECT_EQ(c.selectionStart(), shown.view->Model().ToDocumentPosition(a));
    a += static_cast<int>(word.size());
    b += static_cast<int>(word.size());
  }
  EXPECT_GE(hits, 6) << "the hits must reach past the table and into the note";
}

TEST_F(RichEdit, ASelectionAfterParagraphEndsShowsAtTheRightCharacters) {
  ViewForm f;
  f.Show();
  f.view->Lines()->LoadFromFile(WriteRtf(" one\\par two\\par three\\par find me"));
  f.view->SetFocus();
  f.view->SetSelStart(17);
  f.view->SetSelLength(4);
  const QTextCursor c = f.Edit()->textCursor();
  // View position 17 follows three paragraph ends, each one character longer than Qt's separator,
  // so the document position is 14.
  EXPECT_EQ(c.selectionStart(), 17 - 3) << "one block separator per paragraph end";
  EXPECT_EQ(c.selectedText(), QStringLiteral("find"));
  EXPECT_TRUE(f.view->Focused());
}

TEST_F(RichEdit, TheUsersSelectionAndCaretAreReadBack) {
  ViewForm f;
  f.Show();
  f.view->Lines()->LoadFromFile(WriteRtf(" one\\par two\\par three\\par find me"));
  f.view->SetFocus();
  QTextEdit* edit = f.Edit();
  // A double click selects the word under the pointer.
  QTextCursor at(edit->document());
  // In Qt's document "find" covers 14 to 17, so 15 lies between its first two letters.
  at.setPosition(15);  // inside "find"
  const QPoint where = edit->cursorRect(at).center();
  // cursorRect() is in viewport coordinates, and the viewport is what receives mouse events, so
  // the click goes there and not to the editor.
  QTest::mouseDClick(edit->viewport(), Qt::LeftButton, {}, where);
  EXPECT_EQ(f.view->SelText(), QStringLiteral("find"));
  EXPECT_EQ(f.view->SelStart(), 17);
  EXPECT_EQ(f.view->SelLength(), 4);
  // The caret moved with the keyboard.
  QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(f.view->SelStart(), f.view->GetTextLen());
  EXPECT_EQ(f.view->SelLength(), 0);
  // This selects backwards from the end, so the caret is at 0 and the anchor at the end.
  // SelStart() still has to give the lower end, with the whole text as the length.
  QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.view->SelStart(), 0);
  EXPECT_EQ(f.view->SelLength(), f.view->GetTextLen());
}

TEST_F(RichEdit, ASelectionMadeWhileHiddenIsShownAndScrolledIntoViewOnShowing) {
  ViewForm f;
  f.view->Lines()->LoadFromFile(WriteLongChapter("target"));
  const int hit = f.view->FindText(QStringLiteral("target"), 0, f.view->GetTextLen(), stMatchCase);
  ASSERT_GT(hit, 0);
  f.view->SetSelStart(hit);
  f.view->SetFocus();
  f.view->SetSelLength(6);
  f.view->Perform(EM_SCROLLCARET, 0, 0);
  f.Show();
  QTextEdit* edit = f.Edit();
  EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("target"));
  // Lets pending layout and scroll events run before the scroll bar is read.
  QTest::qWait(50);
  EXPECT_GT(edit->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(edit->viewport()->rect().contains(edit->cursorRect().center()))
      << "the selection must be scrolled into view";
  EXPECT_TRUE(f.view->Focused());
}

TEST_F(RichEdit, LoadingReplacesTheWholeContentAndScrollsToTheTop) {
  ViewForm f;
  f.Show();
  f.view->Lines()->LoadFromFile(WriteLongChapter("end"));
  QTextEdit* edit = f.Edit();
  f.view->SetSelStart(f.view->GetTextLen());
  f.view->Perform(EM_SCROLLCARET, 0, 0);
  // Without this, a scroll value of 0 after the next load would prove nothing, since the view
  // might never have left the top.
  ASSERT_GT(edit->verticalScrollBar()->value(), 0);
  f.view->Lines()->LoadFromFile(WriteLongChapter("other"));
  EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
  // The view joins paragraphs with CR LF and toPlainText() with LF alone, so the breaks are made
  // alike before comparing.
  EXPECT_EQ(edit->document()->toPlainText(),
            f.view->Text().toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST_F(RichEdit, EachParagraphHasItsOwnDirectionAndAlignmentWhateverItsFirstLetter) {
  ViewForm f;
  f.Show();
  // The first paragraph is right-to-left but begins with Latin, the second the other way round.
  // Were the direction guessed from the first strong letter, both would come out wrong.
  f.view->Lines()->LoadFromFile(WriteRtf(
      "{\\fonttbl{\\f0\\fcharset178 Simplified Arabic;}}"
      "\\pard\\rtlpar\\qr Latin first \\'da\\'d1\\'c8\\'ed\\par"
      "\\pard\\ltrpar\\ql \\'da\\'d1\\'c8\\'ed then Latin\\par"
      "\\pard\\rtlpar\\qc \\'e6\\'d3\\'d8\\par\\pard\\rtlpar\\qj \\'e3\\'d6\\'c8\\'e6\\'d8"));
  QTextDocument* doc = f.Edit()->document();
  ASSERT_EQ(doc->blockCount(), 4);
  QTextBlock b = doc->begin();
  EXPECT_EQ(b.blockFormat().layoutDirection(), Qt::RightToLeft);
  // Without AlignAbsolute Qt mirrors left and right in a right-to-left paragraph, and AlignRight
  // would put the text at the left edge.
  EXPECT_EQ(b.blockFormat().alignment(), Qt::AlignRight | Qt::AlignAbsolute);
  EXPECT_EQ(b.layout()->textOption().textDirection(), Qt::RightToLeft);
  b = b.next();
  EXPECT_EQ(b.blockFormat().layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(b.blockFormat().alignment(), Qt::AlignLeft | Qt::AlignAbsolute);
  b = b.next();
  EXPECT_EQ(b.blockFormat().alignment(), Qt::AlignHCenter);
  b = b.next();
  EXPECT_EQ(b.blockFormat().alignment(), Qt::AlignJustify);
}

TEST_F(RichEdit, CharactersQtTakesAsBlockEndsStayInsideTheirParagraph) {
  ViewForm f;
  f.Show();
  // A paragraph separator and the frame markers of Qt's document, written as \u.
  f.view->Lines()->LoadFromFile(WriteRtf(" a\\u8233?b\\u-560?c\\u-559?\\par d"));
  // Three letters, three special characters, two for the one real paragraph end and the "d": 3 + 3
  // + 2 + 1 = 9. The "d" is thus at 8.
  ASSERT_EQ(f.view->GetTextLen(), 9);
  EXPECT_EQ(f.Edit()->document()->blockCount(), 2);
  f.view->SetSelStart(8);
  f.view->SetSelLength(1);
  EXPECT_EQ(f.Edit()->textCursor().selectedText(), QStringLiteral("d"));
}

TEST_F(RichEdit, DocumentFontsMissingHereShowInTheBookFaceWithTheirSizeWeightAndColour) {
  ViewForm f;
  f.Show();
  ASSERT_FALSE(FontMap::BookFace().isEmpty()) << "the embedded face must register";
  f.view->Lines()->LoadFromFile(
      WriteRtf("{\\fonttbl{\\f0\\fcharset0 Times New Roman;}{\\f1\\fcharset178 Traditional Arabic;}"
               "{\\f2\\fcharset0 DejaVu Sans;}}{\\colortbl;\\red128\\green0\\blue0;}"
               "\\pard\\rtlpar {\\rtlch\\af1\\afs48\\ab \\ltrch\\f1\\fs48\\b\\cf1 \\'da\\'d1\\'c8}"
               "{\\rtlch\\af0 \\f0 \\'e3\\'e4}{\\ltrch\\f2 Latin}"));
  QTextDocument* doc = f.Edit()->document();
  QTextCursor c(doc);
  // QTextCursor::charFormat() gives the format of the character before the cursor. Position 1
  // therefore reads the first letter, 4 the first letter of the second run (characters 3 and 4),
  // and 7 the second letter of "Latin", which starts at 5.
  c.setPosition(1);
  const QTextCharFormat heading = c.charFormat();
  EXPECT_EQ(heading.fontFamilies().toStringList().value(0), FontMap::BookFace());
  // \fs counts half points, so \fs48 is 24 points.
  EXPECT_EQ(heading.fontPointSize(), 24.0);
  EXPECT_EQ(heading.fontWeight(), QFont::Bold);
  EXPECT_EQ(heading.foreground().color(), QColor(128, 0, 0));
  c.setPosition(4);
  EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0), FontMap::BookFace())
      << "Arabic text in a Latin face";
  c.setPosition(7);
  EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Sans"))
      << "an installed face stays";
}

TEST_F(RichEdit, CopyPutsTheSelectionOnTheClipboardAsTextAndHtml) {
  ViewForm f;
  f.view->Lines()->LoadFromFile(
      WriteRtf("\\pard\\rtlpar\\qr \\'c7\\'e1\\'df\\'ca\\'c7\\'c8\\par {\\b bold} end"));
  f.view->SetSelStart(3);
  // Three letters from position 3, two characters for the paragraph end and the four of "bold"
  // make 9, which leaves " end" outside.
  f.view->SetSelLength(9);
  f.view->CopyToClipboard();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), QStringLiteral("تاب\nbold"));
  ASSERT_TRUE(data->hasHtml());
  const QString html = data->html();
  EXPECT_TRUE(html.contains(QStringLiteral("تاب"))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("dir=\"rtl\""))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("font-weight:bold"))) << html.toStdString();
  EXPECT_FALSE(html.contains(QStringLiteral("end")));
}

TEST_F(RichEdit, TheContextMenuIsTheViewsPopupMenu) {
  ViewForm f;
  TPopupMenu* menu = new TPopupMenu(&f.form, QStringLiteral("PopupMenu1"));
  int clicks = 0;
  menu->Add(QStringLiteral("N1"), QStringLiteral("نسخ"))->OnClick = [&](TObject*) { ++clicks; };
  f.view->SetPopupMenu(menu);
  f.Show();
  QWidget* viewport = f.Edit()->viewport();
  // The timer is set before the event is sent because sendEvent() has to return with the click
  // already made: the menu is up during that call, and the lambda runs in its event loop, triggers
  // the item and closes the menu.
  QTimer::singleShot(0, [&] {
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->actions().size(), 1);
    EXPECT_EQ(shown->actions()[0]->text(), QStringLiteral("نسخ"));
    shown->actions()[0]->trigger();
    shown->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                          viewport->mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(viewport, &event);
  EXPECT_EQ(clicks, 1);
}

}  // namespace

// A chapter of the size of the book's longest, shown: its first paint needs only the lines in
// view, and the rest is laid out in the background; the view's operations hold meanwhile.
constexpr int kLongChapterParagraphs = 4000;

TEST_F(RichEdit, FindNextDuringTheBackgroundLayoutSelectsTheHitAndTheViewStaysOnIt) {
  ViewForm f;
  f.Show();
  f.view->Lines()->LoadFromFile(WriteLongChapter("target", kLongChapterParagraphs));
  QTextEdit* edit = f.Edit();
  // repaint() paints at once, without going back to the event loop, so the check below sees what
  // the first paint alone has laid out.
  edit->viewport()->repaint();
  ASSERT_FALSE(LaidOutToTheEnd(edit)) << "the first paint laid out the whole chapter";

  // The reader's find next, while the end of the chapter is still to be laid out.
  const int hit = f.view->FindText(QStringLiteral("target"), 0, f.view->GetTextLen(), stMatchCase);
  // "target" is the last paragraph and has no end mark, so its six characters close the text.
  ASSERT_EQ(hit, f.view->GetTextLen() - 6);
  f.view->SetFocus();
  f.view->SetSelStart(hit);
  // Here the scroll is asked for between setting the start and the length, so extending the
  // selection afterwards must not move the hit out of view.
  f.view->Perform(EM_SCROLLCARET, 0, 0);
  f.view->SetSelLength(6);
  EXPECT_EQ(f.view->SelStart(), hit);
  EXPECT_EQ(f.view->SelLength(), 6);
  EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("target"));
  EXPECT_TRUE(edit->viewport()->rect().contains(edit->cursorRect()));
  f.view->CopyToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("target"));

  // Once everything is laid out, the reader still looks at the hit.
  const int scrolled = edit->verticalScrollBar()->value();
  ASSERT_TRUE(WaitForWholeLayout(edit));
  EXPECT_EQ(edit->verticalScrollBar()->value(), scrolled);
  EXPECT_TRUE(edit->viewport()->rect().contains(edit->cursorRect()));
  EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("target"));
}

TEST_F(RichEdit, TheViewReadAtTheTopStaysThereWhileTheRestIsLaidOut) {
  ViewForm f;
  f.Show();
  f.view->Lines()->LoadFromFile(WriteLongChapter("end", kLongChapterParagraphs));
  QTextEdit* edit = f.Edit();
  edit->viewport()->repaint();
  ASSERT_FALSE(LaidOutToTheEnd(edit));
  // The reader selects with the keyboard and scrolls a little down meanwhile.
  QTest::keyClick(edit, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(edit, Qt::Key_Down, Qt::ShiftModifier);
  // The load left the caret at the start, and Shift+Down extends from there, so the anchor stays
  // at 0.
  EXPECT_EQ(f.view->SelStart(), 0);
  EXPECT_GT(f.view->SelLength(), 0);
  // Qt's selectedText() marks paragraph ends with U+2029 where the view's text has CR LF.
  EXPECT_EQ(f.view->SelText(), edit->textCursor().selectedText().replace(QChar::ParagraphSeparator,
                                                                         QStringLiteral("\r\n")));
  edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->singleStep() * 3);
  const int scrolled = edit->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  // The text position one pixel below the top edge, half way across, stands for the top line.
  // Comparing it later catches text that shifts under an unchanged scroll value.
  const int top = edit->cursorForPosition(QPoint(edit->viewport()->width() / 2, 1)).position();

  ASSERT_TRUE(WaitForWholeLayout(edit));
  EXPECT_EQ(edit->verticalScrollBar()->value(), scrolled);
  EXPECT_EQ(edit->cursorForPosition(QPoint(edit->viewport()->width() / 2, 1)).position(), top)
      << "the lines in view changed as the rest was laid out";
  EXPECT_GT(edit->verticalScrollBar()->maximum(), scrolled);
}
