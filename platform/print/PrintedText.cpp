#include "platform/print/PrintedText.h"

#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "platform/print/PresentationForm.h"

namespace platform {

namespace {

// A glyph of the layout's runs, told from the others by its id and place.
struct LaidGlyph {
  QRawFont font;
  quint32 glyph;
  QPointF position;
  qreal advance;
  bool rtl;
};

// A glyph's id and its place to a sixteenth of a pixel.
using GlyphKey = std::tuple<quint32, qint64, qint64>;

GlyphKey KeyOf(quint32 glyph, const QPointF& p) {
  return {glyph, std::llround(p.x() * 16), std::llround(p.y() * 16)};
}

// Characters that print as glyphs of their own and carry text: not the spaces between words.
bool Carried(QChar c) { return !c.isSpace(); }

bool IsMark(QChar c) {
  const QChar::Category category = c.category();
  return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// The characters of a cluster in the order of the text, where the first one stands in the
// block's text, and its glyphs.
struct Cluster {
  int first;
  std::vector<int> where;
  std::vector<char32_t> chars;
  std::vector<int> glyphs;
};

// The view sets raised text half its face's height above the baseline and lowered text a sixth
// of it below; the layout's glyph runs leave that to whoever paints them.
qreal BaselineShift(const QTextCharFormat& format, const QList<QGlyphRun>& runs) {
  const QTextCharFormat::VerticalAlignment alignment = format.verticalAlignment();
  if (runs.isEmpty() || (alignment != QTextCharFormat::AlignSuperScript &&
                         alignment != QTextCharFormat::AlignSubScript))
    return 0;
  const QRawFont font = runs.front().rawFont();
  const qreal height = font.ascent() + font.descent();
  return alignment == QTextCharFormat::AlignSuperScript ? -height / 2 : height / 6;
}

}  // namespace

PrintedLineInk::PrintedLineInk(PrintFaceSet& faces, const QTextBlock& block, int line_number,
                               const QColor& text_colour, const QPointF& offset) {
  const QTextLayout* layout = block.layout();
  if (!layout || line_number < 0 || line_number >= layout->lineCount()) return;
  const QTextLine line = layout->lineAt(line_number);
  const QPointF origin = offset + layout->position();
  const QString text = block.text();
  const int line_start = line.textStart();
  const int line_end = line_start + line.textLength();
  for (const QGlyphRun& run : line.glyphRuns())
    line_size_ = std::max(line_size_, run.rawFont().pixelSize());
  for (const QTextLayout::FormatRange& range : block.textFormats()) {
    const int from = std::max(range.start, line_start);
    const int to = std::min(range.start + range.length, line_end);
    if (from >= to) continue;
    const QBrush background = range.format.background();
    if (background.style() != Qt::NoBrush) {
      const qreal x1 = line.cursorToX(from);
      const qreal x2 = line.cursorToX(to);
      highlights_.push_back({QRectF(origin.x() + std::min(x1, x2), origin.y() + line.y(),
                                    std::abs(x2 - x1), line.height()),
                             background});
    }
    const QBrush foreground = range.format.foreground();
    const QColor colour = foreground.style() == Qt::NoBrush ? text_colour : foreground.color();
    const qreal shift = BaselineShift(range.format, line.glyphRuns(from, to - from));
    CollectRange(faces, line, text, from, to, origin, shift, colour);
  }
  Place(faces);
}

void PrintedLineInk::CollectRange(PrintFaceSet& faces, const QTextLine& line, const QString& text,
                                  int from, int to, const QPointF& origin, qreal shift,
                                  const QColor& colour) {
  std::vector<LaidGlyph> laid;
  std::map<GlyphKey, int> index;
  for (const QGlyphRun& run : line.glyphRuns(from, to - from)) {
    const QRawFont font = run.rawFont();
    if (!faces.TablesOf(font).Usable()) {
      runs_.push_back({run, origin + QPointF(0, shift), colour});
      continue;
    }
    const QList<quint32> ids = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const QList<QPointF> advances = font.advancesForGlyphIndexes(ids);
    const bool rtl = run.flags() & QGlyphRun::RightToLeft;
    for (qsizetype k = 0; k < ids.size() && k < positions.size(); ++k) {
      index.emplace(KeyOf(ids[k], positions[k]), static_cast<int>(laid.size()));
      laid.push_back({font, ids[k], positions[k], advances.value(k).x(), rtl});
    }
  }
  if (laid.empty()) return;
  // How far each glyph that advances reaches on the line: to where the next one from the left
  // begins (the layout moves joined letters and the spaces after them closer than their
  // advances say). Marks reach nowhere.
  {
    std::vector<int> order;
    for (std::size_t g = 0; g < laid.size(); ++g)
      if (laid[g].advance > 0) order.push_back(static_cast<int>(g));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return laid[static_cast<std::size_t>(a)].position.x() <
             laid[static_cast<std::size_t>(b)].position.x();
    });
    for (std::size_t k = 0; k < order.size(); ++k) {
      LaidGlyph& glyph = laid[static_cast<std::size_t>(order[k])];
      if (k + 1 < order.size()) {
        const qreal next = laid[static_cast<std::size_t>(order[k + 1])].position.x();
        if (next > glyph.position.x()) glyph.advance = next - glyph.position.x();
      } else {
        // The last one as far as its ink, where that falls short of its advance.
        const qreal ink = glyph.font.boundingRect(glyph.glyph).right();
        if (ink > 0 && ink < glyph.advance) glyph.advance = ink;
      }
    }
  }

  // Characters whose glyphs overlap belong to one cluster; a character that draws none belongs
  // to the cluster before it.
  std::vector<Cluster> clusters;
  std::vector<int> words;
  std::set<int> current;
  bool open = false;
  for (int i = from; i < to; ++i) {
    const QChar c = text[i];
    if (!Carried(c)) {
      open = false;
      ++word_;
      continue;
    }
    std::set<int> own;
    for (const QGlyphRun& run : line.glyphRuns(i, 1)) {
      const QList<quint32> ids = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      for (qsizetype k = 0; k < ids.size() && k < positions.size(); ++k) {
        const auto found = index.find(KeyOf(ids[k], positions[k]));
        if (found != index.end()) own.insert(found->second);
      }
    }
    // A mark belongs with the letter before it even where it is drawn apart.
    const bool joins =
        open && (own.empty() || IsMark(c) ||
                 std::any_of(own.begin(), own.end(), [&](int g) { return current.count(g) > 0; }));
    if (!joins) {
      if (own.empty()) continue;
      clusters.push_back({i, {}, {}, {}});
      words.push_back(word_);
      current.clear();
      open = true;
    }
    Cluster& cluster = clusters.back();
    cluster.where.push_back(i);
    char32_t code = c.unicode();
    if (c.isHighSurrogate() && i + 1 < to && text[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(c, text[i + 1]);
      ++i;
    }
    cluster.chars.push_back(code);
    current.insert(own.begin(), own.end());
    cluster.glyphs.assign(current.begin(), current.end());
  }

  // Every glyph stands on the line's baseline, at the line's size: how far it is raised or
  // lowered, and how much smaller it is, go into its outline.
  const qreal baseline = line.y() + line.ascent();
  const QPointF at(origin.x(), origin.y() + baseline);
  for (std::size_t k = 0; k < clusters.size(); ++k) {
    const Cluster& cluster = clusters[k];
    const LaidGlyph& first = laid[static_cast<std::size_t>(cluster.glyphs.front())];
    const qreal units = faces.TablesOf(first.font).UnitsPerEm() / line_size_;
    const auto to_units = [units](qreal pixels) {
      return static_cast<qint16>(std::clamp<long>(std::lround(pixels * units), -32768, 32767));
    };
    const int scale = static_cast<int>(std::lround(1000 * first.font.pixelSize() / line_size_));
    const auto part = [&](const LaidGlyph& glyph, qreal x) {
      return PrintGlyph::Part{static_cast<quint16>(glyph.glyph), to_units(glyph.position.x() - x),
                              static_cast<qint16>(-to_units(glyph.position.y() + shift - baseline)),
                              scale};
    };
    const int source = faces.SourceOf(first.font);
    // Each glyph carries its own letter where a cluster of letters alone has as many glyphs,
    // which all advance: the letters from the right in a right-to-left run.
    std::vector<int> letters;
    bool simple = true;
    for (const int g : cluster.glyphs) {
      const LaidGlyph& glyph = laid[static_cast<std::size_t>(g)];
      simple = simple && faces.SourceOf(glyph.font) == source && glyph.advance > 0;
      letters.push_back(g);
    }
    for (const int where : cluster.where) simple = simple && !IsMark(text[where]);
    if (simple && letters.size() == cluster.chars.size()) {
      std::stable_sort(letters.begin(), letters.end(), [&](int a, int b) {
        const qreal xa = laid[static_cast<std::size_t>(a)].position.x();
        const qreal xb = laid[static_cast<std::size_t>(b)].position.x();
        return first.rtl ? xa > xb : xa < xb;
      });
      for (std::size_t c = 0; c < letters.size(); ++c) {
        const LaidGlyph& glyph = laid[static_cast<std::size_t>(letters[c])];
        PrintGlyph print;
        print.parts.push_back(part(glyph, glyph.position.x()));
        print.code = cluster.chars[c];
        print.alternative = PresentationForm(text, cluster.where[c], cluster.chars[c]);
        pending_.push_back({first.font, print, at + QPointF(glyph.position.x(), 0),
                            at.x() + glyph.position.x(), line_size_, glyph.advance, words[k],
                            colour});
      }
      continue;
    }
    // The cluster's glyphs drawn as one, which carries its first character, and glyphs that ink
    // nothing for the others, side by side across the cluster's own width in the order a reader
    // takes back into the text's: the first character on the right in a right-to-left run.
    // Its width is its letters' (a mark may stand out beyond them).
    qreal left = std::numeric_limits<qreal>::max();
    qreal right = std::numeric_limits<qreal>::lowest();
    for (const bool letters : {true, false}) {
      for (const int g : cluster.glyphs) {
        const LaidGlyph& glyph = laid[static_cast<std::size_t>(g)];
        if (faces.SourceOf(glyph.font) != source || (letters && glyph.advance <= 0)) continue;
        left = std::min(left, glyph.position.x());
        right = std::max(right, glyph.position.x() + glyph.advance);
      }
      if (left <= right) break;
    }
    PrintGlyph carrier;
    for (const int g : cluster.glyphs) {
      const LaidGlyph& glyph = laid[static_cast<std::size_t>(g)];
      if (faces.SourceOf(glyph.font) == source) carrier.parts.push_back(part(glyph, left));
    }
    carrier.code = cluster.chars.front();
    carrier.alternative = PresentationForm(text, cluster.first, cluster.chars.front());
    pending_.push_back({first.font, carrier, at + QPointF(left, 0), at.x() + left, line_size_,
                        right - left, words[k], colour});
    // The other characters just before the glyph from the left in a right-to-left run (a reader
    // turns a right-to-left word around), just after it in a left-to-right one; Place spaces
    // them out.
    for (std::size_t c = 1; c < cluster.chars.size(); ++c) {
      PrintGlyph blank;
      blank.code = cluster.chars[c];
      const qreal nudge = 1e-3 * static_cast<qreal>(c) * (first.rtl ? -1 : 1);
      pending_.push_back({first.font, blank, at + QPointF(left + nudge, 0), at.x() + left,
                          line_size_, 0, words[k], colour});
    }
  }
}

void PrintedLineInk::Place(PrintFaceSet& faces) {
  // From the left, as a reader of the printed file meets them.
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const Pending& a, const Pending& b) { return a.at.x() < b.at.x(); });
  // A reader takes two characters of a word that begin less than a tenth of an em apart for one
  // printed twice and breaks the word there, and the layout may set a letter over the one before
  // it. So where a glyph would begin too close to the one before, it begins a little later, by
  // whole twentieths of an em, its outline moved back by as much so that its ink stays; the
  // glyphs that ink nothing go where there is room.
  std::vector<qreal> ends(pending_.size());
  qreal previous = 0;
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    Pending& p = pending_[i];
    const qreal em = p.pixel_size;
    ends[i] = p.ink_x + p.reach;
    const bool first_of_word = i == 0 || pending_[i - 1].word != p.word;
    const qreal earliest = first_of_word ? p.at.x() : previous + 0.12 * em;
    if (!p.glyph.parts.empty()) {
      const qreal step = 0.05 * em;
      const int steps = std::clamp(static_cast<int>(std::ceil((earliest - p.ink_x) / step)), 0, 20);
      const qreal moved = step * steps;
      if (steps != 0) {
        const int units = static_cast<int>(
            std::lround(moved * faces.TablesOf(p.font).UnitsPerEm() / p.pixel_size));
        for (PrintGlyph::Part& part : p.glyph.parts) part.dx = static_cast<qint16>(part.dx - units);
      }
      p.at.setX(p.ink_x + moved);
    } else {
      p.at.setX(std::max(p.at.x(), earliest));
    }
    previous = p.at.x();
  }

  // Each glyph's advance reaches about to where the next one of its word begins; the last one's
  // as far as its own ink's place.
  glyphs_.reserve(pending_.size());
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    Pending& p = pending_[i];
    const qreal pixel_size = p.pixel_size;
    const qreal em = faces.TablesOf(p.font).UnitsPerEm();
    const bool next_in_word = i + 1 < pending_.size() && pending_[i + 1].word == p.word;
    const qreal step = next_in_word ? pending_[i + 1].at.x() - p.at.x()
                                    : std::max(ends[i] - p.at.x(), 0.12 * pixel_size);
    const qreal units = step * em / pixel_size;
    // A reader joins two characters into a word while the second begins less than a tenth of an
    // em after the first one ends, and less than a fifth of an em before.
    const int low = static_cast<int>(std::max<qreal>(0, units - 0.08 * em));
    const int high = static_cast<int>(std::max<qreal>(0, units + 0.15 * em));
    p.glyph.advance = static_cast<int>(std::clamp<qreal>(units + 0.04 * em, low, high));
    glyphs_.push_back({faces.Ask({p.font, p.glyph, low, high}), pixel_size, p.at, p.colour});
    for (const PrintGlyph::Part& part : p.glyph.parts)
      drawn_.push_back(
          {part.glyph, p.at + QPointF(part.dx, -part.dy) * pixel_size / em, part.scale / 1000.0});
  }
  pending_.clear();
}

void PrintedLineInk::Paint(QPainter& painter, const PrintFaceSet& faces) const {
  for (const Highlight& highlight : highlights_) painter.fillRect(highlight.rect, highlight.brush);
  painter.save();
  for (const Run& run : runs_) {
    painter.setPen(run.colour);
    painter.drawGlyphRun(run.at, run.run);
  }
  // Glyphs of one face, size and colour next to each other make one run.
  std::size_t i = 0;
  while (i < glyphs_.size()) {
    const Glyph& head = glyphs_[i];
    const PrintPlacement first = faces.PlacementOf(head.id);
    std::size_t j = i;
    QList<quint32> ids;
    QList<QPointF> positions;
    for (; j < glyphs_.size(); ++j) {
      const PrintPlacement placement = faces.PlacementOf(glyphs_[j].id);
      if (placement.face != first.face || glyphs_[j].pixel_size != head.pixel_size ||
          glyphs_[j].colour != head.colour)
        break;
      ids << placement.glyph;
      positions << glyphs_[j].at;
    }
    const QRawFont font = faces.Font(first.face, head.pixel_size);
    if (font.isValid()) {
      QGlyphRun run;
      run.setRawFont(font);
      run.setGlyphIndexes(ids);
      run.setPositions(positions);
      painter.setPen(head.colour);
      painter.drawGlyphRun(QPointF(), run);
    }
    i = j;
  }
  painter.restore();
}

}  // namespace platform
