#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

class QPainter;

namespace skinpaint {

// Geometric ornament in the manner of Arabic book art, drawn with vectors so every skin
// shares the same stars, bands and rules at any size.
class Ornament {
 public:
  explicit Ornament(QPainter* painter) : p_(painter) {}

  // A star of `points` rays; rotation in degrees, 0 puts a ray straight up.
  static QPolygonF Star(QPointF center, double outer, double inner, int points,
                        double rotation = 0);
  // The eight-pointed star of two overlapping squares (khatam).
  static QPolygonF Khatam(QPointF center, double radius);
  // A pointed arch over `rect`: straight sides, two arcs meeting at the top.
  static QPainterPath Arch(const QRectF& rect, double spring);

  // A faint star-and-cross field over the painter's current clip.
  void Lattice(const QRectF& area, double cell, const QColor& color);
  // A border band along the edge of `outer`, `width` wide, with a chain of stars in it.
  void Frame(const QRectF& outer, double width);
  // A horizontal band (title strip rule) from x1 to x2 at y, with small stars along it.
  void StarChain(double x1, double x2, double y, double size);
  // A gilt rule that swells to a diamond in its middle.
  void Rule(QPointF center, double half_width);
  // A large rosette: sixteen rays, a khatam, an inner rose of petals.
  void Medallion(QPointF center, double radius, double alpha = 1.0);
  // A small gilt khatam with an ink centre, for corners and bullets.
  void Jewel(QPointF center, double radius);

 private:
  QPainter* p_;
};

}  // namespace skinpaint
