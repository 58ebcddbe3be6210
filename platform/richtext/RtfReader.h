#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/richtext/RtfColorTable.h"
#include "platform/richtext/RtfFontTable.h"
#include "platform/richtext/RtfKeywords.h"
#include "platform/richtext/RtfStyleSheet.h"
#include "platform/richtext/RtfTokenizer.h"
#include "platform/richtext/ScriptRuns.h"
#include "platform/richtext/SymbolFonts.h"
#include "platform/richtext/TextModel.h"

namespace platform {

// Reads an RTF document into a text model. The tokenizer feeds a loop that keeps an explicit
// stack of group states (character and paragraph properties, destination, \uc), so no input
// can nest the reader's own calls; groups deeper than kMaxDepth are skipped whole. Malformed
// input is read leniently: the end of the data closes open groups, reading stops where the
// outermost group closes, and unknown words are ignored.
//
// What goes where: text of the body and of field results is shown; field instructions, the
// font and colour tables (read for names, character sets and colours), style sheets, document
// information, pictures, objects, headers, footers and every unknown \* destination are not;
// hidden text (\v) is left out. Notes (\footnote) are not shown where they are anchored: they
// are gathered, in order, after the text, separated from it by one empty paragraph that carries
// a rule, each note starting a paragraph; the anchor keeps its number (\chftn). \line and \sect end
// a paragraph like \par, and so do \cell and, when the last cell left text after it, \row.
class RtfReader {
 public:
  static constexpr std::size_t kMaxDepth = 1024;

  // Whether data starts as an RTF document does ("{\rtf").
  static bool LooksLikeRtf(const char* data, std::size_t size);
  // Replaces model's content with the document's. Never fails.
  static void Read(const char* data, std::size_t size, TextModel& model);

  // The same a slice at a time, for a view that shows the start of a document before the rest
  // is read: the model is emptied now, and each ReadUntil goes on where the last one stopped.
  // data and model must outlive the reader; the model holds the whole document, notes and all,
  // only once ReadUntil has returned true, and is not to be changed by anyone else meanwhile.
  RtfReader(const char* data, std::size_t size, TextModel& model);
  // Reads on until the model's text is at least length characters long or the document has been
  // read whole; returns whether it has. The last paragraph the model holds may still grow.
  bool ReadUntil(int length);

 private:
  enum class Destination : std::uint8_t {
    kText,
    kDiscard,
    kFontTable,
    kColorTable,
    kPicture,
    kFieldInstruction,
    kBookmark
  };
  enum class Sink : std::uint8_t { kMain, kNotes };

  struct CharState {
    int font = -1;   // -1: the document's default font
    int afont = -1;  // -1: the associated default, else the run's font
    int half_points = 24;
    int ahalf_points = 0;  // 0: as half_points
    int color = 0;
    int highlight = 0;
    bool bold = false;
    bool italic = false;
    bool abold = false;
    bool aitalic = false;
    bool underline = false;
    UnderlineStyle underline_style = UnderlineStyle::kSingle;
    bool strike = false;
    bool hidden = false;
    bool rtlch = false;
    bool assoc = false;  // associated (right-to-left script) values were given
    ScriptPosition position = ScriptPosition::kBaseline;
    int raise = 0;  // half points
    int link = -1;  // the model's link, in a field's result
    bool operator==(const CharState&) const = default;
  };

  // The picture of a \pict group being read: its kind and sizes from its control words, its
  // data from hex digits (or \bin).
  struct PictureState {
    int kind = -1;  // a PictureKind, or -1 before the group names one
    std::string data;
    bool half_byte = false;
    int width = 0, height = 0, goal_width = 0, goal_height = 0;
    int scale_x = 100, scale_y = 100;
  };

  struct Group {
    CharState chr;
    ParagraphFormat para;
    bool in_table = false;          // \intbl: the paragraph is in a table's cell
    bool direction_stated = false;  // \rtlpar or \ltrpar since \pard: the style's is not taken
    int uc = 1;
    Destination destination = Destination::kText;
    Sink sink = Sink::kMain;
  };

  struct SinkState {
    TextModel* model = nullptr;
    ParagraphFormat last_para;  // the paragraph properties when text last reached the sink
    bool text_in_paragraph = false;
  };

  void Finish();

  void OnGroupOpen();
  bool OnGroupClose();  // false once the outermost group has closed
  void OnText(std::string_view data);
  void OnByte(unsigned char byte);
  void OnSymbol(char symbol);
  // false once the outermost group has been skipped
  bool OnWord(const RtfToken& token);
  bool OnDestination(const RtfKeyword& keyword);
  void OnValue(const RtfKeyword& keyword, const RtfToken& token);
  void OnCommand(const RtfKeyword& keyword);
  void SkipCurrentGroup();
  void SetCharsetCodepage(int codepage);
  void OnPictureText(std::string_view data);
  void EndPicture();
  void BeginFieldResult();
  void MarkPageBreak();
  void OpenRow();
  void EndCell();
  void EndRow();
  // The format a paragraph of the sink ends with: its indents on their absolute sides and the
  // page break a \page before it asked for.
  ParagraphFormat Placed(ParagraphFormat format, const SinkState& sink) const;

  void AppendChar(char16_t c);
  void AppendAscii(std::string_view s);
  void EndParagraph();
  void ReadMoreText();
  const char16_t* CurrentTable();
  void FlushBytes();
  void FlushText();
  void EmitSegment(int from, int to, bool rtl_script);
  int FormatIndex(bool rtl_script);

  void CommitFont();
  void CommitColor();
  int CurrentCodepage() const;
  int CurrentFontNumber() const;
  SymbolFace CurrentSymbolFace() const;

  Group& Top() { return stack_.back(); }
  SinkState& CurrentSink() { return Top().sink == Sink::kNotes ? notes_ : main_; }
  bool ShowsText() const {
    return !stack_.empty() && stack_.back().destination == Destination::kText &&
           !stack_.back().chr.hidden;
  }

  RtfTokenizer tokenizer_;
  std::vector<Group> stack_;
  TextModel& model_;
  TextModel notes_model_;
  SinkState main_;
  SinkState notes_;

  int ansicpg_ = 1252;
  bool ansicpg_given_ = false;
  int deff_ = -1;
  int adeff_ = -1;
  int skip_units_ = 0;
  bool star_ = false;
  bool done_ = false;
  int notes_seen_ = 0;
  // Where each note's own number lies in the notes (position, length), before they are added
  // after the text.
  std::vector<std::pair<int, int>> note_starts_;
  ParagraphFormat final_para_;
  PictureState picture_;
  std::u16string field_instruction_;
  std::u16string bookmark_name_;
  // The row being defined (\trowd, \cellx and the cell properties before each \cellx) and the
  // cells of the row being read.
  std::vector<TableCell> row_cells_;
  TableCell pending_cell_;
  int border_side_ = -1;  // the cell side the last \clbrdr named: top, left, bottom, right
  bool row_rtl_ = false;
  ParagraphAlignment row_alignment_ = ParagraphAlignment::kLeft;
  int row_first_ = -1;
  std::vector<int> cell_ends_;
  int paper_width_ = 12240;
  int margin_left_ = 1800;
  int margin_right_ = 1800;
  // The paragraph of the main text a \page puts on a new page, or -1.
  int page_break_paragraph_ = -1;

  RtfFontTable font_table_;
  RtfColorTable color_table_;
  RtfStyleSheet style_sheet_;

  std::string pending_bytes_;
  std::u16string pending_text_;
  std::vector<ScriptRun> runs_;
  // The decoding table of the current properties' code page, kept while they stay the same.
  const char16_t* table_ = nullptr;
  bool table_valid_ = false;
  int table_font_ = 0;
  int table_afont_ = 0;
  bool table_rtlch_ = false;
  std::size_t table_fonts_version_ = 0;
  // The format of the runs last emitted, kept while the properties stay the same.
  CharState cached_state_;
  int cached_format_[2] = {-1, -1};
  SinkState* cached_sink_ = nullptr;
  std::size_t fonts_version_ = 0;
  std::size_t cached_fonts_version_ = 0;
};

}  // namespace platform
