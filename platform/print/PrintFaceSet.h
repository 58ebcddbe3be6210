#pragma once

#include <QByteArray>
#include <QHash>
#include <QRawFont>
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

// The print faces of one job. Each glyph the job prints is placed in a face built from the face
// the layout drew it in, in the first one whose character map does not yet give its character
// to another glyph; equal glyphs share a place. Once every glyph is placed, Register builds the
// faces and hands them to the toolkit, whose PDF writer then embeds each with its character map;
// they are taken back when the set goes.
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
  // Places the glyphs of one printed word in turn, each reusing an equal glyph already placed
  // whose advance fits, and keeping to the face of the glyph before where it can: each change
  // of face costs the printed file a new run of text.
  std::vector<PrintPlacement> PlaceWord(const std::vector<PrintRequest>& word);
  // Builds and registers the faces. Needs the GUI application object.
  void Register();
  // The face at pixel_size, once registered; an invalid font when the toolkit refused it.
  QRawFont Font(int face, qreal pixel_size) const;
  // How many faces the job has, and the bytes of one (for the tests).
  int FaceCount() const { return static_cast<int>(faces_.size()); }

 private:
  using Key = std::tuple<int, std::vector<std::tuple<int, int, int, int>>, char32_t>;
  struct Face {
    int source;
    bool latin;
    std::vector<PrintGlyph> glyphs;
    QHash<char32_t, bool> codes;
    QString family;
    int id = -1;
    QRawFont font;
  };
  // The glyph in face equal to request's whose advance fits it, or -1.
  int Find(int face, const Key& key, const PrintRequest& request) const;
  PrintPlacement Add(int face, const Key& key, const PrintGlyph& glyph);
  Key KeyOf(const PrintRequest& request);

  std::deque<SourceTables> sources_;
  QHash<QByteArray, int> source_by_key_;
  std::vector<Face> faces_;
  // The glyphs placed so far of each kind, with their advances.
  std::map<Key, std::vector<std::pair<int, PrintPlacement>>> placed_;
  int last_face_ = -1;
};

}  // namespace platform
