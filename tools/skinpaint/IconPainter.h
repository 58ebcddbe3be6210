#pragma once

#include <QImage>
#include <QString>

class QPainter;

namespace skinpaint {

// The program's icon, 48 x 48: a gilt star on night blue holding a cream open book, or, for a
// book that wants an icon of its own, a mark (a letter or two) in gilt.
class IconPainter {
 public:
  static QImage Paint(const QString& mark = QString());

 private:
  static void OpenBook(QPainter& p);
};

}  // namespace skinpaint
