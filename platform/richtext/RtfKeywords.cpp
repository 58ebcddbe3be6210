#include "platform/richtext/RtfKeywords.h"

#include <algorithm>
#include <array>
#include <cstddef>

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

// Length and three letters tell the known words apart well enough, and cost no loop.
constexpr std::uint32_t Hash(std::string_view s) {
  if (s.empty()) return 0;
  const auto at = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i]));
  };
  const std::size_t n = s.size();
  return (static_cast<std::uint32_t>(n) * 2654435761u) ^ (at(0) * 97u) ^ (at(n - 1) * 31u) ^
         (at(n / 2) * 7919u) ^ (n > 1 ? at(1) * 131u : 0u);
}

// An open-addressing index over the sorted table: a control word costs one hash and usually
// one comparison, which matters since word processors write one every few bytes.
constexpr std::size_t kSlots = 512;
static_assert(kSlots >= 2 * kKeywords.size() && (kSlots & (kSlots - 1)) == 0);

struct Index {
  std::array<std::int16_t, kSlots> slot{};
  constexpr Index() {
    for (auto& s : slot) s = -1;
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
      std::size_t h = Hash(kKeywords[i].name) & (kSlots - 1);
      while (slot[h] >= 0) h = (h + 1) & (kSlots - 1);
      slot[h] = static_cast<std::int16_t>(i);
    }
  }
};

constexpr Index kIndex;

}  // namespace

const RtfKeyword* FindRtfKeyword(std::string_view name) {
  std::size_t h = Hash(name) & (kSlots - 1);
  for (;;) {
    const int i = kIndex.slot[h];
    if (i < 0) return nullptr;
    const RtfKeyword& k = kKeywords[static_cast<std::size_t>(i)];
    if (k.name.size() == name.size()) {
      std::size_t j = 0;
      while (j < name.size() && k.name[j] == name[j]) ++j;
      if (j == name.size()) return &k;
    }
    h = (h + 1) & (kSlots - 1);
  }
}

}  // namespace platform
