/*
 * Turns RTF bytes into the paragraphs, runs, links, pictures, table rows and notes of a text
 * model. ReadUntil takes one token at a time and passes it to a handler, which works on the state
 * at the top of a stack of groups. Shown text waits first as bytes, then as decoded characters,
 * and enters the model when it is flushed under the state then on top; so character properties,
 * fonts and code pages may change only after a flush. Notes gather in a model of their own, which
 * Finish appends behind the main text.
 */
#include "platform/richtext/RtfReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/richtext/Codepage.h"

namespace platform {

namespace {

// 1000 points; bounds the font sizes and the raise alike.
constexpr int kMaxHalfPoints = 2000;
constexpr int kMaxTwips = 31680;  // 22 inches, the largest page a word processor offers
constexpr int kMaxUnicodeSkip = 64;
constexpr int kDefaultRaise = 6;  // half points, when \up or \dn has no parameter
// A picture's data beyond this is not kept: the picture shows as a placeholder of its size.
constexpr std::size_t kMaxPictureBytes = std::size_t{64} << 20;
// In characters. What comes beyond is dropped, so an overlong instruction is still parsed from its
// beginning.
constexpr std::size_t kMaxInstruction = 4096;
constexpr std::size_t kMaxBookmarkName = 256;
// 1440 twips to the inch divided by 96.
constexpr int kPicturePixelTwips = 15;  // a pixel at 96 dots per inch

// A field instruction's words: quoted ones whole, a switch such as \l as one word.
std::vector<std::u16string> InstructionWords(std::u16string_view s) {
  // For HYPERLINK "a b" \l "c" the words are HYPERLINK, a b, \l and c. The quotes are gone from
  // the result, so the caller cannot tell a quoted word from a bare one.
  std::vector<std::u16string> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    if (i >= s.size()) break;
    std::u16string word;
    if (s[i] == u'"') {
      // A backslash in quotes is an ordinary character. A missing closing quote lets the word run
      // to the end; i then steps one past the size, which the loop conditions allow for. Two
      // quotes with nothing between them give an empty word.
      for (++i; i < s.size() && s[i] != u'"'; ++i) word.push_back(s[i]);
      ++i;
    } else {
      for (; i < s.size() && s[i] != u' ' && s[i] != u'\t'; ++i) word.push_back(s[i]);
    }
    words.push_back(std::move(word));
  }
  return words;
}

int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

}  // namespace

bool RtfReader::LooksLikeRtf(const char* data, std::size_t size) {
  // The size is tested first, so memcmp never reads past short data. The five bytes must open the
  // data: even a blank before the brace gives false.
  return size >= 5 && std::memcmp(data, "{\\rtf", 5) == 0;
}

void RtfReader::Read(const char* data, std::size_t size, TextModel& model) {
  RtfReader reader(data, size, model);
  // The largest int as the wanted length makes one call read to the end.
  reader.ReadUntil(std::numeric_limits<int>::max());
}

RtfReader::RtfReader(const char* data, std::size_t size, TextModel& model)
    : tokenizer_(data, size), model_(model) {
  // Reading starts from an empty model, whatever the caller left in it.
  model_.Clear();
  // Word-processor RTF spends about four bytes of markup per character of text.
  model_.Reserve(static_cast<int>(std::min<std::size_t>(size / 4, 1 << 24)));
  // The main sink writes straight into the caller's model, which therefore has to outlive the
  // reader.
  main_.model = &model_;
  notes_.model = &notes_model_;
  // Room for ordinary nesting, not a limit; the limit is kMaxDepth in OnGroupOpen.
  stack_.reserve(64);
}

// Returns false when the model has length characters and there may be more to read, true once
// Finish has run. A call after that returns true at once. Text still pending is not counted, so
// the model can pass the wanted length by a whole flush.
bool RtfReader::ReadUntil(int length) {
  while (!done_) {
    // Text reaches the model when it is flushed, so a slice stops at a token's edge, with
    // whatever is pending kept for the next one.
    if (model_.Length() >= length) return false;
    const RtfToken t = tokenizer_.Next();
    // The mark of \* lasts for one token. It is taken out here and put back only for a control
    // word that follows directly; a token of another type in between lets it lapse.
    const bool star = star_;
    star_ = false;
    switch (t.type) {
      case RtfTokenType::kEnd:
        Finish();
        break;
      case RtfTokenType::kGroupOpen:
        OnGroupOpen();
        break;
      case RtfTokenType::kGroupClose:
        // False means that the outermost group has closed, or that a brace closed nothing. Either
        // way the document is over and later bytes are not read.
        if (!OnGroupClose()) Finish();
        break;
      case RtfTokenType::kText:
        OnText(t.text);
        // Takes the text that follows directly into the pending buffers, without a token for each
        // piece. While fallback units remain to be dropped this must wait, since they are counted
        // token by token.
        if (skip_units_ == 0 && ShowsText()) ReadMoreText();
        break;
      case RtfTokenType::kHexByte:
        // One \'xx counts as one unit, though it is written with four characters.
        if (skip_units_ > 0) {
          --skip_units_;
          break;
        }
        OnByte(t.byte);
        if (skip_units_ == 0 && ShowsText()) ReadMoreText();
        break;
      case RtfTokenType::kBinary:
        // Raw data has no place in the text; it only counts as one fallback unit.
        if (skip_units_ > 0)
          --skip_units_;
        else if (!stack_.empty() && Top().destination == Destination::kPicture &&
                 picture_.data.size() + t.text.size() <= kMaxPictureBytes)
          picture_.data.append(t.text);
        break;
      case RtfTokenType::kControlSymbol:
        if (skip_units_ > 0)
          --skip_units_;
        else
          OnSymbol(t.symbol);
        break;
      case RtfTokenType::kControlWord:
        // A whole control word, parameter included, is one unit of the fallback text and is not
        // acted on.
        if (skip_units_ > 0) {
          --skip_units_;
          break;
        }
        star_ = star;
        if (!OnWord(t)) {
          Finish();
          break;
        }
        star_ = false;
        break;
    }
  }
  return true;
}

void RtfReader::OnGroupOpen() {
  skip_units_ = 0;
  FlushText();
  // The tokenizer passes over the whole group with its closing brace. Nothing is pushed, so the
  // stack still matches the braces.
  if (stack_.size() >= kMaxDepth) {
    tokenizer_.SkipGroup();
    return;
  }
  // The first group starts from defaults; each later one copies the state around it. Changes made
  // inside thus vanish when OnGroupClose pops the copy.
  if (stack_.empty())
    stack_.emplace_back();
  else
    stack_.push_back(stack_.back());
}

// Returns whether a group is still open. Pending text is flushed before the pop, while the state
// it was written under is still on top.
bool RtfReader::OnGroupClose() {
  skip_units_ = 0;
  FlushText();
  if (stack_.empty()) return false;
  // An entry of the font table may lack its closing semicolon.
  if (Top().destination == Destination::kFontTable && font_table_.EntryOpen()) CommitFont();
  // The outermost group's paragraph properties are saved before the stack empties, because Finish
  // may need them for the last paragraph.
  if (stack_.size() == 1) final_para_ = Top().para;
  const Destination closing = Top().destination;
  stack_.pop_back();
  // Inner groups copy the destination, so a closing brace ends a picture or bookmark only when the
  // group beneath has another one. In {\*\bkmkstart {a}b} the inner brace ends nothing and the
  // name becomes "ab".
  const bool ends = stack_.empty() || Top().destination != closing;
  if (closing == Destination::kPicture && ends) EndPicture();
  // The group is already popped, so ShowsText and CurrentSink answer for the text around the
  // bookmark. Everything before it was flushed above, which puts the mark at the right position.
  if (closing == Destination::kBookmark && ends) {
    if (ShowsText()) CurrentSink().model->AddBookmark(bookmark_name_);
    bookmark_name_.clear();
  }
  return !stack_.empty();
}

void RtfReader::OnText(std::string_view data) {
  if (skip_units_ > 0) {
    // In plain text each byte is one unit: with one unit left, "?ab" becomes "ab". A text shorter
    // than the count is used up whole, and the rest is taken from the tokens after it.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(skip_units_), data.size());
    skip_units_ -= static_cast<int>(n);
    data.remove_prefix(n);
  }
  if (data.empty() || stack_.empty()) return;
  switch (Top().destination) {
    case Destination::kText: {
      if (Top().chr.hidden) return;
      std::size_t from = 0;
      // Copies the stretches between control bytes in one go. AppendChar decodes the bytes
      // gathered so far before it adds a tab, so the order of the text holds.
      for (std::size_t i = 0; i < data.size(); ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c >= 0x20) continue;
        pending_bytes_.append(data.data() + from, i - from);
        if (c == '\t') AppendChar(u'\t');
        from = i + 1;
      }
      pending_bytes_.append(data.data() + from, data.size() - from);
      return;
    }
    case Destination::kFontTable:
      // The semicolon closes an entry, so it can never be part of a font's name.
      for (const char c : data) {
        if (c == ';')
          CommitFont();
        else
          font_table_.AddNameByte(c);
      }
      return;
    case Destination::kColorTable:
      // The components arrived earlier as \red, \green and \blue; in the text only the semicolons
      // count.
      for (const char c : data)
        if (c == ';') CommitColor();
      return;
    case Destination::kPicture:
      OnPictureText(data);
      return;
    case Destination::kFieldInstruction:
      // Bytes are widened as they are, with no code page. Bookmark names below are treated the
      // same way, so a link's place and the bookmark it names stay comparable.
      for (const char c : data)
        if (field_instruction_.size() < kMaxInstruction)
          field_instruction_.push_back(static_cast<unsigned char>(c));
      return;
    case Destination::kBookmark:
      for (const char c : data)
        if (bookmark_name_.size() < kMaxBookmarkName)
          bookmark_name_.push_back(static_cast<unsigned char>(c));
      return;
    case Destination::kDiscard:
      return;
  }
}

void RtfReader::OnPictureText(std::string_view data) {
  PictureState& p = picture_;
  // A metafile is only shown as a frame: its data is not kept.
  if (p.kind == static_cast<int>(PictureKind::kMetafile)) return;
  for (const char c : data) {
    // A negative value marks a character that is no hex digit, such as a blank or a line end, and
    // is passed over.
    const int v = RtfHexValue(c);
    if (v < 0) continue;
    // Two digits make a byte, the high one first: "89" stores 0x80 and then makes it 0x89.
    // half_byte lives in the picture's state, so a pair may be split between two texts.
    if (p.half_byte) {
      p.data.back() = static_cast<char>(static_cast<unsigned char>(p.data.back()) | v);
    } else {
      // Tested only when a new byte begins, so the data stops at exactly the limit. EndPicture
      // takes that full size as the sign of a picture too large to keep.
      if (p.data.size() >= kMaxPictureBytes) return;
      p.data.push_back(static_cast<char>(v << 4));
    }
    p.half_byte = !p.half_byte;
  }
}

void RtfReader::EndPicture() {
  PictureState p = std::move(picture_);
  // The state moved from is set anew, so nothing of this picture can show up in the next one.
  picture_ = PictureState{};
  // A negative kind means that no word such as \pngblip named the format; there is then nothing to
  // show.
  if (p.kind < 0 || !ShowsText()) return;
  Picture picture;
  picture.kind = static_cast<PictureKind>(p.kind);
  const auto starts = [&p](std::string_view signature) {
    return std::string_view(p.data).starts_with(signature);
  };
  // Data that is not a picture of the kind named shows nothing, as before pictures were shown.
  if (picture.kind == PictureKind::kPng && !starts("\x89PNG\r\n\x1A\n")) return;
  if (picture.kind == PictureKind::kJpeg && !starts("\xFF\xD8\xFF")) return;
  if (picture.kind != PictureKind::kMetafile) {
    if (p.data.size() >= kMaxPictureBytes)
      picture.kind = PictureKind::kMetafile;  // too large to keep: a placeholder
    else
      picture.data = std::move(p.data);
  }
  // The goal size in twips when given; else \picw and \pich, pixels of a bitmap and hundredths
  // of a millimetre of a metafile.
  const bool metafile = p.kind == static_cast<int>(PictureKind::kMetafile);
  // A bitmap with \picw100 and no goal is 100 * 15 = 1500 twips wide, and 750 at a scale of 50. A
  // metafile's 2540 hundredths of a millimetre make 1440 twips, one inch. The product is a long
  // long because goal and scale may each reach 1 << 20, too much together for an int.
  const auto twips = [metafile](int goal, int natural, int scale) {
    long long t = goal > 0   ? goal
                  : metafile ? static_cast<long long>(natural) * 1440 / 2540
                             : static_cast<long long>(natural) * kPicturePixelTwips;
    // A scale that is missing or 0 counts as 100 percent.
    t = t * (scale > 0 ? scale : 100) / 100;
    return static_cast<int>(std::clamp<long long>(t, 0, kMaxTwips));
  };
  picture.width_twips = twips(p.goal_width, p.width, p.scale_x);
  picture.height_twips = twips(p.goal_height, p.height, p.scale_y);
  SinkState& sink = CurrentSink();
  // A picture is content like text: without these two lines Finish would take a last paragraph
  // holding only a picture for an empty one.
  sink.last_para = Top().para;
  sink.text_in_paragraph = true;
  sink.model->AppendPicture(std::move(picture), FormatIndex(false));
}

void RtfReader::BeginFieldResult() {
  // HYPERLINK "address" [\l "place"] [\o "tip"] ...
  const std::vector<std::u16string> words = InstructionWords(field_instruction_);
  // Emptied once used, so a later result without an instruction of its own gets no link.
  field_instruction_.clear();
  // Results of other fields are shown as ordinary text.
  if (words.empty() || words[0] != u"HYPERLINK") return;
  Link link;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::u16string& w = words[i];
    // The word after \l is a place inside a document. A \l at the very end has no word to take,
    // and being a switch it is not mistaken for an address.
    if (w == u"\\l" && i + 1 < words.size()) {
      link.place = words[++i];
    } else if ((w == u"\\o" || w == u"\\t") && i + 1 < words.size()) {
      // The argument is stepped over, or the tip of a link that has only a \l place would be taken
      // for its address.
      ++i;
    } else if (!w.empty() && w[0] != u'\\' && link.address.empty()) {
      link.address = w;
    }
  }
  if (link.address.empty() && link.place.empty()) return;
  // Groups opened inside the result copy the link with the rest of the character state; it is gone
  // when the result's group closes.
  Top().chr.link = CurrentSink().model->AddLink(link);
}

// Tables are kept for the main text only; a cell's paragraphs are text like any other, so the
// text and its positions are the same whether or not a view lays the cells out as a table.
void RtfReader::OpenRow() {
  // row_first_ is negative while no row is open. A row that is open already keeps its first
  // paragraph, so repeated \intbl words do no harm.
  if (row_first_ >= 0 || !ShowsText() || Top().sink != Sink::kMain) return;
  FlushText();
  // The last paragraph of the model is the one still being filled, and the row starts with it.
  row_first_ = static_cast<int>(model_.Paragraphs().size()) - 1;
  model_.SetOpenRow(row_first_);
}

void RtfReader::EndCell() {
  // A \cell with no \intbl before it opens the row itself.
  if (ShowsText() && Top().sink == Sink::kMain) OpenRow();
  const bool in_row = row_first_ >= 0 && ShowsText() && Top().sink == Sink::kMain;
  EndParagraph();
  // EndParagraph has added a new, empty last paragraph, so the one that closed the cell is the
  // last but one: if it was number 4, there are now 6 and 6 - 2 = 4.
  if (in_row) cell_ends_.push_back(static_cast<int>(model_.Paragraphs().size()) - 2);
}

void RtfReader::EndRow() {
  if (row_first_ < 0 || Top().sink != Sink::kMain) return;
  TableRow row;
  row.first_paragraph = row_first_;
  row.rtl = row_rtl_;
  row.alignment = row_alignment_;
  // \cellx gives right edges, so a width is the distance from the edge before: edges of 2000 and
  // 5000 make widths of 2000 and 3000. An edge that does not lie beyond the previous one gives 0,
  // as does a cell that has text but no \cellx.
  int left = 0;
  for (std::size_t i = 0; i < cell_ends_.size(); ++i) {
    TableCell cell = i < row_cells_.size() ? row_cells_[i] : TableCell{};
    const int right = cell.width_twips;
    cell.width_twips = i < row_cells_.size() && right > left ? right - left : 0;
    if (i < row_cells_.size()) left = right;
    cell.last_paragraph = cell_ends_[i];
    row.cells.push_back(cell);
  }
  // A row in which no cell was ended is not recorded; its paragraphs stay in the text as ordinary
  // ones.
  if (!row.cells.empty()) model_.AddTableRow(std::move(row));
  // row_cells_ is left as it is: a following row without a \trowd of its own has the same cells.
  cell_ends_.clear();
  row_first_ = -1;
  model_.SetOpenRow(-1);
}

void RtfReader::MarkPageBreak() {
  if (!ShowsText() || Top().sink != Sink::kMain) return;
  // The length tested below must include the text that is still pending.
  FlushText();
  // Nothing is added to the text: the paragraph the break stands before starts the new page.
  const int current = static_cast<int>(model_.Paragraphs().size()) - 1;
  // With text already in paragraph 3 the break goes to paragraph 4; if 3 is still empty it takes
  // the break itself. Placed compares this number when the paragraph's format is made.
  page_break_paragraph_ = model_.Paragraphs().back().length > 0 ? current + 1 : current;
}

ParagraphFormat RtfReader::Placed(ParagraphFormat format, const SinkState& sink) const {
  // \li and \ri are the paragraph's starting and ending sides, as word processors read them:
  // the right and the left of a right-to-left paragraph.
  if (format.rtl) std::swap(format.left_indent, format.right_indent);
  // Has to be called before the paragraph is ended, while it is still the model's last; after that
  // the test would be about the next one. Breaks are counted in main text paragraphs, so a note
  // never matches.
  if (&sink == &main_ && page_break_paragraph_ == static_cast<int>(model_.Paragraphs().size()) - 1)
    format.page_break_before = true;
  return format;
}

void RtfReader::OnByte(unsigned char byte) {
  if (stack_.empty()) return;
  if (ShowsText()) {
    // Bytes are gathered instead of decoded one by one, so that a character written as several
    // \'xx can reach the decoder whole.
    if (byte >= 0x20)
      pending_bytes_.push_back(static_cast<char>(byte));
    else if (byte == '\t')
      AppendChar(u'\t');
  } else if (Top().destination == Destination::kFontTable) {
    font_table_.AddNameByte(static_cast<char>(byte));
  }
}

void RtfReader::OnSymbol(char symbol) {
  switch (symbol) {
    case '\\':
    case '{':
    case '}': {
      const char literal[1] = {symbol};
      // An escaped brace or backslash goes the way of ordinary text, so it also lands in a font
      // name, a field instruction or a bookmark name when one is being read.
      OnText(std::string_view(literal, 1));
      return;
    }
    case '~':
      AppendChar(u'\u00A0');
      return;
    case '_':
      AppendChar(u'\u2011');
      return;
    case '\t':
      AppendChar(u'\t');
      return;
    // A backslash before a line end means the same as \par.
    case '\r':
    case '\n':
      EndParagraph();
      return;
    case '*':
      // Only noted here; the next turn of ReadUntil hands it to the word that follows.
      star_ = true;
      return;
    default:  // \- (optional hyphen), \: and \| show nothing here
      return;
  }
}

// Returns false when no group is left open, which ends the document as its last brace would.
bool RtfReader::OnWord(const RtfToken& t) {
  if (stack_.empty()) return true;
  // The fast lookup reads eight bytes from the word's start, so it is used only where that many
  // remain in the document.
  const RtfKeyword* k =
      tokenizer_.Readable(t.text.data(), 8) ? FindRtfKeywordPadded(t.text) : FindRtfKeyword(t.text);
  // \* marks a group that a reader may drop when it does not know the word. Words that are known
  // but open no destination are treated alike.
  if (star_ && (!k || k->kind != RtfKind::kDestination)) {
    // In the document's own group the word is ignored, as skipping that group would lose all the
    // text.
    if (stack_.size() < 2) return true;
    SkipCurrentGroup();
    return !stack_.empty();
  }
  if (!k) return true;
  switch (k->kind) {
    case RtfKind::kDestination:
      return OnDestination(*k);
    case RtfKind::kToggle: {
      // Pending text was written under the old properties and must enter the model before they
      // change.
      FlushText();
      // \b and \b1 switch on, \b0 switches off.
      const bool on = !t.has_param || t.param != 0;
      CharState& c = Top().chr;
      switch (k->action) {
        case RtfAction::kBold:
          c.bold = on;
          break;
        case RtfAction::kItalic:
          c.italic = on;
          break;
        case RtfAction::kUnderline:
          c.underline = on;
          if (on) c.underline_style = static_cast<UnderlineStyle>(k->character);
          break;
        case RtfAction::kStrike:
          c.strike = on;
          break;
        case RtfAction::kHidden:
          c.hidden = on;
          break;
        case RtfAction::kAssocBold:
          c.abold = on;
          // Marks that associated values were stated; until then FormatIndex gives right-to-left
          // script the ordinary ones.
          c.assoc = true;
          break;
        case RtfAction::kAssocItalic:
          c.aitalic = on;
          c.assoc = true;
          break;
        case RtfAction::kSuperscript:
        case RtfAction::kSubscript: {
          // Switching off affects only the word's own position: \super0 after \sub leaves the text
          // a subscript.
          const ScriptPosition p = k->action == RtfAction::kSuperscript
                                       ? ScriptPosition::kSuperscript
                                       : ScriptPosition::kSubscript;
          if (on)
            c.position = p;
          else if (c.position == p)
            c.position = ScriptPosition::kBaseline;
          break;
        }
        default:
          break;
      }
      return true;
    }
    case RtfKind::kValue:
      OnValue(*k, t);
      return true;
    case RtfKind::kSymbol:
      AppendChar(k->character);
      return true;
    case RtfKind::kCommand:
      OnCommand(*k);
      return true;
  }
  return true;
}

bool RtfReader::OnDestination(const RtfKeyword& k) {
  // The document's own group is never a destination: skipping it would lose the document.
  if (stack_.size() < 2) return true;
  FlushText();
  Group& g = Top();
  switch (k.action) {
    case RtfAction::kFontTable:
      g.destination = Destination::kFontTable;
      font_table_.Begin();
      return true;
    case RtfAction::kStyleSheet:
      // The style sheet reads its group from the tokenizer up to and including the closing brace.
      // OnGroupClose never sees that brace, so the group is popped here.
      style_sheet_.Read(tokenizer_);
      stack_.pop_back();
      return !stack_.empty();
    case RtfAction::kColorTable:
      g.destination = Destination::kColorTable;
      color_table_.Begin();
      // The version stands for colours as well as fonts: raising it makes FormatIndex drop formats
      // built with the old table.
      ++fonts_version_;
      return true;
    case RtfAction::kFieldInstruction:
      // Not skipped whole: a result written without its own group may follow inside.
      g.destination = Destination::kFieldInstruction;
      return true;
    case RtfAction::kFieldResult:
      // Needed when the result stands inside the instruction's group and has copied that
      // destination from it.
      g.destination = Destination::kText;
      BeginFieldResult();
      return true;
    case RtfAction::kPicture:
      // A picture in hidden text, or inside something that is not text, is dropped before its data
      // is gathered.
      if (g.destination != Destination::kText || g.chr.hidden) {
        SkipCurrentGroup();
        return !stack_.empty();
      }
      g.destination = Destination::kPicture;
      picture_ = PictureState{};
      return true;
    case RtfAction::kPictureGroup:
      // The word only has to be known, so that \*\shppict is not skipped; the picture inside sets
      // its own destination. The table skips \nonshppict, so a picture written both ways shows
      // once.
      return true;
    case RtfAction::kBookmark:
      if (g.destination != Destination::kText) {
        SkipCurrentGroup();
        return !stack_.empty();
      }
      g.destination = Destination::kBookmark;
      bookmark_name_.clear();
      return true;
    case RtfAction::kNote:
      // A note inside a note is dropped with its group.
      if (g.sink == Sink::kNotes || g.destination != Destination::kText) {
        SkipCurrentGroup();
        return !stack_.empty();
      }
      // The previous note's last paragraph is still open. It is ended with the properties its own
      // text had, so that this note starts on a new one.
      if (notes_model_.Length() > 0) {
        notes_model_.EndParagraph(
            notes_model_.AddParagraphFormat(Placed(notes_.last_para, notes_)));
      }
      g.sink = Sink::kNotes;
      // A note anchored in a link's text is no part of the link, which is the main text's.
      g.chr.link = -1;
      // Counted on entry, so a \chftn inside the note finds its own number.
      ++notes_seen_;
      return true;
    default:
      SkipCurrentGroup();
      return !stack_.empty();
  }
}

// The first switch takes the words that leave pending text alone or flush it themselves, and
// returns. The rest change the properties of shown text, so they share the flush between the two
// switches.
void RtfReader::OnValue(const RtfKeyword& k, const RtfToken& t) {
  Group& g = Top();
  const int p = t.param;
  switch (k.action) {
    case RtfAction::kFont:
      if (g.destination == Destination::kFontTable) {
        // BeginEntry drops an entry that is still open, so one without its semicolon has to be
        // stored first.
        if (font_table_.EntryOpen()) CommitFont();
        font_table_.BeginEntry(p);
      } else {
        FlushText();
        g.chr.font = p;
      }
      return;
    case RtfAction::kFontCharset:
      if (g.destination == Destination::kFontTable) font_table_.SetCharset(p);
      return;
    case RtfAction::kFontCodepage:
      if (g.destination == Destination::kFontTable) font_table_.SetCodepage(p);
      return;
    case RtfAction::kRed:
      color_table_.SetRed(p);
      return;
    case RtfAction::kGreen:
      color_table_.SetGreen(p);
      return;
    case RtfAction::kBlue:
      color_table_.SetBlue(p);
      return;
    case RtfAction::kUnicode: {
      if (!t.has_param) return;
      // A signed 16-bit value; writers put characters above U+7FFF as negatives.
      const char16_t c = static_cast<char16_t>(static_cast<std::uint32_t>(p) & 0xFFFF);
      AppendChar(c);
      skip_units_ = g.uc;
      return;
    }
    case RtfAction::kUnicodeSkip:
      g.uc = Clamp(p, 0, kMaxUnicodeSkip);
      return;
    case RtfAction::kAnsiCodepage:
      if (p > 0) {
        FlushText();
        ansicpg_ = p;
        // From now on \ansi, \mac, \pc and \pca no longer change the code page.
        ansicpg_given_ = true;
        ++fonts_version_;
      }
      return;
    case RtfAction::kDefaultFont:
      FlushText();
      deff_ = p;
      // CurrentTable does not compare the default font itself, so the version has to tell it that
      // the font in force may be another.
      ++fonts_version_;
      return;
    case RtfAction::kDefaultAssocFont:
      FlushText();
      adeff_ = p;
      ++fonts_version_;
      return;
    case RtfAction::kCellRight: {
      pending_cell_.width_twips = Clamp(p, -kMaxTwips, kMaxTwips);  // the right edge, for now
      // The words for a cell's borders and merging come before its \cellx, which closes the
      // definition; the next cell starts from defaults.
      row_cells_.push_back(pending_cell_);
      pending_cell_ = TableCell{};
      border_side_ = -1;
      return;
    }
    case RtfAction::kPaperWidth:
    case RtfAction::kMarginLeft:
    case RtfAction::kMarginRight: {
      int& v = k.action == RtfAction::kPaperWidth   ? paper_width_
               : k.action == RtfAction::kMarginLeft ? margin_left_
                                                    : margin_right_;
      v = Clamp(p, 0, kMaxTwips);
      // Worked out anew after each of the three words, from the values known so far: 12240 less
      // two margins of 1800 gives 8640. A width of 0 or less is not passed on.
      if (paper_width_ - margin_left_ - margin_right_ > 0)
        model_.SetPageTextWidth(paper_width_ - margin_left_ - margin_right_);
      return;
    }
    case RtfAction::kPictureWidth:
    case RtfAction::kPictureHeight:
    case RtfAction::kPictureGoalWidth:
    case RtfAction::kPictureGoalHeight:
    case RtfAction::kPictureScaleX:
    case RtfAction::kPictureScaleY: {
      if (g.destination != Destination::kPicture) return;
      const int v = Clamp(p, 0, 1 << 20);
      PictureState& pic = picture_;
      // The order must match the actions from kPictureWidth to kPictureScaleY, since their
      // distance is the index: kPictureGoalWidth is 2 and picks goal_width.
      int* fields[] = {&pic.width,       &pic.height,  &pic.goal_width,
                       &pic.goal_height, &pic.scale_x, &pic.scale_y};
      *fields[static_cast<int>(k.action) - static_cast<int>(RtfAction::kPictureWidth)] = v;
      return;
    }
    default:
      break;
  }
  FlushText();
  CharState& c = g.chr;
  ParagraphFormat& f = g.para;
  switch (k.action) {
    case RtfAction::kFontSize:
      // Counted in half points: a size that is missing, 0 or negative becomes 24, which is 12
      // points.
      c.half_points = t.has_param && p > 0 ? Clamp(p, 1, kMaxHalfPoints) : 24;
      break;
    case RtfAction::kAssocFont:
      c.afont = p;
      c.assoc = true;
      break;
    case RtfAction::kAssocFontSize:
      // 0 stands for no associated size; FormatIndex then uses the ordinary one.
      c.ahalf_points = t.has_param && p > 0 ? Clamp(p, 1, kMaxHalfPoints) : 0;
      c.assoc = true;
      break;
    case RtfAction::kColor:
      c.color = p;
      break;
    case RtfAction::kHighlight:
      c.highlight = p;
      break;
    case RtfAction::kRaise:
      c.raise = t.has_param ? Clamp(p, 0, kMaxHalfPoints) : kDefaultRaise;
      break;
    case RtfAction::kLower:
      c.raise = -(t.has_param ? Clamp(p, 0, kMaxHalfPoints) : kDefaultRaise);
      break;
    case RtfAction::kLeftIndent:
      f.left_indent = Clamp(p, -kMaxTwips, kMaxTwips);
      break;
    case RtfAction::kRightIndent:
      f.right_indent = Clamp(p, -kMaxTwips, kMaxTwips);
      break;
    case RtfAction::kFirstIndent:
      f.first_line_indent = Clamp(p, -kMaxTwips, kMaxTwips);
      break;
    case RtfAction::kSpaceBefore:
      f.space_before = Clamp(p, 0, kMaxTwips);
      break;
    case RtfAction::kSpaceAfter:
      f.space_after = Clamp(p, 0, kMaxTwips);
      break;
    case RtfAction::kParagraphStyle:
      // A direction the paragraph states itself stands; else its style's, when it has one.
      if (!g.direction_stated) {
        // Only the direction is taken from the style here, and a style that states none leaves the
        // paragraph's as it is.
        const RtfStyleSheet::Direction d = style_sheet_.DirectionOf(p);
        if (d != RtfStyleSheet::Direction::kUnstated)
          f.rtl = d == RtfStyleSheet::Direction::kRightToLeft;
      }
      break;
    case RtfAction::kLineSpacing:
      // The sign is kept, because RTF uses it to tell an exact line height from a least one.
      f.line_spacing = Clamp(p, -kMaxTwips, kMaxTwips);
      break;
    case RtfAction::kLineMultiple:
      f.line_multiple = p != 0;
      break;
    default:
      break;
  }
}

void RtfReader::OnCommand(const RtfKeyword& k) {
  Group& g = Top();
  switch (k.action) {
    case RtfAction::kParagraph:
      EndParagraph();
      return;
    case RtfAction::kCell:
      EndCell();
      return;
    case RtfAction::kRow:
    case RtfAction::kNestRow: {
      if (!ShowsText()) return;
      FlushText();
      const TextModel& m = *CurrentSink().model;
      // Text after the last \cell gets a paragraph end, so that the row stops at a paragraph's
      // edge. Where \cell was the last thing, the paragraph is empty and no further one is added.
      if (m.Paragraphs().back().length > 0) EndParagraph();
      // An inner row only ends its paragraph; the outer row stays open.
      if (k.action == RtfAction::kRow) EndRow();
      return;
    }
    case RtfAction::kParagraphDefaults:
      g.para = ParagraphFormat{};
      g.in_table = false;
      // A \s after \pard may set the direction again.
      g.direction_stated = false;
      return;
    case RtfAction::kInTable:
      g.in_table = true;
      OpenRow();
      return;
    case RtfAction::kRowDefaults:
      row_cells_.clear();
      pending_cell_ = TableCell{};
      border_side_ = -1;
      row_rtl_ = false;
      row_alignment_ = ParagraphAlignment::kLeft;
      return;
    case RtfAction::kRowAlignLeft:
      row_alignment_ = ParagraphAlignment::kLeft;
      return;
    case RtfAction::kRowAlignRight:
      row_alignment_ = ParagraphAlignment::kRight;
      return;
    case RtfAction::kRowAlignCenter:
      row_alignment_ = ParagraphAlignment::kCenter;
      return;
    case RtfAction::kRowRtl:
    case RtfAction::kRowLtr:
      row_rtl_ = k.action == RtfAction::kRowRtl;
      return;
    case RtfAction::kCellBorderTop:
    case RtfAction::kCellBorderLeft:
    case RtfAction::kCellBorderBottom:
    case RtfAction::kCellBorderRight: {
      // The distance from kCellBorderTop is the index into sides, so both must keep the order top,
      // left, bottom, right. Naming a side draws it, and the number is kept for a \brdrnone that
      // may follow.
      border_side_ = static_cast<int>(k.action) - static_cast<int>(RtfAction::kCellBorderTop);
      bool* sides[] = {&pending_cell_.border_top, &pending_cell_.border_left,
                       &pending_cell_.border_bottom, &pending_cell_.border_right};
      *sides[border_side_] = true;
      return;
    }
    case RtfAction::kBorderNone: {
      // With no side named since the last \cellx or \trowd there is nothing to take back.
      if (border_side_ < 0) return;
      bool* sides[] = {&pending_cell_.border_top, &pending_cell_.border_left,
                       &pending_cell_.border_bottom, &pending_cell_.border_right};
      *sides[border_side_] = false;
      return;
    }
    case RtfAction::kCellMerged:
      pending_cell_.merged_with_previous = true;
      return;
    case RtfAction::kCellMergedAbove:
      pending_cell_.merged_with_above = true;
      return;
    case RtfAction::kRtlParagraph:
      g.para.rtl = true;
      g.direction_stated = true;
      return;
    case RtfAction::kLtrParagraph:
      g.para.rtl = false;
      g.direction_stated = true;
      return;
    case RtfAction::kAlignLeft:
      g.para.alignment = ParagraphAlignment::kLeft;
      return;
    case RtfAction::kAlignRight:
      g.para.alignment = ParagraphAlignment::kRight;
      return;
    case RtfAction::kAlignCenter:
      g.para.alignment = ParagraphAlignment::kCenter;
      return;
    case RtfAction::kAlignJustify:
      g.para.alignment = ParagraphAlignment::kJustify;
      return;
    case RtfAction::kCharsetAnsi:
      SetCharsetCodepage(1252);
      return;
    case RtfAction::kCharsetMac:
      SetCharsetCodepage(10000);
      return;
    case RtfAction::kCharsetPc:
      SetCharsetCodepage(437);
      return;
    case RtfAction::kCharsetPca:
      SetCharsetCodepage(850);
      return;
    case RtfAction::kPicturePng:
    case RtfAction::kPictureJpeg:
    case RtfAction::kPictureOther:
      if (g.destination == Destination::kPicture)
        picture_.kind =
            static_cast<int>(k.action == RtfAction::kPicturePng    ? PictureKind::kPng
                             : k.action == RtfAction::kPictureJpeg ? PictureKind::kJpeg
                                                                   : PictureKind::kMetafile);
      return;
    case RtfAction::kField:
      // What an earlier field left unused must not run into this one's instruction.
      field_instruction_.clear();
      return;
    case RtfAction::kPageBreak:
      MarkPageBreak();
      return;
    case RtfAction::kPageBreakBefore:
      g.para.page_break_before = true;
      return;
    case RtfAction::kNoteNumber: {
      const bool in_note = g.sink == Sink::kNotes;
      // In the main text the mark stands before its \footnote, which is not counted yet: after two
      // notes the next mark is 3. Inside the third note notes_seen_ is already 3.
      const int n = in_note ? notes_seen_ : notes_seen_ + 1;
      // The number stands in runs of its own, so that a view can tell where it lies.
      FlushText();
      const int at = CurrentSink().model->Length();
      AppendAscii(std::to_string(n));
      FlushText();
      const int length = CurrentSink().model->Length() - at;
      if (length > 0 && in_note) {
        // Grows only. A note without a \chftn leaves an entry of length 0, which Finish passes
        // over.
        note_starts_.resize(static_cast<std::size_t>(std::max<int>(n, note_starts_.size())));
        // The position counts from the start of the notes' own model; Finish moves it to its place
        // in the whole text.
        note_starts_[static_cast<std::size_t>(n - 1)] = {at, length};
      } else if (length > 0) {
        model_.SetNoteMark(n - 1, at, length);
      }
      return;
    }
    default:
      break;
  }
  FlushText();
  CharState& c = g.chr;
  switch (k.action) {
    case RtfAction::kPlain:
      c = CharState{};
      break;
    case RtfAction::kRtlRun:
      c.rtlch = true;
      c.assoc = true;
      break;
    case RtfAction::kLtrRun:
      // assoc stays set, so right-to-left script in this run still takes the associated values
      // given before.
      c.rtlch = false;
      break;
    case RtfAction::kUnderlineNone:
      c.underline = false;
      break;
    case RtfAction::kNoSuperSub:
      c.position = ScriptPosition::kBaseline;
      break;
    default:
      break;
  }
}

void RtfReader::SetCharsetCodepage(int codepage) {
  // An explicit \ansicpg outranks the character set words, whichever comes first.
  if (ansicpg_given_) return;
  FlushText();
  ansicpg_ = codepage;
  ++fonts_version_;
}

void RtfReader::SkipCurrentGroup() {
  FlushText();
  // The tokenizer uses up the closing brace, so the group is popped here and not by OnGroupClose.
  // As that method does not run, a picture or bookmark is not completed this way.
  tokenizer_.SkipGroup();
  if (!stack_.empty()) stack_.pop_back();
}

void RtfReader::AppendChar(char16_t c) {
  if (stack_.empty()) return;
  // Paragraph ends are the model's own CR LF; other control characters show nothing.
  if (c < 0x20 && c != u'\t') return;
  if (ShowsText()) {
    // Bytes read before this character must be decoded first, or they would end up behind it.
    FlushBytes();
    pending_text_.push_back(c);
  } else if (Top().destination == Destination::kFontTable) {
    font_table_.AddNameChar(c, ansicpg_);
  } else if (Top().destination == Destination::kFieldInstruction) {
    if (field_instruction_.size() < kMaxInstruction) field_instruction_.push_back(c);
  } else if (Top().destination == Destination::kBookmark) {
    if (bookmark_name_.size() < kMaxBookmarkName) bookmark_name_.push_back(c);
  }
}

void RtfReader::AppendAscii(std::string_view s) {
  for (const char c : s) AppendChar(static_cast<char16_t>(c));
}

void RtfReader::EndParagraph() {
  if (!ShowsText()) return;
  FlushText();
  SinkState& sink = CurrentSink();
  // The paragraph takes the properties in force at its end, not those at its first character. The
  // format is made while the paragraph is still the last one, as Placed requires.
  sink.model->EndParagraph(sink.model->AddParagraphFormat(Placed(Top().para, sink)));
  // The paragraph that now begins is empty; Finish uses this flag to choose the last paragraph's
  // properties.
  sink.text_in_paragraph = false;
}

void RtfReader::ReadMoreText() {
  // With a table for single bytes the tokenizer decodes straight into pending_text_, so bytes
  // already waiting must go there first. Without one, bytes are gathered and FlushBytes decodes
  // them together.
  if (const char16_t* table = CurrentTable()) {
    FlushBytes();
    tokenizer_.ReadText(table, pending_text_);
  } else {
    tokenizer_.ReadText(pending_bytes_);
  }
}

const char16_t* RtfReader::CurrentTable() {
  const CharState& c = Top().chr;
  // The default fonts and the document's code page are not compared here; the code that changes
  // them raises fonts_version_ instead. A new setting that affects decoding has to do the same.
  if (c.font != table_font_ || c.afont != table_afont_ || c.rtlch != table_rtlch_ ||
      fonts_version_ != table_fonts_version_ || !table_valid_) {
    table_font_ = c.font;
    table_afont_ = c.afont;
    table_rtlch_ = c.rtlch;
    table_fonts_version_ = fonts_version_;
    table_valid_ = true;
    const SymbolFace face = CurrentSymbolFace();
    table_ = face != SymbolFace::kNone ? SymbolByteTable(face) : SingleByteTable(CurrentCodepage());
  }
  // May be null, when the code page has no table of single bytes. That answer is kept too, which
  // is why table_valid_ and not the pointer tells whether the cache is filled.
  return table_;
}

void RtfReader::FlushBytes() {
  if (pending_bytes_.empty()) return;
  if (const char16_t* table = CurrentTable()) {
    for (const char b : pending_bytes_)
      pending_text_.push_back(table[static_cast<unsigned char>(b)]);
  } else {
    const std::u16string decoded =
        DecodeCodepage(CurrentCodepage(), pending_bytes_.data(), pending_bytes_.size());
    // Paragraph ends are the model's own CR LF; a decoded control shows nothing.
    for (const char16_t c : decoded)
      if (c >= 0x20 || c == u'\t') pending_text_.push_back(c);
  }
  pending_bytes_.clear();
}

void RtfReader::FlushText() {
  // Nothing pending leaves last_para alone, so it stays with the latest real content.
  if (pending_bytes_.empty() && pending_text_.empty()) return;
  FlushBytes();
  // A symbol face's bullets given as its private-use characters (\uN) are shown as bullets too.
  for (char16_t& c : pending_text_) {
    if (!IsSymbolPrivateUse(c)) continue;
    const SymbolFace face = CurrentSymbolFace();
    // A private-use character in a font that is no known symbol face is read as one of the Symbol
    // face.
    c = StandardSymbol(face == SymbolFace::kNone ? SymbolFace::kSymbol : face, c);
  }
  SinkState& sink = CurrentSink();
  // Remembered for a paragraph that never gets its own end: the last of the text or of a note.
  sink.last_para = Top().para;
  sink.text_in_paragraph = true;
  // Right-to-left script takes the associated values.
  SplitScriptRuns(pending_text_, Top().chr.rtlch, runs_);
  // The runs are offsets into pending_text_, so it is cleared only after all of them are in the
  // model.
  for (const ScriptRun& run : runs_) EmitSegment(run.from, run.to, run.rtl);
  pending_text_.clear();
}

void RtfReader::EmitSegment(int from, int to, bool rtl_script) {
  if (to <= from) return;
  SinkState& sink = CurrentSink();
  sink.model->Append(
      std::u16string_view(pending_text_.data() + from, static_cast<std::size_t>(to - from)),
      FormatIndex(rtl_script));
}

int RtfReader::FormatIndex(bool rtl_script) {
  const CharState& c = Top().chr;
  SinkState* sink = &CurrentSink();
  // Keeps one index for each script direction under the current state, with -1 for one not made
  // yet. The sink is part of the key because an index is only valid in the model that gave it.
  if (!(c == cached_state_) || sink != cached_sink_ || fonts_version_ != cached_fonts_version_) {
    cached_state_ = c;
    cached_sink_ = sink;
    cached_fonts_version_ = fonts_version_;
    cached_format_[0] = cached_format_[1] = -1;
  }
  int& index = cached_format_[rtl_script ? 1 : 0];
  if (index >= 0) return index;
  CharFormat f;
  // Right-to-left script alone takes the associated values, and only if some were stated.
  const bool assoc = rtl_script && c.assoc;
  const int font = c.font >= 0 ? c.font : deff_;
  f.font = font_table_.Name(assoc && c.afont >= 0 ? c.afont : font);
  f.half_points = assoc && c.ahalf_points > 0 ? c.ahalf_points : c.half_points;
  f.bold = assoc ? c.abold : c.bold;
  f.italic = assoc ? c.aitalic : c.italic;
  f.underline = c.underline;
  // Without an underline the leftover style is set to one value, so that it does not make formats
  // differ that look the same.
  f.underline_style = c.underline ? c.underline_style : UnderlineStyle::kSingle;
  f.strike = c.strike;
  f.link = c.link;
  f.rtl = rtl_script;
  f.color = color_table_.At(c.color);
  f.highlight = color_table_.At(c.highlight);
  f.position = c.position;
  f.raise_half_points = c.raise;
  index = sink->model->AddCharFormat(f);
  return index;
}

void RtfReader::CommitFont() {
  // A new or replaced font may change both decoding and formats, so the caches have to be
  // refilled.
  if (font_table_.EndEntry(ansicpg_)) ++fonts_version_;
}

void RtfReader::CommitColor() {
  color_table_.EndEntry();
  ++fonts_version_;
}

int RtfReader::CurrentFontNumber() const {
  // In a right-to-left run the associated font decides.
  const CharState& c = stack_.back().chr;
  const int font = c.font >= 0 ? c.font : deff_;
  // An \af comes first. The default associated font counts only when there is no \f either: with
  // \f2, no \af and \adeff5 the answer is 2.
  if (c.rtlch) return c.afont >= 0 ? c.afont : (adeff_ >= 0 && c.font < 0 ? adeff_ : font);
  return font;
}

int RtfReader::CurrentCodepage() const {
  // A font of the ANSI or default character set follows the document's code page.
  const int cp = font_table_.CodepageOfFont(CurrentFontNumber());
  return cp != 0 ? cp : ansicpg_;
}

SymbolFace RtfReader::CurrentSymbolFace() const {
  const RtfFontTable::Font* font = font_table_.Find(CurrentFontNumber());
  // A font missing from the table is no symbol face, and its bytes are then decoded by code page.
  return font ? SymbolFaceOf(font->charset, font->name) : SymbolFace::kNone;
}

void RtfReader::Finish() {
  done_ = true;
  // Groups are still open when the data ends early. The outermost one then supplies the closing
  // properties that OnGroupClose would have saved.
  if (!stack_.empty()) {
    FlushText();
    final_para_ = stack_.front().para;
  }
  // The last paragraph has no end of its own: it keeps the properties its text had, or, when
  // empty, those the document closed with.
  ParagraphFormat last = Placed(main_.text_in_paragraph ? main_.last_para : final_para_, main_);
  // An empty last paragraph only closes the document: it starts no page of its own.
  if (!main_.text_in_paragraph && model_.Paragraphs().back().length == 0)
    last.page_break_before = false;
  main_.model->SetLastParagraphFormat(main_.model->AddParagraphFormat(last));
  // Must come before AppendModel, while the last note's open paragraph can still be given its
  // format.
  notes_.model->SetLastParagraphFormat(
      notes_.model->AddParagraphFormat(Placed(notes_.last_para, notes_)));
  if (notes_model_.Length() == 0) return;
  const int format = model_.Paragraphs().back().format;
  // An empty last paragraph is not ended: it becomes the one that carries the rule.
  if (model_.Paragraphs().back().length > 0) model_.EndParagraph(format);
  // The empty paragraph between the text and its notes carries the rule; it takes the
  // direction and side of the first note.
  ParagraphFormat rule =
      notes_model_
          .ParagraphFormats()[static_cast<std::size_t>(notes_model_.Paragraphs().front().format)];
  rule.rule = true;
  // The copied format is the first note's, and its indent and spacing are not meant for the rule.
  rule.first_line_indent = 0;
  rule.space_before = 0;
  rule.space_after = 0;
  model_.EndParagraph(model_.AddParagraphFormat(rule));
  // Taken after the rule's paragraph is ended, so it is where the notes begin: with 120 characters
  // before them, a number at 5 in the notes' model lies at 125.
  const int offset = model_.Length();
  model_.AppendModel(notes_model_);
  for (std::size_t i = 0; i < note_starts_.size(); ++i) {
    // Length 0 marks a note that showed no number of its own.
    if (note_starts_[i].second > 0)
      model_.SetNoteStart(static_cast<int>(i), offset + note_starts_[i].first,
                          note_starts_[i].second);
  }
}

}  // namespace platform
