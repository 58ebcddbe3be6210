// Finding words as a reader of Arabic types them: marks and the tatweel passed over on both
// sides, the plain alef standing for every alef form, the word found whole with its marks.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <random>
#include <string>
#include <vector>

#include "platform/richtext/SearchSkeleton.h"
#include "platform/richtext/TextModel.h"

using platform::TextMatch;
using platform::TextModel;

namespace {

// Builds a model whose text has the same offsets as the string given, so expected positions can be
// counted in the string. A line end counts as two characters: in "دكّان ودكان\r\nدكــان" the last
// word starts at 5 + 1 + 5 + 2 = 13.
TextModel ModelOf(const QString& text) {
  TextModel m;
  const QStringList paragraphs = text.split(QStringLiteral("\r\n"));
  for (qsizetype i = 0; i < paragraphs.size(); ++i) {
    // Paragraphs are ended between the parts only; ending the last one too would add a CR LF that
    // the string does not have.
    if (i > 0) m.EndParagraph(0);
    m.Append(paragraphs[i].toStdU16String(), 0);
  }
  return m;
}

// Every match from the start, each find going on where the previous match ends, as the search
// and the reader's find next do.
std::vector<std::pair<int, int>> FindAll(const TextModel& m, const QString& query,
                                         bool match_case = true) {
  std::vector<std::pair<int, int>> found;
  const std::u16string q = query.toStdU16String();
  TextMatch match = m.FindMatch(q, 0, m.Length(), match_case);
  // The loop advances because a match holds at least one letter. After a match at the very end it
  // asks for an empty range at Length(), which must give -1. For "aa" in "aaaa" it finds {0, 2},
  // goes on at 2 and finds {2, 2}, never the pair at 1.
  while (match.position != -1) {
    found.emplace_back(match.position, match.length);
    const int next = match.position + match.length;
    match = m.FindMatch(q, next, m.Length() - next, match_case);
  }
  return found;
}

// Positions and lengths count UTF-16 units of the text, not of the query, so a match may be longer
// or shorter than what was searched for.
struct FindCase {
  const char* what;
  QString query;
  QString text;
  std::vector<std::pair<int, int>> matches;  // position, length
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.what; }

class LooseFind : public testing::TestWithParam<FindCase> {};

TEST_P(LooseFind, FindsEveryMatchWholeWithItsMarks) {
  const FindCase& c = GetParam();
  // In "في دكّان" the word starts at 3 and its shadda lies at 5, so the four letters of the query
  // give a match of length 5.
  EXPECT_EQ(FindAll(ModelOf(c.text), c.query), c.matches) << c.what;
}

// Marks used below: fatha U+064E, damma U+064F, kasra U+0650, shadda U+0651, sukun U+0652,
// dammatan U+064C, superscript alef U+0670; the tatweel U+0640.
INSTANTIATE_TEST_SUITE_P(
    Arabic, LooseFind,
    testing::Values(
        FindCase{
            "a shadda in the text", QStringLiteral("دكان"), QStringLiteral("في دكّان"), {{3, 5}}},
        FindCase{"vowels in the text, the last one taken in",
                 QStringLiteral("الكتاب"),
                 QStringLiteral("الكِتَابُ"),
                 {{0, 9}}},
        FindCase{
            "tatweels in the text", QStringLiteral("كتاب"), QStringLiteral("كـتـاب"), {{0, 6}}},
        FindCase{"a tatweel after the last letter is taken in",
                 QStringLiteral("كت"),
                 QStringLiteral("كتـــاب"),
                 {{0, 5}}},
        FindCase{"marks in the query find the bare word",
                 QStringLiteral("دُكّان"),
                 QStringLiteral("دكان"),
                 {{0, 4}}},
        FindCase{"marks on both sides in different places",
                 QStringLiteral("كَتَب"),
                 QStringLiteral("كُتِبَ"),
                 {{0, 6}}},
        FindCase{"a mark ending the text is taken in",
                 QStringLiteral("كتب"),
                 QStringLiteral("قرأ كتبٌ"),
                 {{4, 4}}},
        FindCase{"a query starting with a mark starts at a letter",
                 QStringLiteral("\u0651ان"),
                 QStringLiteral("دكّان"),
                 {{3, 2}}},
        FindCase{"a match never starts at a mark without a letter",
                 QStringLiteral("ب"),
                 QStringLiteral("\u064Eب\u0651"),
                 {{1, 2}}},
        FindCase{"the superscript alef is a mark",
                 QStringLiteral("هذا"),
                 QStringLiteral("هٰذا"),
                 {{0, 4}}},
        FindCase{"marked and bare occurrences one after another",
                 QStringLiteral("دكان"),
                 QStringLiteral("دكّان ودكان\r\nدكــان"),
                 {{0, 5}, {7, 4}, {13, 6}}},
        FindCase{"a query of marks only finds nothing",
                 QStringLiteral("\u064E\u0651"),
                 QStringLiteral("دكّان"),
                 {}},
        FindCase{"a query of tatweels only finds nothing",
                 QStringLiteral("ـــ"),
                 QStringLiteral("كـتـاب"),
                 {}},
        FindCase{
            "other letters still differ", QStringLiteral("دكان"), QStringLiteral("ذكان دكام"), {}},
        FindCase{"spaces and line ends are not passed over",
                 QStringLiteral("دكان"),
                 QStringLiteral("دك ان دك\r\nان"),
                 {}}),
    [](const testing::TestParamInfo<FindCase>& info) { return std::to_string(info.index); });

// The folding goes one way. A plain alef in the query accepts the other forms in the text, but a
// query with a hamza or madda accepts only that same form: "أحمد" passes over the words at 0 and 5
// and matches at 10.
INSTANTIATE_TEST_SUITE_P(
    Alef, LooseFind,
    testing::Values(
        FindCase{
            "plain alef finds alef with madda", QStringLiteral("ا"), QStringLiteral("آ"), {{0, 1}}},
        FindCase{"plain alef finds alef with hamza above",
                 QStringLiteral("ا"),
                 QStringLiteral("أ"),
                 {{0, 1}}},
        FindCase{"plain alef finds alef with hamza below",
                 QStringLiteral("ا"),
                 QStringLiteral("إ"),
                 {{0, 1}}},
        FindCase{"plain alef finds alef wasla", QStringLiteral("ا"), QStringLiteral("ٱ"), {{0, 1}}},
        FindCase{
            "plain alef in a word", QStringLiteral("الى اخي"), QStringLiteral("إلى أخي"), {{0, 7}}},
        FindCase{"alef with hamza does not find the plain alef",
                 QStringLiteral("أ"),
                 QStringLiteral("ا إ آ ٱ"),
                 {}},
        FindCase{"alef with hamza finds only itself",
                 QStringLiteral("أحمد"),
                 QStringLiteral("احمد إحمد أحمد"),
                 {{10, 4}}},
        FindCase{"alef with madda finds only itself, marks still passed over",
                 QStringLiteral("آمن"),
                 QStringLiteral("امن آمَنَ"),
                 {{4, 5}}}),
    [](const testing::TestParamInfo<FindCase>& info) { return std::to_string(info.index); });

INSTANTIATE_TEST_SUITE_P(HebrewAndLatin, LooseFind,
                         testing::Values(FindCase{"Hebrew points and the shin dot",
                                                  QStringLiteral("שלום"),
                                                  QStringLiteral("שָׁלוֹם"),
                                                  {{0, 7}}},
                                         FindCase{"Latin keeps its case",
                                                  QStringLiteral("Ink"),
                                                  QStringLiteral("ink Ink INK"),
                                                  {{4, 3}}},
                                         FindCase{"occurrences never overlap",
                                                  QStringLiteral("aa"),
                                                  QStringLiteral("aaaa"),
                                                  {{0, 2}, {2, 2}}},
                                         FindCase{"Latin accents are letters, not passed over",
                                                  QStringLiteral("e"),
                                                  QStringLiteral("e\u0301"),
                                                  {{0, 1}}}),
                         [](const testing::TestParamInfo<FindCase>& info) {
                           // The index serves as the test's name because gtest allows only
                           // letters, digits and underscores there, and the descriptions contain
                           // spaces.
                           return std::to_string(info.index);
                         });

TEST(LooseFind, WithoutMatchCaseLatinCaseIsIgnoredAndAlefsStillFold) {
  const TextModel m = ModelOf(QStringLiteral("INK إلى"));
  EXPECT_EQ(FindAll(m, QStringLiteral("ink"), false), (std::vector<std::pair<int, int>>{{0, 3}}));
  EXPECT_EQ(FindAll(m, QStringLiteral("الى"), false), (std::vector<std::pair<int, int>>{{4, 3}}));
  // The same query must fail once case counts, which shows that the match above came from the
  // flag.
  EXPECT_TRUE(FindAll(m, QStringLiteral("ink"), true).empty());
}

TEST(LooseFind, AMatchLiesWhollyInsideTheRangeAndItsMarksStopAtTheRangeEnd) {
  // The letters of the first word lie at 0 to 2, its dammatan at 3, the space at 4 and the second
  // word at 5 to 7.
  const TextModel m = ModelOf(QStringLiteral("كتبٌ كتب"));
  // The range ends before the dammatan: the match is the letters alone.
  const TextMatch cut = m.FindMatch(u"كتب", 0, 3, true);
  EXPECT_EQ(cut.position, 0);
  EXPECT_EQ(cut.length, 3);
  // Two characters cannot hold the three letters, and the search must not read past the range to
  // complete the word.
  EXPECT_EQ(m.Find(u"كتب", 0, 2, true), -1);
  // A start inside the first word finds the second.
  EXPECT_EQ(m.Find(u"كتب", 1, m.Length() - 1, true), 5);
  // A start on a mark goes on at the next letter.
  EXPECT_EQ(m.Find(u"كتب", 3, m.Length() - 3, true), 5);
  // An empty range at the end of the text is a valid call, and FindAll makes it whenever a match
  // reaches the end.
  EXPECT_EQ(m.Find(u"كتب", m.Length(), 0, true), -1);
}

TEST(LooseFind, TheFoldedTextFollowsTheModelAsItGrows) {
  TextModel m = ModelOf(QStringLiteral("دكّان"));
  // Searching before the append matters: folded text kept from this search would be too short for
  // the next one, and the second word would be missed.
  EXPECT_EQ(m.Find(u"دكان", 0, m.Length(), true), 0);
  m.Append(u" ودكـان", 0);
  // The appended part starts at 5 with a space and a waw, so the word begins at 7; its tatweel
  // makes the length 5.
  const TextMatch second = m.FindMatch(u"دكان", 5, m.Length() - 5, true);
  EXPECT_EQ(second.position, 7);
  EXPECT_EQ(second.length, 5);
  m.Clear();
  m.Append(u"كتاب", 0);
  EXPECT_EQ(m.Find(u"دكان", 0, m.Length(), true), -1);
  // The copy is taken after a search and then grows by itself, so its folded text must follow its
  // own text and not that of the model it came from. The word lands at 4 + 1 = 5.
  TextModel copy = m;
  copy.AppendModel(ModelOf(QStringLiteral(" دكان")));
  EXPECT_EQ(copy.Find(u"دكان", 0, copy.Length(), true), 5);
}

// The match as a reader would find it by hand: from each letter in turn, the text and the
// query are walked side by side, each passing over its marks, until the query is used up.
TextMatch ReferenceFind(const QString& text, const QString& query, int start, int end) {
  // The set of ignored characters comes from the class under test, so agreement with this
  // reference says nothing about the set itself; the last test checks that against its own list.
  const auto passed = [](QChar c) { return platform::SearchSkeleton::IsIgnored(c.unicode()); };
  // The order of the arguments matters: only a plain alef on the query's side stands for the other
  // forms.
  const auto same = [](QChar q, QChar t) {
    const QString alefs = QStringLiteral("آأإٱ");
    return q == t || (q == u'ا' && alefs.contains(t));
  };
  bool letters = false;
  for (const QChar q : query) letters = letters || !passed(q);
  // Without a letter the walk below would use up the query at once and leave last at -1, with no
  // end to measure a match from.
  if (!letters) return {};
  for (int s = start; s < end; ++s) {
    // A match starts at a letter, so marks before it are left out even when the query begins with
    // some.
    if (passed(text[s])) continue;
    int t = s, q = 0, last = -1;
    for (;;) {
      while (q < query.size() && passed(query[q])) ++q;
      // This test comes before the comparison so that query[q] is never read past the query's end,
      // for instance when only marks were left in it.
      if (q == query.size()) break;
      while (t < end && passed(text[t])) ++t;
      if (t == end || !same(query[q], text[t])) break;
      // Remembers the last letter matched, since t may already have moved beyond it over marks.
      last = t++;
      ++q;
    }
    // The walk broke off at a different letter or at the range's end, so the next starting letter
    // is tried. The first start that succeeds is returned, hence the leftmost match.
    if (q != query.size()) continue;
    // Marks after the last letter belong to the match, but only up to the range's end. For "دك" in
    // "دكّان" last is 1, the shadda at 2 is taken in, and the length is 3.
    int after = last + 1;
    while (after < end && passed(text[after])) ++after;
    return TextMatch{s, after - s};
  }
  return {};
}

TEST(LooseFind, AgreesWithAFindByHandOnRandomTextsQueriesAndRanges) {
  // Letters, alef forms, marks, a tatweel, a space and a Latin letter; texts long enough for the
  // folding's eight characters at a time.
  const QString alphabet = QStringLiteral("ابأإتَّـ a\u064B");
  // The standard fixes this generator's sequence for a given seed, and plain remainders keep the
  // texts the same with every standard library, which its distributions would not.
  std::mt19937 random(13);
  const auto pick = [&](int length) {
    QString s;
    for (int i = 0; i < length; ++i)
      s += alphabet[static_cast<int>(random() % static_cast<unsigned>(alphabet.size()))];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    const QString text = pick(static_cast<int>(random() % 60));
    const QString query = pick(1 + static_cast<int>(random() % 4));
    const TextModel m = ModelOf(text);
    // An empty text has no valid start to draw and would make the remainder a division by zero.
    const int start = text.isEmpty() ? 0 : static_cast<int>(random() % text.size());
    // The added 1 lets the range reach the end of the text: with 10 characters and a start of 7
    // the length is 0 to 3. It also keeps the divisor at 1 for an empty text.
    const int length = static_cast<int>(random() % (text.size() - start + 1));
    // The reference takes the end of the range, while FindMatch takes its length.
    const TextMatch expected = ReferenceFind(text, query, start, start + length);
    const TextMatch found = m.FindMatch(query.toStdU16String(), start, length, true);
    ASSERT_EQ(found.position, expected.position)
        << "text " << text.toStdString() << " query " << query.toStdString() << " from " << start
        << " for " << length;
    ASSERT_EQ(found.length, expected.length)
        << "text " << text.toStdString() << " query " << query.toStdString() << " from " << start
        << " for " << length;
  }
}

TEST(LooseFind, ExactlyTheListedMarksAndTheTatweelArePassedOver) {
  const auto ignored = [](char16_t c) { return platform::SearchSkeleton::IsIgnored(c); };
  struct Range {
    char16_t first, last;
  };
  // Both ends of a range are included. The list is written out here independently of the class, so
  // a change to the ignored set must be made in both places.
  const Range passed[] = {{0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
                          {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x0640, 0x0640}, {0x064B, 0x065F},
                          {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8},
                          {0x06EA, 0x06ED}};
  // Around them, letters and signs stay: the maqaf, the Arabic comma, the hamza, the end of ayah.
  for (char16_t c = 0x0580; c <= 0x0700; ++c) {
    // Each code is checked both ways, so a letter wrongly passed over fails just as a missing mark
    // does; 0x05BE, between the first two ranges, must stay.
    bool expected = false;
    for (const Range& r : passed) expected = expected || (c >= r.first && c <= r.last);
    EXPECT_EQ(ignored(c), expected) << std::hex << static_cast<int>(c);
  }
}

}  // namespace
