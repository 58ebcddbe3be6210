#pragma once

#include <QGlyphRun>
#include <QList>
#include <QRawFont>

namespace platform {

// The PDF writer gives a printed glyph its text only through its face's character map, and the
// embedded face reaches most joined letter forms through its shaping tables alone: printed as
// they are, its words read back as stray letters and stray signs. Faces made from it at build
// time (tools/printface) mend that: silent copies that draw the same glyphs and give the PDF
// only spaces, and a text face whose letters ink nothing, to lay a word's text over the word as
// printed.
class PrintFaces {
 public:
  // Whether font is a weight of the embedded face. Needs the GUI application object.
  static bool IsEmbeddedFace(const QRawFont& font);
  // The runs that draw run: for a run in the embedded face, the same glyphs at the same places
  // from its silent copies; any other run as it is.
  static QList<QGlyphRun> Silent(const QGlyphRun& run);
  // Every glyph of the silent copy that font is, by id from the lowest, or none when font is not
  // a silent copy.
  static QList<quint32> CopyGlyphs(const QRawFont& font);
  // A text face at a pixel size whose letters are about advance wide (pixels), or an invalid
  // font when none could be registered.
  static QRawFont TextFace(qreal pixel_size, qreal advance);
};

}  // namespace platform
