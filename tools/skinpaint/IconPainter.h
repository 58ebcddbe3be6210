#pragma once

#include <QImage>

namespace skinpaint {

// The program's icon: the book's gilt star on night blue with a cream open book, 48 x 48.
class IconPainter {
 public:
  static QImage Paint();
};

}  // namespace skinpaint
