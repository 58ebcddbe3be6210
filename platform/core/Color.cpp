/*
 * Converts layout colours to Qt's, taking system ones from the application palette.
 */
#include "platform/core/Color.h"

#include <QApplication>
#include <QPalette>

namespace platform {

QColor ToQColor(TColor color) {
  if (color == clBtnFace) return QApplication::palette().color(QPalette::Button);
  if (color == clWindow) return QApplication::palette().color(QPalette::Base);
  // Red is the low byte: 0x0000FF gives QColor(255, 0, 0).
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace platform
