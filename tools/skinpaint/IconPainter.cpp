/*
 * Paints the icon in layers, each covering the middle of the one before: a radial ground, a gilt
 * star, an ink disc, then either the mark or the open book. All of it is laid out in icon units on
 * one scaled painter, which OpenBook borrows. Colours are read from the palette while painting, so
 * a change of palette must come before the call.
 */
#include "tools/skinpaint/IconPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "tools/skinpaint/Ornament.h"
#include "tools/skinpaint/Palette.h"
#include "tools/skinpaint/SkinPainter.h"

namespace skinpaint {

using namespace palette;

QImage IconPainter::Paint(const QString& mark) {
  // Painted at four times the size and scaled down, so the thin gilt lines stay crisp.
  constexpr int kScale = 4;
  QImage big(48 * kScale, 48 * kScale, QImage::Format_RGB888);
  big.fill(InkDeep());
  QPainter p(&big);
  p.setRenderHint(QPainter::Antialiasing);
  // From here on pen widths are in icon units too: 0.8 covers 3.2 pixels of the large image.
  p.scale(kScale, kScale);

  QRadialGradient ground(QPointF(24, 22), 30);
  ground.setColorAt(0, InkLight());
  ground.setColorAt(1, InkDeep());
  p.fillRect(QRectF(0, 0, 48, 48), ground);

  const QPointF c(24, 24);
  QRadialGradient gold(c, 23);
  gold.setColorAt(0, GiltLight());
  gold.setColorAt(1, Gilt());
  p.setPen(QPen(GiltDark(), 0.8));
  p.setBrush(gold);
  p.drawPolygon(Ornament::Khatam(c, 22.5));
  p.setBrush(Ink());
  p.setPen(QPen(GiltLight(), 0.9));
  p.drawEllipse(c, 14.5, 14.5);

  if (mark.isEmpty()) {
    OpenBook(p);
  } else {
    const double px = SkinPainter::Fit(mark, true, {22, 20}, 26);
    SkinPainter::Text(p, mark, SkinPainter::Amiri(px, true), c, GiltLight(), false);
  }
  // Painting ends before the image is read for scaling.
  p.end();
  // Smooth scaling may hand back another pixel format, hence the conversion afterwards.
  return big.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_RGB888);
}

// Two cream pages bowed at the spine, in the icon's 48 x 48 units.
void IconPainter::OpenBook(QPainter& p) {
  p.setPen(QPen(GiltDark(), 0.7));
  p.setBrush(Cream());
  QPainterPath right;
  right.moveTo(24, 18.5);
  right.cubicTo(27, 16.5, 31, 16.5, 34.5, 18);
  right.lineTo(34.5, 30);
  right.cubicTo(31, 28.5, 27, 28.5, 24, 30.5);
  right.closeSubpath();
  QPainterPath left;
  left.moveTo(24, 18.5);
  // The left page mirrors the right about x = 24, each x becoming 48 - x: 34.5 turns into 13.5.
  // Change both together.
  left.cubicTo(21, 16.5, 17, 16.5, 13.5, 18);
  left.lineTo(13.5, 30);
  left.cubicTo(17, 28.5, 21, 28.5, 24, 30.5);
  left.closeSubpath();
  p.drawPath(right);
  p.drawPath(left);
  p.setPen(QPen(GiltDark(), 0.6));
  for (double y : {21.0, 23.5, 26.0}) {
    p.drawLine(QPointF(26, y), QPointF(32.5, y - 0.6));
    p.drawLine(QPointF(22, y), QPointF(15.5, y - 0.6));
  }
  // The spine comes last, to cover the seam where the two page outlines meet.
  p.setPen(QPen(Carmine(), 1.2));
  p.drawLine(QPointF(24, 18.8), QPointF(24, 30.2));
}

}  // namespace skinpaint
