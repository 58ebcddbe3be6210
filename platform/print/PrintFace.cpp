/*
 * Builds a TrueType file in memory from chosen glyphs of a source face. BuildPrintFace flattens
 * the parts of a printed glyph into one Outline: AddGlyph follows composites down to simple
 * records, and AddSimple adds their points under the accumulated transform. SimpleRecord writes
 * the outline back as a glyph record. The records are then laid out with their location, metrics
 * and character map tables, and Assemble joins the tables and fills in the checksums. Table data
 * is big-endian and is reached by byte offset through the small helpers at the top.
 */
#include "platform/print/PrintFace.h"

#include <QtEndian>
#include <algorithm>
#include <map>
#include <utility>

namespace platform {

namespace {

// Glyph record flags (the TrueType composite glyph's component flags).
constexpr quint16 kArgsAreWords = 0x0001;
constexpr quint16 kArgsAreXy = 0x0002;
constexpr quint16 kHaveScale = 0x0008;
// Set on a component that another one follows; AddGlyph stops after the first component without
// it.
constexpr quint16 kMoreComponents = 0x0020;
constexpr quint16 kHaveXyScale = 0x0040;
constexpr quint16 kHaveTwoByTwo = 0x0080;

// A read that does not fit into the data gives 0, so a short table reads as zeros; callers that
// must tell the two apart check the size themselves.
quint16 U16(const QByteArray& data, qsizetype at) {
  if (at < 0 || at + 2 > data.size()) return 0;
  return qFromBigEndian<quint16>(data.constData() + at);
}
quint32 U32(const QByteArray& data, qsizetype at) {
  if (at < 0 || at + 4 > data.size()) return 0;
  return qFromBigEndian<quint32>(data.constData() + at);
}
// A write that does not fit is dropped and never makes the table longer.
void Put16(QByteArray& data, qsizetype at, quint16 value) {
  if (at >= 0 && at + 2 <= data.size()) qToBigEndian<quint16>(value, data.data() + at);
}
void Put32(QByteArray& data, qsizetype at, quint32 value) {
  if (at >= 0 && at + 4 <= data.size()) qToBigEndian<quint32>(value, data.data() + at);
}
void Append16(QByteArray& out, quint16 value) {
  char bytes[2];
  qToBigEndian<quint16>(value, bytes);
  out.append(bytes, 2);
}
void Append32(QByteArray& out, quint32 value) {
  char bytes[4];
  qToBigEndian<quint32>(value, bytes);
  out.append(bytes, 4);
}

// A glyph record's bounds.
struct Box {
  qint16 x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  bool empty = true;
};

// The source face's glyph records, read through its location table. A record that lies outside
// the glyph table reads as empty.
class SourceGlyphs {
 public:
  // Keeps a reference, so the tables must outlive this object. The glyph count stands at byte 4 of
  // maxp, the format of the location table at byte 50 of head.
  explicit SourceGlyphs(const SourceTables& tables) : tables_(tables) {
    count_ = U16(tables.maxp, 4);
    long_offsets_ = static_cast<qint16>(U16(tables.head, 50)) == 1;
  }
  // A glyph's record runs from its own location entry to the next one. Short entries hold half the
  // offset: 100 and 150 mean bytes 200 to 300 of glyf.
  QByteArray Record(quint16 glyph) const {
    if (glyph >= count_) return {};
    quint32 from, to;
    if (long_offsets_) {
      from = U32(tables_.loca, qsizetype{glyph} * 4);
      to = U32(tables_.loca, qsizetype{glyph} * 4 + 4);
    } else {
      from = quint32{U16(tables_.loca, qsizetype{glyph} * 2)} * 2;
      to = quint32{U16(tables_.loca, qsizetype{glyph} * 2 + 2)} * 2;
    }
    // Equal offsets are the normal mark of a glyph without an outline. Fewer than 10 bytes cannot
    // hold the record's header, the contour count and four bounds.
    if (to <= from || to > static_cast<quint32>(tables_.glyf.size()) || to - from < 10) return {};
    return tables_.glyf.mid(from, to - from);
  }
  static Box BoxOf(const QByteArray& record) {
    if (record.size() < 10) return {};
    return {static_cast<qint16>(U16(record, 2)), static_cast<qint16>(U16(record, 4)),
            static_cast<qint16>(U16(record, 6)), static_cast<qint16>(U16(record, 8)), false};
  }

 private:
  const SourceTables& tables_;
  int count_ = 0;
  bool long_offsets_ = false;
};

// A glyph's contours as points, each on or off the curve, in font units.
struct Outline {
  // The index of each contour's last point, counted through the whole outline; on, x and y run in
  // parallel, one entry for each point.
  std::vector<quint16> ends;
  std::vector<bool> on;
  std::vector<double> x, y;
};

// Reads a simple glyph record's points into outline, moved by the transform (a, b, c, d, dx,
// dy); false when the record does not parse.
bool AddSimple(const QByteArray& record, qint16 contours, const double m[6], Outline& outline) {
  const qsizetype ends_at = 10;
  if (ends_at + qsizetype{contours} * 2 + 2 > record.size()) return false;
  // Contour ends are numbered through the whole outline: after a part with 4 points, an end of 3
  // in the next part becomes 7. When parsing fails later, the outline keeps what was added so far,
  // so the caller must discard it.
  const quint16 base = static_cast<quint16>(outline.x.size());
  int points = 0;
  for (int c = 0; c < contours; ++c) {
    const int end = U16(record, ends_at + 2 * c) + 1;
    if (end < points) return false;
    points = end;
    outline.ends.push_back(static_cast<quint16>(base + end - 1));
  }
  qsizetype at = ends_at + qsizetype{contours} * 2;
  // Steps over the hinting instructions and the word that gives their length.
  at += 2 + U16(record, at);
  std::vector<quint8> flags;
  flags.reserve(static_cast<std::size_t>(points));
  while (static_cast<int>(flags.size()) < points) {
    if (at >= record.size()) return false;
    const quint8 flag = static_cast<quint8>(record[at++]);
    flags.push_back(flag);
    // The repeat bit: the next byte says how many further points share this flag.
    if (flag & 0x08) {
      if (at >= record.size()) return false;
      for (int r = static_cast<quint8>(record[at++]); r > 0; --r) flags.push_back(flag);
    }
  }
  // The last repeat count may run past the number of points; the surplus is cut off so that the
  // coordinate loops read exactly one entry for each point.
  flags.resize(static_cast<std::size_t>(points));
  // Coordinates are stored as differences from the previous point. With short_bit set, one byte
  // gives the size and same_bit the sign, so a byte of 5 means +5 or -5. Without short_bit,
  // same_bit means no change, and otherwise a signed 16-bit difference follows.
  const auto coordinates = [&](quint8 short_bit, quint8 same_bit, std::vector<int>& out) {
    int value = 0;
    for (const quint8 flag : flags) {
      if (flag & short_bit) {
        if (at >= record.size()) return false;
        const int delta = static_cast<quint8>(record[at++]);
        value += (flag & same_bit) ? delta : -delta;
      } else if (!(flag & same_bit)) {
        if (at + 2 > record.size()) return false;
        value += static_cast<qint16>(U16(record, at));
        at += 2;
      }
      out.push_back(value);
    }
    return true;
  };
  std::vector<int> xs, ys;
  // Both calls move the same read position on, and the record holds all x values before the y
  // values, so x must be read first.
  if (!coordinates(0x02, 0x10, xs) || !coordinates(0x04, 0x20, ys)) return false;
  for (int p = 0; p < points; ++p) {
    outline.on.push_back(flags[static_cast<std::size_t>(p)] & 0x01);
    outline.x.push_back(m[0] * xs[p] + m[2] * ys[p] + m[4]);
    outline.y.push_back(m[1] * xs[p] + m[3] * ys[p] + m[5]);
  }
  return true;
}

// Adds the contours of source glyph glyph, under transform m, following a composite's
// components a few levels deep.
bool AddGlyph(const SourceGlyphs& records, quint16 glyph, const double m[6], Outline& outline,
              int depth = 0) {
  const QByteArray record = records.Record(glyph);
  // A glyph without an outline, such as a space, adds nothing and is no failure.
  if (record.isEmpty()) return true;
  const qint16 contours = static_cast<qint16>(U16(record, 0));
  if (contours >= 0) return AddSimple(record, contours, m, outline);
  // Also stops a composite that contains itself, directly or through others, from recursing
  // without end.
  if (depth > 8) return false;
  qsizetype at = 10;
  for (;;) {
    if (at + 4 > record.size()) return false;
    const quint16 flags = U16(record, at);
    const quint16 part = U16(record, at + 2);
    at += 4;
    double dx = 0, dy = 0;
    if (flags & kArgsAreWords) {
      dx = static_cast<qint16>(U16(record, at));
      dy = static_cast<qint16>(U16(record, at + 2));
      at += 4;
    } else {
      if (at + 2 > record.size()) return false;
      dx = static_cast<qint8>(record[at]);
      dy = static_cast<qint8>(record[at + 1]);
      at += 2;
    }
    // Components placed by matching points are rare in the faces printed; they go unmoved.
    if (!(flags & kArgsAreXy)) dx = dy = 0;
    // Scales are signed fixed-point numbers with 14 fraction bits: 0x4000 is 1.0 and 0x2000 is
    // 0.5.
    const auto f2dot14 = [&](qsizetype where) {
      return static_cast<qint16>(U16(record, where)) / 16384.0;
    };
    double a = 1, b = 0, c = 0, d = 1;
    if (flags & kHaveScale) {
      a = d = f2dot14(at);
      at += 2;
    } else if (flags & kHaveXyScale) {
      a = f2dot14(at);
      d = f2dot14(at + 2);
      at += 4;
    } else if (flags & kHaveTwoByTwo) {
      a = f2dot14(at);
      b = f2dot14(at + 2);
      c = f2dot14(at + 4);
      d = f2dot14(at + 6);
      at += 8;
    }
    // The offsets in words and the scales were read without a check of their own. U16 gives 0 past
    // the end, and the position has moved on regardless, so a truncated component is caught here
    // before it is drawn.
    if (at > record.size()) return false;
    // The component's own transform comes first, then m. With m halving and moving by 10, a
    // component offset of 100 ends up at 0.5 * 100 + 10 = 60. The component's scale does not act
    // on its own offset.
    const double inner[6] = {m[0] * a + m[2] * b,          m[1] * a + m[3] * b,
                             m[0] * c + m[2] * d,          m[1] * c + m[3] * d,
                             m[0] * dx + m[2] * dy + m[4], m[1] * dx + m[3] * dy + m[5]};
    if (!AddGlyph(records, part, inner, outline, depth + 1)) return false;
    if (!(flags & kMoreComponents)) return true;
  }
}

// A simple glyph record of outline, without hinting instructions (the face is drawn at print
// resolution), or an empty record when it has no points.
QByteArray SimpleRecord(const Outline& outline) {
  if (outline.x.empty()) return {};
  std::vector<int> xs(outline.x.size()), ys(outline.y.size());
  for (std::size_t i = 0; i < xs.size(); ++i) {
    // The points are rounded before the differences are taken, so rounding errors do not add up
    // along a contour.
    xs[i] = static_cast<int>(std::lround(outline.x[i]));
    ys[i] = static_cast<int>(std::lround(outline.y[i]));
  }
  const auto [x_min, x_max] = std::minmax_element(xs.begin(), xs.end());
  const auto [y_min, y_max] = std::minmax_element(ys.begin(), ys.end());
  QByteArray record;
  Append16(record, static_cast<quint16>(outline.ends.size()));
  for (const int v : {*x_min, *y_min, *x_max, *y_max}) Append16(record, static_cast<quint16>(v));
  for (const quint16 end : outline.ends) Append16(record, end);
  Append16(record, 0);
  // With the short, same and repeat bits clear, each point has a flag byte of its own and each
  // coordinate follows as a full 16-bit difference.
  for (const bool on : outline.on) record.append(static_cast<char>(on ? 0x01 : 0x00));
  int last = 0;
  // For x values 10, 30 and 25 this writes 10, 20 and -5; the cast keeps the negative one in two's
  // complement.
  for (const int x : xs) {
    Append16(record, static_cast<quint16>(x - last));
    last = x;
  }
  last = 0;
  for (const int y : ys) {
    Append16(record, static_cast<quint16>(y - last));
    last = y;
  }
  return record;
}

// Writes the family, style, full and PostScript names. The name records come first, in ascending
// order of their ids, and the strings follow, each found by its offset from the start of the
// string area, here at byte 6 + 12 * 4 = 54. The PostScript name may not contain spaces, so they
// are removed.
QByteArray NameTable(const QString& family) {
  const QString postscript = QString(family).remove(QLatin1Char(' '));
  const std::pair<quint16, QString> names[] = {
      {1, family}, {2, QStringLiteral("Regular")}, {4, family}, {6, postscript}};
  QByteArray strings;
  QByteArray out;
  Append16(out, 0);
  Append16(out, static_cast<quint16>(std::size(names)));
  Append16(out, static_cast<quint16>(6 + 12 * std::size(names)));
  for (const auto& [id, text] : names) {
    QByteArray utf16;
    for (const QChar c : text) Append16(utf16, c.unicode());
    Append16(out, 3);       // Windows
    Append16(out, 1);       // Unicode BMP
    Append16(out, 0x0409);  // English
    Append16(out, id);
    Append16(out, static_cast<quint16>(utf16.size()));
    Append16(out, static_cast<quint16>(strings.size()));
    strings += utf16;
  }
  return out + strings;
}

// A format 4 character map (and a format 12 one when a character lies beyond the first plane),
// each character a segment of its own.
QByteArray CmapTable(const std::map<char32_t, quint16>& codes) {
  // 0xFFFF is left out because format 4 needs it for the closing segment. The map's order keeps
  // the segments ascending, as a reader's binary search expects.
  std::vector<std::pair<char32_t, quint16>> bmp;
  for (const auto& entry : codes)
    if (entry.first < 0xFFFF) bmp.push_back(entry);
  const bool beyond = !codes.empty() && codes.rbegin()->first > 0xFFFF;
  QByteArray format4;
  const quint16 segments = static_cast<quint16>(bmp.size() + 1);
  // The largest power of two within the segment count, and its exponent, for the search fields of
  // the header: 5 segments give 4 and 2.
  quint16 power = 1, selector = 0;
  while (power * 2 <= segments) {
    power *= 2;
    ++selector;
  }
  Append16(format4, 4);
  Append16(format4, static_cast<quint16>(16 + 8 * segments));
  Append16(format4, 0);
  Append16(format4, static_cast<quint16>(segments * 2));
  Append16(format4, static_cast<quint16>(power * 2));
  Append16(format4, selector);
  Append16(format4, static_cast<quint16>((segments - power) * 2));
  for (const auto& [code, glyph] : bmp) Append16(format4, static_cast<quint16>(code));
  Append16(format4, 0xFFFF);
  Append16(format4, 0);
  for (const auto& [code, glyph] : bmp) Append16(format4, static_cast<quint16>(code));
  Append16(format4, 0xFFFF);
  // A reader adds this difference to the character modulo 65536 to get the glyph: for character
  // 0x41 and glyph 1 it is 0xFFC0, and 0x41 + 0xFFC0 wraps round to 1.
  for (const auto& [code, glyph] : bmp) Append16(format4, static_cast<quint16>(glyph - code));
  // Takes the closing 0xFFFF to glyph 0.
  Append16(format4, 1);
  // A range offset of 0 tells the reader to use the difference alone, so no glyph array follows.
  for (std::size_t i = 0; i < segments; ++i) Append16(format4, 0);

  QByteArray format12;
  if (beyond) {
    Append16(format12, 12);
    Append16(format12, 0);
    Append32(format12, static_cast<quint32>(16 + 12 * codes.size()));
    Append32(format12, 0);
    Append32(format12, static_cast<quint32>(codes.size()));
    for (const auto& [code, glyph] : codes) {
      Append32(format12, code);
      Append32(format12, code);
      Append32(format12, glyph);
    }
  }
  QByteArray out;
  const quint16 tables = beyond ? 2 : 1;
  Append16(out, 0);
  Append16(out, tables);
  Append16(out, 3);
  Append16(out, 1);
  // Offsets count from the start of the cmap table: the first map begins at byte 12, or at 20 when
  // there are two.
  Append32(out, 4 + 8 * tables);
  if (beyond) {
    Append16(out, 3);
    Append16(out, 10);
    Append32(out, static_cast<quint32>(4 + 8 * tables + format4.size()));
  }
  return out + format4 + format12;
}

// The sum of the table's big-endian 32-bit words, wrapping at 32 bits, with the end padded by
// zeros. The bytes 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001.
quint32 Checksum(const QByteArray& table) {
  QByteArray padded = table;
  padded.append((4 - padded.size() % 4) % 4, '\0');
  quint32 sum = 0;
  for (qsizetype at = 0; at < padded.size(); at += 4) sum += U32(padded, at);
  return sum;
}

// Writes the file header, the table directory and the tables themselves. The directory must be
// sorted by tag, which the map's order provides. The head table must arrive with its checksum
// field at zero.
QByteArray Assemble(std::map<QByteArray, QByteArray> tables) {
  const quint16 count = static_cast<quint16>(tables.size());
  quint16 power = 1, selector = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++selector;
  }
  QByteArray out;
  Append32(out, 0x00010000);
  Append16(out, count);
  Append16(out, static_cast<quint16>(power * 16));
  Append16(out, selector);
  Append16(out, static_cast<quint16>(count * 16 - power * 16));
  quint32 offset = 12 + 16 * count;
  QByteArray body;
  qsizetype head_at = -1;
  for (const auto& [tag, data] : tables) {
    out.append(tag.left(4));
    Append32(out, Checksum(data));
    Append32(out, offset + static_cast<quint32>(body.size()));
    Append32(out, static_cast<quint32>(data.size()));
    if (tag == "head") head_at = offset + body.size();
    body += data;
    // Tables start on 4-byte boundaries; the directory keeps the length without this padding.
    body.append((4 - body.size() % 4) % 4, '\0');
  }
  out += body;
  // The adjustment makes the checksum of the whole file come to 0xB1B0AFBA, so it can be computed
  // only once everything else is in place.
  if (head_at >= 0) Put32(out, head_at + 8, 0xB1B0AFBA - Checksum(out));
  return out;
}

}  // namespace

// BuildPrintFace patches head and hhea at fixed positions, so they must have their full size; 6
// bytes of maxp reach as far as the glyph count. A face with PostScript outlines has no loca and
// glyf and fails here.
bool SourceTables::Usable() const {
  return head.size() >= 54 && hhea.size() >= 36 && maxp.size() >= 6 && !loca.isEmpty() &&
         !glyf.isEmpty() && UnitsPerEm() > 0;
}

int SourceTables::UnitsPerEm() const { return U16(head, 18); }

QByteArray BuildPrintFace(const SourceTables& source, const std::vector<PrintGlyph>& glyphs,
                          const QString& family) {
  const SourceGlyphs records(source);
  // Glyph 0 inks nothing; the printed glyphs follow, each one outline.
  std::vector<QByteArray> out{QByteArray()};
  std::vector<int> advances{0};
  std::map<char32_t, quint16> codes;
  for (const PrintGlyph& glyph : glyphs) {
    // Numbers start at 1, in the order of glyphs; PrintFaceSet::Place relies on this when it hands
    // out placements.
    const quint16 id = static_cast<quint16>(out.size());
    // The first glyph with a character keeps it; a later one with the same character is in the
    // face but not in its map.
    if (glyph.code && !codes.count(glyph.code)) codes.emplace(glyph.code, id);
    advances.push_back(std::max(glyph.advance, 0));
    Outline outline;
    if (glyph.parts.empty()) {
      // A glyph that inks nothing still has an outline: one without any area. A converter on the
      // way to paper drops a glyph without one, and its character with it.
      outline.ends.push_back(2);
      outline.on.assign(3, true);
      outline.x = {0, 1, 2};
      outline.y = {0, 0, 0};
    }
    bool whole = true;
    for (const PrintGlyph::Part& part : glyph.parts) {
      // Thousandths to a factor: 583 becomes 0.583. The offsets dx and dy are not scaled by it.
      const double k = part.scale / 1000.0;
      const double m[6] = {k, 0, 0, k, static_cast<double>(part.dx), static_cast<double>(part.dy)};
      whole = AddGlyph(records, part.glyph, m, outline) && whole;
    }
    // A glyph with a part that did not parse gets an empty record but keeps its number, advance
    // and character, so the glyphs after it do not shift. The contour count is a signed 16-bit
    // field in which a negative value marks a composite, hence the limit.
    out.push_back(whole && outline.ends.size() < 0x7FFF ? SimpleRecord(outline) : QByteArray());
  }
  const quint16 count = static_cast<quint16>(out.size());

  QByteArray glyf, loca, hmtx;
  int widest = 0;
  quint16 most_points = 0, most_contours = 0;
  for (std::size_t g = 0; g < out.size(); ++g) {
    Append32(loca, static_cast<quint32>(glyf.size()));
    glyf += out[g];
    // Keeps the offset of the next record a multiple of 4. An empty record adds nothing, so its
    // two location entries are equal.
    glyf.append((4 - glyf.size() % 4) % 4, '\0');
    Append16(hmtx, static_cast<quint16>(advances[g]));
    // The left side bearing is the outline's own left edge, so the outline stays where its
    // coordinates put it.
    Append16(hmtx, static_cast<quint16>(SourceGlyphs::BoxOf(out[g]).x_min));
    widest = std::max(widest, advances[g]);
    if (!out[g].isEmpty()) {
      const quint16 contours = U16(out[g], 0);
      most_contours = std::max(most_contours, contours);
      // The last contour's end is the index of the last point, so one more is the number of
      // points.
      most_points = std::max<quint16>(most_points, U16(out[g], 10 + 2 * (contours - 1)) + 1);
    }
  }
  // One entry more than there are glyphs, to mark the end of the last record.
  Append32(loca, static_cast<quint32>(glyf.size()));

  // Its glyphs' extent across; up and down, the source face's line, so that a reader of the
  // printed file takes each line's text to stand where the layout set the line.
  Box extent;
  for (const QByteArray& record : out) {
    const Box box = SourceGlyphs::BoxOf(record);
    if (box.empty) continue;
    if (extent.empty) extent = box;
    extent.x_min = std::min(extent.x_min, box.x_min);
    extent.x_max = std::max(extent.x_max, box.x_max);
  }
  extent.y_max = static_cast<qint16>(U16(source.hhea, 4));
  extent.y_min = static_cast<qint16>(U16(source.hhea, 6));
  QByteArray head = source.head.left(54);
  // The checksum field has to be zero while Assemble sums the file.
  Put32(head, 8, 0);
  Put16(head, 36, static_cast<quint16>(extent.x_min));
  Put16(head, 38, static_cast<quint16>(extent.y_min));
  Put16(head, 40, static_cast<quint16>(extent.x_max));
  Put16(head, 42, static_cast<quint16>(extent.y_max));
  Put16(head, 50, 1);  // long offsets
  QByteArray hhea = source.hhea.left(36);
  Put16(hhea, 10, static_cast<quint16>(widest));
  // The number of full entries in hmtx: one for each glyph.
  Put16(hhea, 34, count);
  QByteArray maxp = source.maxp.left(32);
  Put16(maxp, 4, count);
  // The short form of maxp ends after the glyph count and has none of these limits.
  if (maxp.size() >= 32) {
    Put16(maxp, 6, most_points);
    Put16(maxp, 8, most_contours);
    Put16(maxp, 26, 0);  // no instructions
    Put16(maxp, 28, 0);  // no composites
    Put16(maxp, 30, 0);
  }
  QByteArray post;
  // Version 3 of the table carries no glyph names; its remaining 28 bytes stay zero.
  Append32(post, 0x00030000);
  post.append(28, '\0');

  std::map<QByteArray, QByteArray> tables{{"cmap", CmapTable(codes)},
                                          {"glyf", glyf},
                                          {"head", head},
                                          {"hhea", hhea},
                                          {"hmtx", hmtx},
                                          {"loca", loca},
                                          {"maxp", maxp},
                                          {"name", NameTable(family)},
                                          {"post", post}};
  return Assemble(std::move(tables));
}

}  // namespace platform
