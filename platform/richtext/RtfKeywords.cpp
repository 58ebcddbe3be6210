/*
 * Finds the table entry for an RTF control word without searching the table. The entries are
 * written by hand as constants, and the compiler builds a perfect hash over them, refusing to
 * build when two words collide. Both public lookups turn a name into its first eight letters as
 * one number and hand that to Find, which hashes it, goes to a single candidate and compares. They
 * differ only in how they get that number from the name. Everything here is constant, so no call
 * has to come before a lookup.
 */
#include "platform/richtext/RtfKeywords.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace platform {

namespace {

using K = RtfKind;
using A = RtfAction;

// A row without an action of its own gets kSkipGroup, which the reader's OnDestination handles in
// its default case by dropping the whole group.
constexpr RtfKeyword D(std::string_view n, A a = A::kSkipGroup) { return {n, K::kDestination, a}; }
// Whether the property goes on or off is not in the row: the reader takes it from the word's
// parameter.
constexpr RtfKeyword T(std::string_view n, A a) { return {n, K::kToggle, a}; }
// The table sets no range for the parameter and does not say what a missing one means; the reader
// settles both for each action.
constexpr RtfKeyword V(std::string_view n, A a) { return {n, K::kValue, a}; }
// The reader acts on the kind and appends the character, so kChar only fills the action's place.
constexpr RtfKeyword S(std::string_view n, char16_t c) { return {n, K::kSymbol, A::kChar, c}; }
constexpr RtfKeyword C(std::string_view n, A a) { return {n, K::kCommand, a}; }
// An underline of a kind: the kind (an UnderlineStyle) in the character field.
constexpr RtfKeyword U(std::string_view n, char16_t kind) {
  // The reader casts this number to UnderlineStyle, and only when the word switches the underline
  // on, so the numbers in the table must keep to that enum's values.
  return {n, K::kToggle, A::kUnderline, kind};
}

// Sorted by name. Destinations whose content is never shown are skipped whole; every other
// word that is not here is ignored.
constexpr std::array kKeywords = {
    T("ab", A::kAssocBold),
    V("adeff", A::kDefaultAssocFont),
    V("af", A::kAssocFont),
    V("afs", A::kAssocFontSize),
    D("aftncn"),
    D("aftnsep"),
    D("aftnsepc"),
    T("ai", A::kAssocItalic),
    D("annotation"),
    C("ansi", A::kCharsetAnsi),
    V("ansicpg", A::kAnsiCodepage),
    D("atnauthor"),
    D("atndate"),
    D("atnid"),
    D("atnref"),
    D("atrfend"),
    D("atrfstart"),
    T("b", A::kBold),
    D("background"),
    D("bkmkend"),
    D("bkmkstart", A::kBookmark),
    V("blue", A::kBlue),
    C("brdrnil", A::kBorderNone),
    C("brdrnone", A::kBorderNone),
    S("bullet", u'\u2022'),
    V("cb", A::kHighlight),
    C("cell", A::kCell),
    V("cellx", A::kCellRight),
    V("cf", A::kColor),
    V("chcbpat", A::kHighlight),
    C("chftn", A::kNoteNumber),
    C("clbrdrb", A::kCellBorderBottom),
    C("clbrdrl", A::kCellBorderLeft),
    C("clbrdrr", A::kCellBorderRight),
    C("clbrdrt", A::kCellBorderTop),
    C("clmrg", A::kCellMerged),
    C("clvmrg", A::kCellMergedAbove),
    D("colorschememapping"),
    D("colortbl", A::kColorTable),
    D("comment"),
    V("cpg", A::kFontCodepage),
    D("datafield"),
    D("datastore"),
    D("defchp"),
    V("deff", A::kDefaultFont),
    D("defpap"),
    C("dibitmap", A::kPictureOther),
    V("dn", A::kLower),
    D("do"),
    D("docvar"),
    S("emdash", u'\u2014'),
    C("emfblip", A::kPictureOther),
    S("emspace", u'\u2003'),
    S("endash", u'\u2013'),
    S("enspace", u'\u2002'),
    V("f", A::kFont),
    D("falt"),
    V("fcharset", A::kFontCharset),
    V("fi", A::kFirstIndent),
    C("field", A::kField),
    D("filetbl"),
    D("fldinst", A::kFieldInstruction),
    D("fldrslt", A::kFieldResult),
    D("fonttbl", A::kFontTable),
    D("footer"),
    D("footerf"),
    D("footerl"),
    D("footerr"),
    D("footnote", A::kNote),
    D("formfield"),
    V("fs", A::kFontSize),
    D("ftncn"),
    D("ftnsep"),
    D("ftnsepc"),
    D("generator"),
    V("green", A::kGreen),
    D("header"),
    D("headerf"),
    D("headerl"),
    D("headerr"),
    V("highlight", A::kHighlight),
    T("i", A::kItalic),
    D("info"),
    C("intbl", A::kInTable),
    C("jpegblip", A::kPictureJpeg),
    D("latentstyles"),
    S("ldblquote", u'\u201C'),
    D("levelnumbers"),
    D("leveltext"),
    V("li", A::kLeftIndent),
    C("line", A::kParagraph),
    D("listoverridetable"),
    D("listtable"),
    S("lquote", u'\u2018'),
    C("ltrch", A::kLtrRun),
    S("ltrmark", u'\u200E'),
    C("ltrpar", A::kLtrParagraph),
    C("ltrrow", A::kRowLtr),
    C("mac", A::kCharsetMac),
    C("macpict", A::kPictureOther),
    V("margl", A::kMarginLeft),
    V("margr", A::kMarginRight),
    D("mmathPr"),
    C("nestcell", A::kParagraph),
    C("nestrow", A::kNestRow),
    D("nesttableprops"),
    D("nonesttables"),
    D("nonshppict"),
    C("nosupersub", A::kNoSuperSub),
    D("object"),
    C("page", A::kPageBreak),
    C("pagebb", A::kPageBreakBefore),
    V("paperw", A::kPaperWidth),
    C("par", A::kParagraph),
    C("pard", A::kParagraphDefaults),
    C("pc", A::kCharsetPc),
    C("pca", A::kCharsetPca),
    D("pgdsctbl"),
    V("pich", A::kPictureHeight),
    V("pichgoal", A::kPictureGoalHeight),
    V("picscalex", A::kPictureScaleX),
    V("picscaley", A::kPictureScaleY),
    D("pict", A::kPicture),
    V("picw", A::kPictureWidth),
    V("picwgoal", A::kPictureGoalWidth),
    C("plain", A::kPlain),
    C("pmmetafile", A::kPictureOther),
    D("pn"),
    C("pngblip", A::kPicturePng),
    D("pnseclvl"),
    D("pntxta"),
    D("pntxtb"),
    D("private"),
    C("qc", A::kAlignCenter),
    C("qd", A::kAlignJustify),
    C("qj", A::kAlignJustify),
    C("ql", A::kAlignLeft),
    S("qmspace", u'\u2005'),
    C("qr", A::kAlignRight),
    S("rdblquote", u'\u201D'),
    V("red", A::kRed),
    D("revtbl"),
    V("ri", A::kRightIndent),
    C("row", A::kRow),
    S("rquote", u'\u2019'),
    D("rsidtbl"),
    C("rtlch", A::kRtlRun),
    S("rtlmark", u'\u200F'),
    C("rtlpar", A::kRtlParagraph),
    C("rtlrow", A::kRowRtl),
    D("rxe"),
    V("s", A::kParagraphStyle),
    V("sa", A::kSpaceAfter),
    V("sb", A::kSpaceBefore),
    C("sect", A::kParagraph),
    D("shp"),
    D("shpinst"),
    D("shppict", A::kPictureGroup),
    D("shprslt"),
    V("sl", A::kLineSpacing),
    V("slmult", A::kLineMultiple),
    T("strike", A::kStrike),
    T("striked", A::kStrike),
    D("stylesheet", A::kStyleSheet),
    T("sub", A::kSubscript),
    T("super", A::kSuperscript),
    S("tab", u'\t'),
    D("tc"),
    D("tcn"),
    D("template"),
    D("themedata"),
    C("trowd", A::kRowDefaults),
    C("trqc", A::kRowAlignCenter),
    C("trql", A::kRowAlignLeft),
    C("trqr", A::kRowAlignRight),
    D("txe"),
    V("u", A::kUnicode),
    V("uc", A::kUnicodeSkip),
    U("ul", 0),
    U("uld", 1),
    U("uldash", 2),
    U("uldashd", 2),
    U("uldashdd", 2),
    U("uldb", 3),
    U("ulhwave", 4),
    C("ulnone", A::kUnderlineNone),
    U("ulth", 5),
    U("ulw", 0),
    U("ulwave", 4),
    V("up", A::kRaise),
    D("userprops"),
    T("v", A::kHidden),
    C("wbitmap", A::kPictureOther),
    D("wgrffmtfilter"),
    C("wmetafile", A::kPictureOther),
    D("xe"),
    D("xmlnstbl"),
    S("zwj", u'\u200D'),
    S("zwnj", u'\u200C'),
};

// The hash would work with any order. Names compare by byte, so a capital letter sorts before the
// small ones. is_sorted lets equal neighbours pass: a word listed twice is caught in Index, where
// both copies want the same slot.
static_assert(std::is_sorted(kKeywords.begin(), kKeywords.end(),
                             [](const RtfKeyword& a, const RtfKeyword& b) {
                               return a.name < b.name;
                             }),
              "the keyword table must stay sorted");

// A word's first eight letters as one number (little-endian, zero beyond its end).
constexpr std::uint64_t PrefixOf(std::string_view s) {
  std::uint64_t v = 0;
  // Going through unsigned char keeps a byte above 0x7F from being sign-extended over the letters
  // after it. For "ab" the result is 0x61 | 0x62 << 8 = 0x6261.
  for (std::size_t i = 0; i < s.size() && i < 8; ++i)
    v |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[i])) << (8 * i);
  return v;
}

// The slot of a word: its prefix and length multiplied, top bits. The multiplier was chosen by
// a search so that no two words of the table share a slot (the index below fails to compile
// if a new word collides: search again, or grow the index).
constexpr std::size_t kSlotsLog2 = 11;
// 2048 slots of one byte each.
constexpr std::size_t kSlots = std::size_t{1} << kSlotsLog2;
constexpr std::uint64_t kMultiplier = 0x36e9a317e90d27e1ull;
// Places start at 1, so the last one equals the number of words: 254 words still fit a byte, with
// 0 left over for an empty slot.
static_assert(kKeywords.size() < 255, "slots hold a keyword's place in one byte");

// Words longer than eight letters that differ only at the end (picscalex, picscaley) are told
// apart by their last letter.
constexpr std::uint64_t TailOf(std::string_view name) {
  // A word of up to eight letters is already whole in its prefix and adds nothing here. The size
  // test also keeps back() from being called on an empty name.
  return name.size() > 8 ? static_cast<unsigned char>(name.back()) : 0;
}

constexpr std::size_t SlotOf(std::uint64_t prefix, std::size_t length, std::uint64_t tail) {
  // The shift by 59 keeps only the low five bits of the length, so lengths 1 and 33 mix in alike;
  // that can only cost a wrong candidate, as Find compares the full length. Keeping the top 11
  // bits of the product makes the result 0 to 2047, which is always a valid slot.
  return static_cast<std::size_t>(
      ((prefix ^ (static_cast<std::uint64_t>(length) << 59) ^ (tail << 48)) * kMultiplier) >>
      (64 - kSlotsLog2));
}

// A perfect hash over the sorted table: a word costs one multiplication, two loads and one
// comparison of two numbers, without a branch until the answer (word processors write a
// control word every few bytes, half of them unknown here). Entry 0 is empty and matches
// nothing; a slot holds the place of its word in the entries, or 0.
struct Entry {
  std::uint64_t prefix = 0;
  // No name can be this long, so entry 0 is refused even for an empty word, whose prefix is 0 as
  // well.
  std::uint64_t length = ~0ull;
};

// Maps a hash to a place in entry, where place i + 1 stands for kKeywords[i]. Only what the quick
// comparison needs is copied here; the action and the rest stay in the table.
struct Index {
  std::array<std::uint8_t, kSlots> slot{};
  std::array<Entry, kKeywords.size() + 1> entry{};
  constexpr Index() {
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
      const std::string_view name = kKeywords[i].name;
      const std::size_t h = SlotOf(PrefixOf(name), name.size(), TailOf(name));
      // Reaching a throw ends constant evaluation, so a collision is a compile error at kIndex and
      // never an exception at run time.
      if (slot[h] != 0) throw "two control words share a slot";
      // "ab", the first word of the table, gets place 1.
      slot[h] = static_cast<std::uint8_t>(i + 1);
      entry[i + 1] = Entry{PrefixOf(name), name.size()};
    }
  }
};

// Being constexpr forces the constructor to run in the compiler, which is what turns the collision
// check into a build error.
constexpr Index kIndex;

// Element n keeps the n lowest bytes, that is a word's first n letters: element 3 is 0xFFFFFF.
constexpr std::uint64_t kPrefixMask[9] = {0,
                                          0xFFull,
                                          0xFFFFull,
                                          0xFFFFFFull,
                                          0xFFFFFFFFull,
                                          0xFFFFFFFFFFull,
                                          0xFFFFFFFFFFFFull,
                                          0xFFFFFFFFFFFFFFull,
                                          ~0ull};

// Expects prefix to be exactly what PrefixOf gives for name, with zeros beyond a short word's end;
// stray bytes there would change both the slot and the comparison.
const RtfKeyword* Find(std::uint64_t prefix, std::string_view name) {
  const std::size_t i = kIndex.slot[SlotOf(prefix, name.size(), TailOf(name))];
  const Entry& e = kIndex.entry[i];
  // An empty slot leads to entry 0 and leaves here, so i is at least 1 when the table is indexed
  // with i - 1.
  if (e.prefix != prefix || e.length != name.size()) return nullptr;
  const RtfKeyword& k = kKeywords[i - 1];
  // The prefix covers eight letters only. For "picscalex" this compares the remaining "x"; the
  // lengths are already known to be equal, so both names have a ninth letter.
  if (name.size() > 8 && k.name.substr(8) != name.substr(8)) return nullptr;
  return &k;
}

}  // namespace

// Reads no byte beyond the name, so it suits a word at the very end of the data.
const RtfKeyword* FindRtfKeyword(std::string_view name) { return Find(PrefixOf(name), name); }

// Loads eight bytes whatever the name's length, so the caller must know that they are readable;
// the reader asks its tokenizer first.
const RtfKeyword* FindRtfKeywordPadded(std::string_view name) {
  std::uint64_t word;
  // On a little-endian machine the first letter lands in the lowest byte, as in PrefixOf; the
  // agreement of the two lookups rests on that. memcpy allows a name at any alignment.
  std::memcpy(&word, name.data(), sizeof word);
  // Clears what follows the word in the document. For "b" in "\b0 text" the mask 0xFF leaves 0x62,
  // the same number PrefixOf gives.
  return Find(word & kPrefixMask[name.size() < 8 ? name.size() : 8], name);
}

}  // namespace platform
