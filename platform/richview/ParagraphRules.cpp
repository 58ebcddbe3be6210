/*
 * Keeps a paragraph's rule as a custom property of its block format and strokes it later over the
 * laid-out document. The mark is part of the format, so drawing needs nothing but the document. It
 * walks the blocks downwards from the top of the area and stops at the first one below it.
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

// Qt leaves the ids from UserProperty up to applications.
constexpr int kRuleProperty = QTextFormat::UserProperty + 0x51;
constexpr double kRuleShare = 1.0 / 3.0;

}  // namespace

void MarkParagraphRule(QTextBlockFormat& format) { format.setProperty(kRuleProperty, true); }

bool HasParagraphRule(const QTextBlockFormat& format) { return format.boolProperty(kRuleProperty); }

void DrawParagraphRules(QPainter& painter, QTextDocument& document, const QRectF& area,
                        const QColor& color) {
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  const int first = layout->hitTest(QPointF(area.left(), area.top()), Qt::FuzzyHit);
  // hitTest gives -1 when it finds no position; the walk then starts at the first block.
  QTextBlock block = document.findBlock(std::max(first, 0));
  const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
  QPen pen(color);
  // At 600 dots per inch the pen is 6.25 wide; below 96 it stays at 1.
  pen.setWidthF(std::max(1.0, dpi / 96.0));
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
