/*
 * Builds stars, arches and rosettes from plain geometry and paints them in the palette's colours.
 * Polar places the corners of Star, Khatam is a Star of fixed proportions, and the drawing methods
 * compose these, Frame closing its corners with Jewel. The static builders only return shapes and
 * need no painter. The others draw through the borrowed p_, which must be active and outlive their
 * use; each saves its state first and restores it last, so a caller's pen, brush and opacity
 * survive.
 */
#include "tools/skinpaint/Ornament.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "tools/skinpaint/Palette.h"

namespace skinpaint {

using namespace palette;

namespace {

// Angles run clockwise from straight up, because y grows downwards: 0 degrees gives (c.x, c.y -
// r), and 90 gives (c.x + r, c.y).
QPointF Polar(QPointF c, double r, double degrees) {
  const double a = (degrees - 90.0) * std::numbers::pi / 180.0;
  return {c.x() + r * std::cos(a), c.y() + r * std::sin(a)};
}

// Mitred joins keep the corners of the frame lines sharp; Qt's default join would bevel them.
QPen GiltPen(double width) {
  QPen pen(Gilt(), width);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

}  // namespace

QPolygonF Ornament::Star(QPointF center, double outer, double inner, int points, double rotation) {
  QPolygonF star;
  for (int i = 0; i < 2 * points; ++i) {
    // Even corners are ray tips, odd ones the notches between them. With 8 points there are 16
    // corners, 22.5 degrees apart.
    star << Polar(center, i % 2 == 0 ? outer : inner, rotation + i * 180.0 / points);
  }
  return star;
}

QPolygonF Ornament::Khatam(QPointF center, double radius) {
  // The outline of two squares of circumradius r crossing at 45 degrees dips to
  // r cos 45 / cos 22.5 between their corners.
  const double inner = radius * std::cos(std::numbers::pi / 4) / std::cos(std::numbers::pi / 8);
  // The ratio is about 0.765, so a radius of 22.5 has its notches at about 17.2.
  return Star(center, radius, inner, 8);
}

QPainterPath Ornament::Arch(const QRectF& rect, double spring) {
  // Straight sides up to the springing line, then two curves that leave it upright and meet
  // at the apex at an angle: the pointed arch of a mihrab or a title page.
  const double cx = rect.center().x();
  const double w = rect.width();
  // The spring is measured down from the top of the rectangle and should lie between 0 and its
  // height. For a 100 x 200 rectangle at the origin with spring 80, the left side stops at (0,
  // 80), and its curve is pulled by (0, 36) and (30, 9.6) to the apex (50, 0).
  const double s = rect.top() + spring;
  QPainterPath path(QPointF(rect.left(), rect.bottom()));
  path.lineTo(rect.left(), s);
  path.cubicTo(QPointF(rect.left(), rect.top() + spring * 0.45),
               QPointF(cx - w * 0.2, rect.top() + spring * 0.12), QPointF(cx, rect.top()));
  path.cubicTo(QPointF(cx + w * 0.2, rect.top() + spring * 0.12),
               QPointF(rect.right(), rect.top() + spring * 0.45), QPointF(rect.right(), s));
  path.lineTo(rect.right(), rect.bottom());
  path.closeSubpath();
  return path;
}

void Ornament::Lattice(const QRectF& area, double cell, const QColor& color) {
  p_->save();
  p_->setRenderHint(QPainter::Antialiasing);
  p_->setPen(QPen(color, 1.0));
  p_->setBrush(Qt::NoBrush);
  const double half = cell / 2.0;
  // The grid runs up to one cell past the right and bottom edges, since a star centred outside can
  // still reach in: with an edge at 80 and cells of 30, the star at 90 covers 75 to 80. Stars
  // overhang the area on all sides, so the caller's clip must trim them. The cell must be
  // positive, or the loops never end.
  for (double y = area.top(); y < area.bottom() + cell; y += cell) {
    for (double x = area.left(); x < area.right() + cell; x += cell) {
      // Stars touch their neighbours ray to ray; the crosses between them appear by themselves.
      p_->drawPolygon(Star({x, y}, half, half * 0.55, 8, 0));
      p_->drawEllipse(QPointF(x, y), half * 0.22, half * 0.22);
    }
  }
  p_->restore();
}

void Ornament::Frame(const QRectF& outer, double width) {
  p_->save();
  p_->setRenderHint(QPainter::Antialiasing);
  const QRectF inner = outer.adjusted(width, width, -width, -width);
  // Two nested rectangles under the path's default odd-even rule fill only the band, leaving the
  // picture inside untouched.
  QPainterPath band;
  band.addRect(outer);
  band.addRect(inner);
  p_->fillPath(band, InkDeep());
  p_->setBrush(Qt::NoBrush);
  p_->setPen(GiltPen(1.2));
  p_->drawRect(outer.adjusted(1, 1, -1, -1));
  p_->drawRect(inner.adjusted(-1, -1, 1, 1));
  p_->setPen(QPen(GiltDark(), 0.8));
  p_->drawRect(outer.adjusted(2.8, 2.8, -2.8, -2.8));
  p_->drawRect(inner.adjusted(-2.8, -2.8, 2.8, 2.8));

  // Along the middle of each side a chain of interlaced rings, a small diamond in each.
  const double mid = width / 2.0;
  const double r = width * 0.3;
  // The step is shorter than a ring's diameter of 2r, which makes neighbours interlace.
  const double step = r * 1.5;
  auto chain = [&](QPointF a, QPointF b) {
    const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
    // Rounding the count down and spreading the rings evenly puts one exactly on each end. At
    // width 20, r is 6 and the step 9, so a run of 100 gets n = 11: 12 rings about 9.1 apart. The
    // minimum of 1 keeps the divisions by n valid on a short run.
    const int n = std::max(1, static_cast<int>(len / step));
    p_->setBrush(Qt::NoBrush);
    p_->setPen(QPen(GiltDark(), 0.9));
    for (int i = 0; i <= n; ++i) {
      p_->drawEllipse(a + (b - a) * (static_cast<double>(i) / n), r, r);
    }
    p_->setPen(Qt::NoPen);
    // A second pass, so that no later ring crosses a diamond already drawn.
    for (int i = 0; i <= n; ++i) {
      p_->setBrush(i % 2 == 0 ? Gilt() : GiltLight());
      p_->drawPolygon(Star(a + (b - a) * (static_cast<double>(i) / n), r * 0.55, r * 0.22, 4, 0));
    }
  };
  const double l = outer.left() + mid, t = outer.top() + mid;
  const double rr = outer.right() - mid, b = outer.bottom() - mid;
  // Leaves room for the corner jewels: at width 20 a jewel reaches 9.6 from its centre, and the
  // first ring begins at 26 - 6 = 20. A side shorter than 3.6 widths would make the ends of its
  // chain pass each other.
  const double corner = width * 1.3;
  chain({l + corner, t}, {rr - corner, t});
  chain({l + corner, b}, {rr - corner, b});
  chain({l, t + corner}, {l, b - corner});
  chain({rr, t + corner}, {rr, b - corner});
  for (QPointF c : {QPointF(l, t), QPointF(rr, t), QPointF(l, b), QPointF(rr, b)}) {
    Jewel(c, width * 0.48);
  }
  p_->restore();
}

void Ornament::StarChain(double x1, double x2, double y, double size) {
  p_->save();
  p_->setRenderHint(QPainter::Antialiasing);
  p_->setPen(GiltPen(1.0));
  p_->drawLine(QPointF(x1, y - size * 0.55), QPointF(x2, y - size * 0.55));
  p_->drawLine(QPointF(x1, y + size * 0.55), QPointF(x2, y + size * 0.55));
  const double step = size * 2.2;
  const int n = std::max(1, static_cast<int>((x2 - x1) / step));
  // The gap is stretched so that stars fall on both x1 and x2: a length of 100 at size 10 gives a
  // step of 22, n = 4 and stars 25 apart.
  const double gap = (x2 - x1) / n;
  for (int i = 0; i <= n; ++i) {
    const QPointF c(x1 + i * gap, y);
    p_->setPen(Qt::NoPen);
    p_->setBrush(Gilt());
    // Turned by 45 degrees, the rays point diagonally and stay clear of the two lines.
    p_->drawPolygon(Star(c, size * 0.5, size * 0.22, 4, 45));
  }
  p_->restore();
}

void Ornament::Rule(QPointF center, double half_width) {
  p_->save();
  p_->setRenderHint(QPainter::Antialiasing);
  QLinearGradient fade(center.x() - half_width, 0, center.x() + half_width, 0);
  QColor clear = Gilt();
  clear.setAlpha(0);
  fade.setColorAt(0, clear);
  // Full gilt holds over the middle 30 percent: with a half width of 100, from 30 left of the
  // centre to 30 right.
  fade.setColorAt(0.35, Gilt());
  fade.setColorAt(0.65, Gilt());
  fade.setColorAt(1, clear);
  p_->setPen(QPen(QBrush(fade), 1.4));
  p_->drawLine(QPointF(center.x() - half_width, center.y()),
               QPointF(center.x() + half_width, center.y()));
  p_->setPen(Qt::NoPen);
  p_->setBrush(Gilt());
  // The diamond and its two dots have fixed sizes and do not grow with the rule.
  p_->drawPolygon(Star(center, 7, 2.2, 4, 0));
  for (double dx : {-16.0, 16.0}) {
    p_->drawEllipse(QPointF(center.x() + dx, center.y()), 2.2, 2.2);
  }
  p_->restore();
}

void Ornament::Medallion(QPointF center, double radius, double alpha) {
  p_->save();
  p_->setRenderHint(QPainter::Antialiasing);
  // Opacity applies to each shape in turn, not to the finished rosette, so below 1 the lower
  // layers show through the upper ones.
  p_->setOpacity(alpha);
  QRadialGradient gold(center, radius);
  gold.setColorAt(0, GiltLight());
  gold.setColorAt(0.7, Gilt());
  gold.setColorAt(1, GiltDark());
  p_->setPen(QPen(GiltDark(), 1.0));
  p_->setBrush(gold);
  p_->drawPolygon(Star(center, radius, radius * 0.78, 16, 0));
  p_->setBrush(Ink());
  p_->setPen(QPen(GiltLight(), 1.2));
  p_->drawEllipse(center, radius * 0.74, radius * 0.74);
  p_->setBrush(InkLight());
  p_->setPen(QPen(Gilt(), 1.4));
  p_->drawPolygon(Khatam(center, radius * 0.68));
  // The rose: eight petals, each a pair of curves from the centre to a tip between the rays.
  p_->setPen(QPen(GiltDark(), 0.8));
  p_->setBrush(Gilt());
  for (int i = 0; i < 8; ++i) {
    // The khatam's rays stand at multiples of 45 degrees; the extra 22.5 aims each petal at a
    // notch. The notch lies at about 0.52 of the radius, the tip at 0.42, so the petals stay
    // inside.
    const double a = i * 45.0 + 22.5;
    const QPointF tip = Polar(center, radius * 0.42, a);
    QPainterPath petal(center);
    petal.cubicTo(Polar(center, radius * 0.22, a - 38), Polar(center, radius * 0.38, a - 14), tip);
    petal.cubicTo(Polar(center, radius * 0.38, a + 14), Polar(center, radius * 0.22, a + 38),
                  center);
    p_->drawPath(petal);
  }
  p_->setBrush(Cream());
  p_->setPen(QPen(GiltDark(), 1.0));
  // Drawn last, to cover the point where all the petals meet.
  p_->drawEllipse(center, radius * 0.11, radius * 0.11);
  p_->restore();
}

void Ornament::Jewel(QPointF center, double radius) {
  p_->save();
  p_->setRenderHint(QPainter::Antialiasing);
  p_->setPen(QPen(GiltDark(), 0.8));
  p_->setBrush(Gilt());
  p_->drawPolygon(Khatam(center, radius));
  p_->setBrush(InkDeep());
  // Without this the dark gilt pen of the star would also ring the ink centre.
  p_->setPen(Qt::NoPen);
  p_->drawEllipse(center, radius * 0.36, radius * 0.36);
  p_->restore();
}

}  // namespace skinpaint
