#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace platform {

// One glyph of a print face: the glyphs of the source face it draws (each scaled by scale
// thousandths and moved by dx, dy font units; none for a glyph that inks nothing), how far it
// advances and the one character that stands for it in the face's character map (0 for none).
struct PrintGlyph {
  struct Part {
    quint16 glyph;
    qint16 dx;
    qint16 dy;
    int scale = 1000;
  };
  std::vector<Part> parts;
  int advance = 0;
  char32_t code = 0;
  // The character that may stand for it instead where code already stands for another glyph of
  // the face (0 for none).
  char32_t alternative = 0;
};

// The TrueType tables of a face the printed page draws from, as the toolkit reads them.
struct SourceTables {
  QByteArray head, hhea, maxp, loca, glyf;
  // Whether the tables make a face with TrueType outlines that a print face can be built from.
  bool Usable() const;
  int UnitsPerEm() const;
};

// A TrueType face built for one print job from glyphs of a source face: each printed glyph draws
// source glyphs (as a composite of them, or a copy of the one it draws) and is reached through
// the character map by the character it stands for, so that whoever reads the printed file,
// through any converter that names glyphs by their characters, reads the text back. The source
// glyphs its composites draw come along, reached by no character. Family is the face's name.
QByteArray BuildPrintFace(const SourceTables& source, const std::vector<PrintGlyph>& glyphs,
                          const QString& family);

}  // namespace platform
