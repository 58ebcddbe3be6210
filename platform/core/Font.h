#pragma once

#include <QString>
#include <cstddef>

class QFont;

namespace platform {

// A face and its size as a layout gives them. The height is in pixels and negative, as layouts
// store it: the size of the letters, without the line's leading. A face the executable carries
// (the bytes of its TrueType or OpenType file, which live as long as the program) is registered
// with the toolkit the first time a font of it is made, so only a program that shows it pays
// for it.
struct TFont {
  QString name;
  int height = -11;
  const char* data = nullptr;
  std::size_t size = 0;
};

// Registers a face from the bytes of its file (which must live as long as the program) with the
// toolkit's font database, once for each place in memory; needs the GUI application object.
// Returns its family name, or an empty string when the toolkit refuses the data.
QString RegisterFace(const char* data, std::size_t size);

// The toolkit's font; a carried face that the toolkit refuses leaves the toolkit's own face.
QFont ToQFont(const TFont& font);

}  // namespace platform
