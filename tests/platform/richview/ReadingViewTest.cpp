// The shown view as a reader sees it: raised and lowered runs, the rule before notes, justified
// paragraphs.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>

#include "platform/controls/RichEdit.h"
#include "platform/core/Form.h"
#include "platform/richview/ParagraphRules.h"

using namespace platform;

namespace {

// A form with one view at the reader's place and settings.
class ReadingView : public testing::Test {
 protected:
  ReadingView() : form_(QStringLiteral("ReadingView")) {
    form_.SetClientSize(800, 600);
    view_ = new TRichEdit(&form_, QStringLiteral("RichEdit1"));
    view_->SetBounds(45, 243, 711, 308);
    view_->SetBiDiMode(TBiDiMode::bdRightToLeft);
    view_->SetFlat(true);
    view_->SetScrollBars(TScrollStyle::ssVertical);
  }
  ~ReadingView() override { form_.Hide(); }

  void ShowRtf(const QByteArray& body) {
    const QString path = dir_.filePath(QStringLiteral("doc.rtf"));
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

  QTemporaryDir dir_;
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

}  // namespace
