#include "platform/richtext/RtfKeywords.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace platform {

namespace {

using K = RtfKind;
using A = RtfAction;

constexpr RtfKeyword D(std::string_view n, A a = A::kSkipGroup) { return {n, K::kDestination, a}; }
constexpr RtfKeyword T(std::string_view n, A a) { return {n, K::kToggle, a}; }
constexpr RtfKeyword V(std::string_view n, A a) { return {n, K::kValue, a}; }
constexpr RtfKeyword S(std::string_view n, char16_t c) { return {n, K::kSymbol, A::kChar, c}; }
constexpr RtfKeyword C(std::string_view n, A a) { return {n, K::kCommand, a}; }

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
    D("bkmkstart"),
    V("blue", A::kBlue),
    S("bullet", u'\u2022'),
    V("cb", A::kHighlight),
    C("cell", A::kCell),
    V("cf", A::kColor),
    V("chcbpat", A::kHighlight),
    C("chftn", A::kNoteNumber),
    D("colorschememapping"),
    D("colortbl", A::kColorTable),
    D("comment"),
    V("cpg", A::kFontCodepage),
    D("datafield"),
    D("datastore"),
    D("defchp"),
    V("deff", A::kDefaultFont),
    D("defpap"),
    D("do"),
    D("docvar"),
    S("emdash", u'\u2014'),
    S("emspace", u'\u2003'),
    S("endash", u'\u2013'),
    S("enspace", u'\u2002'),
    V("f", A::kFont),
    D("falt"),
    V("fcharset", A::kFontCharset),
    V("fi", A::kFirstIndent),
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
    C("mac", A::kCharsetMac),
    D("mmathPr"),
    C("nestcell", A::kCell),
    C("nestrow", A::kRow),
    D("nesttableprops"),
    D("nonesttables"),
    D("nonshppict"),
    D("object"),
    C("par", A::kParagraph),
    C("pard", A::kParagraphDefaults),
    C("pc", A::kCharsetPc),
    C("pca", A::kCharsetPca),
    D("pgdsctbl"),
    D("pict"),
    C("plain", A::kPlain),
    D("pn"),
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
    D("rxe"),
    V("sa", A::kSpaceAfter),
    V("sb", A::kSpaceBefore),
    C("sect", A::kParagraph),
    D("shp"),
    D("shpinst"),
    D("shprslt"),
    D("stylesheet"),
    S("tab", u'\t'),
    D("tc"),
    D("tcn"),
    D("template"),
    D("themedata"),
    D("txe"),
    V("u", A::kUnicode),
    V("uc", A::kUnicodeSkip),
    T("ul", A::kUnderline),
    T("uld", A::kUnderline),
    T("uldash", A::kUnderline),
    T("uldb", A::kUnderline),
    T("ulhwave", A::kUnderline),
    C("ulnone", A::kUnderlineNone),
    T("ulth", A::kUnderline),
    T("ulw", A::kUnderline),
    T("ulwave", A::kUnderline),
    D("userprops"),
    T("v", A::kHidden),
    D("wgrffmtfilter"),
    D("xe"),
    D("xmlnstbl"),
    S("zwj", u'\u200D'),
    S("zwnj", u'\u200C'),
};

static_assert(std::is_sorted(kKeywords.begin(), kKeywords.end(),
                             [](const RtfKeyword& a, const RtfKeyword& b) {
                               return a.name < b.name;
                             }),
              "the keyword table must stay sorted");

// A word's first eight letters as one number (little-endian, zero beyond its end).
constexpr std::uint64_t PrefixOf(std::string_view s) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < s.size() && i < 8; ++i)
    v |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[i])) << (8 * i);
  return v;
}

// The slot of a word: its prefix and length multiplied, top bits.
constexpr std::size_t kSlotsLog2 = 9;
constexpr std::size_t kSlots = std::size_t{1} << kSlotsLog2;
static_assert(kSlots >= 2 * kKeywords.size());

constexpr std::size_t SlotOf(std::uint64_t prefix, std::size_t length) {
  return static_cast<std::size_t>(((prefix ^ (length << 59)) * 0x9E3779B97F4A7C15ull) >>
                                  (64 - kSlotsLog2));
}

// An open-addressing index over the sorted table. A slot holds the word's prefix and length,
// so that a control word costs one multiplication and usually one comparison of two numbers:
// word processors write one every few bytes.
struct Slot {
  std::uint64_t prefix = 0;
  std::int16_t length = -1;  // -1: empty
  std::int16_t keyword = -1;
};

struct Index {
  std::array<Slot, kSlots> slot{};
  constexpr Index() {
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
      const std::string_view name = kKeywords[i].name;
      std::size_t h = SlotOf(PrefixOf(name), name.size());
      while (slot[h].length >= 0) h = (h + 1) & (kSlots - 1);
      slot[h] = Slot{PrefixOf(name), static_cast<std::int16_t>(name.size()),
                     static_cast<std::int16_t>(i)};
    }
  }
};

constexpr Index kIndex;

constexpr std::uint64_t kPrefixMask[9] = {0,
                                          0xFFull,
                                          0xFFFFull,
                                          0xFFFFFFull,
                                          0xFFFFFFFFull,
                                          0xFFFFFFFFFFull,
                                          0xFFFFFFFFFFFFull,
                                          0xFFFFFFFFFFFFFFull,
                                          ~0ull};

const RtfKeyword* Find(std::uint64_t prefix, std::string_view name) {
  std::size_t h = SlotOf(prefix, name.size());
  for (;;) {
    const Slot& s = kIndex.slot[h];
    if (s.length < 0) return nullptr;
    if (s.prefix == prefix && static_cast<std::size_t>(s.length) == name.size()) {
      const RtfKeyword& k = kKeywords[static_cast<std::size_t>(s.keyword)];
      if (name.size() <= 8 || k.name.substr(8) == name.substr(8)) return &k;
    }
    h = (h + 1) & (kSlots - 1);
  }
}

}  // namespace

const RtfKeyword* FindRtfKeyword(std::string_view name) { return Find(PrefixOf(name), name); }

const RtfKeyword* FindRtfKeywordPadded(std::string_view name) {
  std::uint64_t word;
  std::memcpy(&word, name.data(), sizeof word);
  return Find(word & kPrefixMask[name.size() < 8 ? name.size() : 8], name);
}

}  // namespace platform
