/*
 * Chooses the family a run is shown in and remembers each answer by family name and direction, in
 * process-wide state, until a book face is set.
 */
#include "platform/richview/FontMap.h"

#include <QFontDatabase>
#include <QHash>

#include "platform/richview/EmbeddedFont.h"

namespace platform {

namespace {

struct State {
  bool book_face_set = false;
  QString book_face;
  // Asking the font database is slow; a document names few faces, many times.
  QHash<QString, QString> resolved[2];
};

State& TheState() {
  static State state;
  return state;
}

}  // namespace

void FontMap::SetBookFace(const QString& family) {
  State& s = TheState();
  s.book_face = family;
  s.book_face_set = true;
  // Remembered answers may name the previous book face.
  s.resolved[0].clear();
  s.resolved[1].clear();
}

QString FontMap::BookFace() {
  State& s = TheState();
  // A flag rather than an empty name, so that a refused registration is not tried again.
  if (!s.book_face_set) {
    s.book_face = RegisterEmbeddedFont();
    s.book_face_set = true;
  }
  return s.book_face;
}

QString FontMap::Resolve(const QString& family, bool rtl) {
  State& s = TheState();
  QHash<QString, QString>& cache = s.resolved[rtl ? 1 : 0];
  const auto found = cache.constFind(family);
  if (found != cache.constEnd()) return *found;
  QString face = BookFace();
  // An installed family without Arabic keeps its left-to-right runs, while its right-to-left ones
  // go to the book face.
  if (!family.isEmpty() && QFontDatabase::hasFamily(family) &&
      (!rtl || QFontDatabase::writingSystems(family).contains(QFontDatabase::Arabic)))
    face = family;
  // With no book face the requested name stands.
  if (face.isEmpty()) face = family;
  cache.insert(family, face);
  return face;
}

}  // namespace platform
