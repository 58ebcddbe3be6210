#include "platform/print/PrintFaceSet.h"

#include <QFont>
#include <QFontDatabase>
#include <algorithm>

namespace platform {

namespace {

// A converter on the way to paper writes a face of more glyphs than a single-byte font holds as
// several fonts of one name, and the step after it prints the glyphs of the later ones as
// pictures without text.
constexpr std::size_t kMostGlyphs = 255;

// Whether code has a place in the Windows Latin-1 single-byte code. A converter on the way to
// paper gathers such glyphs of a face into a font of their own under the face's name, beside
// the face's other glyphs; the step after it takes fonts of one name for one font and prints
// the glyphs whose numbers then clash as pictures without text. So a face holds either only
// such glyphs or none.
bool InLatinCode(char32_t code) {
  if ((code >= 0x20 && code <= 0x7E) || (code >= 0xA0 && code <= 0xFF)) return true;
  static constexpr char32_t kOthers[] = {0x152,  0x153,  0x160,  0x161,  0x178,  0x17D,  0x17E,
                                         0x192,  0x2C6,  0x2DC,  0x2013, 0x2014, 0x2018, 0x2019,
                                         0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022,
                                         0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122};
  return std::find(std::begin(kOthers), std::end(kOthers), code) != std::end(kOthers);
}

}  // namespace

PrintFaceSet::~PrintFaceSet() {
  for (const Face& face : faces_)
    if (face.id >= 0) QFontDatabase::removeApplicationFont(face.id);
}

int PrintFaceSet::SourceOf(const QRawFont& font) {
  // A face's header carries its own checksum and dates, which tells its weights and styles
  // apart as well as other faces.
  const QByteArray key =
      font.familyName().toUtf8() + '\0' + font.styleName().toUtf8() + '\0' + font.fontTable("head");
  const auto found = source_by_key_.constFind(key);
  if (found != source_by_key_.constEnd()) return *found;
  SourceTables tables;
  tables.head = font.fontTable("head");
  tables.hhea = font.fontTable("hhea");
  tables.maxp = font.fontTable("maxp");
  tables.loca = font.fontTable("loca");
  tables.glyf = font.fontTable("glyf");
  const int index = static_cast<int>(sources_.size());
  sources_.push_back(std::move(tables));
  source_by_key_.insert(key, index);
  return index;
}

const SourceTables& PrintFaceSet::TablesOf(const QRawFont& font) {
  return sources_[static_cast<std::size_t>(SourceOf(font))];
}

PrintFaceSet::Key PrintFaceSet::KeyOf(const PrintRequest& request) {
  std::vector<std::tuple<int, int, int, int>> parts;
  parts.reserve(request.glyph.parts.size());
  for (const PrintGlyph::Part& part : request.glyph.parts)
    parts.emplace_back(part.glyph, part.dx, part.dy, part.scale);
  return Key{SourceOf(request.source), std::move(parts), request.glyph.code};
}

int PrintFaceSet::Ask(const PrintRequest& request) {
  const Key key = KeyOf(request);
  std::vector<int>& alike = by_key_[key];
  for (const int id : alike) {
    Wanted& wanted = wanted_[static_cast<std::size_t>(id)];
    if (wanted.glyph.advance >= request.min_advance &&
        wanted.glyph.advance <= request.max_advance) {
      ++wanted.uses;
      return id;
    }
  }
  const int id = static_cast<int>(wanted_.size());
  wanted_.push_back({std::get<0>(key), InLatinCode(request.glyph.code), request.glyph, 1, {}});
  alike.push_back(id);
  return id;
}

void PrintFaceSet::Place(Wanted& wanted) {
  const char32_t code = wanted.glyph.code, other = wanted.glyph.alternative;
  // The character a face would give the glyph, or 0 when it cannot take it.
  const auto takes = [&](const Face& f) -> char32_t {
    if (f.source != wanted.source || f.latin != wanted.latin || f.glyphs.size() >= kMostGlyphs)
      return 0;
    if (!f.codes.contains(code)) return code;
    if (other && InLatinCode(other) == wanted.latin && !f.codes.contains(other)) return other;
    return 0;
  };
  std::size_t face = 0;
  char32_t given = 0;
  while (face < faces_.size() && !(given = takes(faces_[face]))) ++face;
  if (face == faces_.size()) {
    faces_.push_back(Face{wanted.source, wanted.latin, {}, {}, {}, -1, {}});
    given = code;
  }
  Face& target = faces_[face];
  PrintGlyph glyph = wanted.glyph;
  glyph.code = given;
  target.glyphs.push_back(glyph);
  if (given) target.codes.insert(given);
  // Glyph 0 of a face inks nothing; its own glyphs follow in the order they were placed.
  wanted.placement = {static_cast<int>(face), static_cast<quint32>(target.glyphs.size())};
}

PrintPlacement PrintFaceSet::PlacementOf(int glyph) const {
  if (glyph < 0 || glyph >= static_cast<int>(wanted_.size())) return {};
  return wanted_[static_cast<std::size_t>(glyph)].placement;
}

void PrintFaceSet::Register() {
  std::vector<int> order(wanted_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return wanted_[static_cast<std::size_t>(a)].uses > wanted_[static_cast<std::size_t>(b)].uses;
  });
  for (const int id : order) Place(wanted_[static_cast<std::size_t>(id)]);
  // Names no other job of the program's has used, so that each job finds its own faces.
  static int jobs = 0;
  ++jobs;
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    Face& face = faces_[i];
    if (face.id >= 0) continue;
    face.family = QStringLiteral("Quillmere Print %1 %2").arg(jobs).arg(i + 1);
    const QByteArray bytes =
        BuildPrintFace(sources_[static_cast<std::size_t>(face.source)], face.glyphs, face.family);
    face.id = QFontDatabase::addApplicationFontFromData(bytes);
    if (face.id < 0) continue;
    QFont font(face.family);
    font.setPixelSize(100);
    face.font = QRawFont::fromFont(font);
    if (face.font.familyName() != face.family) face.font = QRawFont();
  }
}

QRawFont PrintFaceSet::Font(int face, qreal pixel_size) const {
  if (face < 0 || face >= FaceCount()) return {};
  QRawFont font = faces_[static_cast<std::size_t>(face)].font;
  if (font.isValid()) font.setPixelSize(pixel_size);
  return font;
}

}  // namespace platform
