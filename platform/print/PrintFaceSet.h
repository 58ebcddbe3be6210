#pragma once

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QSet>
#include <QString>
#include <deque>
#include <map>
#include <tuple>
#include <vector>

#include "platform/print/PrintFace.h"

namespace platform {

// Where a printed glyph is: which print face of the job, and its glyph there.
struct PrintPlacement {
  int face = -1;
  quint32 glyph = 0;
};

// A glyph to place, drawn from a glyph of source, with the advances (font units) a reader of the
// printed file needs it to have: it takes a glyph's width from its advance, and only needs it
// near enough to where the next glyph begins.
struct PrintRequest {
  QRawFont source;
  PrintGlyph glyph;
  int min_advance;
  int max_advance;
};

// The print faces of one job. Every glyph the job prints is asked for first; equal glyphs whose
// advances fit share one. Register then places each in a face built from the face the layout
// drew it in, the most used first, in the first face whose character map does not yet give its
// character to another glyph (so that most of a line's glyphs share the first faces, and the
// printed file changes face seldom), builds the faces and hands them to the toolkit, whose PDF
// writer embeds each with its character map; they are taken back when the set goes.
class PrintFaceSet {
 public:
  PrintFaceSet() = default;
  ~PrintFaceSet();
  PrintFaceSet(const PrintFaceSet&) = delete;
  PrintFaceSet& operator=(const PrintFaceSet&) = delete;

  // The source face's tables, read once per face; an unusable result when font has no
  // TrueType outlines (its runs are then printed as they are).
  const SourceTables& TablesOf(const QRawFont& font);
  // Which source face font is a size of.
  int SourceOf(const QRawFont& font);
  // Asks for a glyph: an equal glyph already asked for whose advance fits, or a new one. Returns
  // its number, for PlacementOf once the faces are registered.
  int Ask(const PrintRequest& request);
  // Places the glyphs asked for, builds and registers the faces. Needs the GUI application
  // object; nothing may be asked for afterwards.
  void Register();
  // Where glyph number glyph was placed.
  PrintPlacement PlacementOf(int glyph) const;
  // The face at pixel_size, once registered; an invalid font when the toolkit refused it.
  QRawFont Font(int face, qreal pixel_size) const;
  // How many faces the job has.
  int FaceCount() const { return static_cast<int>(faces_.size()); }

 private:
  using Key = std::tuple<int, std::vector<std::tuple<int, int, int, int>>, char32_t>;
  struct Face {
    int source;
    bool latin;
    std::vector<PrintGlyph> glyphs;
    QSet<char32_t> codes;
    QString family;
    int id = -1;
    QRawFont font;
  };
  struct Wanted {
    int source;
    bool latin;
    PrintGlyph glyph;
    int uses;
    PrintPlacement placement;
  };
  Key KeyOf(const PrintRequest& request);
  void Place(Wanted& wanted);

  std::deque<SourceTables> sources_;
  QHash<QByteArray, int> source_by_key_;
  std::vector<Face> faces_;
  std::vector<Wanted> wanted_;
  // The glyphs asked for of each kind.
  std::map<Key, std::vector<int>> by_key_;
};

}  // namespace platform
