#pragma once

#include <QImage>
#include <QString>

namespace skinpaint {

// What the pictures say about the book. The subtitle may be empty; the pictures then leave it
// out. A cover, the publisher's own picture, is the ground of the splash and the menu.
struct BookText {
  QString title;
  QString subtitle;
  QString author;
  QString publisher;
  QImage cover;

  // The reader's own book, painted when no other is given.
  static BookText Quillmere() {
    return {QStringLiteral("حياة الكتب"), QStringLiteral("مقالات في القراءة وأهلها"),
            QStringLiteral("حامد يوسف القِرطاسي"), QStringLiteral("مؤسسة المِداد للثقافة والنشر"),
            QImage()};
  }
};

}  // namespace skinpaint
