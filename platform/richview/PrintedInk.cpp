#include "platform/richview/PrintedInk.h"

#include <QList>

#include "platform/richview/PrintFaces.h"

namespace platform {

namespace {

// The size of the glyphs set first, against the face's size on the page: small enough to keep
// the widest of them within a page margin.
constexpr qreal kFirstSetScale = 1.0 / 32;

// Sets every glyph of a silent copy at one point in the paper's colour.
void SetAllGlyphs(QPainter& painter, const QRawFont& font, const QPointF& at) {
  const QList<quint32> glyphs = PrintFaces::CopyGlyphs(font);
  if (glyphs.isEmpty()) return;
  QGlyphRun run;
  run.setRawFont(font);
  run.setGlyphIndexes(glyphs);
  run.setPositions(QList<QPointF>(glyphs.size()));
  painter.save();
  painter.setClipping(false);
  painter.setPen(Qt::white);
  painter.translate(at);
  painter.scale(kFirstSetScale, kFirstSetScale);
  painter.drawGlyphRun(QPointF(), run);
  painter.restore();
}

}  // namespace

void PrintedInk::Add(const QGlyphRun& run, const QPointF& origin, const QColor& colour) {
  const QRawFont font = run.rawFont();
  const QString family = font.familyName();
  auto found = by_family_.find(family);
  if (found == by_family_.end()) {
    found = by_family_.insert(family, faces_.size());
    faces_.push_back({font, {}});
  }
  faces_[*found].pieces.push_back({run, origin, colour});
}

void PrintedInk::Paint(QPainter& painter, const QPointF& prime_at) {
  painter.save();
  for (const Face& face : faces_) {
    SetAllGlyphs(painter, face.font, prime_at);
    for (const Piece& piece : face.pieces) {
      painter.setPen(piece.colour);
      painter.drawGlyphRun(piece.origin, piece.run);
    }
  }
  painter.restore();
  faces_.clear();
  by_family_.clear();
}

}  // namespace platform
