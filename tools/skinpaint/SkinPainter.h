#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <utility>

#include "tools/skinpaint/BookText.h"
#include "tools/skinpaint/SkinTable.h"

class QPainter;

namespace skinpaint {

// Paints one window's skin: the ground, the frame, the window's own titles and ornament, then
// a face under every rectangle of its layout.
class SkinPainter {
 public:
  SkinPainter(const Skin& skin, BookText book) : skin_(skin), book_(std::move(book)) {}
  QImage Paint() const;

  // Amiri, the book's face, at a pixel size.
  static QFont Amiri(double pixels, bool bold);
  // Draws text centred on `center` by its inked outline, so labels sit in the middle of their
  // buttons whatever dots and descenders they have.
  static void Text(QPainter& p, const QString& text, const QFont& font, QPointF center,
                   const QColor& fill, bool shadow);
  // The largest pixel size up to `start` at which the text's ink fits `box`.
  static double Fit(const QString& text, bool bold, QSizeF box, double start);

  // The part of the picture inside the gilt frame along its edges, where faces are painted.
  QRect FaceArea() const;
  // Where a spot's face is painted. A panel grows around its control; a button, cross or dash
  // fills its hot spot, except where the hot spot reaches past the frame or the picture (the
  // menu's exit button does): there the face stops a pixel short of the frame, so the whole face
  // shows and the hot spot still lies over all of it.
  QRect FaceRect(const skinpaint::Spot& spot) const;
  // Paints one spot's face; nothing of it, shadows included, reaches the frame.
  void PaintFace(QPainter& p, const skinpaint::Spot& spot) const;

 private:
  void Ground(QPainter& p) const;
  // The publisher's cover as the ground of the splash and the menu.
  void Cover(QPainter& p) const;
  void TitleStrip(QPainter& p, double height) const;
  void Border(QPainter& p) const;
  void Splash(QPainter& p) const;
  void Menu(QPainter& p) const;
  void Search(QPainter& p) const;
  void Reader(QPainter& p) const;
  void Page(QPainter& p) const;
  void Panel(QPainter& p, const QRect& control) const;
  void Button(QPainter& p, const QRect& rect, const QString& label) const;
  void Close(QPainter& p, const QRect& rect) const;
  void Minimise(QPainter& p, const QRect& rect) const;
  // A gilt-edged label plate (cartouche) with text in it.
  void Cartouche(QPainter& p, const QRectF& rect, const QString& text) const;
  // Lowest edge of the top-right buttons, so the title strip clears them.
  int TopButtonsBottom() const;

  // A line of the book's text at `pixels`, or smaller when its ink would leave `box`.
  void Line(QPainter& p, const QString& text, double pixels, bool bold, QSizeF box, QPointF center,
            const QColor& fill, bool shadow) const;

  const Skin& skin_;
  BookText book_;
};

}  // namespace skinpaint
