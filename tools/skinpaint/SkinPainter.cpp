/*
 * Renders one window's skin into an RGB image from a Skin record and the book's text. Paint() lays
 * the ground first, then the titles and ornament chosen by the skin's number, then a face for each
 * spot in list order, so later steps cover earlier ones. Text goes through a shared path: Fit()
 * measures glyph outlines to find a size, Amiri() makes the font, and the outline is filled
 * centred on its ink. The methods are const and pass one QPainter along. The Skin is held by
 * reference, so it must outlive the painter object.
 */
#include "tools/skinpaint/SkinPainter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

#include "tools/skinpaint/Ornament.h"
#include "tools/skinpaint/Palette.h"

namespace skinpaint {

using namespace palette;

namespace {

// Border() draws two gilt lines in the outer three pixels of the picture.
constexpr int kFrame = 3;

QColor WithAlpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

// The gradient is anchored to the corners of r in painter coordinates, so it has to be built from
// the same rectangle it fills.
QLinearGradient Vertical(const QRectF& r, const QColor& top, const QColor& mid,
                         const QColor& bottom) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(0.5, mid);
  g.setColorAt(1, bottom);
  return g;
}

// The outline starts at a baseline origin of (0, 0), so ink above the baseline has negative y.
// Callers must translate the path before filling it.
QPainterPath InkOf(const QString& text, const QFont& font) {
  QPainterPath path;
  path.addText(0, 0, font, text);
  return path;
}

}  // namespace

// The size is truncated to whole pixels and held to at least 1, because Qt rejects a pixel size of
// zero or less. A Fit() result of 16.5 therefore gives the same font as 16.
QFont SkinPainter::Amiri(double pixels, bool bold) {
  QFont font(QStringLiteral("Amiri"));
  font.setPixelSize(std::max(1, static_cast<int>(pixels)));
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// Walks down from start in half-pixel steps, building the outline anew at each step, and returns
// the first size whose ink fits. 6 is a floor and is returned unmeasured, so text may still
// overflow a very small box, and a start below 6 is raised to 6.
double SkinPainter::Fit(const QString& text, bool bold, QSizeF box, double start) {
  for (double px = start; px > 6; px -= 0.5) {
    const QRectF ink = InkOf(text, Amiri(px, bold)).boundingRect();
    if (ink.width() <= box.width() && ink.height() <= box.height()) return px;
  }
  return 6;
}

void SkinPainter::Text(QPainter& p, const QString& text, const QFont& font, QPointF center,
                       const QColor& fill, bool shadow) {
  QPainterPath path = InkOf(text, font);
  // Moves the middle of the ink, not of the font's line box, onto center. Ink spanning x 0..40 and
  // y -20..4 has its middle at (20, -8); for a center of (100, 50) the shift is (80, 58) and the
  // ink lands on x 80..120, y 38..62.
  path.translate(center - path.boundingRect().center());
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (shadow) p.fillPath(path.translated(1.0, 1.4), WithAlpha(Qt::black, 150));
  p.fillPath(path, fill);
  p.restore();
}

void SkinPainter::Line(QPainter& p, const QString& text, double pixels, bool bold, QSizeF box,
                       QPointF center, const QColor& fill, bool shadow) const {
  // Optional texts such as the subtitle may be empty; nothing is drawn for them, and their place
  // stays blank.
  if (text.isEmpty()) return;
  Text(p, text, Amiri(Fit(text, bold, box, pixels), bold), center, fill, shadow);
}

QImage SkinPainter::Paint() const {
  QImage image(skin_.picture, QImage::Format_RGB888);
  // A QImage made from a size starts with undefined pixels, so it is filled before anything
  // translucent is blended over it.
  image.fill(InkDeep());
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  Ground(p);
  // A number outside 1 to 5 matches no case and gets only the ground and its faces.
  switch (skin_.number) {
    case 1:
      Splash(p);
      break;
    case 2:
      Menu(p);
      break;
    case 3:
      Search(p);
      break;
    case 4:
      Reader(p);
      break;
    case 5:
      Page(p);
      break;
  }
  for (const skinpaint::Spot& spot : skin_.spots) PaintFace(p, spot);
  // Plates that overlap a panel's frame go over it; none reaches into a control.
  if (skin_.number == 4) {
    Cartouche(p, QRectF(330, 35, 140, 21), QStringLiteral("فهرس الفصول"));
    Cartouche(p, QRectF(330, 218, 140, 21), QStringLiteral("نص الكتاب"));
  }
  // Painting is finished before the image is returned, as the painter must not still be active on
  // it when it is handed over.
  p.end();
  return image;
}

// The cover is used only for skins 1 and 2, and only when one was given; otherwise a radial glow
// with a faint lattice fills the picture.
void SkinPainter::Ground(QPainter& p) const {
  if (!book_.cover.isNull() && (skin_.number == 1 || skin_.number == 2)) {
    Cover(p);
    return;
  }
  const QRectF all(QPointF(0, 0), QSizeF(skin_.picture));
  QRadialGradient glow(QPointF(all.width() * 0.45, all.height() * 0.42),
                       std::max(all.width(), all.height()) * 0.7);
  glow.setColorAt(0, Ink());
  glow.setColorAt(1, InkDeep());
  p.fillRect(all, glow);
  Ornament(&p).Lattice(all, 46, WithAlpha(Gilt(), 24));
}

void SkinPainter::Cover(QPainter& p) const {
  // Scaled to cover the whole window and cropped about its middle; a veil of the ground's deep
  // shade keeps the gilt and cream lines set over it legible.
  const QSize size = skin_.picture;
  const QImage scaled =
      book_.cover.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  // After the expanding scale one side matches the window and the other is at least as long; half
  // the excess is cut from each end. A 1000x1000 cover for a 400x300 window scales to 400x400, so
  // the crop starts at (0, 50).
  const QPoint from((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2);
  p.drawImage(QPoint(0, 0), scaled, QRect(from, size));
  p.fillRect(QRect(QPoint(0, 0), size), WithAlpha(InkDeep(), 110));
}

// The result is the first row below the buttons: y 5 with height 20 gives 25. Without a close or
// minimise spot it is 0, and the strip heights derived from it shrink to their fixed margin.
int SkinPainter::TopButtonsBottom() const {
  int bottom = 0;
  for (const skinpaint::Spot& s : skin_.spots) {
    if (s.face == Face::kClose || s.face == Face::kMinimise) {
      bottom = std::max(bottom, s.rect.y() + s.rect.height());
    }
  }
  return bottom;
}

void SkinPainter::TitleStrip(QPainter& p, double height) const {
  const QRectF strip(0, 0, skin_.picture.width(), height);
  p.fillRect(strip, Vertical(strip, InkDeep(), WithAlpha(Ink(), 255), InkDeep()));
  Ornament(&p).StarChain(6, skin_.picture.width() - 6, height, 7);
}

// The half-pixel insets centre each one-pixel pen on a pixel row or column. In a picture 100 wide
// the lines fill columns 0 and 99, then 2 and 97, leaving the ground visible between them. kFrame
// must keep covering both lines, since FaceArea() relies on it.
void SkinPainter::Border(QPainter& p) const {
  const QRectF all(QPointF(0, 0), QSizeF(skin_.picture));
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(GiltDark(), 1.0));
  p.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));
  p.setPen(QPen(Gilt(), 1.0));
  p.drawRect(all.adjusted(2.5, 2.5, -2.5, -2.5));
  p.restore();
}

void SkinPainter::Splash(QPainter& p) const {
  Ornament o(&p);
  const double w = skin_.picture.width();
  o.Frame(QRectF(0, 0, w, skin_.picture.height()), 16);
  p.setPen(QPen(GiltDark(), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(22.5, 22.5, w - 45, skin_.picture.height() - 45));
  o.Medallion({86, 116}, 44);
  o.Medallion({w - 86, 116}, 44);
  // Runs in picture coordinates, from y 70 to 160, to match a title centred at y 112. The title is
  // filled here directly because Text() takes a single colour, not a gradient.
  QLinearGradient gold(0, 70, 0, 160);
  gold.setColorAt(0, GiltLight());
  gold.setColorAt(1, Gilt());
  const double title = Fit(book_.title, true, {280, 110}, 104);
  QPainterPath ink = InkOf(book_.title, Amiri(title, true));
  ink.translate(QPointF(w / 2, 112) - ink.boundingRect().center());
  p.fillPath(ink.translated(2, 2.5), WithAlpha(Qt::black, 170));
  p.fillPath(ink, gold);
  o.Rule({w / 2, 176}, 170);
  Line(p, book_.subtitle, 27, false, {w - 90, 60}, {w / 2, 207}, Cream(), true);
  Line(p, book_.author, 23, true, {w - 90, 50}, {w / 2, 245}, GiltLight(), true);
  Line(p, book_.publisher, 16, false, {w - 90, 40}, {w / 2, 279}, WithAlpha(Cream(), 200), true);
}

void SkinPainter::Menu(QPainter& p) const {
  Ornament o(&p);
  const double strip = TopButtonsBottom() + 7;
  TitleStrip(p, strip);
  Border(p);
  Line(p, book_.publisher, 15, false, {460, strip - 4}, {270, strip / 2}, WithAlpha(Cream(), 210),
       false);

  // The column of the five entries.
  const QRectF column(484.5, 45.5, 152, 392);
  p.save();
  p.setPen(QPen(Gilt(), 1.0));
  p.setBrush(WithAlpha(InkDeep(), 170));
  p.drawRoundedRect(column, 6, 6);
  p.setPen(QPen(GiltDark(), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(column.adjusted(4, 4, -4, -4), 4, 4);
  p.restore();
  for (int i = 0; i < 4; ++i) o.Jewel({560.5, 120.5 + 80 * i}, 6);

  // The title page: a pointed arch with the medallion, the title and the author.
  const QRectF arch(36, 50, 416, 404);
  QRadialGradient light(QPointF(244, 200), 300);
  light.setColorAt(0, WithAlpha(InkLight(), 150));
  light.setColorAt(1, WithAlpha(Ink(), 60));
  p.fillPath(Ornament::Arch(arch, 150), light);
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Gilt(), 1.6));
  p.drawPath(Ornament::Arch(arch, 150));
  p.setPen(QPen(GiltDark(), 0.9));
  p.drawPath(Ornament::Arch(arch.adjusted(7, 9, -7, -7), 146));
  p.restore();
  o.Jewel({arch.left(), arch.bottom()}, 8);
  o.Jewel({arch.right(), arch.bottom()}, 8);
  o.Medallion({244, 156}, 46);
  QLinearGradient gold(0, 220, 0, 290);
  gold.setColorAt(0, GiltLight());
  gold.setColorAt(1, Gilt());
  // The 92-pixel box centred at y 258 keeps the title within y 212..304, clear of the rule at 313.
  QPainterPath ink = InkOf(book_.title, Amiri(Fit(book_.title, true, {330, 92}, 88), true));
  ink.translate(QPointF(244, 258) - ink.boundingRect().center());
  p.fillPath(ink.translated(2, 2.5), WithAlpha(Qt::black, 170));
  p.fillPath(ink, gold);
  o.Rule({244, 313}, 150);
  Line(p, book_.subtitle, 24, false, {360, 50}, {244, 345}, Cream(), true);
  Line(p, book_.author, 20, true, {330, 44}, {244, 392}, GiltLight(), true);
  o.StarChain(14, 536, 468, 6);
}

void SkinPainter::Search(QPainter& p) const {
  Ornament o(&p);
  const double w = skin_.picture.width();
  // The band has a fixed height here; it doesn't follow TopButtonsBottom() as the strips of the
  // menu, reader and page do.
  const QRectF band(0, 0, w, 62);
  p.fillRect(band, Vertical(band, InkDeep(), Ink(), InkDeep()));
  o.StarChain(6, w - 6, 62.5, 5.5);
  Border(p);
  o.Medallion({44, 31}, 21);
  Line(p, book_.title, 26, true, {120, 44}, {128, 30}, GiltLight(), true);
  Text(p, QStringLiteral("كلمة البحث"), Amiri(14, true), {283.5, 14}, GiltLight(), true);
  Text(p, QStringLiteral("البحث في الكتاب"),
       Amiri(Fit(QStringLiteral("البحث في الكتاب"), true, {140, 34}, 24), true), {505, 38}, Cream(),
       true);
  Text(p, QStringLiteral("انقر نقرتين على نتيجة لتفتح الفصل عندها"), Amiri(14, false), {w / 2, 236},
       WithAlpha(Cream(), 210), true);
  o.Jewel({150, 236}, 5);
  o.Jewel({w - 150, 236}, 5);
}

void SkinPainter::Reader(QPainter& p) const {
  Ornament o(&p);
  const double w = skin_.picture.width();
  const double strip = TopButtonsBottom() + 6;
  TitleStrip(p, strip);
  Border(p);
  // Title and author share the strip without touching: boxes 140 wide centred at 92 and 236 cover
  // x 22..162 and 166..306.
  Line(p, book_.title, 24, true, {140, strip - 2}, {92, strip / 2}, GiltLight(), true);
  Line(p, book_.author, 15, false, {140, strip - 2}, {236, strip / 2 + 1}, WithAlpha(Cream(), 200),
       false);
  Text(p, QStringLiteral("كلمة البحث"), Amiri(17, true), {522, 207}, GiltLight(), true);
  o.StarChain(50, 300, 200, 5);
  // Sits midway in the gap between the two chains, which end at 300 and resume at 364.
  o.Medallion({332, 200}, 16);
  o.StarChain(364, 470, 200, 5);
  o.StarChain(130, 690, 578, 5);
  // Drawn after the star chain so that it covers the chain's middle; both are centred on y 578.
  // The publisher's line is kept 10 pixels from each end and 2 from the top and bottom.
  const QRectF plate(w / 2 - 120, 566, 240, 24);
  p.save();
  p.setPen(QPen(GiltDark(), 1.0));
  p.setBrush(InkDeep());
  p.drawRoundedRect(plate, 11, 11);
  p.restore();
  Line(p, book_.publisher, 15, false, plate.size() - QSizeF(20, 4), plate.center(),
       WithAlpha(Cream(), 210), false);
}

void SkinPainter::Page(QPainter& p) const {
  Ornament o(&p);
  const double w = skin_.picture.width();
  const double strip = TopButtonsBottom() + 6;
  TitleStrip(p, strip);
  Border(p);
  Line(p, book_.title, 24, true, {140, strip - 2}, {92, strip / 2}, GiltLight(), true);
  Line(p, book_.author, 15, false, {140, strip - 2}, {236, strip / 2 + 1}, WithAlpha(Cream(), 200),
       false);
  o.Rule({w / 2, 50}, 260);
  o.StarChain(40, 660, 579, 5);
  // Covers the middle of the chain drawn just before it, so the order matters.
  const QRectF plate(w / 2 - 130, 566, 260, 25);
  p.save();
  p.setPen(QPen(GiltDark(), 1.0));
  p.setBrush(InkDeep());
  p.drawRoundedRect(plate, 11, 11);
  p.restore();
  Line(p, book_.publisher, 16, false, plate.size() - QSizeF(20, 4), plate.center(),
       WithAlpha(Cream(), 220), false);
}

// For a picture 100 wide this spans columns 3 to 96, starting right after the inner gilt line.
QRect SkinPainter::FaceArea() const {
  return QRect(QPoint(0, 0), skin_.picture).adjusted(kFrame, kFrame, -kFrame, -kFrame);
}

// Panels keep the control's own rectangle, since Panel() grows outward from it and the clip in
// PaintFace() trims any excess. Another spot that leaves the area is cut on whichever sides pass
// the inset: in a picture 100 wide, columns 80..99 become 80..95. A spot wholly outside yields an
// empty rectangle.
QRect SkinPainter::FaceRect(const skinpaint::Spot& spot) const {
  if (spot.face == Face::kPanel) return spot.rect;
  const QRect area = FaceArea();
  if (area.contains(spot.rect)) return spot.rect;
  return spot.rect & area.adjusted(1, 1, -1, -1);
}

void SkinPainter::PaintFace(QPainter& p, const skinpaint::Spot& spot) const {
  const QRect rect = FaceRect(spot);
  p.save();
  // Keeps shadows and panel frames off the border already painted; the surrounding save and
  // restore stop the clip from affecting later faces.
  p.setClipRect(FaceArea());
  switch (spot.face) {
    case Face::kPanel:
      Panel(p, rect);
      break;
    case Face::kButton:
      Button(p, rect, spot.label);
      break;
    case Face::kClose:
      Close(p, rect);
      break;
    case Face::kMinimise:
      Minimise(p, rect);
      break;
  }
  p.restore();
}

void SkinPainter::Panel(QPainter& p, const QRect& control) const {
  // Low controls get a thin frame without corner jewels. A control 30 high gets 4 pixels on each
  // side, one 40 high gets 7.
  const double m = control.height() < 40 ? 4 : 7;
  const QRectF inner(control);
  const QRectF outer = inner.adjusted(-m, -m, m, m);
  p.save();
  p.setPen(Qt::NoPen);
  p.fillRect(outer.translated(2, 3), WithAlpha(Qt::black, 110));
  p.fillRect(outer, Vertical(outer, GiltLight(), Gilt(), GiltDark()));
  p.setPen(QPen(GiltDark(), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(outer.adjusted(0.5, 0.5, -0.5, -0.5));
  // Each fill covers all but a one-pixel ring of the one before. The dark ring, the parchment ring
  // and the control colour thus nest, and the last fill matches the control's rectangle exactly.
  p.fillRect(inner.adjusted(-2, -2, 2, 2), InkDeep());
  p.fillRect(inner.adjusted(-1, -1, 1, 1), Parchment());
  p.fillRect(inner, kControl);
  p.restore();
  if (m >= 7) {
    Ornament o(&p);
    for (QPointF c : {outer.topLeft(), outer.topRight(), outer.bottomLeft(), outer.bottomRight()}) {
      o.Jewel(c, 5.5);
    }
  }
}

void SkinPainter::Button(QPainter& p, const QRect& rect, const QString& label) const {
  const QRectF r(rect);
  const double radius = std::min(6.0, r.height() * 0.25);
  p.save();
  p.setPen(Qt::NoPen);
  QPainterPath shadow;
  shadow.addRoundedRect(r.translated(1.5, 2), radius, radius);
  p.fillPath(shadow, WithAlpha(Qt::black, 120));
  QPainterPath face;
  face.addRoundedRect(r, radius, radius);
  p.fillPath(face, Vertical(r, InkLight(), Ink(), InkDeep()));
  QPainterPath sheen;
  // The negative bottom adjustment confines the sheen to the upper half of the face.
  sheen.addRoundedRect(r.adjusted(2, 2, -2, -r.height() / 2), radius - 1, radius - 1);
  p.fillPath(sheen, WithAlpha(Qt::white, 16));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Gilt(), 1.2));
  p.drawRoundedRect(r.adjusted(0.6, 0.6, -0.6, -0.6), radius, radius);
  p.setPen(QPen(GiltDark(), 0.8));
  p.drawRoundedRect(r.adjusted(3, 3, -3, -3), std::max(1.0, radius - 2), std::max(1.0, radius - 2));
  p.restore();
  const bool large = r.height() >= 40;
  const double start = large ? 22 : 17;
  // Menu entries carry a jewel at each end when the label leaves room for them.
  double px = Fit(label, true, {r.width() - 34, r.height() - 12}, start);
  const bool jewels = large && px >= 19;
  // A low button gives its label the height between its inner gilt lines.
  const double room = r.height() < 24 ? r.height() - 7 : r.height() - 8;
  if (!jewels) px = Fit(label, true, {r.width() - 12, room}, start);
  Text(p, label, Amiri(px, true), r.center(), Cream(), true);
  if (jewels) {
    Ornament o(&p);
    o.Jewel({r.left() + 11, r.center().y()}, 4.5);
    o.Jewel({r.right() - 11, r.center().y()}, 4.5);
  }
}

void SkinPainter::Close(QPainter& p, const QRect& rect) const {
  const QRectF r(rect);
  const double radius = std::min(5.0, r.height() * 0.25);
  p.save();
  QPainterPath face;
  face.addRoundedRect(r, radius, radius);
  p.fillPath(face, Vertical(r, CarmineLight(), Carmine(), WithAlpha(Carmine().darker(140), 255)));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Gilt(), 1.2));
  p.drawRoundedRect(r.adjusted(0.6, 0.6, -0.6, -0.6), radius, radius);
  // Scaling by the shorter side keeps the cross square in an oblong button: 30x20 gives arms
  // reaching 4.4 pixels from the centre each way, plus the round caps.
  const double s = std::min(r.width(), r.height()) * 0.22;
  const QPointF c = r.center();
  QPen cross(Cream(), 2.4);
  cross.setCapStyle(Qt::RoundCap);
  p.setPen(cross);
  p.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
  p.drawLine(c + QPointF(-s, s), c + QPointF(s, -s));
  p.restore();
}

void SkinPainter::Minimise(QPainter& p, const QRect& rect) const {
  const QRectF r(rect);
  const double radius = std::min(5.0, r.height() * 0.25);
  p.save();
  QPainterPath face;
  face.addRoundedRect(r, radius, radius);
  p.fillPath(face, Vertical(r, InkLight(), Ink(), InkDeep()));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Gilt(), 1.2));
  p.drawRoundedRect(r.adjusted(0.6, 0.6, -0.6, -0.6), radius, radius);
  const double half = r.width() * 0.24;
  // The dash sits below the middle: in a 20x20 face it is 2.8 pixels lower and 9.6 long before its
  // caps.
  const QPointF c = r.center() + QPointF(0, r.height() * 0.14);
  QPen dash(Cream(), 2.4);
  dash.setCapStyle(Qt::RoundCap);
  p.setPen(dash);
  p.drawLine(c - QPointF(half, 0), c + QPointF(half, 0));
  p.restore();
}

void SkinPainter::Cartouche(QPainter& p, const QRectF& rect, const QString& text) const {
  // The plate is a hexagon whose side points reach in by half its height, giving 45-degree ends.
  const double tip = rect.height() / 2;
  QPolygonF plate;
  plate << QPointF(rect.left(), rect.center().y()) << QPointF(rect.left() + tip, rect.top())
        << QPointF(rect.right() - tip, rect.top()) << QPointF(rect.right(), rect.center().y())
        << QPointF(rect.right() - tip, rect.bottom()) << QPointF(rect.left() + tip, rect.bottom());
  p.save();
  p.setPen(QPen(Gilt(), 1.2));
  p.setBrush(Vertical(rect, Ink(), InkDeep(), InkDeep()));
  p.drawPolygon(plate);
  p.restore();
  // The text stays between the slanted ends: a 140x21 plate leaves a box of 140 - 21 - 6 = 113 by
  // 16.
  const double px = Fit(text, true, {rect.width() - 2 * tip - 6, rect.height() - 5}, 17);
  Text(p, text, Amiri(px, true), rect.center(), GiltLight(), false);
}

}  // namespace skinpaint
