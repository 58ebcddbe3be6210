/*
 * Builds Qt fonts from layout fonts, registering a carried face on first use.
 */
#include "platform/core/Font.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace platform {

QString RegisterFace(const char* data, std::size_t size) {
  // Keyed by address, not content; a refused face is stored as an empty name, so it is not tried
  // again.
  static QHash<const char*, QString> registered;
  const auto found = registered.constFind(data);
  if (found != registered.constEnd()) return *found;
  const int id = QFontDatabase::addApplicationFontFromData(
      QByteArray::fromRawData(data, static_cast<qsizetype>(size)));
  const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
  return registered[data] = families.isEmpty() ? QString() : families.front();
}

QFont ToQFont(const TFont& font) {
  QFont qfont;
  const QString family = font.data ? RegisterFace(font.data, font.size) : font.name;
  if (!family.isEmpty()) qfont.setFamily(family);
  // The sign is dropped, so -11 gives 11 pixels; a height of 0 becomes 1, since Qt accepts only
  // positive sizes.
  qfont.setPixelSize(std::max(1, std::abs(font.height)));
  return qfont;
}

}  // namespace platform
