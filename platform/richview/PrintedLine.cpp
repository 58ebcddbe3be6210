#include "platform/richview/PrintedLine.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>
#include <limits>

#include "platform/richview/PrintFaces.h"
#include "platform/richview/VisualOrder.h"

namespace platform {

namespace {

// Where the ink of runs lies across the line; left > right when they ink nothing. (Advances
// would overstate it: the face's joining moves its letters over one another.)
std::pair<qreal, qreal> Extent(const QList<QGlyphRun>& runs) {
  qreal left = std::numeric_limits<qreal>::max();
  qreal right = std::numeric_limits<qreal>::lowest();
  for (const QGlyphRun& run : runs) {
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
      const QRectF ink = font.boundingRect(glyphs[i]);
      if (ink.isEmpty()) continue;
      left = std::min(left, positions[i].x() + ink.left());
      right = std::max(right, positions[i].x() + ink.right());
    }
  }
  return {left, right};
}

// Sets the text of a word in a text face over the word as printed, on the line's baseline: its
// characters side by side in the order a reader of the PDF takes back into reading order, spread
// evenly across the word's ink. A reader joins characters into a word while each begins less
// than a tenth of an em after the end of the one before and less than a fifth of an em before
// it, so the face is the one whose letters are about a twentieth of an em wider than the step.
// (A face drawn stretched to the word would do as well, but on its way through the print system
// such a PDF loses some of its glyphs.) The text faces ink nothing.
void SetWordText(QPainter& painter, const QString& word, bool rtl, qreal left, qreal right,
                 qreal baseline, qreal pixel_size) {
  const QString visual = VisualOrder(word, rtl);
  const qsizetype n = visual.size();
  if (n == 0 || pixel_size <= 0) return;
  const qreal width = std::max<qreal>(right - left, 0);
  const qreal step = width / n;
  const QRawFont face = PrintFaces::TextFace(pixel_size, step + 0.05 * pixel_size);
  if (!face.isValid()) return;
  const QList<quint32> glyphs = face.glyphIndexesForString(visual);
  if (glyphs.size() != n) return;
  const qreal advance = face.advancesForGlyphIndexes({glyphs.front()}).value(0).x();
  const qreal start = left + (width - ((n - 1) * step + advance)) / 2;
  QList<QPointF> positions;
  positions.reserve(n);
  for (qsizetype i = 0; i < n; ++i) positions << QPointF(start + i * step, baseline);
  QGlyphRun text;
  text.setRawFont(face);
  text.setGlyphIndexes(glyphs);
  text.setPositions(positions);
  painter.drawGlyphRun(QPointF(), text);
}

// The part of line in one format range: from, to (block positions) and its glyph runs, and
// whether all of them are in the embedded face.
struct RangeOnLine {
  int from;
  int to;
  const QTextLayout::FormatRange* range;
  QList<QGlyphRun> runs;
  bool embedded;
  // Down the page from the line's baseline: raised text (a note's mark) is set higher.
  qreal shift;
};

// The view sets raised text half its face's height above the baseline and lowered text a sixth
// of it below; the layout's glyph runs leave that to whoever paints them.
qreal BaselineShift(const QTextCharFormat& format, const QList<QGlyphRun>& runs) {
  const QTextCharFormat::VerticalAlignment alignment = format.verticalAlignment();
  if (runs.isEmpty() || (alignment != QTextCharFormat::AlignSuperScript &&
                         alignment != QTextCharFormat::AlignSubScript))
    return 0;
  const QRawFont font = runs.front().rawFont();
  const qreal height = font.ascent() + font.descent();
  return alignment == QTextCharFormat::AlignSuperScript ? -height / 2 : height / 6;
}

template <typename Each>
void ForEachRange(const QTextBlock& block, const QTextLine& line, Each each) {
  const int line_start = line.textStart();
  const int line_end = line_start + line.textLength();
  const QList<QTextLayout::FormatRange> ranges = block.textFormats();
  for (const QTextLayout::FormatRange& range : ranges) {
    const int from = std::max(range.start, line_start);
    const int to = std::min(range.start + range.length, line_end);
    if (from >= to) continue;
    RangeOnLine part{from, to, &range, line.glyphRuns(from, to - from), false, 0};
    part.embedded = !part.runs.isEmpty();
    part.shift = BaselineShift(range.format, part.runs);
    for (const QGlyphRun& run : part.runs)
      part.embedded = part.embedded && PrintFaces::IsEmbeddedFace(run.rawFont());
    each(part);
  }
}

const QTextLayout* LayoutWithLine(const QTextBlock& block, int line) {
  const QTextLayout* layout = block.layout();
  return layout && line >= 0 && line < layout->lineCount() ? layout : nullptr;
}

}  // namespace

void PaintPrintedText(QPainter& painter, const QTextBlock& block, int line, const QPointF& offset) {
  const QTextLayout* layout = LayoutWithLine(block, line);
  if (!layout) return;
  const QTextLine text_line = layout->lineAt(line);
  const QPointF origin = offset + layout->position();
  const QString text = block.text();
  const bool rtl = layout->textOption().textDirection() == Qt::RightToLeft;
  const qreal baseline = origin.y() + text_line.y() + text_line.ascent();
  painter.save();
  painter.setPen(Qt::white);
  ForEachRange(block, text_line, [&](const RangeOnLine& part) {
    // A run that fell back to another face keeps that face's own text.
    if (!part.embedded) return;
    const qreal pixel_size = part.runs.front().rawFont().pixelSize();
    for (int i = part.from; i < part.to;) {
      while (i < part.to && text[i].isSpace()) ++i;
      int j = i;
      while (j < part.to && !text[j].isSpace()) ++j;
      if (j == i) break;
      const auto [left, right] = Extent(text_line.glyphRuns(i, j - i));
      if (left <= right)
        SetWordText(painter, text.mid(i, j - i), rtl, origin.x() + left, origin.x() + right,
                    baseline + part.shift, pixel_size);
      i = j;
    }
  });
  painter.restore();
}

void PaintPrintedLine(QPainter& painter, const QTextBlock& block, int line,
                      const QColor& text_colour, PrintedInk& ink, const QPointF& offset) {
  const QTextLayout* layout = LayoutWithLine(block, line);
  if (!layout) return;
  const QTextLine text_line = layout->lineAt(line);
  const QPointF origin = offset + layout->position();
  painter.save();
  ForEachRange(block, text_line, [&](const RangeOnLine& part) {
    const QBrush background = part.range->format.background();
    if (background.style() != Qt::NoBrush) {
      const qreal x1 = text_line.cursorToX(part.from);
      const qreal x2 = text_line.cursorToX(part.to);
      painter.fillRect(QRectF(origin.x() + std::min(x1, x2), origin.y() + text_line.y(),
                              std::abs(x2 - x1), text_line.height()),
                       background);
    }
    const QBrush foreground = part.range->format.foreground();
    const QColor colour = foreground.style() == Qt::NoBrush ? text_colour : foreground.color();
    painter.setPen(colour);
    const QPointF at = origin + QPointF(0, part.shift);
    for (const QGlyphRun& run : part.runs) {
      if (!part.embedded) {
        painter.drawGlyphRun(at, run);
        continue;
      }
      for (const QGlyphRun& piece : PrintFaces::Silent(run)) ink.Add(piece, at, colour);
    }
  });
  painter.restore();
}

}  // namespace platform
