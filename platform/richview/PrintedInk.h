#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <vector>

namespace platform {

// The ink of a printed page in the embedded face, painted face by face instead of line by line.
// On its way to paper the PDF may be turned into PostScript by a converter that keeps a few dozen
// faces at hand: a face it has let go and takes up again comes out as a second font of the same
// name, its glyphs numbered anew in the order they are met, and the next step, which takes fonts
// of one name for one font, prints a glyph whose number clashes as a picture without text, which
// splits the words around it. So all of a page's glyphs from one silent copy are painted
// together, and each copy begins with all of its glyphs in the order of their ids, small and in
// the paper's colour outside the printed area: whenever the face is taken up, its glyphs are met
// in the same order and numbered alike.
class PrintedInk {
 public:
  // Keeps run, to be painted at origin in colour.
  void Add(const QGlyphRun& run, const QPointF& origin, const QColor& colour);
  // Paints the runs kept so far, each face's together and in the order they were kept, and
  // forgets them. prime_at, outside the area the page prints into, is where each silent copy's
  // glyphs are set first; they are set unclipped.
  void Paint(QPainter& painter, const QPointF& prime_at);

 private:
  struct Piece {
    QGlyphRun run;
    QPointF origin;
    QColor colour;
  };
  struct Face {
    QRawFont font;
    std::vector<Piece> pieces;
  };
  std::vector<Face> faces_;
  QHash<QString, std::size_t> by_family_;
};

}  // namespace platform
