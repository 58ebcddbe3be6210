#include "platform/richview/PrintFaces.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/Font.h"
#include "platform/richview/EmbeddedFont.h"
#include "print-faces.h"

// Made from the embedded face by tools/printface/printface.py when the program is built; the
// layout of a pack of silent copies is described there.
asm(".pushsection .rodata.quillmere_print_faces, \"a\", @progbits\n"
    ".balign 16\n"
    ".hidden quillmere_silent_regular, quillmere_silent_regular_end\n"
    ".hidden quillmere_silent_bold, quillmere_silent_bold_end\n"
    ".hidden quillmere_text_1, quillmere_text_2, quillmere_text_3, quillmere_text_4\n"
    ".hidden quillmere_text_end\n"
    "quillmere_silent_regular:\n"
    ".incbin \"" QUILLMERE_PRINT_FACES_DIR
    "/silent-regular.pack\"\n"
    "quillmere_silent_regular_end:\n"
    ".balign 16\n"
    "quillmere_silent_bold:\n"
    ".incbin \"" QUILLMERE_PRINT_FACES_DIR
    "/silent-bold.pack\"\n"
    "quillmere_silent_bold_end:\n"
    ".balign 16\n"
    "quillmere_text_1:\n"
    ".incbin \"" QUILLMERE_PRINT_FACES_DIR
    "/text-1.ttf\"\n"
    "quillmere_text_2:\n"
    ".incbin \"" QUILLMERE_PRINT_FACES_DIR
    "/text-2.ttf\"\n"
    "quillmere_text_3:\n"
    ".incbin \"" QUILLMERE_PRINT_FACES_DIR
    "/text-3.ttf\"\n"
    "quillmere_text_4:\n"
    ".incbin \"" QUILLMERE_PRINT_FACES_DIR
    "/text-4.ttf\"\n"
    "quillmere_text_end:\n"
    ".popsection\n");

extern "C" {
extern const char quillmere_silent_regular[] __attribute__((visibility("hidden")));
extern const char quillmere_silent_regular_end[] __attribute__((visibility("hidden")));
extern const char quillmere_silent_bold[] __attribute__((visibility("hidden")));
extern const char quillmere_silent_bold_end[] __attribute__((visibility("hidden")));
extern const char quillmere_text_1[] __attribute__((visibility("hidden")));
extern const char quillmere_text_2[] __attribute__((visibility("hidden")));
extern const char quillmere_text_3[] __attribute__((visibility("hidden")));
extern const char quillmere_text_4[] __attribute__((visibility("hidden")));
extern const char quillmere_text_end[] __attribute__((visibility("hidden")));
}

namespace platform {

namespace {

// In the compiled source, so that a compiler cache tells a new face from the old one.
[[maybe_unused]] constexpr char kFaceDigests[] = QUILLMERE_EMBEDDED_DIGESTS;

QString Register(const char* begin, const char* end) {
  return RegisterFace(begin, static_cast<std::size_t>(end - begin));
}

// Through the font database rather than from the bytes: the PDF writer embeds a face it knows by
// a file name and draws a face made from bare bytes as outlines, without text.
QRawFont RawFont(const QString& family, QFont::Weight weight, qreal pixel_size) {
  if (family.isEmpty()) return {};
  QFont font(family);
  font.setWeight(weight);
  font.setPixelSize(std::max(1, static_cast<int>(pixel_size)));
  QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid() || raw.familyName() != family) return {};
  raw.setPixelSize(pixel_size);
  return raw;
}

struct Placement {
  int copy;
  quint32 glyph;
};

// The silent copies of one weight: each glyph of the embedded face is in one of them.
struct Copies {
  QFont::Weight weight = QFont::Normal;
  std::vector<QString> families;
  // Each copy's own glyphs, by id from the lowest.
  std::vector<QList<quint32>> glyphs;
  QHash<QString, int> by_family;
  QHash<quint32, Placement> placements;
};

quint32 ReadU32(const char* at) { return qFromLittleEndian<quint32>(at); }
quint16 ReadU16(const char* at) { return qFromLittleEndian<quint16>(at); }

// A damaged pack yields fewer copies, never a read past its end; the glyphs left out print from
// the embedded face itself.
Copies Load(const char* begin, const char* end, QFont::Weight weight) {
  Copies copies;
  copies.weight = weight;
  if (end - begin < 8 || std::memcmp(begin, "QPF1", 4) != 0) return copies;
  const quint32 count = ReadU32(begin + 4);
  const char* at = begin + 8;
  for (quint32 c = 0; c < count; ++c) {
    if (end - at < 8) break;
    const quint32 glyphs = ReadU32(at);
    const quint32 length = ReadU32(at + 4);
    at += 8;
    const qint64 pairs = qint64{glyphs} * 4;
    const qint64 padded = (qint64{length} + 3) / 4 * 4;
    if (end - at < pairs + padded) break;
    const char* font = at + pairs;
    const QString family = Register(font, font + length);
    if (!family.isEmpty()) {
      const int copy = static_cast<int>(copies.families.size());
      copies.families.push_back(family);
      copies.by_family.insert(family, copy);
      QList<quint32> own;
      for (quint32 g = 0; g < glyphs; ++g) {
        copies.placements.insert(ReadU16(at + 4 * g), {copy, ReadU16(at + 4 * g + 2)});
        own << ReadU16(at + 4 * g + 2);
      }
      std::sort(own.begin(), own.end());
      copies.glyphs.push_back(own);
    }
    at = font + padded;
  }
  return copies;
}

// The embedded face's weights are told from other faces by their header tables, which carry each
// file's own checksum and dates.
struct Faces {
  QByteArray regular_head, bold_head;
  Copies regular, bold;
  // The text faces, their letters one to four fifths of an em wide.
  std::vector<QString> text;
};

QByteArray HeadOf(const QString& family, bool bold) {
  QFont font(family);
  font.setBold(bold);
  return QRawFont::fromFont(font).fontTable("head");
}

const Faces& TheFaces() {
  static const Faces faces = [] {
    Faces f;
    const QString family = RegisterEmbeddedFont();
    if (family.isEmpty()) return f;
    f.regular_head = HeadOf(family, false);
    f.bold_head = HeadOf(family, true);
    // Without a bold face of its own a bold run is the regular face made heavier: its glyphs are
    // the regular ones.
    if (f.bold_head == f.regular_head) f.bold_head.clear();
    f.regular = Load(quillmere_silent_regular, quillmere_silent_regular_end, QFont::Normal);
    f.bold = Load(quillmere_silent_bold, quillmere_silent_bold_end, QFont::Bold);
    const char* const text[] = {quillmere_text_1, quillmere_text_2, quillmere_text_3,
                                quillmere_text_4, quillmere_text_end};
    for (int i = 0; i < 4; ++i) f.text.push_back(Register(text[i], text[i + 1]));
    return f;
  }();
  return faces;
}

const Copies* CopiesFor(const QRawFont& font) {
  const Faces& faces = TheFaces();
  const QByteArray head = font.fontTable("head");
  if (head.isEmpty()) return nullptr;
  if (head == faces.regular_head) return &faces.regular;
  if (head == faces.bold_head) return &faces.bold;
  return nullptr;
}

}  // namespace

bool PrintFaces::IsEmbeddedFace(const QRawFont& font) { return CopiesFor(font) != nullptr; }

QList<QGlyphRun> PrintFaces::Silent(const QGlyphRun& run) {
  const Copies* copies = CopiesFor(run.rawFont());
  if (!copies || copies->placements.isEmpty()) return {run};
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  const auto copy_of = [copies](quint32 glyph) {
    const auto found = copies->placements.constFind(glyph);
    return found == copies->placements.constEnd() ? -1 : found->copy;
  };
  QList<QGlyphRun> pieces;
  QHash<int, QRawFont> fonts;
  qsizetype i = 0;
  while (i < glyphs.size()) {
    const int copy = copy_of(glyphs[i]);
    QList<quint32> piece_glyphs;
    QList<QPointF> piece_positions;
    for (; i < glyphs.size() && copy_of(glyphs[i]) == copy; ++i) {
      piece_glyphs << (copy < 0 ? glyphs[i] : copies->placements.value(glyphs[i]).glyph);
      piece_positions << positions.value(i);
    }
    QGlyphRun piece = run;
    if (copy >= 0) {
      auto font = fonts.find(copy);
      if (font == fonts.end())
        font = fonts.insert(copy, RawFont(copies->families[static_cast<std::size_t>(copy)],
                                          copies->weight, run.rawFont().pixelSize()));
      if (!font->isValid()) {
        piece_glyphs.clear();
        for (qsizetype k = i - piece_positions.size(); k < i; ++k) piece_glyphs << glyphs[k];
      } else {
        piece.setRawFont(*font);
      }
    }
    piece.setGlyphIndexes(piece_glyphs);
    piece.setPositions(piece_positions);
    pieces << piece;
  }
  return pieces;
}

QList<quint32> PrintFaces::CopyGlyphs(const QRawFont& font) {
  const Faces& faces = TheFaces();
  const QString family = font.familyName();
  for (const Copies* copies : {&faces.regular, &faces.bold}) {
    const auto found = copies->by_family.constFind(family);
    if (found != copies->by_family.constEnd())
      return copies->glyphs[static_cast<std::size_t>(*found)];
  }
  return {};
}

QRawFont PrintFaces::TextFace(qreal pixel_size, qreal advance) {
  const std::vector<QString>& faces = TheFaces().text;
  if (faces.empty() || pixel_size <= 0) return {};
  const int fifths = std::clamp(static_cast<int>(std::lround(advance / pixel_size * 5)), 1,
                                static_cast<int>(faces.size()));
  return RawFont(faces[static_cast<std::size_t>(fifths - 1)], QFont::Normal, pixel_size);
}

}  // namespace platform
