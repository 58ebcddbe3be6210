#include "platform/richview/DocumentBuilder.h"

#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextOption>
#include <QTextTable>
#include <algorithm>

#include "platform/richview/FontMap.h"
#include "platform/richview/ParagraphRules.h"
#include "platform/richview/PictureObject.h"
#include "platform/richview/TextViews.h"

namespace platform {

namespace {

constexpr double kPixelsPerTwip = 96.0 / 1440.0;
// The book face's thin strokes come out grey and two pixels wide when its outlines are drawn
// as they are, or hinted only vertically (which the toolkit drops at scales other than 1);
// hinted fully, stems and joins fall on whole pixels and read dark at 1, 1.25 and 2 alike.
constexpr QFont::HintingPreference kHinting = QFont::PreferFullHinting;

// The toolkit shifts a run by a share of its font's height (ascent and descent); a document
// gives the shift in points. The share depends on the face alone.
double HeightPerEm(const QString& family) {
  static QHash<QString, double> known;
  const auto found = known.constFind(family);
  if (found != known.constEnd()) return *found;
  QFont font(family);
  font.setPixelSize(1000);
  const double height = std::max(QFontMetricsF(font).height() / 1000.0, 0.1);
  known.insert(family, height);
  return height;
}

// Links are shown as a browser shows them.
const QColor kLinkColor(0x1A, 0x0D, 0xAB);

QString LinkTarget(const Link& link) {
  QString target = QString::fromStdU16String(link.address);
  if (!link.place.empty()) target += QLatin1Char('#') + QString::fromStdU16String(link.place);
  return target;
}

QTextCharFormat ToQt(const CharFormat& f, const std::vector<Link>& links, double text_scale) {
  QTextCharFormat out;
  const QString family = FontMap::Resolve(QString::fromStdU16String(f.font), f.rtl);
  const double points = f.half_points > 0 ? f.half_points / 2.0 : 12.0;
  out.setFontFamilies({family});
  out.setFontPointSize(points * text_scale);
  out.setFontHintingPreference(kHinting);
  if (f.bold) out.setFontWeight(QFont::Bold);
  if (f.italic) out.setFontItalic(true);
  if (f.underline) {
    switch (f.underline_style) {
      case UnderlineStyle::kDotted:
        out.setUnderlineStyle(QTextCharFormat::DotLine);
        break;
      case UnderlineStyle::kDashed:
        out.setUnderlineStyle(QTextCharFormat::DashUnderline);
        break;
      case UnderlineStyle::kWave:
        out.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        break;
      default:  // the toolkit draws no double or thick line
        out.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        break;
    }
  }
  if (f.strike) out.setFontStrikeOut(true);
  if (f.link >= 0 && static_cast<std::size_t>(f.link) < links.size()) {
    out.setAnchor(true);
    out.setAnchorHref(LinkTarget(links[static_cast<std::size_t>(f.link)]));
    if (!f.color.IsValid()) out.setForeground(kLinkColor);
    out.setFontUnderline(true);
  }
  if (f.color.IsValid()) out.setForeground(QColor(f.color.red, f.color.green, f.color.blue));
  if (f.highlight.IsValid())
    out.setBackground(QColor(f.highlight.red, f.highlight.green, f.highlight.blue));
  switch (f.position) {
    case ScriptPosition::kBaseline:
      break;
    case ScriptPosition::kSuperscript:
      out.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
      break;
    case ScriptPosition::kSubscript:
      out.setVerticalAlignment(QTextCharFormat::AlignSubScript);
      break;
  }
  if (f.raise_half_points != 0)
    out.setBaselineOffset(100.0 * (f.raise_half_points / 2.0) / (points * HeightPerEm(family)));
  return out;
}

QTextBlockFormat ToQt(const ParagraphFormat& f, double text_scale) {
  QTextBlockFormat out;
  out.setLayoutDirection(f.rtl ? Qt::RightToLeft : Qt::LeftToRight);
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignAbsolute;
  switch (f.alignment) {
    case ParagraphAlignment::kLeft:
      break;
    case ParagraphAlignment::kRight:
      alignment = Qt::AlignRight | Qt::AlignAbsolute;
      break;
    case ParagraphAlignment::kCenter:
      alignment = Qt::AlignHCenter;
      break;
    case ParagraphAlignment::kJustify:
      alignment = Qt::AlignJustify;
      break;
  }
  out.setAlignment(alignment);
  out.setLeftMargin(f.left_indent * kPixelsPerTwip);
  out.setRightMargin(f.right_indent * kPixelsPerTwip);
  out.setTextIndent(f.first_line_indent * kPixelsPerTwip);
  // A list's number or bullet hangs in the first line's outdent: the tab after it reaches the
  // start of the lines below.
  if (f.first_line_indent < 0)
    out.setTabPositions({QTextOption::Tab(-f.first_line_indent * kPixelsPerTwip,
                                          f.rtl ? QTextOption::RightTab : QTextOption::LeftTab)});
  out.setTopMargin(f.space_before * kPixelsPerTwip * text_scale);
  out.setBottomMargin(f.space_after * kPixelsPerTwip * text_scale);
  if (f.rule) MarkParagraphRule(out);
  if (f.line_spacing != 0) {
    if (f.line_multiple && f.line_spacing > 0)
      out.setLineHeight(f.line_spacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (f.line_spacing > 0)
      out.setLineHeight(f.line_spacing * kPixelsPerTwip * text_scale,
                        QTextBlockFormat::MinimumHeight);
    else
      out.setLineHeight(-f.line_spacing * kPixelsPerTwip * text_scale,
                        QTextBlockFormat::FixedHeight);
  }
  if (f.page_break_before) MarkPageBreak(out, text_scale);
  return out;
}

// QTextCursor::insertText starts a block at these; in the model they are text inside a
// paragraph, so they are shown as a line break or a replacement character instead.
QString WithoutBlockBreaks(QStringView text) {
  QString out = text.toString();
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u == 0x2029 || u == u'\r' || u == u'\n')
      c = QChar::LineSeparator;
    else if (u == 0xFDD0 || u == 0xFDD1)
      c = QChar::ReplacementCharacter;
  }
  return out;
}

}  // namespace

void FillTextDocument(QTextDocument& doc, const TextModel& model, double text_scale) {
  DocumentFiller filler(doc, text_scale);
  filler.Fill(model, true, static_cast<int>(model.Paragraphs().size()));
}

DocumentFiller::DocumentFiller(QTextDocument& doc, double text_scale)
    : doc_(doc), text_scale_(text_scale) {
  doc_.clear();
  // The application's font, whatever font the widget showing the document has been given.
  QFont base;
  base.setFamilies({FontMap::Resolve(QString(), true)});
  base.setHintingPreference(kHinting);
  doc_.setDefaultFont(base);
  PictureObject::Install(doc_);
}

void DocumentFiller::Fill(const TextModel& model, bool model_whole, int through) {
  if (done_) return;
  const ParagraphList paragraphs = model.Paragraphs();
  const int count = static_cast<int>(paragraphs.size());
  const std::vector<TextRun>& runs = model.Runs();
  // The formats the model has gained since the last fill.
  for (std::size_t i = cformats_.size(); i < model.CharFormats().size(); ++i)
    cformats_.push_back(ToQt(model.CharFormats()[i], model.Links(), text_scale_));
  for (std::size_t i = bformats_.size(); i < model.ParagraphFormats().size(); ++i)
    bformats_.push_back(ToQt(model.ParagraphFormats()[i], text_scale_));

  // A paragraph is settled once it has ended and the run after it, which gives an empty
  // paragraph its height, has been read.
  const auto settled = [&](int p, std::size_t r) {
    return model_whole || (p < count - 1 && r < runs.size());
  };
  if (filled_ == 0 && settled(0, next_run_)) {
    // The document's direction is its first paragraph's.
    QTextOption option = doc_.defaultTextOption();
    option.setTextDirection(model.ParagraphFormats()[paragraphs.front().format].rtl
                                ? Qt::RightToLeft
                                : Qt::LeftToRight);
    doc_.setDefaultTextOption(option);
  }

  const int last = std::min(through, count - 1);
  const std::vector<TableRow>& rows = model.TableRows();
  const int open_row = model.OpenRowFirstParagraph();
  QTextCursor cursor(&doc_);
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  while (filled_ <= last && settled(filled_, next_run_) &&
         (model_whole || open_row < 0 || filled_ < open_row)) {
    // A row that began before the paragraph it was first seen in (no \intbl) shows as
    // paragraphs.
    while (next_row_ < rows.size() && rows[next_row_].first_paragraph < filled_) ++next_row_;
    if (next_row_ < rows.size() && rows[next_row_].first_paragraph == filled_) {
      // A table is its run of rows with no paragraph between them, laid out once all are read.
      std::size_t end_row = next_row_ + 1;
      while (end_row < rows.size() &&
             rows[end_row].first_paragraph == rows[end_row - 1].LastParagraph() + 1)
        ++end_row;
      const int after = rows[end_row - 1].LastParagraph() + 1;
      if (!model_whole && (after >= count - 1 || (open_row >= 0 && open_row <= after))) break;
      InsertTable(cursor, model, next_row_, end_row);
      next_row_ = end_row;
      continue;
    }
    InsertParagraph(cursor, model, filled_, filled_ == 0 || after_table_, false);
    after_table_ = false;
    ++filled_;
  }
  cursor.endEditBlock();
  done_ = model_whole && filled_ == count;
}

// The sides of a cell as the document draws them; merged cells show as one, with no side
// between them. The cell before another in a right-to-left row stands on its right.
QTextTableCellFormat DocumentFiller::CellFormat(const QTextTableCell& qt_cell, const TableRow& row,
                                                int c, const TableRow* below) const {
  const TableCell& cell = row.cells[static_cast<std::size_t>(c)];
  const TableCell* next = static_cast<std::size_t>(c + 1) < row.cells.size()
                              ? &row.cells[static_cast<std::size_t>(c + 1)]
                              : nullptr;
  const bool joins_next = next && next->merged_with_previous;
  const bool joins_below = below && static_cast<std::size_t>(c) < below->cells.size() &&
                           below->cells[static_cast<std::size_t>(c)].merged_with_above;
  bool left = cell.border_left, right = cell.border_right;
  if (cell.merged_with_previous) (row.rtl ? right : left) = false;
  if (joins_next) (row.rtl ? left : right) = false;
  const double width = std::max(1.0, text_scale_);
  const auto side = [width](bool on) { return on ? width : 0.0; };
  QTextTableCellFormat f = qt_cell.format().toTableCellFormat();
  f.setTopBorder(side(cell.border_top && !cell.merged_with_above));
  f.setBottomBorder(side(cell.border_bottom && !joins_below));
  f.setLeftBorder(side(left));
  f.setRightBorder(side(right));
  f.setBorderBrush(QBrush(Qt::black));
  f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  return f;
}

void DocumentFiller::InsertParagraph(QTextCursor& cursor, const TextModel& model, int index,
                                     bool in_open_block, bool in_cell) {
  const std::vector<TextRun>& runs = model.Runs();
  const Paragraph para = model.Paragraphs()[static_cast<std::size_t>(index)];
  // The paragraph's first run (cells of a right-to-left row go in out of the text's order).
  std::size_t r =
      next_run_ < runs.size() && runs[next_run_].start >= para.start &&
              (next_run_ == 0 || runs[next_run_ - 1].start < para.start)
          ? next_run_
          : static_cast<std::size_t>(
                std::lower_bound(runs.begin(), runs.end(), para.start,
                                 [](const TextRun& run, int p) { return run.start < p; }) -
                runs.begin());
  // An empty paragraph still shows at the height of the run that would follow it.
  const QTextCharFormat& mark =
      cformats_[r < runs.size() ? runs[r].format : (runs.empty() ? 0 : runs.back().format)];
  if (in_open_block) {
    cursor.setBlockFormat(bformats_[para.format]);
    // A cell's first block shares its character format with the cell, borders and all.
    if (in_cell)
      cursor.mergeBlockCharFormat(mark);
    else
      cursor.setBlockCharFormat(mark);
  } else {
    cursor.insertBlock(bformats_[para.format], mark);
  }
  const int end = para.start + para.length;
  for (; r < runs.size() && runs[r].start < end; ++r) InsertRun(cursor, model, runs[r]);
  next_run_ = std::max(next_run_, r);
}

// Each cell's paragraphs go into the cell's own blocks: the cell's first block takes the place
// of the end of the paragraph before the table, each further cell's of the cell before it, and
// the block after the table that of the last cell, so the document keeps one character for
// each paragraph end, as everywhere else.
void DocumentFiller::InsertTable(QTextCursor& cursor, const TextModel& model, std::size_t first,
                                 std::size_t end) {
  const std::vector<TableRow>& rows = model.TableRows();
  const TableRow& head = rows[first];
  int columns = 1;
  std::size_t widest = first;
  for (std::size_t i = first; i < end; ++i)
    if (static_cast<int>(rows[i].cells.size()) > columns) {
      columns = static_cast<int>(rows[i].cells.size());
      widest = i;
    }
  // Widths as shares of the row; the row's share of the page's text width.
  int total = 0;
  bool widths_given = true;
  for (const TableCell& cell : rows[widest].cells) {
    total += cell.width_twips;
    widths_given = widths_given && cell.width_twips > 0;
  }
  // Each cell draws the sides the document gives it; the table itself draws none.
  QTextTableFormat format;
  format.setLayoutDirection(head.rtl ? Qt::RightToLeft : Qt::LeftToRight);
  format.setBorder(0);
  format.setBorderCollapse(true);
  format.setCellSpacing(0);
  format.setCellPadding(4 * text_scale_);
  // On the side the row names, whatever its direction, as word processors place it.
  format.setAlignment(
      head.alignment == ParagraphAlignment::kRight    ? (Qt::AlignRight | Qt::AlignAbsolute)
      : head.alignment == ParagraphAlignment::kCenter ? Qt::AlignHCenter
                                                      : (Qt::AlignLeft | Qt::AlignAbsolute));
  if (widths_given && total > 0) {
    QList<QTextLength> constraints;
    for (const TableCell& cell : rows[widest].cells)
      constraints << QTextLength(QTextLength::PercentageLength, 100.0 * cell.width_twips / total);
    if (rows[widest].rtl) std::reverse(constraints.begin(), constraints.end());
    format.setColumnWidthConstraints(constraints);
    const double share = 100.0 * total / std::max(model.PageTextWidth(), 1);
    format.setWidth(QTextLength(QTextLength::PercentageLength, std::clamp(share, 10.0, 100.0)));
  } else {
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  }
  const int row_count = static_cast<int>(end - first);
  QTextTable* table = cursor.insertTable(row_count, columns, format);
  // A row with fewer cells than the widest: its last cell takes the rest of the row. A
  // right-to-left row runs from the last column to the first (the toolkit lays columns out left
  // to right), so the model maps its positions in that order too.
  const auto column_of = [columns](const TableRow& row, int cell) {
    const int cells = static_cast<int>(row.cells.size());
    if (!row.rtl || cells < 2) return cell;
    return cell == cells - 1 ? 0 : columns - 1 - cell;
  };
  for (int r = 0; r < row_count; ++r) {
    const TableRow& row = rows[first + static_cast<std::size_t>(r)];
    const int cells = static_cast<int>(row.cells.size());
    if (cells >= columns) continue;
    table->mergeCells(r, row.rtl && cells > 1 ? 0 : cells - 1, 1, columns - cells + 1);
  }
  for (int r = 0; r < row_count; ++r) {
    const TableRow& row = rows[first + static_cast<std::size_t>(r)];
    const int cells = static_cast<int>(row.cells.size());
    for (int k = 0; k < cells; ++k) {
      // In the order of the document: a right-to-left row from its last cell.
      const int c = row.rtl && cells > 1 ? cells - 1 - k : k;
      const TableCell& cell = row.cells[static_cast<std::size_t>(c)];
      QTextTableCell qt_cell = table->cellAt(r, column_of(row, c));
      qt_cell.setFormat(
          CellFormat(qt_cell, row, c,
                     r + 1 < row_count ? &rows[first + static_cast<std::size_t>(r + 1)] : nullptr));
      QTextCursor in_cell = qt_cell.firstCursorPosition();
      const int from = c == 0 ? row.first_paragraph
                              : row.cells[static_cast<std::size_t>(c - 1)].last_paragraph + 1;
      for (int p = from; p <= cell.last_paragraph; ++p) {
        InsertParagraph(in_cell, model, p, p == from, true);
        ++filled_;
      }
    }
  }
  cursor = table->lastCursorPosition();
  cursor.movePosition(QTextCursor::NextBlock);
  after_table_ = true;
}

void DocumentFiller::InsertRun(QTextCursor& cursor, const TextModel& model, const TextRun& run) {
  const QStringView text = AsQt(model.Text());
  const std::vector<PicturePlace>& places = model.PicturePlaces();
  const QTextCharFormat& format = cformats_[static_cast<std::size_t>(run.format)];
  int from = run.start;
  const int end = run.start + run.length;
  // A picture's U+FFFC becomes the object that draws it.
  auto place_it = std::lower_bound(
      places.begin(), places.end(), from,
      [](const PicturePlace& place, int position) { return place.position < position; });
  for (; place_it != places.end() && place_it->position < end; ++place_it) {
    const PicturePlace& place = *place_it;
    if (place.position > from)
      cursor.insertText(WithoutBlockBreaks(text.mid(from, place.position - from)), format);
    cursor.insertText(
        QString(QChar::ObjectReplacementCharacter),
        PictureObject::Format(model.Pictures()[static_cast<std::size_t>(place.picture)], format,
                              text_scale_));
    from = place.position + 1;
  }
  if (end > from) cursor.insertText(WithoutBlockBreaks(text.mid(from, end - from)), format);
}

std::unique_ptr<QTextDocument> BuildTextDocument(const TextModel& model, double text_scale) {
  auto doc = std::make_unique<QTextDocument>();
  doc->setUndoRedoEnabled(false);
  FillTextDocument(*doc, model, text_scale);
  return doc;
}

}  // namespace platform
