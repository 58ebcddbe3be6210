#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QTextBlock>
#include <vector>

#include "platform/print/PrintFaceSet.h"

namespace platform {

// A line of the printed page, its glyphs placed in the job's print faces (PrintFaceSet): every
// glyph keeps its place on the line and its ink, and carries the character it draws, so that
// the page reads back as its words. A glyph that draws several characters (a ligature, a letter
// with its marks drawn as one) carries the first, and glyphs that ink nothing carry the others;
// several glyphs of one character are drawn as one that carries it.
class PrintedLineInk {
 public:
  // Places line number line of a laid-out block, at the block layout's own position moved by
  // offset (a table's cell lays its blocks out within the table). Runs without a colour of
  // their own are printed in text_colour.
  PrintedLineInk(PrintFaceSet& faces, const QTextBlock& block, int line, const QColor& text_colour,
                 const QPointF& offset = {});
  // Paints the line's highlights, then its glyphs, once faces has been registered.
  void Paint(QPainter& painter, const PrintFaceSet& faces) const;

  // A glyph of the layout as the print faces draw it: its id in its source face, where its
  // origin stands on the page (pixels) and how much smaller it is drawn than the layout's size
  // for its face. The runs printed as they are are not among them.
  struct Drawn {
    quint32 glyph;
    QPointF at;
    qreal scale;
  };
  const std::vector<Drawn>& DrawnGlyphs() const { return drawn_; }

 private:
  struct Glyph {
    // Its number among the glyphs the job's faces were asked for.
    int id;
    qreal pixel_size;
    QPointF at;
    QColor colour;
  };
  // A run in a face without TrueType outlines, printed as the layout drew it.
  struct Run {
    QGlyphRun run;
    QPointF at;
    QColor colour;
  };
  struct Highlight {
    QRectF rect;
    QBrush brush;
  };
  // A glyph of the line before its advance is known: that waits for the glyph after it.
  struct Pending {
    QRawFont font;
    PrintGlyph glyph;
    // Where it comes among the line's glyphs from the left, then where it is set.
    QPointF at;
    // Where its ink's origin lies across the line.
    qreal ink_x;

    // The size it is drawn at (the line's), and how far it reaches by itself, in pixels.
    qreal pixel_size;
    qreal reach;
    int word;
    QColor colour;
  };
  void CollectRange(PrintFaceSet& faces, const QTextLine& line, const QString& text, int from,
                    int to, const QPointF& origin, qreal shift, const QColor& colour);
  void Place(PrintFaceSet& faces);

  std::vector<Pending> pending_;
  std::vector<Drawn> drawn_;
  int word_ = 0;

  // The size every glyph of the line is drawn at, smaller or larger ones scaled to it, so that a
  // reader of the printed file takes the line's words whole: the largest on the line.
  qreal line_size_ = 0;

  std::vector<Highlight> highlights_;
  std::vector<Glyph> glyphs_;
  std::vector<Run> runs_;
};

}  // namespace platform
