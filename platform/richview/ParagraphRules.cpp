/*
 * Marks paragraphs through custom properties on their block format and later paints the marks over
 * the laid-out document. The Mark functions only change a format, so they have to run before that
 * format is given to a block. The Draw functions walk the blocks downwards from the top of an
 * area, read the properties back and take their coordinates from the layout. Those properties are
 * all that links the two steps.
 */
#include "platform/richview/ParagraphRules.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace platform {

namespace {

// Both keys must differ from each other and from other user properties set on the same block
// formats.
constexpr int kRuleProperty = QTextFormat::UserProperty + 0x51;
constexpr double kRuleShare = 1.0 / 3.0;
constexpr int kBreakProperty = QTextFormat::UserProperty + 0x52;
constexpr double kBreakSpace = 28;   // pixels above the paragraph at the normal text size
constexpr double kBreakWidth = 120;  // the ornament's length

QTextBlock FirstBlockIn(QTextDocument& document, const QRectF& area) {
  const int first =
      document.documentLayout()->hitTest(QPointF(area.left(), area.top()), Qt::FuzzyHit);
  return document.findBlock(std::max(first, 0));
}

}  // namespace

void MarkParagraphRule(QTextBlockFormat& format) { format.setProperty(kRuleProperty, true); }

bool HasParagraphRule(const QTextBlockFormat& format) { return format.boolProperty(kRuleProperty); }

// Adds to the top margin already set, so it has to come after setTopMargin and run once per
// format. At scale 1.5 the space is 42: a margin of 10 becomes 52, and the ornament is drawn 21
// above the text.
void MarkPageBreak(QTextBlockFormat& format, double text_scale) {
  format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  const double space = kBreakSpace * text_scale;
  format.setProperty(kBreakProperty, space);
  format.setTopMargin(format.topMargin() + space);
}

bool HasPageBreak(const QTextBlockFormat& format) {
  return format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
}

void DrawPageBreaks(QPainter& painter, QTextDocument& document, const QRectF& area,
                    const QColor& color) {
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  QTextBlock block = FirstBlockIn(document, area);
  // The first block's break may lie just above the area.
  if (block.previous().isValid()) block = block.previous();
  QPen pen(color);
  pen.setWidthF(1.0);
  for (; block.isValid(); block = block.next()) {
    const QRectF bounds = layout->blockBoundingRect(block);
    // An ornament stands half its space above the text, so it can reach into the area while its
    // block starts below it. The slack of 112 pixels covers scales up to about 8 (28 * 8 / 2).
    if (bounds.top() > area.bottom() + kBreakSpace * 4) break;
    const QTextBlockFormat format = block.blockFormat();
    if (!HasPageBreak(format) || !block.previous().isValid() || !block.layout()) continue;
    const double space = format.doubleProperty(kBreakProperty);
    // Centred in the space the break added above the paragraph's first line, across the
    // text's width.
    const double y = block.layout()->position().y() - space / 2;
    const double middle = document.textWidth() / 2;
    // A text width of 600 gives a half length of 60, with the strokes at 240 to 295 and 305 to
    // 360; a width of 200 shortens it to 50.
    const double half = std::min(kBreakWidth, document.textWidth() / 2) / 2;
    const double r = 2.5;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.drawLine(QLineF(middle - half, y, middle - 2 * r, y));
    painter.drawLine(QLineF(middle + 2 * r, y, middle + half, y));
    painter.setBrush(color);
    const QPointF diamond[] = {{middle, y - r}, {middle + r, y}, {middle, y + r}, {middle - r, y}};
    painter.drawPolygon(diamond, 4);
    painter.restore();
  }
}

void DrawParagraphRules(QPainter& painter, QTextDocument& document, const QRectF& area,
                        const QColor& color) {
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  const int first = layout->hitTest(QPointF(area.left(), area.top()), Qt::FuzzyHit);
  QTextBlock block = document.findBlock(std::max(first, 0));
  // At 300 dots per inch the pen is 3.125 wide; below 96 it stays at 1.
  const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
  QPen pen(color);
  pen.setWidthF(std::max(1.0, dpi / 96.0));
  // A square cap would lengthen the rule by half the pen's width at each end.
  pen.setCapStyle(Qt::FlatCap);
  for (; block.isValid(); block = block.next()) {
    const QRectF bounds = layout->blockBoundingRect(block);
    if (bounds.top() > area.bottom()) break;
    if (!HasParagraphRule(block.blockFormat())) continue;
    const QTextLayout* text = block.layout();
    if (!text || text->lineCount() == 0) continue;
    const QTextLine line = text->lineAt(0);
    const QPointF origin = text->position();
    const double length = line.width() * kRuleShare;
    const double left = origin.x() + line.x();
    const double right = left + line.width();
    const double y = origin.y() + line.y() + line.height() / 2;
    painter.save();
    painter.setPen(pen);
    if (block.blockFormat().layoutDirection() == Qt::RightToLeft)
      painter.drawLine(QLineF(right - length, y, right, y));
    else
      painter.drawLine(QLineF(left, y, left + length, y));
    painter.restore();
  }
}

}  // namespace platform
