// A long chapter loaded into a shown view paints its start before the rest has been read; the
// rest arrives from the event loop. Meanwhile every operation answers for the whole chapter, a
// new load replaces it wholly, and the view stays where the reader looks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QWindow>
#include <functional>

#include "platform/controls/RichEdit.h"
#include "platform/core/Form.h"
#include "platform/richtext/TextModel.h"

using namespace platform;

namespace {

constexpr int kParagraphs = 3000;

// Right-to-left paragraphs enough to need many screens, with a note anchored in the first one:
// notes are gathered after the text, so the chapter's last paragraph is the note, and "target"
// stands there alone.
QByteArray LongChapter() {
  QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1256{\\fonttbl{\\f0\\fcharset178 Simplified Arabic;}}"
      "\\pard\\rtlpar\\qr\\f0\\fs32 \\'c7\\'e1\\'df\\'ca\\'c7\\'c8{\\footnote \\chftn  note "
      "target}\\par ";
  for (int i = 1; i < kParagraphs; ++i)
    rtf += "\\'dd\\'ed \\'c7\\'e1\\'df\\'ca\\'c7\\'c8 {\\b " + QByteArray::number(i) + "}\\par ";
  return rtf + "end}";
}

// A form with one view at the reader's place and settings.
struct ViewForm {
  ViewForm() : form(QStringLiteral("StreamForm")) {
    form.SetClientSize(800, 600);
    view = new TRichEdit(&form, QStringLiteral("RichEdit1"));
    view->SetBounds(45, 243, 711, 308);
    view->SetBiDiMode(TBiDiMode::bdRightToLeft);
    view->SetFlat(true);
    view->SetScrollBars(TScrollStyle::ssVertical);
  }
  ~ViewForm() { form.Hide(); }
  void Show() {
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  }
  QTextEdit* Edit() const { return view->Widget()->findChild<QTextEdit*>(); }
  // How many paragraphs the shown document holds so far.
  int Blocks() const { return Edit()->document()->blockCount(); }

  TForm form;
  TRichEdit* view;
};

// The chapter read whole, by a view that is never shown: what every answer must equal.
struct WholeChapter {
  WholeChapter() : form(QStringLiteral("WholeForm")) {
    view = new TRichEdit(&form, QStringLiteral("RichEdit1"));
    view->SetBiDiMode(TBiDiMode::bdRightToLeft);
    view->Lines()->LoadFromBytes(LongChapter());
  }
  int Paragraphs() const { return static_cast<int>(view->Model().Paragraphs().size()); }
  TForm form;
  TRichEdit* view;
};

// The document as text, each block end as the model's CR LF.
QString DocumentText(QTextEdit* edit) {
  return edit->document()->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

struct Operation {
  const char* name;
  // Run on a view, returns what the reader or the program would see.
  std::function<QString(TRichEdit*, QTextEdit* shown)> run;
};

QString Number(qsizetype n) { return QString::number(n); }

const Operation kOperations[] = {
    {"GetTextLen", [](TRichEdit* v, QTextEdit*) { return Number(v->GetTextLen()); }},
    {"Text", [](TRichEdit* v, QTextEdit*) { return v->Text().toString(); }},
    {"LinesCountAndLastLine",
     [](TRichEdit* v, QTextEdit*) {
       return Number(v->Lines()->Count()) + u'|' + (*v->Lines())[v->Lines()->Count() - 1];
     }},
    {"ModelParagraphsAndRuns",
     [](TRichEdit* v, QTextEdit*) {
       return Number(v->Model().Paragraphs().size()) + u'|' + Number(v->Model().Runs().size());
     }},
    {"FindTextInTheNote",
     [](TRichEdit* v, QTextEdit*) {
       return Number(v->FindText(QStringLiteral("target"), 0, v->GetTextLen(), stMatchCase));
     }},
    {"SelectionClampedAtTheEnd",
     [](TRichEdit* v, QTextEdit*) {
       v->SetSelStart(1 << 30);
       const int start = v->SelStart();
       v->SetSelStart(start - 20);
       v->SetSelLength(1000);
       return Number(start) + u'|' + Number(v->SelStart()) + u'|' + Number(v->SelLength()) + u'|' +
              v->SelText();
     }},
    {"CopyOfTheLastParagraphs",
     [](TRichEdit* v, QTextEdit*) {
       v->SetSelStart(v->GetTextLen() - 40);
       v->SetSelLength(40);
       v->CopyToClipboard();
       return QApplication::clipboard()->text();
     }},
    {"ZoomShowsTheWholeChapter",
     [](TRichEdit* v, QTextEdit* shown) {
       v->SetZoom(150);
       const QString text = shown ? DocumentText(shown) : v->Text().toString();
       v->SetZoom(100);
       return text;
     }},
    {"CtrlEndGoesToTheEndOfTheChapter",
     [](TRichEdit* v, QTextEdit* shown) {
       if (!shown) return Number(v->GetTextLen());
       QTest::keyClick(shown, Qt::Key_End, Qt::ControlModifier);
       return Number(v->SelStart());
     }},
    {"SelectAllSelectsTheWholeChapter",
     [](TRichEdit* v, QTextEdit* shown) {
       if (!shown) return Number(v->GetTextLen());
       QTest::keyClick(shown, Qt::Key_A, Qt::ControlModifier);
       return Number(v->SelLength());
     }},
    {"PageDownsReachTheEnd",
     [](TRichEdit* v, QTextEdit* shown) {
       if (!shown) return v->Text().right(3).toString();
       shown->setFocus();
       for (int i = 0; i < 2000 && v->SelStart() < v->GetTextLen(); ++i)
         QTest::keyClick(shown, Qt::Key_PageDown);
       return v->Text().mid(v->SelStart() - 3, 3).toString();
     }},
};

class DuringAStreamedLoad : public testing::TestWithParam<Operation> {};

TEST_P(DuringAStreamedLoad, TheOperationAnswersForTheWholeChapter) {
  const WholeChapter whole;
  ViewForm f;
  f.Show();
  f.view->Lines()->LoadFromBytes(LongChapter());
  ASSERT_GT(f.Blocks(), 1) << "nothing of the chapter was shown at once";
  ASSERT_LT(f.Blocks(), whole.Paragraphs()) << "the whole chapter was shown before its paint";

  const QString expected = GetParam().run(whole.view, nullptr);
  EXPECT_EQ(GetParam().run(f.view, f.Edit()), expected);
  // And the document the view ends with is the chapter's.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.Blocks() == whole.Paragraphs(); }, 10000));
  EXPECT_EQ(DocumentText(f.Edit()), whole.view->Text());
}

INSTANTIATE_TEST_SUITE_P(Operations, DuringAStreamedLoad, testing::ValuesIn(kOperations),
                         [](const testing::TestParamInfo<Operation>& info) {
                           return std::string(info.param.name);
                         });

TEST(StreamedLoad, FindNextForAWordOnlyInTheLastParagraphShowsItSelectedAtOnce) {
  ViewForm f;
  f.Show();
  f.view->Lines()->LoadFromBytes(LongChapter());
  QTextEdit* edit = f.Edit();
  // The reader's find next: from the start, the hit selected and scrolled to.
  const int hit = f.view->FindText(QStringLiteral("target"), 0, f.view->GetTextLen(), stMatchCase);
  ASSERT_EQ(hit, f.view->GetTextLen() - 6);
  f.view->SetFocus();
  f.view->SetSelStart(hit);
  f.view->Perform(EM_SCROLLCARET, 0, 0);
  f.view->SetSelLength(f.view->FoundLength());
  EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("target"));
  EXPECT_TRUE(edit->viewport()->rect().contains(edit->cursorRect()));
  edit->viewport()->repaint();
  const int scrolled = edit->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  QTest::qWait(300);
  EXPECT_EQ(edit->verticalScrollBar()->value(), scrolled);
  EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("target"));
}

TEST(StreamedLoad, AChapterLoadedWhileAnotherIsArrivingShowsOnlyTheNewOne) {
  const WholeChapter whole;
  ViewForm f;
  f.Show();
  f.view->Lines()->LoadFromBytes(LongChapter());
  QTest::qWait(20);  // a slice or two of the first arrives
  ASSERT_LT(f.Blocks(), whole.Paragraphs());
  const QByteArray second = "{\\rtf1\\ansi\\ansicpg1256\\pard\\rtlpar short\\par chapter}";
  f.view->Lines()->LoadFromBytes(second);
  QTest::qWait(300);
  EXPECT_EQ(f.view->Text(), QStringLiteral("short\r\nchapter"));
  EXPECT_EQ(DocumentText(f.Edit()), QStringLiteral("short\r\nchapter"));

  // The same when the new chapter comes while the view is hidden.
  f.view->Lines()->LoadFromBytes(LongChapter());
  f.form.Hide();
  f.view->Lines()->LoadFromBytes(second);
  f.Show();
  QTest::qWait(300);
  EXPECT_EQ(DocumentText(f.Edit()), QStringLiteral("short\r\nchapter"));
}

TEST(StreamedLoad, TheLinesInViewStayPutWhileTheRestArrives) {
  const WholeChapter whole;
  ViewForm f;
  f.Show();
  f.view->Lines()->LoadFromBytes(LongChapter());
  QTextEdit* edit = f.Edit();
  // The reader scrolls a little down and selects with the mouse meanwhile.
  edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->singleStep() * 3);
  const int scrolled = edit->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  const QPoint middle(edit->viewport()->width() / 2, edit->viewport()->height() / 2);
  QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, middle);
  const int caret = f.view->SelStart();
  const int top = edit->cursorForPosition(QPoint(middle.x(), 1)).position();
  ASSERT_LT(f.Blocks(), whole.Paragraphs());

  ASSERT_TRUE(QTest::qWaitFor([&] { return f.Blocks() == whole.Paragraphs(); }, 10000));
  EXPECT_EQ(edit->verticalScrollBar()->value(), scrolled);
  EXPECT_EQ(edit->cursorForPosition(QPoint(middle.x(), 1)).position(), top)
      << "the lines in view changed as the rest arrived";
  EXPECT_EQ(f.view->SelStart(), caret);
  EXPECT_GT(edit->verticalScrollBar()->maximum(), scrolled);
}

TEST(StreamedLoad, AViewHiddenMidLoadShowsTheWholeChapterWhenShownAgain) {
  const WholeChapter whole;
  ViewForm f;
  f.Show();
  f.view->Lines()->LoadFromBytes(LongChapter());
  f.form.Hide();
  EXPECT_EQ(f.view->Text(), whole.view->Text());
  f.Show();
  EXPECT_EQ(f.Blocks(), whole.Paragraphs());
  EXPECT_EQ(DocumentText(f.Edit()), whole.view->Text());
}

}  // namespace

TEST(StreamedLoad, AViewMinimisedMidLoadComesBackWhereTheReaderLeftIt) {
  const WholeChapter whole;
  ViewForm f;
  f.Show();
  f.view->Lines()->LoadFromBytes(LongChapter());
  QTextEdit* edit = f.Edit();
  edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->singleStep() * 3);
  const int scrolled = edit->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  ASSERT_LT(f.Blocks(), whole.Paragraphs());
  QWidget* window = f.form.Widget();
  window->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->windowHandle()->isExposed(); }, 5000));
  window->showNormal();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(edit->verticalScrollBar()->value(), scrolled);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.Blocks() == whole.Paragraphs(); }, 10000));
  EXPECT_EQ(edit->verticalScrollBar()->value(), scrolled);
  EXPECT_EQ(DocumentText(edit), whole.view->Text());
}
