// The shown view as a reader sees it: raised and lowered runs, the rule before notes, justified
// paragraphs, the text size and paging.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QWheelEvent>

#include "platform/controls/RichEdit.h"
#include "platform/core/Form.h"
#include "platform/richview/ParagraphRules.h"
#include "tests/support/ReaderView.h"

using namespace platform;

namespace {

// A form with one view at the reader's place and settings.
class ReadingView : public testing::Test {
 protected:
  ReadingView() : form_(QStringLiteral("ReadingView")) {
    view_ = testing_support::AddReaderView(form_);
  }
  ~ReadingView() override { form_.Hide(); }

  void ShowRtf(const QByteArray& body) {
    const QString path = dir_.filePath(QStringLiteral("doc%1.rtf").arg(++files_));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi\\ansicpg1256{\\fonttbl{\\f0\\fcharset178 Simplified Arabic;}}" + body +
            "}");
    f.close();
    view_->Lines()->LoadFromFile(path);
    form_.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.Widget()));
    edit_ = view_->Widget()->findChild<QTextEdit*>();
    ASSERT_NE(edit_, nullptr);
    // No caret (and no direction mark beside it) in the pictures taken of the view.
    edit_->clearFocus();
    edit_->setCursorWidth(0);
  }
  QTextCharFormat FormatAt(int position) const {
    QTextCursor c(edit_->document());
    c.setPosition(position + 1);  // the format of the character before the cursor
    return c.charFormat();
  }

  // Paragraphs of body text with a larger heading now and then, so that the view scrolls and
  // its lines differ in height.
  void ShowLongChapter() {
    QByteArray body = "\\pard\\rtlpar\\qj\\f0\\fs32 ";
    for (int i = 0; i < 120; ++i) {
      if (i % 9 == 4)
        body += "{\\fs48\\b \\'da\\'e4\\'e6\\'c7\\'e4 " + QByteArray::number(i) + "}\\par ";
      for (int w = 0; w < 5 + i % 17; ++w)
        body += "\\'df\\'ca\\'c7\\'c8 \\'c7\\'e1\\'d5\\'e1\\'c7\\'c9 ";
      body += QByteArray::number(i) + "\\par ";
    }
    ShowRtf(body);
  }

  QTemporaryDir dir_;
  int files_ = 0;
  TForm form_;
  TRichEdit* view_;
  QTextEdit* edit_ = nullptr;
};

struct RaisedCase {
  const char* rtf;  // a run "x" between "a" and "b"
  QTextCharFormat::VerticalAlignment alignment;
  double raise_points;  // how far the toolkit shifts the run's baseline, up when positive
};

void PrintTo(const RaisedCase& c, std::ostream* os) { *os << c.rtf; }

class RaisedRun : public ReadingView, public testing::WithParamInterface<RaisedCase> {};

TEST_P(RaisedRun, ShowsSmallerOrShiftedByThePointsTheDocumentGives) {
  ShowRtf(QByteArray("\\pard\\rtlpar\\f0\\fs24 a") + GetParam().rtf + "b");
  const QTextCharFormat around = FormatAt(0);
  const QTextCharFormat run = FormatAt(1);
  EXPECT_EQ(around.verticalAlignment(), QTextCharFormat::AlignNormal);
  EXPECT_EQ(around.baselineOffset(), 0.0);
  EXPECT_EQ(run.verticalAlignment(), GetParam().alignment);
  // The toolkit gives the shift as a share of the font's height.
  const double shift_pixels = run.baselineOffset() / 100.0 * QFontMetricsF(run.font()).height();
  const double pixels_per_point = edit_->logicalDpiY() / 72.0;
  EXPECT_NEAR(shift_pixels, GetParam().raise_points * pixels_per_point, 0.25);
  EXPECT_EQ(run.fontPointSize(), around.fontPointSize())
      << "the document's size stays; the toolkit makes super- and subscripts smaller";
  // Thin strokes read dark only hinted fully (judged on screenshots at scales 1, 1.25, 2).
  EXPECT_EQ(run.font().hintingPreference(), QFont::PreferFullHinting);
  EXPECT_EQ(around.font().hintingPreference(), QFont::PreferFullHinting);
  EXPECT_EQ(edit_->document()->defaultFont().hintingPreference(), QFont::PreferFullHinting);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, RaisedRun,
    testing::Values(RaisedCase{"{\\super x}", QTextCharFormat::AlignSuperScript, 0},
                    RaisedCase{"{\\sub x}", QTextCharFormat::AlignSubScript, 0},
                    RaisedCase{"{\\up6 x}", QTextCharFormat::AlignNormal, 3},
                    RaisedCase{"{\\up20 x}", QTextCharFormat::AlignNormal, 10},
                    RaisedCase{"{\\dn4 x}", QTextCharFormat::AlignNormal, -2}));

// Three alefs, which never join: on the baseline, superscript, subscript (right to left).
TEST_F(ReadingView, SuperscriptIsDrawnSmallerAndHigherSubscriptSmallerAndLower) {
  ShowRtf("\\pard\\rtlpar\\qr\\f0\\fs72 \\'c7 {\\super \\'c7} {\\sub \\'c7}");
  const QImage shot = edit_->viewport()->grab().toImage();
  // The ink of each glyph: columns with dark pixels, grouped where they touch.
  struct Ink {
    int right, top = 1 << 20, bottom = -1;
  };
  std::vector<Ink> glyphs;
  bool in_glyph = false;
  for (int x = shot.width() - 1; x >= 0; --x) {
    int top = -1, bottom = -1;
    for (int y = 0; y < shot.height(); ++y)
      if (qGray(shot.pixel(x, y)) < 128) {
        if (top < 0) top = y;
        bottom = y;
      }
    if (top < 0) {
      in_glyph = false;
      continue;
    }
    if (!in_glyph) glyphs.push_back(Ink{x});
    in_glyph = true;
    glyphs.back().top = std::min(glyphs.back().top, top);
    glyphs.back().bottom = std::max(glyphs.back().bottom, bottom);
  }
  ASSERT_EQ(glyphs.size(), 3u);
  const Ink& text = glyphs[0];
  const Ink& sup = glyphs[1];
  const Ink& sub = glyphs[2];
  const int height = text.bottom - text.top;
  EXPECT_LT(sup.bottom - sup.top, height * 0.8);
  EXPECT_LT(sub.bottom - sub.top, height * 0.8);
  EXPECT_LT(sup.bottom, text.bottom - height / 5) << "raised";
  EXPECT_GT(sub.bottom, text.bottom + 2) << "lowered";
}

// A copied note mark stays raised where the copy is pasted as rich text.
TEST_F(ReadingView, CopiedRaisedAndLoweredRunsKeepTheirPlaceInTheHtml) {
  ShowRtf("\\pard\\rtlpar\\f0 a{\\super 1}b{\\sub 2}c{\\up6 3}d{\\dn4 4}e");
  view_->SetSelStart(0);
  view_->SetSelLength(view_->GetTextLen());
  view_->CopyToClipboard();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  const QString html = data->html();
  for (const char* style : {"vertical-align:super\">1<", "vertical-align:sub\">2<",
                            "vertical-align:3pt\">3<", "vertical-align:-2pt\">4<"})
    EXPECT_TRUE(html.contains(QString::fromLatin1(style))) << style << "\n" << html.toStdString();
  EXPECT_FALSE(html.contains(QStringLiteral("vertical-align:super\">a")));
}

// Notes gathered at the end of the text: the empty paragraph before them draws a short rule on
// the right, a third of the line long.
TEST_F(ReadingView, TheParagraphBeforeTheNotesDrawsAShortRuleOnTheRight) {
  ShowRtf(
      "\\pard\\rtlpar\\qj\\f0\\fs32 \\'c7\\'e1\\'df\\'ca\\'c7\\'c8{\\super\\chftn}"
      "{\\footnote \\pard\\rtlpar\\qr\\fs24 {\\super\\chftn} \\'e3\\'e1\\'c7\\'cd\\'d9\\'c9}\\par");
  QTextDocument* doc = edit_->document();
  ASSERT_EQ(doc->blockCount(), 3);
  std::vector<bool> rules;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    rules.push_back(HasParagraphRule(b.blockFormat()));
  EXPECT_EQ(rules, (std::vector<bool>{false, true, false}));

  const QTextBlock rule = doc->findBlockByNumber(1);
  const QTextLine line = rule.layout()->lineAt(0);
  const QRectF block = doc->documentLayout()->blockBoundingRect(rule);
  const int y = qRound(block.top() + line.y() + line.height() / 2);
  const QImage shot = edit_->viewport()->grab().toImage();
  ASSERT_LT(y, shot.height());
  // The columns with ink on the rule's middle row or next to it, and on a row of the same empty
  // paragraph above it.
  const auto dark = [&](int row, double from, double to) {
    int n = 0;
    for (int x = qRound(from); x < qRound(to); ++x)
      for (int r = row - 1; r <= row + 1; ++r)
        if (qGray(shot.pixel(x, r)) < 128) {
          ++n;
          break;
        }
    return n;
  };
  const double left = rule.layout()->position().x() + line.x();
  const double width = line.width();
  EXPECT_GT(dark(y, left + width * 0.7, left + width), width * 0.25) << "the rule's right end";
  EXPECT_EQ(dark(y, left, left + width * 0.6), 0) << "nothing on the left of the line";
  EXPECT_EQ(dark(qRound(block.top() + line.y() + 2), left, left + width), 0);
}

// Justified right-to-left text: every line but the last reaches both sides; the last starts
// at the right and stops short of the left.
TEST_F(ReadingView, JustifiedParagraphsFillTheirLinesAndEndFlushRight) {
  QByteArray words;
  for (int i = 0; i < 60; ++i)
    words += i % 3 ? "\\'df\\'ca\\'c7\\'c8 " : "\\'c7\\'e1\\'e3\\'d3\\'c7 ";
  ShowRtf("\\pard\\rtlpar\\qj\\f0\\fs32 " + words + "\\'c2\\'ce\\'d1");
  const QTextBlock block = edit_->document()->begin();
  EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
  const QTextLayout* layout = block.layout();
  ASSERT_GE(layout->lineCount(), 3);
  for (int i = 0; i < layout->lineCount(); ++i) {
    const QTextLine line = layout->lineAt(i);
    const QRectF ink = line.naturalTextRect();
    EXPECT_NEAR(ink.right(), line.x() + line.width(), 1.5)
        << "line " << i << " starts at the right";
    if (i + 1 < layout->lineCount())
      EXPECT_NEAR(ink.left(), line.x(), 1.5) << "line " << i << " reaches the left side";
    else
      EXPECT_GT(ink.left(), line.x() + line.width() / 4) << "the last line stays flush right";
  }
}

// ---- Text size ---------------------------------------------------------------------------

// What the user does in the text area: a key with Ctrl, or the wheel with Ctrl.
struct ZoomInput {
  int key;        // 0: a wheel turn instead
  int wheel = 0;  // eighths of a degree, as the wheel reports them
};

struct ZoomCase {
  const char* name;
  std::vector<ZoomInput> inputs;
  int percent;
};

void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

std::vector<ZoomInput> Repeat(ZoomInput input, int times) {
  return std::vector<ZoomInput>(static_cast<std::size_t>(times), input);
}

class TextSize : public ReadingView, public testing::WithParamInterface<ZoomCase> {
 protected:
  void Apply(const ZoomInput& input) {
    QWidget* target = edit_->viewport();
    if (input.key != 0) {
      // Sent as the window system delivers it (the test library knows no Arabic keys).
      QKeyEvent press(QEvent::KeyPress, input.key, Qt::ControlModifier);
      QApplication::sendEvent(edit_, &press);
      QKeyEvent release(QEvent::KeyRelease, input.key, Qt::ControlModifier);
      QApplication::sendEvent(edit_, &release);
      return;
    }
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, input.wheel), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  }
  double PointSizeAt(int position) const { return FormatAt(position).fontPointSize(); }
};

TEST_P(TextSize, StepsTheShownSizeAndLeavesTheSelectionTextAndFindAlone) {
  ShowLongChapter();
  const QString text = view_->Text().toString();
  const int hit = view_->FindText(QStringLiteral("الصلاة 7"), 0, view_->GetTextLen(), stMatchCase);
  ASSERT_GT(hit, 0);
  view_->SetSelStart(hit);
  view_->SetSelLength(8);
  const double normal = PointSizeAt(0);
  ASSERT_EQ(normal, 16.0);

  for (const ZoomInput& input : GetParam().inputs) Apply(input);

  EXPECT_EQ(view_->Zoom(), GetParam().percent);
  EXPECT_DOUBLE_EQ(PointSizeAt(0), normal * GetParam().percent / 100.0);
  EXPECT_EQ(view_->SelStart(), hit);
  EXPECT_EQ(view_->SelLength(), 8);
  EXPECT_EQ(edit_->textCursor().selectedText(), QStringLiteral("الصلاة 7"));
  EXPECT_EQ(view_->Text(), text);
  EXPECT_EQ(view_->FindText(QStringLiteral("الصلاة 7"), 0, view_->GetTextLen(), stMatchCase), hit);

  // The size stays for the next document, and for the one after it.
  for (int load = 0; load < 2; ++load) {
    ShowRtf("\\pard\\rtlpar\\f0\\fs24 \\'c7\\'e1\\'df\\'ca\\'c7\\'c8");
    EXPECT_DOUBLE_EQ(PointSizeAt(0), 12.0 * GetParam().percent / 100.0) << load;
    EXPECT_EQ(view_->Zoom(), GetParam().percent);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reader, TextSize,
    testing::Values(ZoomCase{"CtrlPlus", {{Qt::Key_Plus}}, 110},
                    ZoomCase{"CtrlEqual", {{Qt::Key_Equal}}, 110},
                    ZoomCase{"CtrlMinus", {{Qt::Key_Minus}}, 90},
                    ZoomCase{
                        "CtrlZeroAfterSteps", {{Qt::Key_Plus}, {Qt::Key_Plus}, {Qt::Key_0}}, 100},
                    ZoomCase{"ArabicZero", {{Qt::Key_Minus}, {0x0660}}, 100},
                    ZoomCase{"WheelUpOneNotch", {{0, 120}}, 110},
                    ZoomCase{"WheelInHalfNotches", {{0, 60}, {0, 60}, {0, 60}}, 110},
                    ZoomCase{"WheelDownThreeNotches", {{0, -360}}, 75},
                    ZoomCase{"UpToTheLargest", Repeat({Qt::Key_Plus}, 20), 300},
                    ZoomCase{"DownToTheSmallest", Repeat({Qt::Key_Minus}, 20), 50},
                    ZoomCase{"BackFromTheLargest",
                             [] {
                               auto v = Repeat({Qt::Key_Equal}, 20);
                               v.push_back({Qt::Key_Minus});
                               return v;
                             }(),
                             250}));

TEST_F(ReadingView, SetZoomIsClampedAndSizeStepsFromBetweenTwoSteps) {
  ShowRtf("\\pard\\rtlpar\\f0\\fs24 \\'c7");
  view_->SetZoom(1000);
  EXPECT_EQ(view_->Zoom(), TRichEdit::kMaxZoom);
  view_->SetZoom(10);
  EXPECT_EQ(view_->Zoom(), TRichEdit::kMinZoom);
  view_->SetZoom(105);
  QTest::keyClick(edit_, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(view_->Zoom(), 110);
  view_->SetZoom(105);
  QTest::keyClick(edit_, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(view_->Zoom(), 100);
}

// The reader keeps their place: the character at the top of the view before a size change is
// in the top line after it (lines break elsewhere at another size), and the selection stays.
TEST_F(ReadingView, TheTextAtTheTopStaysThereWhenTheSizeChanges) {
  ShowLongChapter();
  view_->SetSelStart(100);
  view_->SetSelLength(5);
  QScrollBar* bar = edit_->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  const QPoint top(edit_->viewport()->width() / 2, 0);
  for (const int zoom : {200, 75, 300, 100}) {
    const int position = edit_->cursorForPosition(top).position();
    view_->SetZoom(zoom);
    QTextCursor at(edit_->document());
    at.setPosition(position);
    EXPECT_NEAR(edit_->cursorRect(at).top(), 0, 1.0) << zoom;
    EXPECT_EQ(view_->SelStart(), 100);
    EXPECT_EQ(view_->SelLength(), 5);
  }
}

// ---- Paging --------------------------------------------------------------------------------

struct Line {
  double top, bottom;
};

std::vector<Line> LinesOf(QTextDocument& doc) {
  std::vector<Line> lines;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    doc.documentLayout()->blockBoundingRect(b);
    const QTextLayout* layout = b.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const double top = layout->position().y() + line.y();
      lines.push_back({top, top + line.height()});
    }
  }
  return lines;
}

enum class PageAction { kPageDownKey, kPageUpKey, kTroughBelow, kTroughAbove };

void PrintTo(PageAction a, std::ostream* os) {
  const char* names[] = {"PageDownKey", "PageUpKey", "TroughBelow", "TroughAbove"};
  *os << names[static_cast<int>(a)];
}

class Paging : public ReadingView, public testing::WithParamInterface<PageAction> {};

// Down: the last line wholly visible before is the first line after, whole and at the top.
// Up: the first line wholly visible before is still wholly visible after, as the last one.
TEST_P(Paging, MovesByTheVisibleHeightLessOneLine) {
  ShowLongChapter();
  QScrollBar* bar = edit_->verticalScrollBar();
  const int height = edit_->viewport()->height();
  const std::vector<Line> lines = LinesOf(*edit_->document());
  ASSERT_GT(bar->maximum(), 4 * height);
  const bool down =
      GetParam() == PageAction::kPageDownKey || GetParam() == PageAction::kTroughBelow;
  // Start at several places, each cutting a line at the top.
  for (const double share : {0.1, 0.37, 0.61}) {
    const auto cut = std::find_if(lines.begin(), lines.end(),
                                  [&](const Line& l) { return l.top > bar->maximum() * share; });
    ASSERT_NE(cut, lines.end());
    const int start = static_cast<int>(cut->top + (cut->bottom - cut->top) / 2);
    bar->setValue(start);
    ASSERT_EQ(bar->value(), start);
    const auto whole = [&](const Line& l, int top) {
      return l.top >= top - 0.5 && l.bottom <= top + height + 0.5;
    };
    // The line that is to stay in view.
    Line kept{-1, -1};
    for (const Line& l : lines)
      if (whole(l, start)) {
        if (!down) {
          kept = l;
          break;
        }
        kept = l;
      }
    ASSERT_GE(kept.top, 0);

    switch (GetParam()) {
      case PageAction::kPageDownKey:
        QTest::keyClick(edit_, Qt::Key_PageDown);
        break;
      case PageAction::kPageUpKey:
        QTest::keyClick(edit_, Qt::Key_PageUp);
        break;
      case PageAction::kTroughBelow:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
      case PageAction::kTroughAbove:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    }
    const int now = bar->value();
    EXPECT_TRUE(whole(kept, now)) << "from " << start << " to " << now << ", line at " << kept.top
                                  << ".." << kept.bottom;
    if (down) {
      EXPECT_NEAR(now, kept.top, 1.0) << "the kept line is the first";
      EXPECT_GT(now, start + height / 2) << "moved most of a page";
    } else {
      EXPECT_LT(now, start - height / 2) << "moved most of a page";
      // No line is cut at the new top.
      for (const Line& l : lines) EXPECT_FALSE(l.top < now - 1 && l.bottom > now + 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Reader, Paging,
                         testing::Values(PageAction::kPageDownKey, PageAction::kPageUpKey,
                                         PageAction::kTroughBelow, PageAction::kTroughAbove));

TEST_F(ReadingView, PageDownCarriesTheCaretAndShiftExtendsTheSelection) {
  ShowLongChapter();
  view_->SetFocus();
  const int before = view_->SelStart();
  QTest::keyClick(edit_, Qt::Key_PageDown);
  const int moved = view_->SelStart();
  EXPECT_GT(moved, before);
  EXPECT_EQ(view_->SelLength(), 0);
  QTest::keyClick(edit_, Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(view_->SelStart(), moved);
  EXPECT_GT(view_->SelLength(), 0);
  // At the end of the text the caret goes to its very end.
  edit_->verticalScrollBar()->setValue(edit_->verticalScrollBar()->maximum());
  QTest::keyClick(edit_, Qt::Key_PageDown);
  EXPECT_EQ(view_->SelStart(), view_->GetTextLen());
}

}  // namespace
