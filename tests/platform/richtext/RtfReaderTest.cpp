// The RTF reader and the text model, without widgets: what text a document yields, in which
// formats, and how positions and lines are counted.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>
#include <vector>

#include "fuzz/ModelInvariants.h"
#include "platform/richtext/DocumentLoader.h"
#include "platform/richtext/RtfKeywords.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfTokenizer.h"
#include "platform/richtext/TextModel.h"
#include "tests/support/TestSupport.h"

using platform::CharFormat;
using platform::ParagraphAlignment;
using platform::ParagraphFormat;
using platform::Picture;
using platform::PictureKind;
using platform::RtfReader;
using platform::TableRow;
using platform::TextColor;
using platform::TextModel;
using testing_support::DataPath;
using testing_support::ReadFile;

namespace {

TextModel Read(const QByteArray& rtf) {
  TextModel model;
  RtfReader::Read(rtf.constData(), static_cast<std::size_t>(rtf.size()), model);
  return model;
}

TextModel ReadFixture(const QString& name) {
  const QByteArray bytes = ReadFile(DataPath(QStringLiteral("rtf/") + name));
  EXPECT_FALSE(bytes.isEmpty()) << "missing fixture " << name.toStdString();
  TextModel model;
  platform::DocumentLoader::LoadBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()),
                                      true, model);
  return model;
}

// The format of the run holding position.
const CharFormat& FormatAt(const TextModel& m, int position) {
  for (const platform::TextRun& run : m.Runs())
    if (position >= run.start && position < run.start + run.length)
      return m.CharFormats()[static_cast<std::size_t>(run.format)];
  ADD_FAILURE() << "no run at " << position;
  return m.CharFormats().front();
}

const ParagraphFormat& ParagraphFormatOf(const TextModel& m, int paragraph) {
  return m.ParagraphFormats()[static_cast<std::size_t>(m.Paragraphs()[paragraph].format)];
}

struct FixtureCase {
  const char* file;
  const char16_t* text;
};

void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

class FixtureText : public testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureText, YieldsExactlyTheTextTheViewHolds) {
  const TextModel model = ReadFixture(QString::fromLatin1(GetParam().file));
  EXPECT_EQ(model.Text(), std::u16string_view(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Decoding, FixtureText,
    testing::Values(
        // The font's character set decides over \ansicpg (178 Arabic, 204 Cyrillic); charset 0
        // follows \ansicpg1252.
        FixtureCase{"charset_font.rtf", u"الكتاب café Москва\r\n"},
        // A document code page of 1256 with a font of the ANSI set.
        FixtureCase{"charset_ansicpg.rtf", u"الكتاب في البيت\r\n"},
        // In a \rtlch run the associated font's set decides, not the Latin font's.
        FixtureCase{"charset_assoc.rtf", u"الكتاب café\r\n"},
        // A font of the default set with a code page of its own.
        FixtureCase{"charset_cpg.rtf", u"Привет\r\n"},
        // Shift-JIS: lead and trail bytes decode together.
        FixtureCase{"charset_dbcs.rtf", u"日本\r\n"},
        // \u with its fallbacks skipped by \uc (a hex byte, two units, a control word, none),
        // a negative value, a surrogate pair, and a brace that ends the skipping.
        FixtureCase{"unicode.rtf", u"الكت\u201Cب\uFB00\U0001F600ي?\r\n"},
        // Plain Windows-1256 text: CR LF, CR and LF all end a line.
        FixtureCase{"plain_cp1256.txt", u"الأول\r\nالثاني\r\nالثالث\r\n\r\nlast line\r\n"}));

INSTANTIATE_TEST_SUITE_P(
    Structure, FixtureText,
    testing::Values(
        // Tables, pictures (with \bin data holding braces), objects, headers, footers, hidden
        // text, unknown \* destinations and field instructions show nothing; field results show.
        FixtureCase{"destinations.rtf", u"before  middle after\r\nlink text and 3 and end\r\n"},
        // Notes leave their number at the anchor and follow the text, after an empty paragraph.
        FixtureCase{"notes.rtf",
                    u"First1. Second2.\r\nLast paragraph\r\n\r\n1 note one\r\n2 note two\r\n"
                    u"second paragraph of note two"},
        // \line, \sect and an escaped line end end paragraphs; cells end paragraphs and a row
        // adds none after its last cell; the named symbols.
        FixtureCase{"paragraph_ends.rtf",
                    u"one\r\ntwo\r\nthree\r\nfour\r\nfivea\r\nb\r\nc\r\nsix\ttab\u00A0nbspsoft"
                    u"\u2011hyphen\u2014\u2013\u2022\u2018\u2019\u201C\u201D\r\n"}));

INSTANTIATE_TEST_SUITE_P(Malformed, FixtureText,
                         testing::Values(
                             // Reading stops where the document's group closes.
                             FixtureCase{"malformed_extra_close.rtf", u"bold"},
                             FixtureCase{"malformed_bytes_after.rtf", u"text"},
                             FixtureCase{"malformed_trailing_nul.rtf", u"text\r\n"},
                             // The end of the data closes what is open.
                             FixtureCase{"malformed_unclosed.rtf", u"one\r\ntwo"},
                             FixtureCase{"malformed_truncated_escape.rtf", u"ا"},
                             FixtureCase{"malformed_backslash_at_end.rtf", u"text"}));

// Files a word processor wrote (LibreOffice Writer, from the .source files beside them): \u
// escapes with fallbacks, a table and a footnote.
class WordProcessorFile : public testing::TestWithParam<const char*> {};

TEST_P(WordProcessorFile, YieldsTheTextOfItsSource) {
  const QString name = QString::fromLatin1(GetParam());
  const QByteArray expected = ReadFile(DataPath(QStringLiteral("rtf/%1.expected.txt").arg(name)));
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(ReadFixture(name + QStringLiteral(".rtf")).Text(),
            QString::fromUtf8(expected).toStdU16String());
}

INSTANTIATE_TEST_SUITE_P(LibreOffice, WordProcessorFile,
                         testing::Values("lo_arabic_note", "lo_table_note"));

// Whatever the input: paragraphs tile the text with CR LF between them and nowhere else, runs
// lie inside paragraphs, and the rest of the model keeps the rules the fuzzer checks.
void ExpectWellFormed(const TextModel& m, const QString& what) {
  const char* broken = platform::invariants::BrokenInvariant(m);
  ASSERT_TRUE(broken == nullptr) << what.toStdString() << ": " << broken;
  const std::u16string& text = m.Text();
  int at = 0;
  const auto& paragraphs = m.Paragraphs();
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    const platform::Paragraph& p = paragraphs[i];
    ASSERT_EQ(p.start, at) << what.toStdString();
    for (int k = p.start; k < p.start + p.length; ++k)
      ASSERT_TRUE(text[k] >= u' ' || text[k] == u'\t') << what.toStdString() << " at " << k;
    at = p.start + p.length;
    if (i + 1 < paragraphs.size()) {
      ASSERT_EQ(text.substr(at, 2), u"\r\n") << what.toStdString();
      at += 2;
    }
  }
  ASSERT_EQ(at, m.Length()) << what.toStdString();
  for (const platform::TextRun& r : m.Runs()) {
    const platform::Paragraph& p = paragraphs[static_cast<std::size_t>(m.ParagraphAt(r.start))];
    ASSERT_LE(r.start + r.length, p.start + p.length) << what.toStdString();
  }
}

TEST(RtfReader, EveryFixtureAndFoundCrasherYieldsAWellFormedModel) {
  // fuzz_*.rtf are inputs the fuzzer once found to break the model.
  const QDir dir(DataPath(QStringLiteral("rtf")));
  const QStringList files = dir.entryList({QStringLiteral("*.rtf"), QStringLiteral("*.txt")});
  ASSERT_GE(files.size(), 20);
  for (const QString& name : files) ExpectWellFormed(ReadFixture(name), name);
  // A code page (EBCDIC) that decodes a text byte to a line feed.
  EXPECT_EQ(Read("{\\rtf1\\ansi\\ansicpg1047 \\'25\\'c1}").Text(), u"\uFFFDA");
}

TEST(RtfReader, RightToLeftScriptTakesTheAssociatedFontSizeAndWeight) {
  // Word's way: the associated values for the Arabic text, the Latin ones for the rest.
  const TextModel m = Read(
      "{\\rtf1\\ansi\\ansicpg1256{\\fonttbl{\\f0\\fcharset0 Times New Roman;}{\\f1\\fcharset178 "
      "Simplified Arabic;}}\\pard {\\rtlch\\af1\\afs32\\ab \\ltrch\\f0\\fs20 \\'c7\\'e1\\'df "
      "Latin}\\par}");
  ASSERT_EQ(m.Text(), u"الك Latin\r\n");
  const CharFormat& arabic = FormatAt(m, 0);
  EXPECT_EQ(arabic.font, u"Simplified Arabic");
  EXPECT_EQ(arabic.half_points, 32);
  EXPECT_TRUE(arabic.bold);
  EXPECT_TRUE(arabic.rtl);
  const CharFormat& latin = FormatAt(m, 5);
  EXPECT_EQ(latin.font, u"Times New Roman");
  EXPECT_EQ(latin.half_points, 20);
  EXPECT_FALSE(latin.bold);
  EXPECT_FALSE(latin.rtl);
}

TEST(RtfReader, CharacterFormattingFollowsTheGroupsAndPlain) {
  const TextModel m = Read(
      "{\\rtf1{\\colortbl;\\red128\\green0\\blue0;\\red0\\green32\\blue96;}"
      "a{\\b\\i\\ul\\cf1\\highlight2 b{\\plain c}\\ulnone d}e}");
  ASSERT_EQ(m.Text(), u"abcde");
  const CharFormat& b = FormatAt(m, 1);
  EXPECT_TRUE(b.bold && b.italic && b.underline);
  EXPECT_EQ(b.color, TextColor::Rgb(128, 0, 0));
  EXPECT_EQ(b.highlight, TextColor::Rgb(0, 32, 96));
  EXPECT_EQ(FormatAt(m, 2), CharFormat{});
  EXPECT_FALSE(FormatAt(m, 3).underline);
  EXPECT_TRUE(FormatAt(m, 3).bold);
  EXPECT_EQ(FormatAt(m, 4), CharFormat{});
}

TEST(RtfReader, ColoursAreFoundByTheirIndexWhateverTheEmptyEntriesBeforeThem) {
  const TextModel m =
      Read("{\\rtf1{\\colortbl;;;\\red10\\green20\\blue30;;\\blue255;" + QByteArray(5000, ';') +
           "\\green7;}{\\cf3 a}{\\cf4 b}{\\cf5 c}{\\cf5006 d}{\\cf5007 e}{\\cf2 f}}");
  ASSERT_EQ(m.Text(), u"abcdef");
  EXPECT_EQ(FormatAt(m, 0).color, TextColor::Rgb(10, 20, 30));
  EXPECT_FALSE(FormatAt(m, 1).color.IsValid()) << "an entry without components is automatic";
  EXPECT_EQ(FormatAt(m, 2).color, TextColor::Rgb(0, 0, 255));
  EXPECT_EQ(FormatAt(m, 3).color, TextColor::Rgb(0, 7, 0));
  EXPECT_FALSE(FormatAt(m, 4).color.IsValid()) << "beyond the table";
  EXPECT_FALSE(FormatAt(m, 5).color.IsValid());
  // A second table replaces the first.
  const TextModel again =
      Read("{\\rtf1{\\colortbl;\\red1;}{\\colortbl;;\\red2;}{\\cf1 a}{\\cf2 b}}");
  EXPECT_FALSE(FormatAt(again, 0).color.IsValid());
  EXPECT_EQ(FormatAt(again, 1).color, TextColor::Rgb(2, 0, 0));
}

// Raised and lowered text: \super and \sub set a script position, \up and \dn shift the
// baseline by half points (6 without a parameter); groups and \plain undo both.
struct RaiseCase {
  const char* rtf;  // the document's body; the text is "a" followed by "x" and "b"
  platform::ScriptPosition position;
  int raise_half_points;
};

void PrintTo(const RaiseCase& c, std::ostream* os) { *os << c.rtf; }

class RaisedText : public testing::TestWithParam<RaiseCase> {};

TEST_P(RaisedText, TheMiddleRunTakesItsPositionAndTheTextAroundItNone) {
  const TextModel m = Read(QByteArray("{\\rtf1 ") + GetParam().rtf + "}");
  ASSERT_EQ(m.Text(), u"axb");
  EXPECT_EQ(FormatAt(m, 1).position, GetParam().position);
  EXPECT_EQ(FormatAt(m, 1).raise_half_points, GetParam().raise_half_points);
  EXPECT_EQ(FormatAt(m, 1).half_points, 24) << "the run keeps the size the document gives";
  for (const int outside : {0, 2}) {
    EXPECT_EQ(FormatAt(m, outside).position, platform::ScriptPosition::kBaseline) << outside;
    EXPECT_EQ(FormatAt(m, outside).raise_half_points, 0) << outside;
  }
}

using platform::ScriptPosition;
INSTANTIATE_TEST_SUITE_P(
    Notes, RaisedText,
    testing::Values(RaiseCase{"a{\\super x}b", ScriptPosition::kSuperscript, 0},
                    RaiseCase{"a{\\sub x}b", ScriptPosition::kSubscript, 0},
                    RaiseCase{"a\\super x\\nosupersub b", ScriptPosition::kSuperscript, 0},
                    RaiseCase{"a{\\sub\\super0 x}b", ScriptPosition::kSubscript, 0},
                    RaiseCase{"a\\super x\\sub0\\plain b", ScriptPosition::kSuperscript, 0},
                    RaiseCase{"a{\\super\\sub x}b", ScriptPosition::kSubscript, 0},
                    RaiseCase{"a{\\up x}b", ScriptPosition::kBaseline, 6},
                    RaiseCase{"a{\\up10 x}b", ScriptPosition::kBaseline, 10},
                    RaiseCase{"a{\\dn x}b", ScriptPosition::kBaseline, -6},
                    RaiseCase{"a\\dn4 x\\up0 b", ScriptPosition::kBaseline, -4},
                    RaiseCase{"a{\\super\\up3 x}b", ScriptPosition::kSuperscript, 3}));

TEST(RtfReader, GatheredNotesFollowARuleAndStartWithTheirRaisedNumbers) {
  const TextModel m = ReadFixture(QStringLiteral("notes.rtf"));
  ASSERT_EQ(m.Text(), (u"First1. Second2.\r\nLast paragraph\r\n\r\n1 note one\r\n"
                       "2 note two\r\nsecond paragraph of note two"));
  ASSERT_EQ(m.Paragraphs().size(), 6u);
  // The anchors and the numbers opening the notes are superscript; the rest is not.
  const int anchors[] = {5, 14};
  for (const int at : anchors) EXPECT_EQ(FormatAt(m, at).position, ScriptPosition::kSuperscript);
  for (const int note : {3, 4}) {
    const int start = m.Paragraphs()[static_cast<std::size_t>(note)].start;
    EXPECT_EQ(FormatAt(m, start).position, ScriptPosition::kSuperscript) << note;
    EXPECT_EQ(FormatAt(m, start + 2).position, ScriptPosition::kBaseline) << note;
  }
  EXPECT_EQ(FormatAt(m, 0).position, ScriptPosition::kBaseline);
  // Only the empty paragraph between the text and the notes carries the rule.
  for (int p = 0; p < 6; ++p) EXPECT_EQ(ParagraphFormatOf(m, p).rule, p == 2) << p;
  EXPECT_EQ(m.Paragraphs()[2].length, 0);
  // A document without notes has no rule.
  const TextModel plain = Read("{\\rtf1 a{\\super 1}\\par b}");
  for (const ParagraphFormat& f : plain.ParagraphFormats()) EXPECT_FALSE(f.rule);
}

TEST(RtfReader, ParagraphFormatsAreThoseInForceAtEachParagraphEnd) {
  const TextModel m = Read(
      "{\\rtf1\\pard\\rtlpar\\qr\\li720\\ri360\\fi-240\\sb120\\sa160 one\\par"
      "\\pard\\qc two\\par\\pard\\ltrpar\\qj three\\par\\pard\\rtlpar\\ql four}");
  ASSERT_EQ(m.Paragraphs().size(), 4u);
  const ParagraphFormat& one = ParagraphFormatOf(m, 0);
  EXPECT_TRUE(one.rtl);
  EXPECT_EQ(one.alignment, ParagraphAlignment::kRight);
  // \li and \ri name the starting and ending sides: right and left in a right-to-left paragraph.
  EXPECT_EQ(one.right_indent, 720);
  EXPECT_EQ(one.left_indent, 360);
  EXPECT_EQ(one.first_line_indent, -240);
  EXPECT_EQ(one.space_before, 120);
  EXPECT_EQ(one.space_after, 160);
  EXPECT_FALSE(ParagraphFormatOf(m, 1).rtl) << "\\pard resets the direction";
  EXPECT_EQ(ParagraphFormatOf(m, 1).alignment, ParagraphAlignment::kCenter);
  EXPECT_EQ(ParagraphFormatOf(m, 2).alignment, ParagraphAlignment::kJustify);
  EXPECT_TRUE(ParagraphFormatOf(m, 3).rtl) << "the last paragraph has no \\par of its own";
  EXPECT_EQ(ParagraphFormatOf(m, 3).alignment, ParagraphAlignment::kLeft);
}

TEST(RtfReader, FontNamesAreDecodedInTheirOwnCharacterSet) {
  const TextModel m = Read(
      "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset178 \\'c7\\'e1\\'e4\\'d3\\'ce{\\*\\falt "
      "x};}}\\f0 \\'c7}");
  EXPECT_EQ(m.Text(), u"ا");
  EXPECT_EQ(FormatAt(m, 0).font, u"النسخ");
}

TEST(RtfReader, NestingBeyondTheCapIsSkippedWithoutExhaustingTheStack) {
  const int depth = 200000;
  QByteArray rtf = "{\\rtf1 before";
  rtf += QByteArray(depth, '{') + "deep" + QByteArray(depth, '}');
  rtf += " after}";
  EXPECT_EQ(Read(rtf).Text(), u"before after");
  // Exactly at the cap a group still reads.
  QByteArray at_cap = "{\\rtf1 ";
  const int inner = static_cast<int>(RtfReader::kMaxDepth) - 1;
  at_cap += QByteArray(inner, '{') + "x" + QByteArray(inner, '}') + "}";
  EXPECT_EQ(Read(at_cap).Text(), u"x");
}

TEST(RtfReader, BinaryDataIsNeverText) {
  // Raw bytes may hold anything, braces and backslashes included.
  EXPECT_EQ(Read("{\\rtf1 a\\bin4 }{\\\\b}").Text(), u"ab");
  // A \bin longer than the data takes what is left.
  EXPECT_EQ(Read("{\\rtf1 a\\bin99 xyz").Text(), u"a");
}

TEST(RtfReader, ADocumentLevelDestinationWordDoesNotSwallowTheDocument) {
  EXPECT_EQ(Read("{\\rtf1\\info text}").Text(), u"text");
  EXPECT_EQ(Read("{\\rtf1\\*\\unknown text}").Text(), u"text");
}

TEST(RtfReader, OnlyDataThatStartsLikeRtfIsRtf) {
  EXPECT_TRUE(RtfReader::LooksLikeRtf("{\\rtf1}", 7));
  EXPECT_FALSE(RtfReader::LooksLikeRtf(" {\\rtf1}", 8));
  EXPECT_FALSE(RtfReader::LooksLikeRtf("{\\rt", 4));
}

TEST(RtfTokenizer, SplitsGroupsWordsSymbolsEscapesAndText) {
  const std::string rtf = "{\\b0\\fs-24 x\\'e9\\~\\bin2 }{y}";
  platform::RtfTokenizer t(rtf.data(), rtf.size());
  using T = platform::RtfTokenType;
  platform::RtfToken k = t.Next();
  EXPECT_EQ(k.type, T::kGroupOpen);
  k = t.Next();
  EXPECT_EQ(k.type, T::kControlWord);
  EXPECT_EQ(k.text, "b");
  EXPECT_TRUE(k.has_param);
  EXPECT_EQ(k.param, 0);
  k = t.Next();
  EXPECT_EQ(k.text, "fs");
  EXPECT_EQ(k.param, -24);
  k = t.Next();
  EXPECT_EQ(k.type, T::kText) << "the space after a word is its delimiter";
  EXPECT_EQ(k.text, "x");
  k = t.Next();
  EXPECT_EQ(k.type, T::kHexByte);
  EXPECT_EQ(k.byte, 0xE9);
  k = t.Next();
  EXPECT_EQ(k.type, T::kControlSymbol);
  EXPECT_EQ(k.symbol, '~');
  k = t.Next();
  EXPECT_EQ(k.type, T::kBinary);
  EXPECT_EQ(k.text, "}{");
  k = t.Next();
  EXPECT_EQ(k.type, T::kText);
  EXPECT_EQ(k.text, "y");
  EXPECT_EQ(t.Next().type, T::kGroupClose);
  EXPECT_EQ(t.Next().type, T::kEnd);
}

TEST(RtfTokenizer, ClampsParametersTooLargeForThirtyTwoBits) {
  const std::string rtf = "\\fs99999999999999999999 \\li-99999999999";
  platform::RtfTokenizer t(rtf.data(), rtf.size());
  EXPECT_EQ(t.Next().param, INT32_MAX);
  EXPECT_EQ(t.Next().param, -INT32_MAX);
}

// Words are looked up by their first eight letters and their length, the rest compared only
// for longer words; the padded lookup reads eight bytes from the word's start.
TEST(RtfKeywords, FindsExactlyTheWordsOfTheTable) {
  struct Case {
    const char* word;
    bool known;
  };
  const Case cases[] = {
      {"b", true},
      {"f", true},
      {"par", true},
      {"pard", true},
      {"rtlch", true},
      {"fldrslt", true},
      {"stylesheet", true},
      {"colorschememapping", true},
      {"listoverridetable", true},
      {"u", true},
      {"super", true},
      {"sub", true},
      {"up", true},
      {"dn", true},
      {"nosupersub", true},
      {"supe", false},
      {"subx", false},
      {"bb", false},
      {"pa", false},
      {"parx", false},
      {"rtlc", false},
      {"stylesheets", false},
      {"colorschememappinx", false},
      {"colorschemx", false},
      {"insrsid", false},
      {"langfenp", false},
      {"listoverridetablf", false},
  };
  for (const Case& c : cases) {
    const std::string word = c.word;
    const std::string padded = word + "\\par more text";
    const platform::RtfKeyword* exact = platform::FindRtfKeyword(word);
    const platform::RtfKeyword* fast =
        platform::FindRtfKeywordPadded(std::string_view(padded.data(), word.size()));
    EXPECT_EQ(exact != nullptr, c.known) << word;
    EXPECT_EQ(exact, fast) << word;
    if (exact) {
      EXPECT_EQ(exact->name, word);
    }
  }
}

TEST(TextModel, ParagraphEndsCountTwoInTheModelAndOneInTheDocument) {
  const TextModel m = Read("{\\rtf1 ab\\par\\par cde\\par f}");
  ASSERT_EQ(m.Text(), u"ab\r\n\r\ncde\r\nf");
  // model position -> Qt document position: "ab|" "|" "cde|" "f"
  const int expected_doc[] = {0, 1, 2, 2, 3, 3, 4, 5, 6, 7, 7, 8, 9};
  for (int p = 0; p <= m.Length(); ++p)
    EXPECT_EQ(m.ToDocumentPosition(p), expected_doc[p]) << "model position " << p;
  const int expected_model[] = {0, 1, 2, 4, 6, 7, 8, 9, 11, 12};
  for (int d = 0; d <= 9; ++d)
    EXPECT_EQ(m.FromDocumentPosition(d), expected_model[d]) << "document position " << d;
}

TEST(TextModel, FindAgreesWithAPlainScanAtEveryOffsetAndLength) {
  // Lengths around the eight characters the search compares at a time.
  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1256 ";
  for (int i = 0; i < 40; ++i) rtf += (i % 3 ? "\\'dd\\'ed " : "ab\\par ") + QByteArray(i % 7, 'a');
  const TextModel m = Read(rtf + "}");
  const QString text = QString::fromStdU16String(m.Text());
  for (const QString& needle :
       {QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("في"), QStringLiteral("b\r\n"),
        QStringLiteral("aaaaaa"), QStringLiteral("\u064A aaaaa"), QStringLiteral("zz")}) {
    for (int start = 0; start < m.Length(); start += 5) {
      const int expected = static_cast<int>(text.indexOf(needle, start));
      EXPECT_EQ(m.Find(needle.toStdU16String(), start, m.Length() - start, true), expected)
          << needle.toStdString() << " from " << start;
    }
  }
}

// Paragraphs built one by one, with formats that stay, change, and come back, and a second
// model appended: each paragraph keeps its own start, length and format.
struct ParagraphStep {
  const char* text;  // appended to the open paragraph
  int format;        // the format it ends with; -1: it stays open
};

class ParagraphsOfAModel : public testing::TestWithParam<std::vector<ParagraphStep>> {};

TEST_P(ParagraphsOfAModel, KeepTheirStartLengthAndFormat) {
  TextModel m;
  std::vector<platform::Paragraph> expected;
  int start = 0;
  ParagraphFormat right;
  right.alignment = ParagraphAlignment::kRight;
  right.rtl = true;
  ParagraphFormat centre;
  centre.alignment = ParagraphAlignment::kCenter;
  const int formats[] = {m.AddParagraphFormat({}), m.AddParagraphFormat(right),
                         m.AddParagraphFormat(centre)};
  for (const ParagraphStep& step : GetParam()) {
    const std::u16string text = QString::fromLatin1(step.text).toStdU16String();
    m.Append(text, 0);
    if (step.format < 0) continue;
    m.EndParagraph(formats[step.format]);
    expected.push_back({start, static_cast<int>(text.size()), formats[step.format]});
    start += static_cast<int>(text.size()) + 2;
  }
  m.SetLastParagraphFormat(formats[2]);
  expected.push_back({start, m.Length() - start, formats[2]});
  const platform::ParagraphList paragraphs = m.Paragraphs();
  ASSERT_EQ(paragraphs.size(), expected.size());
  std::size_t i = 0;
  for (const platform::Paragraph& p : paragraphs) {
    EXPECT_EQ(p.start, expected[i].start) << i;
    EXPECT_EQ(p.length, expected[i].length) << i;
    EXPECT_EQ(p.format, expected[i].format) << i;
    EXPECT_EQ(m.ParagraphAt(p.start + p.length), static_cast<int>(i));
    ++i;
  }

  // A model appended continues the open paragraph (taking its format only when that one is
  // empty), and its other paragraphs keep theirs.
  TextModel notes;
  const int notes_right = notes.AddParagraphFormat(right);
  notes.Append(u"n1", 0);
  notes.EndParagraph(notes_right);
  notes.Append(u"n2", 0);
  notes.SetLastParagraphFormat(notes.AddParagraphFormat({}));
  const int before = m.Length();
  const bool open_was_empty = expected.back().length == 0;
  m.AppendModel(notes);
  const platform::ParagraphList all = m.Paragraphs();
  ASSERT_EQ(all.size(), expected.size() + 1);
  const platform::Paragraph open = all[expected.size() - 1];
  EXPECT_EQ(open.length, expected.back().length + 2);
  EXPECT_EQ(open.format, open_was_empty ? formats[1] : formats[2]);
  EXPECT_EQ(all.back().start, before + 4);
  EXPECT_EQ(all.back().length, 2);
  EXPECT_EQ(all.back().format, formats[0]);
  for (std::size_t k = 0; k + 1 < expected.size(); ++k)
    EXPECT_EQ(all[k].format, expected[k].format);
}

INSTANTIATE_TEST_SUITE_P(
    Stretches, ParagraphsOfAModel,
    testing::Values(std::vector<ParagraphStep>{},
                    std::vector<ParagraphStep>{{"one", 0}, {"two", 0}, {"", 0}, {"four", -1}},
                    std::vector<ParagraphStep>{{"a", 1}, {"b", 0}, {"c", 1}, {"d", 0}, {"", -1}},
                    std::vector<ParagraphStep>{{"", 1}, {"", 1}, {"x", 2}, {"", 2}, {"y", 1}},
                    std::vector<ParagraphStep>{{"a", 0}, {"b", 2}, {"c", 0}, {"d", -1}}));

TEST(TextModel, LinesAreParagraphsWithoutAnEmptyLastOne) {
  EXPECT_EQ(Read("{\\rtf1}").LineCount(), 0);
  EXPECT_EQ(Read("{\\rtf1 a}").LineCount(), 1);
  EXPECT_EQ(Read("{\\rtf1 a\\par}").LineCount(), 1);
  const TextModel m = Read("{\\rtf1 a\\par\\par b\\par\\par}");
  ASSERT_EQ(m.LineCount(), 4);
  EXPECT_EQ(m.Line(0), u"a");
  EXPECT_EQ(m.Line(1), u"");
  EXPECT_EQ(m.Line(2), u"b");
  EXPECT_TRUE(m.Line(7).empty());
}

}  // namespace

TEST(RtfReader, TableRowsKeepTheirCellsWidthsBordersAndMergesWhileTheTextStaysAsItWas) {
  const TextModel m = Read(
      "{\\rtf1 before\\par"
      "\\trowd\\rtlrow\\trqr\\clbrdrt\\brdrs\\clbrdrb\\brdrnone\\cellx1000\\clmrg\\cellx3000"
      "\\pard\\intbl one\\par two\\cell\\pard\\intbl three\\cell\\row"
      "\\trowd\\ltrrow\\clvmrg\\cellx1000\\cellx3000\\pard\\intbl \\cell four\\cell\\row"
      "\\pard after}");
  EXPECT_EQ(m.Text(), u"before\r\none\r\ntwo\r\nthree\r\n\r\nfour\r\nafter");
  ASSERT_EQ(m.TableRows().size(), 2u);
  const TableRow& first = m.TableRows()[0];
  EXPECT_EQ(first.first_paragraph, 1);
  EXPECT_TRUE(first.rtl);
  EXPECT_EQ(first.alignment, ParagraphAlignment::kRight);
  ASSERT_EQ(first.cells.size(), 2u);
  EXPECT_EQ(first.cells[0].last_paragraph, 2) << "a cell of two paragraphs";
  EXPECT_EQ(first.cells[1].last_paragraph, 3);
  EXPECT_EQ(first.cells[0].width_twips, 1000);
  EXPECT_EQ(first.cells[1].width_twips, 2000);
  EXPECT_TRUE(first.cells[0].border_top);
  EXPECT_FALSE(first.cells[0].border_bottom) << "\\brdrnone takes the side back";
  EXPECT_FALSE(first.cells[0].merged_with_previous);
  EXPECT_TRUE(first.cells[1].merged_with_previous);
  const TableRow& second = m.TableRows()[1];
  EXPECT_EQ(second.first_paragraph, 4);
  EXPECT_FALSE(second.rtl);
  EXPECT_EQ(second.alignment, ParagraphAlignment::kLeft) << "\\trowd: on the left";
  EXPECT_TRUE(second.cells[0].merged_with_above);
  EXPECT_FALSE(second.cells[1].border_top) << "\\trowd starts the cells afresh";
  EXPECT_EQ(m.OpenRowFirstParagraph(), -1);
}

TEST(RtfReader, RightToLeftRowsAreMappedToTheDocumentFromTheirLastCell) {
  // The view lays a right-to-left row's cells out from the last: "c" "b" "a" in the document.
  const TextModel m = Read(
      "{\\rtf1 x\\par\\trowd\\rtlrow\\cellx1\\cellx2\\cellx3\\pard\\intbl a\\cell bb\\cell "
      "c\\cell\\row\\pard y}");
  ASSERT_EQ(m.Text(), u"x\r\na\r\nbb\r\nc\r\ny");
  // Document: x | c | bb | a | y, each end one character.
  const std::vector<std::pair<int, int>> model_to_document = {{0, 0}, {3, 7},  {6, 4},
                                                              {7, 5}, {10, 2}, {13, 9}};
  for (const auto& [model, document] : model_to_document) {
    EXPECT_EQ(m.ToDocumentPosition(model), document) << model;
    EXPECT_EQ(m.FromDocumentPosition(document), model) << document;
  }
  // Every position goes to the document and back to itself, or to its paragraph's end from
  // inside a CR LF.
  for (int pos = 0; pos <= m.Length(); ++pos) {
    const int back = m.FromDocumentPosition(m.ToDocumentPosition(pos));
    EXPECT_TRUE(back == pos ||
                (back == pos - 1 && m.Text()[static_cast<std::size_t>(back)] == u'\r'))
        << pos << " came back as " << back;
  }
  // A table that opens the document follows the toolkit's empty first block.
  const TextModel leading = Read("{\\rtf1\\trowd\\cellx1\\pard\\intbl a\\cell\\row\\pard b}");
  EXPECT_EQ(leading.ToDocumentPosition(0), 1);
  EXPECT_EQ(leading.FromDocumentPosition(1), 0);
  EXPECT_EQ(leading.ToDocumentPosition(3), 3);
}

struct PictureCase {
  const char* rtf;
  bool shown;
  PictureKind kind;
  int width_twips, height_twips;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.rtf; }

class PictureRead : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureRead, IsOneCharacterOfTheSizeTheDocumentAsksFor) {
  const TextModel m = Read(QByteArray("{\\rtf1 a") + GetParam().rtf + "b}");
  if (!GetParam().shown) {
    EXPECT_EQ(m.Text(), u"ab");
    EXPECT_TRUE(m.Pictures().empty());
    return;
  }
  EXPECT_EQ(m.Text(), u"a\uFFFCb");
  ASSERT_NE(m.PictureAt(1), nullptr);
  // The picture is a character of its own: found words stand on either side, never across it.
  EXPECT_EQ(m.Find(u"b", 0, m.Length(), true), 2);
  EXPECT_EQ(m.Find(u"ab", 0, m.Length(), true), -1);
  EXPECT_EQ(m.PictureAt(0), nullptr);
  const Picture& p = *m.PictureAt(1);
  EXPECT_EQ(p.kind, GetParam().kind);
  EXPECT_EQ(p.width_twips, GetParam().width_twips);
  EXPECT_EQ(p.height_twips, GetParam().height_twips);
  if (p.kind == PictureKind::kPng) {
    EXPECT_EQ(p.data.substr(0, 4), "\x89PNG");
  }
  if (p.kind == PictureKind::kMetafile) {
    EXPECT_TRUE(p.data.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PictureRead,
    testing::Values(
        // The goal size in twips, scaled.
        PictureCase{"{\\pict\\pngblip\\picw40\\pich20\\picwgoal600\\pichgoal300\\picscalex50"
                    "\\picscaley200 89504e470d0a1a0a00}",
                    true, PictureKind::kPng, 300, 600},
        // No goal: the pixels, at 15 twips each.
        PictureCase{"{\\pict\\jpegblip\\picw40\\pich20 ffd8ffe000}", true, PictureKind::kJpeg, 600,
                    300},
        // Raw data after \bin.
        PictureCase{"{\\pict\\pngblip\\picwgoal20\\pichgoal20\\bin9 \x89PNG\r\n\x1A\n\x01}", true,
                    PictureKind::kPng, 20, 20},
        // The shape's own picture is shown, its fallback is not.
        PictureCase{"{\\*\\shppict{\\pict\\pngblip\\picwgoal100\\pichgoal50 "
                    "89504e470d0a1a0a}}{\\nonshppict{\\pict\\wmetafile8 0100}}",
                    true, PictureKind::kPng, 100, 50},
        // A metafile is a frame of its size (\picw in hundredths of a millimetre).
        PictureCase{"{\\pict\\wmetafile8\\picw2540\\pich1270 010009}", true, PictureKind::kMetafile,
                    1440, 720},
        PictureCase{"{\\pict\\emfblip\\picwgoal500\\pichgoal400 0100}", true,
                    PictureKind::kMetafile, 500, 400},
        // Data that is not of the kind named, and a picture of no kind, show nothing.
        PictureCase{"{\\pict\\pngblip\\picwgoal100\\pichgoal50 ffd8ff}", false, PictureKind::kPng,
                    0, 0},
        PictureCase{"{\\pict\\picwgoal100\\pichgoal50 89504e470d0a1a0a}", false, PictureKind::kPng,
                    0, 0},
        PictureCase{"{\\v{\\pict\\pngblip 89504e470d0a1a0a}}", false, PictureKind::kPng, 0, 0}));

TEST(RtfReader, HyperlinkFieldsAreLinksAndBookmarksArePlaces) {
  const TextModel m = Read(
      "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"https://example.org/a b\" \\\\o \"tip\"}"
      "{\\fldrslt web}} {\\field{\\*\\fldinst {HYPERLINK \\\\l \"end\"}}{\\fldrslt inner}} "
      "{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}\\par {\\*\\bkmkstart end}{\\*\\bkmkend end}last}");
  EXPECT_EQ(m.Text(), u"web inner 3\r\nlast");
  ASSERT_EQ(m.Links().size(), 2u);
  EXPECT_EQ(m.Links()[0].address, u"https://example.org/a b");
  EXPECT_TRUE(m.Links()[0].place.empty());
  EXPECT_TRUE(m.Links()[1].address.empty());
  EXPECT_EQ(m.Links()[1].place, u"end");
  EXPECT_EQ(FormatAt(m, 0).link, 0);
  EXPECT_EQ(FormatAt(m, 4).link, 1);
  EXPECT_EQ(FormatAt(m, 3).link, -1);
  EXPECT_EQ(FormatAt(m, 10).link, -1) << "a field that is no link";
  ASSERT_EQ(m.Bookmarks().count(u"end"), 1u);
  EXPECT_EQ(m.Bookmarks().at(u"end"), 13);
}

TEST(RtfReader, APageBreakStartsTheParagraphItStandsBeforeAndAddsNoText) {
  const TextModel m =
      Read("{\\rtf1 one\\par\\page two\\par three\\page four\\par\\pard\\pagebb five}");
  EXPECT_EQ(m.Text(), u"one\r\ntwo\r\nthreefour\r\nfive");
  const bool expected[] = {false, true, false, true};
  for (int p = 0; p < 4; ++p)
    EXPECT_EQ(ParagraphFormatOf(m, p).page_break_before, expected[p] || p == 3) << p;
  EXPECT_FALSE(ParagraphFormatOf(m, 2).page_break_before)
      << "a break inside a paragraph goes to the next one";
  // The empty paragraph after the last end keeps the properties in force, but no break.
  const TextModel trailing = Read("{\\rtf1\\pard\\pagebb last\\par}");
  EXPECT_TRUE(ParagraphFormatOf(trailing, 0).page_break_before);
  EXPECT_FALSE(ParagraphFormatOf(trailing, 1).page_break_before);
}

TEST(RtfReader, SymbolFaceBulletsAreTheBulletsTheyPicture) {
  const TextModel m = Read(
      "{\\rtf1\\ansi\\ansicpg1256{\\fonttbl{\\f0\\fcharset178 Arial;}{\\f1\\fcharset2 Symbol;}"
      "{\\f2\\fcharset2 Wingdings;}}\\f1 \\'b7 \\u61623? {\\f2 \\'a7\\'fc\\u61656?}{\\f0 "
      "\\u61623?}}");
  EXPECT_EQ(m.Text(), u"\u2022 \u2022 \u25AA\u2713\u27A2\u2022");
}

TEST(RtfReader, UnderlinesKeepTheirKindUntilUlnone) {
  const TextModel m = Read("{\\rtf1 a{\\uld b}{\\ulwave c\\ulnone d}{\\uldb e}{\\ul f\\ul0 g}}");
  using platform::UnderlineStyle;
  const struct {
    int position;
    bool underline;
    UnderlineStyle style;
  } cases[] = {{1, true, UnderlineStyle::kDotted},
               {2, true, UnderlineStyle::kWave},
               {4, true, UnderlineStyle::kDouble},
               {5, true, UnderlineStyle::kSingle}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormatAt(m, c.position).underline, c.underline) << c.position;
    EXPECT_EQ(FormatAt(m, c.position).underline_style, c.style) << c.position;
  }
  for (const int plain : {0, 3, 6}) EXPECT_FALSE(FormatAt(m, plain).underline) << plain;
}

TEST(RtfReader, StrikeAndLineSpacingAreKept) {
  const TextModel m = Read("{\\rtf1\\pard\\sl360\\slmult1 a{\\strike b}\\par\\pard\\sl-300 c}");
  EXPECT_FALSE(FormatAt(m, 0).strike);
  EXPECT_TRUE(FormatAt(m, 1).strike);
  EXPECT_EQ(ParagraphFormatOf(m, 0).line_spacing, 360);
  EXPECT_TRUE(ParagraphFormatOf(m, 0).line_multiple);
  EXPECT_EQ(ParagraphFormatOf(m, 1).line_spacing, -300);
  EXPECT_FALSE(ParagraphFormatOf(m, 1).line_multiple);
}

struct StyledDirection {
  const char* name;
  const char* rtf;
  bool rtl;
};

class StyledParagraph : public testing::TestWithParam<StyledDirection> {};

constexpr const char* kSheet =
    "{\\rtf1{\\stylesheet{\\s0\\rtlpar Normal;}{\\s33\\sbasedon0\\sa86 Body;}"
    "{\\s40\\sbasedon33\\ltrpar Latin;}{\\*\\cs15\\rtlpar\\super Mark;}"
    "{\\s50\\sbasedon51 A;}{\\s51\\sbasedon50 B;}{\\s34\\sbasedon33 Sub;}{\\s52\\sbasedon50 C;}}";

// A word processor leaves a paragraph's direction to its style (and the style to the one it is
// based on); a direction the paragraph states itself stands.
TEST_P(StyledParagraph, TakesItsDirectionFromItsStyleUnlessItStatesOne) {
  const TextModel m = Read(QByteArray(kSheet) + GetParam().rtf);
  ASSERT_EQ(m.Paragraphs().size(), 1u);
  EXPECT_EQ(ParagraphFormatOf(m, 0).rtl, GetParam().rtl);
}

INSTANTIATE_TEST_SUITE_P(
    RtfReader, StyledParagraph,
    testing::Values(StyledDirection{"Inherited", "\\pard\\plain\\qr\\s33 text}", true},
                    StyledDirection{"OwnStyle", "\\pard\\s0 text}", true},
                    StyledDirection{"StyleSaysLeftToRight", "\\pard\\s40 text}", false},
                    StyledDirection{"StatedBefore", "\\pard\\ltrpar\\s33 text}", false},
                    StyledDirection{"StatedAfter", "\\pard\\s33\\ltrpar text}", false},
                    StyledDirection{"CharacterStyleIsNoParagraphStyle", "\\pard\\s15 text}", false},
                    StyledDirection{"UnknownStyle", "\\pard\\s99 text}", false},
                    StyledDirection{"BasedOnEachOther", "\\pard\\s50 text}", false},
                    StyledDirection{"TwoStylesUp", "\\pard\\s34 text}", true},
                    StyledDirection{"BasedOnALoop", "\\pard\\s52 text}", false},
                    StyledDirection{"PardForgetsWhatWasStated", "\\pard\\ltrpar\\pard\\s33 text}",
                                    true}),
    [](const testing::TestParamInfo<StyledDirection>& info) { return info.param.name; });
