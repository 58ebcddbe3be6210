#pragma once

// What every model the readers build holds, whatever the bytes they read: the fuzzer checks it
// after every input and the reader's tests after every fixture. Each check returns the first
// broken rule's description, or nullptr when the model keeps them all.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/richtext/TextModel.h"

namespace platform::invariants {

// The largest size the reader gives a picture, an edge of a cell or the page, in twips (22
// inches); a cell's width is the distance between two such edges.
inline constexpr int kMaxPictureTwips = 31680;
inline constexpr int kMaxCellTwips = 2 * 31680;

inline const char* ParagraphsAndRuns(const TextModel& m) {
  const std::u16string& text = m.Text();
  const ParagraphList paragraphs = m.Paragraphs();
  if (paragraphs.size() == 0) return "a model has at least one paragraph";
  int at = 0;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    const Paragraph p = paragraphs[i];
    if (p.start != at || p.length < 0) return "paragraphs tile the text";
    if (p.format < 0 || static_cast<std::size_t>(p.format) >= m.ParagraphFormats().size())
      return "a paragraph's format exists";
    for (int k = p.start; k < p.start + p.length; ++k)
      if (text[static_cast<std::size_t>(k)] == u'\r' || text[static_cast<std::size_t>(k)] == u'\n')
        return "a paragraph holds no CR or LF";
    at = p.start + p.length;
    if (i + 1 < paragraphs.size()) {
      if (at + 2 > m.Length() || text[static_cast<std::size_t>(at)] != u'\r' ||
          text[static_cast<std::size_t>(at) + 1] != u'\n')
        return "CR LF ends every paragraph but the last";
      at += 2;
    }
  }
  if (at != m.Length()) return "the last paragraph ends the text";
  int covered = 0;
  int previous_end = 0;
  for (const TextRun& r : m.Runs()) {
    if (r.length <= 0 || r.format < 0 ||
        static_cast<std::size_t>(r.format) >= m.CharFormats().size())
      return "a run has characters and a format that exists";
    if (r.start < previous_end) return "runs are in order and apart";
    const Paragraph p = paragraphs[static_cast<std::size_t>(m.ParagraphAt(r.start))];
    if (r.start < p.start || r.start + r.length > p.start + p.length)
      return "a run lies inside one paragraph";
    covered += r.length;
    previous_end = r.start + r.length;
  }
  if (covered + 2 * static_cast<int>(paragraphs.size() - 1) != m.Length())
    return "runs cover every character but the paragraph ends";
  return nullptr;
}

// Pictures stand where a U+FFFC of the text is, in the order of the text, at a bounded size;
// a PNG or JPEG picture carries a file of its kind, a metafile no data.
inline const char* Pictures(const TextModel& m) {
  const std::u16string& text = m.Text();
  int previous = -1;
  std::vector<bool> placed(m.Pictures().size(), false);
  for (const PicturePlace& place : m.PicturePlaces()) {
    if (place.position <= previous || place.position >= m.Length())
      return "pictures stand in the text, in its order";
    if (text[static_cast<std::size_t>(place.position)] != u'\uFFFC')
      return "a picture's place is a U+FFFC";
    if (place.picture < 0 || static_cast<std::size_t>(place.picture) >= m.Pictures().size())
      return "a picture's place names a picture that exists";
    if (placed[static_cast<std::size_t>(place.picture)]) return "a picture has one place";
    placed[static_cast<std::size_t>(place.picture)] = true;
    if (m.PictureAt(place.position) != &m.Pictures()[static_cast<std::size_t>(place.picture)])
      return "PictureAt finds the picture of its place";
    previous = place.position;
  }
  if (std::find(placed.begin(), placed.end(), false) != placed.end())
    return "every picture has a place";
  for (const Picture& p : m.Pictures()) {
    if (p.width_twips < 0 || p.width_twips > kMaxPictureTwips || p.height_twips < 0 ||
        p.height_twips > kMaxPictureTwips)
      return "a picture's size is bounded";
    const std::string_view data(p.data);
    if (p.kind == PictureKind::kPng && !data.starts_with("\x89PNG\r\n\x1A\n"))
      return "a PNG picture carries a PNG file";
    if (p.kind == PictureKind::kJpeg && !data.starts_with("\xFF\xD8\xFF"))
      return "a JPEG picture carries a JPEG file";
    if (p.kind == PictureKind::kMetafile && !data.empty()) return "a metafile keeps no data";
  }
  return nullptr;
}

// Rows are in the order of the text and apart; each cell has at least one paragraph, after
// the previous cell's, and a width a page can hold.
inline const char* Tables(const TextModel& m) {
  const int count = static_cast<int>(m.Paragraphs().size());
  int previous_last = -1;
  for (const TableRow& row : m.TableRows()) {
    if (row.cells.empty()) return "a row has cells";
    if (row.first_paragraph <= previous_last) return "rows are in order and apart";
    int last = row.first_paragraph - 1;
    for (const TableCell& cell : row.cells) {
      if (cell.last_paragraph <= last) return "a cell has paragraphs after the previous cell's";
      if (cell.width_twips < 0 || cell.width_twips > kMaxCellTwips)
        return "a cell's width is bounded";
      last = cell.last_paragraph;
    }
    if (last >= count) return "a row's paragraphs exist";
    previous_last = last;
  }
  // Cells are laid out as shares of the page's text width.
  if (m.PageTextWidth() <= 0 || m.PageTextWidth() > kMaxPictureTwips)
    return "the page's text width is positive and bounded";
  const int open = m.OpenRowFirstParagraph();
  if (open < -1 || open >= count || (open >= 0 && open <= previous_last))
    return "the open row starts at a paragraph after the rows";
  return nullptr;
}

// A run's link exists and leads somewhere; a bookmark lies in the text; a note's mark and its
// own number are digits of the text, the number after the mark.
inline const char* LinksAndNotes(const TextModel& m) {
  for (const CharFormat& f : m.CharFormats())
    if (f.link < -1 || (f.link >= 0 && static_cast<std::size_t>(f.link) >= m.Links().size()))
      return "a format's link exists";
  for (const Link& link : m.Links())
    if (link.address.empty() && link.place.empty()) return "a link has an address or a place";
  for (const auto& [name, position] : m.Bookmarks())
    if (position < 0 || position > m.Length()) return "a bookmark lies in the text";
  const std::u16string& text = m.Text();
  for (const NoteLink& n : m.NoteLinks()) {
    for (const auto& [start, length] :
         {std::pair{n.mark, n.mark_length}, std::pair{n.note, n.note_length}}) {
      if (start < 0) continue;
      if (length <= 0 || start + length > m.Length()) return "a note's number lies in the text";
      for (int k = start; k < start + length; ++k)
        if (text[static_cast<std::size_t>(k)] < u'0' || text[static_cast<std::size_t>(k)] > u'9')
          return "a note's number is digits";
    }
    if (n.mark >= 0 && n.note >= 0 && n.note <= n.mark) return "a note comes after its mark";
  }
  return nullptr;
}

// The right-to-left row a paragraph lies in (two cells or more), or nullptr.
inline const TableRow* ReorderedRowOf(const TextModel& m, int paragraph) {
  for (const TableRow& row : m.TableRows())
    if (row.rtl && row.cells.size() >= 2 && paragraph >= row.first_paragraph &&
        paragraph <= row.LastParagraph())
      return &row;
  return nullptr;
}

// Positions in the Qt document: each paragraph is one stretch of the document, of its length,
// one separator after it; stretches never overlap and fill the document. Paragraphs outside
// right-to-left rows keep their order; inside a paragraph positions go up one by one; a
// position maps back to itself (one inside a CR LF to its paragraph's end), and a document
// position maps back to itself through the model.
inline const char* DocumentPositions(const TextModel& m) {
  const ParagraphList paragraphs = m.Paragraphs();
  const int count = static_cast<int>(paragraphs.size());
  const int leading = !m.TableRows().empty() && m.TableRows().front().first_paragraph == 0 ? 1 : 0;
  const int document_length = leading + m.Length() - (count - 1);
  // Large models are checked on a sample of their paragraphs.
  const int step = count > 4096 ? count / 1024 : 1;
  std::vector<std::pair<int, int>> stretches;  // document start, paragraph
  int previous_end = -1;
  bool previous_in_order = false;
  for (int i = 0; i < count; i += step) {
    const Paragraph p = paragraphs[static_cast<std::size_t>(i)];
    const int start = m.ToDocumentPosition(p.start);
    if (start < leading || start + p.length > document_length)
      return "a paragraph lies inside the document";
    for (int k = 0; k <= p.length; k += 1 + p.length / 16)
      if (m.ToDocumentPosition(p.start + k) != start + k)
        return "positions in a paragraph go up one by one";
    if (m.ToDocumentPosition(p.start + p.length) != start + p.length)
      return "a paragraph's end maps to its end";
    if (i + 1 < count && m.ToDocumentPosition(p.start + p.length + 1) != start + p.length)
      return "the inside of a CR LF maps to its paragraph's end";
    const bool in_order = ReorderedRowOf(m, i) == nullptr;
    if (step == 1 && in_order && previous_in_order && start != previous_end + 1)
      return "paragraphs outside right-to-left rows keep their order";
    previous_end = start + p.length;
    previous_in_order = in_order;
    stretches.emplace_back(start, i);
  }
  std::sort(stretches.begin(), stretches.end());
  for (std::size_t s = 0; s + 1 < stretches.size(); ++s) {
    const int length = paragraphs[static_cast<std::size_t>(stretches[s].second)].length;
    if (stretches[s].first + length >= stretches[s + 1].first)
      return "paragraphs take places of their own in the document";
  }
  if (step == 1 && (stretches.front().first != leading ||
                    stretches.back().first +
                            paragraphs[static_cast<std::size_t>(stretches.back().second)].length !=
                        document_length))
    return "paragraphs fill the document";
  for (int pos = 0; pos <= m.Length(); pos += 1 + m.Length() / 256) {
    const int back = m.FromDocumentPosition(m.ToDocumentPosition(pos));
    if (back > pos || pos - back > 1) return "a position maps back to itself";
  }
  for (int doc = leading; doc <= document_length; doc += 1 + document_length / 256)
    if (m.ToDocumentPosition(m.FromDocumentPosition(doc)) != doc)
      return "a document position maps back to itself";
  return nullptr;
}

inline const char* BrokenInvariant(const TextModel& m) {
  for (const auto check : {ParagraphsAndRuns, Pictures, Tables, LinksAndNotes, DocumentPositions})
    if (const char* broken = check(m)) return broken;
  return nullptr;
}

// Where two models of the same document differ, or nullptr when they are the same.
inline const char* Difference(const TextModel& a, const TextModel& b) {
  if (a.Text() != b.Text()) return "text";
  if (a.CharFormats() != b.CharFormats()) return "character formats";
  if (a.ParagraphFormats() != b.ParagraphFormats()) return "paragraph formats";
  const auto same_runs = [](const TextRun& x, const TextRun& y) {
    return x.start == y.start && x.length == y.length && x.format == y.format;
  };
  if (!std::equal(a.Runs().begin(), a.Runs().end(), b.Runs().begin(), b.Runs().end(), same_runs))
    return "runs";
  const ParagraphList pa = a.Paragraphs(), pb = b.Paragraphs();
  if (pa.size() != pb.size()) return "paragraph count";
  for (std::size_t i = 0; i < pa.size(); ++i)
    if (pa[i].start != pb[i].start || pa[i].format != pb[i].format) return "paragraphs";
  const auto same_pictures = [](const Picture& x, const Picture& y) {
    return x.kind == y.kind && x.data == y.data && x.width_twips == y.width_twips &&
           x.height_twips == y.height_twips;
  };
  if (!std::equal(a.Pictures().begin(), a.Pictures().end(), b.Pictures().begin(),
                  b.Pictures().end(), same_pictures))
    return "pictures";
  const auto same_places = [](const PicturePlace& x, const PicturePlace& y) {
    return x.position == y.position && x.picture == y.picture;
  };
  if (!std::equal(a.PicturePlaces().begin(), a.PicturePlaces().end(), b.PicturePlaces().begin(),
                  b.PicturePlaces().end(), same_places))
    return "picture places";
  if (a.Links() != b.Links()) return "links";
  if (a.Bookmarks() != b.Bookmarks()) return "bookmarks";
  const auto same_cells = [](const TableCell& x, const TableCell& y) {
    return x.last_paragraph == y.last_paragraph && x.width_twips == y.width_twips &&
           x.border_top == y.border_top && x.border_left == y.border_left &&
           x.border_bottom == y.border_bottom && x.border_right == y.border_right &&
           x.merged_with_previous == y.merged_with_previous &&
           x.merged_with_above == y.merged_with_above;
  };
  const auto same_rows = [&same_cells](const TableRow& x, const TableRow& y) {
    return x.first_paragraph == y.first_paragraph && x.rtl == y.rtl && x.alignment == y.alignment &&
           std::equal(x.cells.begin(), x.cells.end(), y.cells.begin(), y.cells.end(), same_cells);
  };
  if (!std::equal(a.TableRows().begin(), a.TableRows().end(), b.TableRows().begin(),
                  b.TableRows().end(), same_rows))
    return "table rows";
  if (a.OpenRowFirstParagraph() != b.OpenRowFirstParagraph()) return "open row";
  if (a.PageTextWidth() != b.PageTextWidth()) return "page text width";
  const auto same_notes = [](const NoteLink& x, const NoteLink& y) {
    return x.mark == y.mark && x.mark_length == y.mark_length && x.note == y.note &&
           x.note_length == y.note_length;
  };
  if (!std::equal(a.NoteLinks().begin(), a.NoteLinks().end(), b.NoteLinks().begin(),
                  b.NoteLinks().end(), same_notes))
    return "note links";
  return nullptr;
}

}  // namespace platform::invariants
