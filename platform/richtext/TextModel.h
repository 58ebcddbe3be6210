#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/richtext/SearchSkeleton.h"
#include "platform/richtext/TextColor.h"

namespace platform {

// Where a run stands against the line's baseline as a script position: superscript and
// subscript are set smaller than the text around them.
enum class ScriptPosition { kBaseline, kSuperscript, kSubscript };

// How an underlined run is underlined (\ul and its kinds).
enum class UnderlineStyle : std::uint8_t { kSingle, kDotted, kDashed, kDouble, kWave, kThick };

// Character formatting of a run, as the document states it (before any font mapping).
struct CharFormat {
  std::u16string font;  // the family the document names; empty for the view's default face
  int half_points = 24;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  UnderlineStyle underline_style = UnderlineStyle::kSingle;
  bool strike = false;
  bool rtl = false;     // right-to-left text: the document's associated (complex-script) values
  TextColor color;      // invalid: automatic
  TextColor highlight;  // invalid: none
  ScriptPosition position = ScriptPosition::kBaseline;
  int raise_half_points = 0;  // raised above the baseline (lowered when negative), size kept
  int link = -1;              // index into Links(), or -1: not a link

  bool operator==(const CharFormat&) const = default;
};

enum class ParagraphAlignment { kLeft, kRight, kCenter, kJustify };

// Paragraph formatting; indents and spacing in twips (1/20 point). Alignment and the left and
// right indents are absolute sides, whatever the direction; the first-line indent is taken on
// the paragraph's starting side.
struct ParagraphFormat {
  ParagraphAlignment alignment = ParagraphAlignment::kLeft;
  bool rtl = false;
  int left_indent = 0;
  int right_indent = 0;
  int first_line_indent = 0;
  int space_before = 0;
  int space_after = 0;
  // A short rule drawn across the paragraph on its starting side, as a book sets its notes off
  // from the text.
  bool rule = false;
  // The distance between lines in twips: at least this much when positive, exactly its
  // magnitude when negative, the face's own when 0; with line_multiple, a multiple of the
  // face's own line in 240ths (240 single, 360 one and a half).
  int line_spacing = 0;
  bool line_multiple = false;
  // The paragraph starts a new page on paper.
  bool page_break_before = false;

  bool operator==(const ParagraphFormat&) const = default;
};

// A picture the text holds: one U+FFFC in the text stands for it.
enum class PictureKind : std::uint8_t { kPng, kJpeg, kMetafile };
struct Picture {
  PictureKind kind = PictureKind::kPng;
  std::string data;  // the PNG or JPEG file as the document carries it; empty for a metafile
  // The size it is shown at, in twips (1/20 point), as the document asks for it; 0 when the
  // document does not say (a PNG or JPEG then shows at its own size in pixels).
  int width_twips = 0;
  int height_twips = 0;
};

struct PicturePlace {
  int position;  // of its U+FFFC in the text
  int picture;   // index into Pictures()
};

// A cell of a table row: its text is the paragraphs after the previous cell's, through
// last_paragraph. Sides are absolute (left is the left however the row reads).
struct TableCell {
  int last_paragraph = 0;
  int width_twips = 0;  // 0: not given
  bool border_top = false, border_left = false, border_bottom = false, border_right = false;
  bool merged_with_previous = false;  // one cell with the one before it in the row
  bool merged_with_above = false;     // one cell with the one above it
};

// A row of a table: consecutive rows, with no paragraph between them, make one table. Its
// cells are in the order of the text, which is the row's reading order.
struct TableRow {
  int first_paragraph = 0;
  bool rtl = false;
  ParagraphAlignment alignment = ParagraphAlignment::kLeft;  // the row's side, absolute
  std::vector<TableCell> cells;
  int LastParagraph() const {
    return cells.empty() ? first_paragraph : cells.back().last_paragraph;
  }
};

// Where a link leads: an address for the desktop's browser, or a place (a bookmark) in the
// document itself when the address is empty.
struct Link {
  std::u16string address;
  std::u16string place;
  bool operator==(const Link&) const = default;
};

// A stretch of text with one character format; runs never cross a paragraph end, and the
// CR LF of a paragraph end belongs to no run.
struct TextRun {
  int start;
  int length;
  int format;  // index into CharFormats()
};

// A paragraph: its text starts at start and has length characters, not counting the CR LF
// that ends every paragraph but the last.
struct Paragraph {
  int start;
  int length;
  int format;  // index into ParagraphFormats()
};

class TextModel;

// A note's number where the text cites it (its mark) and where the note itself starts, as
// positions and lengths in the text; -1 where a note has no such place.
struct NoteLink {
  int mark = -1;
  int mark_length = 0;
  int note = -1;
  int note_length = 0;
};

// The paragraphs of a model, read where the model keeps them. A model holds only where each
// paragraph starts and, once for every stretch of paragraphs that share it, their format, so
// that a document of empty paragraphs costs little more than its CR LF pairs; each Paragraph is
// made when it is asked for.
class ParagraphList {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Paragraph;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Paragraph;
    Paragraph operator*() const;
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const = default;

   private:
    friend class ParagraphList;
    Iterator(const TextModel* model, std::size_t index) : model_(model), index_(index) {}
    const TextModel* model_;
    std::size_t index_;
  };

  std::size_t size() const;
  Paragraph operator[](std::size_t index) const;
  Paragraph front() const { return (*this)[0]; }
  Paragraph back() const { return (*this)[size() - 1]; }
  Iterator begin() const { return Iterator(model_, 0); }
  Iterator end() const { return Iterator(model_, size()); }

 private:
  friend class TextModel;
  explicit ParagraphList(const TextModel& model) : model_(&model) {}
  const TextModel* model_;
};

// The content of a rich text view: plain UTF-16 text in which each paragraph end is the two
// characters CR LF, the character runs and the paragraphs. There is always at least one
// paragraph (an empty model has one empty paragraph).
class TextModel {
 public:
  // A letter-size page less margins of an inch and a quarter.
  static constexpr int kDefaultPageTextWidth = 12240 - 2 * 1800;
  TextModel();

  const std::u16string& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  const std::vector<CharFormat>& CharFormats() const { return char_formats_; }
  const std::vector<ParagraphFormat>& ParagraphFormats() const { return paragraph_formats_; }
  const std::vector<TextRun>& Runs() const { return runs_; }
  ParagraphList Paragraphs() const { return ParagraphList(*this); }
  const std::vector<Picture>& Pictures() const { return pictures_; }
  // In the order of the text.
  const std::vector<PicturePlace>& PicturePlaces() const { return picture_places_; }
  // The picture whose U+FFFC stands at position, or nullptr.
  const Picture* PictureAt(int position) const;
  const std::vector<Link>& Links() const { return links_; }
  // In the order of the text.
  const std::vector<TableRow>& TableRows() const { return rows_; }
  // The first paragraph of a row still being read, whose cells are not yet known; -1 when none.
  int OpenRowFirstParagraph() const { return open_row_; }
  // The width the document's text has on its page, in twips.
  int PageTextWidth() const { return page_text_width_; }
  // Where each bookmark of the document starts in the text.
  const std::unordered_map<std::u16string, int>& Bookmarks() const { return bookmarks_; }

  // The paragraph holding position (a position inside a CR LF belongs to the paragraph it ends).
  int ParagraphAt(int position) const;

  // Positions in a Qt document of this model, where a paragraph end is one block separator
  // instead of CR LF. A position inside a CR LF maps to the end of its paragraph.
  int ToDocumentPosition(int position) const;
  int FromDocumentPosition(int position) const;

  // Lines are paragraphs; an empty last one is not counted, so an empty model has none.
  int LineCount() const;
  std::u16string_view Line(int index) const;
  // The first occurrence of text lying wholly inside [start, start + length), matched as
  // SearchSkeleton tells: marks and the tatweel passed over on both sides, a plain alef standing
  // for every alef form, the whole word taken with its marks. An empty text, or one of marks
  // only, is never found. The text is folded at the first find after it changed.
  TextMatch FindMatch(std::u16string_view text, int start, int length, bool match_case) const;
  // Folds the text now, so that the first find does not (on a thread that prepares the model
  // for another, for instance).
  void PrepareFind() const;
  // Where FindMatch finds text, or -1.
  int Find(std::u16string_view text, int start, int length, bool match_case) const {
    return FindMatch(text, start, length, match_case).position;
  }

  // The notes in their order, for a view that goes from a mark to its note and back.
  const std::vector<NoteLink>& NoteLinks() const { return notes_; }
  // The note of the given index (from 0), or null.
  const NoteLink* NoteAt(int index) const;

  // Building, in reading order.
  void Clear();
  // Where note index (from 0) is cited, and where it starts.
  void SetNoteMark(int index, int position, int length);
  void SetNoteStart(int index, int position, int length);
  void Reserve(int characters);
  void ReserveParagraphs(int paragraphs);
  // Returns the index of the format, adding it when it is new.
  int AddCharFormat(const CharFormat& format);
  int AddParagraphFormat(const ParagraphFormat& format);
  void Append(std::u16string_view text, int char_format);
  void Append(char16_t c, int char_format);
  // Appends the picture's U+FFFC.
  void AppendPicture(Picture picture, int char_format);
  void AddTableRow(TableRow row);
  void SetOpenRow(int first_paragraph) { open_row_ = first_paragraph; }
  void SetPageTextWidth(int twips) { page_text_width_ = twips; }
  // Returns the index of the link, adding it when it is new.
  int AddLink(const Link& link);
  // The bookmark starts at the end of the text as it stands (the first one of a name counts).
  void AddBookmark(const std::u16string& name);
  // Ends the current paragraph with CR LF; it takes paragraph_format.
  void EndParagraph(int paragraph_format);
  // Sets the format of the paragraph still open (the last one).
  void SetLastParagraphFormat(int paragraph_format);
  // Appends another model's content; its first paragraph continues the one still open here.
  void AppendModel(const TextModel& other);

 private:
  friend class ParagraphList;
  // Paragraphs from first on, up to the next entry, have format.
  struct ParagraphFormatRun {
    int first;
    int format;
  };

  int ParagraphCount() const { return static_cast<int>(paragraph_starts_.size()); }
  // The note of that index, made when it is not there yet; null for a negative index.
  NoteLink* NoteSlot(int index);
  Paragraph ParagraphOf(int index) const;
  int ParagraphLength(int index) const;
  int LeadingTableOffset() const;
  const TableRow* RightToLeftRowOf(int paragraph) const;
  int CellFirstParagraph(const TableRow& row, std::size_t cell) const;
  int ParagraphDocumentStart(int paragraph) const;
  void SetFormatOfLastParagraph(int paragraph_format);

  std::u16string text_;
  std::vector<CharFormat> char_formats_;
  std::vector<ParagraphFormat> paragraph_formats_;
  std::vector<TextRun> runs_;
  std::vector<int> paragraph_starts_;
  std::vector<ParagraphFormatRun> paragraph_format_runs_;
  std::vector<NoteLink> notes_;
  std::vector<Picture> pictures_;
  std::vector<PicturePlace> picture_places_;
  std::vector<Link> links_;
  std::unordered_map<std::u16string, int> bookmarks_;
  std::vector<TableRow> rows_;
  int open_row_ = -1;
  int page_text_width_ = kDefaultPageTextWidth;
  // Format hash to index, so that a document with many distinct formats costs no quadratic
  // search.
  std::unordered_multimap<std::size_t, int> char_index_;
  std::unordered_multimap<std::size_t, int> paragraph_index_;
  std::unordered_multimap<std::size_t, int> link_index_;  // the same for links
  // The text folded for finding, built when first needed after a change.
  mutable SearchSkeleton skeleton_;
  mutable bool skeleton_current_ = false;
};

inline std::size_t ParagraphList::size() const {
  return static_cast<std::size_t>(model_->ParagraphCount());
}
inline Paragraph ParagraphList::operator[](std::size_t index) const {
  return model_->ParagraphOf(static_cast<int>(index));
}
inline Paragraph ParagraphList::Iterator::operator*() const {
  return model_->ParagraphOf(static_cast<int>(index_));
}

}  // namespace platform
