/*
 * Holds a document as one flat UTF-16 string, with side tables that point into it by character
 * position or paragraph number. Building only appends: text goes in at the end, runs and paragraph
 * starts are recorded as it grows, and formats and links are stored once and named by index.
 * Because these tables stay sorted, lookups by position or paragraph are binary searches. The same
 * tables translate positions to and from a Qt document, where a paragraph end is one character and
 * the cells of right-to-left rows stand in reverse. Searching works on a folded copy of the text,
 * which counts as stale after each change to the text.
 */
#include "platform/richtext/TextModel.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace platform {

namespace {

// Covers the fields that equality compares; a field added to CharFormat belongs here too, or
// formats differing only in it all land in one bucket.
std::size_t HashOf(const CharFormat& f) {
  std::size_t h = std::hash<std::u16string_view>{}(f.font);
  const auto mix = [&h](std::size_t v) { h = (h ^ v) * 0x100000001B3ull; };
  mix(static_cast<std::size_t>(f.half_points));
  // The five flags take bits 0 to 4 and the underline style starts at bit 5, so bold with a dotted
  // underline gives 1 + 4 + 32 = 37.
  mix((f.bold ? 1u : 0u) | (f.italic ? 2u : 0u) | (f.underline ? 4u : 0u) | (f.rtl ? 8u : 0u) |
      (f.strike ? 16u : 0u) | (static_cast<unsigned>(f.underline_style) << 5));
  mix(static_cast<std::size_t>(f.link + 1));
  // Packed() gives 0 both for black and for no colour; bit 24 lies above any 0xRRGGBB value, so
  // the two hash apart.
  mix(f.color.IsValid() ? f.color.Packed() : 1u << 24);
  mix(f.highlight.IsValid() ? f.highlight.Packed() : 1u << 24);
  // The script position needs two bits (0 to 2), so the raise starts at bit 2. Going through
  // unsigned keeps a negative raise from spreading its sign over the upper bits.
  mix(static_cast<std::size_t>(f.position) |
      (static_cast<std::size_t>(static_cast<unsigned>(f.raise_half_points)) << 2));
  return h;
}

std::size_t HashOf(const ParagraphFormat& f) {
  // Multiplying the alignment by 16 leaves the low four bits to the flags: right-aligned,
  // right-to-left text with a page break before it starts from 16 + 1 + 8 = 25.
  std::size_t h = static_cast<std::size_t>(f.alignment) * 16 + (f.rtl ? 1 : 0) + (f.rule ? 2 : 0) +
                  (f.line_multiple ? 4 : 0) + (f.page_break_before ? 8 : 0);
  for (const int v : {f.left_indent, f.right_indent, f.first_line_indent, f.space_before,
                      f.space_after, f.line_spacing})
    h = (h ^ static_cast<std::size_t>(static_cast<unsigned>(v))) * 0x100000001B3ull;
  return h;
}

// Multiplying only the address's hash keeps the two strings' roles apart: swapping address and
// place changes the result, and equal strings do not cancel to 0.
std::size_t HashOf(const Link& link) {
  return std::hash<std::u16string_view>{}(link.address) * 0x100000001B3ull ^
         std::hash<std::u16string_view>{}(link.place);
}

// A shared hash only nominates candidates; the full comparison decides, so colliding formats still
// get separate entries. Entries are only ever appended, which keeps the indices already handed out
// valid. The vector and its index have to be cleared together.
template <class Format>
int AddFormat(const Format& format, std::vector<Format>& formats,
              std::unordered_multimap<std::size_t, int>& index) {
  const std::size_t h = HashOf(format);
  const auto [first, last] = index.equal_range(h);
  for (auto it = first; it != last; ++it)
    if (formats[static_cast<std::size_t>(it->second)] == format) return it->second;
  formats.push_back(format);
  const int i = static_cast<int>(formats.size() - 1);
  index.emplace(h, i);
  return i;
}

}  // namespace

TextModel::TextModel() { Clear(); }

const NoteLink* TextModel::NoteAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= notes_.size()) return nullptr;
  return &notes_[static_cast<std::size_t>(index)];
}

// Growing fills the gap with default entries: index 2 in an empty list makes three, the first two
// with no places. The pointer holds only until the list grows again.
NoteLink* TextModel::NoteSlot(int index) {
  if (index < 0) return nullptr;
  const auto at = static_cast<std::size_t>(index);
  if (at >= notes_.size()) notes_.resize(at + 1);
  return &notes_[at];
}

// Mark and start may be set in either order: whichever comes first makes the entry, and each
// writes only its own two fields.
void TextModel::SetNoteMark(int index, int position, int length) {
  if (NoteLink* note = NoteSlot(index)) {
    note->mark = position;
    note->mark_length = length;
  }
}

void TextModel::SetNoteStart(int index, int position, int length) {
  if (NoteLink* note = NoteSlot(index)) {
    note->note = position;
    note->note_length = length;
  }
}

void TextModel::Clear() {
  text_.clear();
  notes_.clear();
  skeleton_current_ = false;
  char_formats_.clear();
  paragraph_formats_.clear();
  char_index_.clear();
  paragraph_index_.clear();
  // Added right after the tables are emptied, so the default formats get index 0, which the first
  // paragraph stretch below refers to.
  AddCharFormat(CharFormat{});
  AddParagraphFormat(ParagraphFormat{});
  runs_.clear();
  pictures_.clear();
  picture_places_.clear();
  links_.clear();
  link_index_.clear();
  bookmarks_.clear();
  rows_.clear();
  open_row_ = -1;
  page_text_width_ = kDefaultPageTextWidth;
  // One paragraph starting at 0 and one format stretch from paragraph 0 must exist from here on:
  // code below calls back() and std::prev on these lists without checking for empty.
  paragraph_starts_.assign(1, 0);
  paragraph_format_runs_.assign(1, ParagraphFormatRun{0, 0});
}

void TextModel::Reserve(int characters) {
  text_.reserve(static_cast<std::size_t>(std::max(characters, 0)));
}

void TextModel::ReserveParagraphs(int paragraphs) {
  paragraph_starts_.reserve(static_cast<std::size_t>(std::max(paragraphs, 1)));
}

int TextModel::AddCharFormat(const CharFormat& format) {
  return AddFormat(format, char_formats_, char_index_);
}

int TextModel::AddParagraphFormat(const ParagraphFormat& format) {
  return AddFormat(format, paragraph_formats_, paragraph_index_);
}

// Adds no paragraph start, even if the text holds CR LF; paragraph ends have to come through
// EndParagraph.
void TextModel::Append(std::u16string_view text, int char_format) {
  if (text.empty()) return;
  const int start = Length();
  text_.append(text);
  skeleton_current_ = false;
  const int length = static_cast<int>(text.size());
  // The last run grows only if it touches the new text. After "ab" and a paragraph end, the run
  // stops at 2 while new text starts at 4, so the same format still opens a new run and no run
  // crosses a paragraph end.
  if (!runs_.empty() && runs_.back().format == char_format &&
      runs_.back().start + runs_.back().length == start)
    runs_.back().length += length;
  else
    runs_.push_back(TextRun{start, length, char_format});
}

void TextModel::Append(char16_t c, int char_format) {
  Append(std::u16string_view(&c, 1), char_format);
}

void TextModel::AppendPicture(Picture picture, int char_format) {
  // Recorded before the character is appended, while Length() is still the position it will take.
  // Positions therefore only rise, as the binary search in PictureAt needs.
  picture_places_.push_back(PicturePlace{Length(), static_cast<int>(pictures_.size())});
  pictures_.push_back(std::move(picture));
  Append(u'\uFFFC', char_format);
}

const Picture* TextModel::PictureAt(int position) const {
  const auto it =
      std::lower_bound(picture_places_.begin(), picture_places_.end(), position,
                       [](const PicturePlace& place, int p) { return place.position < p; });
  if (it == picture_places_.end() || it->position != position) return nullptr;
  return &pictures_[static_cast<std::size_t>(it->picture)];
}

int TextModel::AddLink(const Link& link) { return AddFormat(link, links_, link_index_); }

// Rows have to arrive in rising order of first paragraph, since RightToLeftRowOf searches them by
// halves.
void TextModel::AddTableRow(TableRow row) { rows_.push_back(std::move(row)); }

// A table that opens the document stands after an empty first block in a Qt document: the
// toolkit keeps one before every table.
int TextModel::LeadingTableOffset() const {
  return !rows_.empty() && rows_.front().first_paragraph == 0 ? 1 : 0;
}

void TextModel::AddBookmark(const std::u16string& name) { bookmarks_.emplace(name, Length()); }

void TextModel::EndParagraph(int paragraph_format) {
  // The new paragraph takes the same format, which the last stretch already gives it.
  SetFormatOfLastParagraph(paragraph_format);
  // Goes straight into the text rather than through Append, so that the CR LF joins no run. The
  // new start is pushed last, since the format above had to reach the paragraph being ended.
  text_.append(u"\r\n");
  skeleton_current_ = false;
  paragraph_starts_.push_back(Length());
}

void TextModel::SetLastParagraphFormat(int paragraph_format) {
  SetFormatOfLastParagraph(paragraph_format);
}

// Keeps neighbouring stretches different. With stretches {0, format 0}, giving paragraph 2 format
// 5 adds {2, 5}; setting it back to 0 removes that entry, and paragraph 2 falls under the first
// stretch again.
void TextModel::SetFormatOfLastParagraph(int paragraph_format) {
  const int last = ParagraphCount() - 1;
  auto& stretches = paragraph_format_runs_;
  if (stretches.back().first == last) {
    if (stretches.size() > 1 && stretches[stretches.size() - 2].format == paragraph_format)
      stretches.pop_back();
    else
      stretches.back().format = paragraph_format;
  } else if (stretches.back().format != paragraph_format) {
    stretches.push_back(ParagraphFormatRun{last, paragraph_format});
  }
}

Paragraph TextModel::ParagraphOf(int index) const {
  // Finds the first stretch beginning after index; the one before it holds the paragraph. The
  // stretch at paragraph 0 guarantees there is one. The index itself is not checked.
  const auto stretch =
      std::upper_bound(paragraph_format_runs_.begin(), paragraph_format_runs_.end(), index,
                       [](int i, const ParagraphFormatRun& run) { return i < run.first; });
  return Paragraph{paragraph_starts_[static_cast<std::size_t>(index)], ParagraphLength(index),
                   std::prev(stretch)->format};
}

int TextModel::ParagraphLength(int index) const {
  const auto i = static_cast<std::size_t>(index);
  // The next start less the two characters of CR LF; the last paragraph has none and runs to the
  // end of the text. For "ab", CR LF, "cd" the starts are 0 and 4, giving 4 - 2 - 0 = 2 and 6 - 4
  // = 2.
  const int end = index + 1 < ParagraphCount() ? paragraph_starts_[i + 1] - 2 : Length();
  return end - paragraph_starts_[i];
}

void TextModel::AppendModel(const TextModel& other) {
  // Both values must be taken before the text is joined, which moves the end that Length() and the
  // open paragraph's length depend on.
  const int offset = Length();
  const bool open_empty = ParagraphLength(ParagraphCount() - 1) == 0;
  text_.append(other.text_);
  skeleton_current_ = false;
  std::vector<int> link_map(other.links_.size());
  // Links go first, because character formats name them by index, and runs in turn name character
  // formats. Each step renumbers through the map the previous one made.
  for (std::size_t i = 0; i < link_map.size(); ++i) link_map[i] = AddLink(other.links_[i]);
  std::vector<int> char_map(other.char_formats_.size());
  for (std::size_t i = 0; i < char_map.size(); ++i) {
    CharFormat f = other.char_formats_[i];
    if (f.link >= 0) f.link = link_map[static_cast<std::size_t>(f.link)];
    char_map[i] = AddCharFormat(f);
  }
  for (const PicturePlace& place : other.picture_places_) {
    picture_places_.push_back(
        PicturePlace{place.position + offset, static_cast<int>(pictures_.size())});
    pictures_.push_back(other.pictures_[static_cast<std::size_t>(place.picture)]);
  }
  // A name already present here keeps its place, as emplace does not overwrite.
  for (const auto& [name, position] : other.bookmarks_) bookmarks_.emplace(name, position + offset);
  std::vector<int> paragraph_map(other.paragraph_formats_.size());
  for (std::size_t i = 0; i < paragraph_map.size(); ++i)
    paragraph_map[i] = AddParagraphFormat(other.paragraph_formats_[i]);
  for (const TextRun& run : other.runs_) {
    const int format = char_map[static_cast<std::size_t>(run.format)];
    // The other model's first run can continue the last one here: a run of 2 characters at 0 and
    // an incoming one of 2, moved to 2 with the same mapped format, become one run of 4.
    if (!runs_.empty() && runs_.back().format == format &&
        runs_.back().start + runs_.back().length == run.start + offset)
      runs_.back().length += run.length;
    else
      runs_.push_back(TextRun{run.start + offset, run.length, format});
  }
  const ParagraphList theirs = other.Paragraphs();
  // An open paragraph that already has text keeps its own format; an empty one takes that of the
  // paragraph continuing it.
  if (open_empty)
    SetFormatOfLastParagraph(paragraph_map[static_cast<std::size_t>(theirs.front().format)]);
  paragraph_starts_.reserve(paragraph_starts_.size() + theirs.size() - 1);
  // Starts at 1 because their paragraph 0 goes on in the open one. Each start is pushed before its
  // format is set, since the setter acts on the last paragraph.
  for (std::size_t i = 1; i < theirs.size(); ++i) {
    const Paragraph p = theirs[i];
    paragraph_starts_.push_back(p.start + offset);
    SetFormatOfLastParagraph(paragraph_map[static_cast<std::size_t>(p.format)]);
  }
}

const TableRow* TextModel::RightToLeftRowOf(int paragraph) const {
  const auto it =
      std::upper_bound(rows_.begin(), rows_.end(), paragraph,
                       [](int p, const TableRow& row) { return p < row.first_paragraph; });
  // Null also covers a paragraph past the row's end and a row of fewer than two cells, where
  // reversing changes nothing; callers then use the plain order.
  if (it == rows_.begin()) return nullptr;
  const TableRow& row = *std::prev(it);
  if (!row.rtl || row.cells.size() < 2 || paragraph > row.LastParagraph()) return nullptr;
  return &row;
}

int TextModel::CellFirstParagraph(const TableRow& row, std::size_t cell) const {
  return cell == 0 ? row.first_paragraph : row.cells[cell - 1].last_paragraph + 1;
}

// The toolkit lays a table's cells out in the order of its columns, left to right; a
// right-to-left row holds its cells in the other order, so the document has them from the last
// to the first, each with its paragraphs in their order. The row as a whole takes the same
// characters as it would in order.
int TextModel::ParagraphDocumentStart(int paragraph) const {
  const auto linear = [this](int p) {
    return LeadingTableOffset() + paragraph_starts_[static_cast<std::size_t>(p)] - p;
  };
  const TableRow* row = RightToLeftRowOf(paragraph);
  if (!row) return linear(paragraph);
  int at = linear(row->first_paragraph);
  // Walks the cells as the document holds them, with at as the place where the current one begins.
  // In a row opening the document with cells "ab" and "cde", the places in order are 1 and 4; the
  // last cell goes to 1 and takes 4 characters with its end, so the first goes to 5.
  for (std::size_t c = row->cells.size(); c-- > 0;) {
    const int first = CellFirstParagraph(*row, c);
    const int last = row->cells[c].last_paragraph;
    if (paragraph >= first && paragraph <= last) return at + linear(paragraph) - linear(first);
    at += linear(last) + ParagraphLength(last) + 1 - linear(first);
  }
  return linear(paragraph);
}

int TextModel::ToDocumentPosition(int position) const {
  const int p = ParagraphAt(position);
  const int start = paragraph_starts_[static_cast<std::size_t>(p)];
  // Clamping brings a position on the CR or LF back to the paragraph's end, and one outside the
  // text to its nearest end.
  return ParagraphDocumentStart(p) + std::clamp(position - start, 0, ParagraphLength(p));
}

int TextModel::FromDocumentPosition(int position) const {
  // Paragraph i starts at start - i in the document: each earlier end is one character there
  // (a table's marks take the places of its cells' ends).
  position = std::max(position - LeadingTableOffset(), 0);
  // Unlike its namesake in ParagraphDocumentStart this leaves out the leading offset, which has
  // already been taken off position.
  const auto linear = [this](int p) { return paragraph_starts_[static_cast<std::size_t>(p)] - p; };
  // The paragraph of [low, high) whose place in order holds position: the last starting at or
  // before it.
  const auto in_order = [&linear](int low, int high, int at) {
    const int first = low;
    // Paragraphs below low start at or before at, and those from high on start after it. The
    // halving is sound because places strictly rise: each start is at least 2 past the previous
    // one, less 1.
    while (low < high) {
      const int mid = low + (high - low) / 2;
      if (at < linear(mid))
        high = mid;
      else
        low = mid + 1;
    }
    return std::max(low - 1, first);
  };
  // Inside a right-to-left row this may name the wrong cell but still the right row, as the row
  // fills the same span in either order.
  int i = in_order(0, ParagraphCount(), position);
  if (const TableRow* row = RightToLeftRowOf(i)) {
    // The row's cells stand from the last in the document, each as long as in order: the cell
    // holding position, then its paragraph as if the cell stood in order.
    int at = linear(row->first_paragraph);
    for (std::size_t c = row->cells.size(); c-- > 0;) {
      const int first = CellFirstParagraph(*row, c);
      const int last = row->cells[c].last_paragraph;
      const int length = linear(last) + ParagraphLength(last) + 1 - linear(first);
      if (position < at + length) {
        // Moves position to where it would be with the cell in order, so the closing lines serve
        // both cases. For the row "ab", "cde" opening the document, document position 6 becomes 5,
        // falls in the first cell at 4, and turns into 1, the "b".
        position += linear(first) - at;
        i = in_order(first, last + 1, position);
        break;
      }
      at += length;
    }
  }
  const int start = paragraph_starts_[static_cast<std::size_t>(i)];
  return start + std::clamp(position - linear(i), 0, ParagraphLength(i));
}

int TextModel::LineCount() const {
  const int n = ParagraphCount();
  return ParagraphLength(n - 1) == 0 ? n - 1 : n;
}

std::u16string_view TextModel::Line(int index) const {
  // The empty last paragraph that LineCount leaves out is still accepted here. The view returned
  // points into the model's text and lasts only until that changes.
  if (index < 0 || index >= ParagraphCount()) return {};
  return std::u16string_view(text_).substr(
      static_cast<std::size_t>(paragraph_starts_[static_cast<std::size_t>(index)]),
      static_cast<std::size_t>(ParagraphLength(index)));
}

// Const, yet it writes the mutable skeleton and its flag, so it should finish on one thread before
// others search the same model. Code that changes the text has to reset the flag.
void TextModel::PrepareFind() const {
  if (skeleton_current_) return;
  skeleton_.Build(text_);
  skeleton_current_ = true;
}

TextMatch TextModel::FindMatch(std::u16string_view text, int start, int length,
                               bool match_case) const {
  if (text.empty() || start < 0 || start >= Length() || length <= 0) return {};
  PrepareFind();
  // Added as long long so that a very large length, passed to mean the rest of the text, cannot
  // overflow int before it is cut to the text's end.
  const int end =
      static_cast<int>(std::min<long long>(static_cast<long long>(start) + length, Length()));
  return skeleton_.Find(text_, text, start, end, match_case);
}

int TextModel::ParagraphAt(int position) const {
  // The first start beyond position is one past the paragraph wanted: with starts 0 and 4,
  // position 3 gives 0 and position 4 gives 1. A negative position gives 0, one past the end the
  // last paragraph.
  const auto it = std::upper_bound(paragraph_starts_.begin(), paragraph_starts_.end(), position);
  return it == paragraph_starts_.begin() ? 0 : static_cast<int>(it - paragraph_starts_.begin()) - 1;
}

}  // namespace platform
