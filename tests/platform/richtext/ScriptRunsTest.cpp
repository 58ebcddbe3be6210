/*
 * Checks how SplitScriptRuns cuts a text into left-to-right and right-to-left runs, once against
 * splits written out by hand and once against a slow loop over single characters. Both kinds of
 * test go through Split, which hands the function a vector that already holds a run. PlainSplit
 * takes the class of a character from ScriptOf, so the random comparison tells where runs are cut,
 * while the table pins the direction expected for particular characters.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QString>
#include <ostream>
#include <string>
#include <vector>

#include "platform/richtext/ScriptRuns.h"

using platform::Script;
using platform::ScriptOf;
using platform::ScriptRun;
using platform::SplitScriptRuns;

namespace platform {
// It stands in namespace platform because gtest finds PrintTo through the namespace of the
// argument's type. The brackets show that from is inside the run and to is not.
void PrintTo(const ScriptRun& run, std::ostream* out) {
  *out << "[" << run.from << ", " << run.to << (run.rtl ? ") rtl" : ") ltr");
}
}  // namespace platform

namespace {

// The split written as the plain loop over every character that it is.
std::vector<ScriptRun> PlainSplit(std::u16string_view text, bool neutral_is_rtl) {
  std::vector<ScriptRun> runs;
  if (text.empty()) return runs;
  Script current = Script::kNeutral;
  int from = 0;
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    const Script script = ScriptOf(text[static_cast<std::size_t>(i)]);
    // A neutral character never ends a run, so it stays with the run before it. Leading neutrals
    // leave from at 0: in "(( abc" the first letter comes at 3, and the single run is still {0,
    // 6}.
    if (script == Script::kNeutral || script == current) continue;
    if (current != Script::kNeutral) {
      runs.push_back({from, i, current == Script::kRtl});
      from = i;
    }
    current = script;
  }
  // Still neutral here means that the text has no character with a direction, the one case in
  // which neutral_is_rtl counts.
  if (current == Script::kNeutral) current = neutral_is_rtl ? Script::kRtl : Script::kLtr;
  runs.push_back({from, static_cast<int>(text.size()), current == Script::kRtl});
  return runs;
}

// The vector must be emptied even for an empty text: if the {-1, -1} run survived, no comparison
// would hold.
std::vector<ScriptRun> Split(std::u16string_view text, bool neutral_is_rtl) {
  std::vector<ScriptRun> runs = {{-1, -1, false}};  // left over from an earlier split
  SplitScriptRuns(text, neutral_is_rtl, runs);
  return runs;
}

// Code units in hexadecimal keep the order of a failing text readable, which mixed directions and
// bare marks would not.
std::string Hex(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) out += QString::number(c, 16).toStdString() + ' ';
  return out;
}

struct SplitCase {
  const char* name;
  std::u16string text;
  bool neutral_is_rtl;
  std::vector<ScriptRun> runs;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class ScriptSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(ScriptSplit, EndsARunOnlyWhereTheScriptChanges) {
  EXPECT_EQ(Split(GetParam().text, GetParam().neutral_is_rtl), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ScriptSplit,
    testing::Values(
        SplitCase{"Empty", u"", true, {}},
        SplitCase{"ArabicWithSpacesAndDigits", u"كتب 12، قرأ.", false, {{0, 12, true}}},
        SplitCase{"NeutralOnlyTakesTheRunsDirection", u" 1.", true, {{0, 3, true}}},
        SplitCase{"NeutralOnlyLeftToRight", u" 1.", false, {{0, 3, false}}},
        SplitCase{"LatinInsideArabic",
                  u"قال Hello قال",
                  false,
                  {{0, 4, true}, {4, 10, false}, {10, 13, true}}},
        SplitCase{"LeadingNeutralsJoinTheFirstRun", u"(( abc", true, {{0, 6, false}}},
        SplitCase{"LatinBeyondAscii", u"كتابcafé", false, {{0, 4, true}, {4, 8, false}}},
        SplitCase{"HebrewAndPresentationFormsAreRightToLeft",
                  u"\u05D0\uFEFB\u200Fx",
                  false,
                  {{0, 3, true}, {3, 4, false}}},
        // Eight Arabic characters (one vector), then Latin at the first place of the next.
        SplitCase{
            "ChangeRightAfterAWholeVector", u"كتابكتابa", false, {{0, 8, true}, {8, 9, false}}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(ScriptSplit, AgreesWithThePlainLoopOnManyRandomTexts) {
  // Characters of every kind the split tells apart, Arabic weighted as in the book, so that
  // long stretches pass the vector loop and break out of it at every offset.
  const std::u16string arabic = u"\u0627\u0628\u062A\u0644\u0645\u064A\u064B\u0651\u0660";
  const std::u16string neutral = u" .,:!?-0123456789()\u00A0\u060C\u061F\u2011\t";
  const std::u16string latin = u"aZqM\u00E9\u0101";
  const std::u16string other_rtl = u"\u05D0\u05EA\uFB1D\uFE8D\uFEFC\u200F\u0750";
  const std::u16string other = u"\u4E2D\u0416\u2019\u20AC\uFFFD";
  // The fixed seed repeats the same texts in each test run, so a failure can be reproduced.
  QRandomGenerator random(0x5C1D);
  for (int round = 0; round < 20000; ++round) {
    std::u16string text;
    // Lengths go from 0 to 69, which covers the empty text, texts shorter than one vector of
    // eight, and several vectors with a rest.
    const int length = static_cast<int>(random.bounded(70));
    for (int i = 0; i < length; ++i) {
      const quint32 kind = random.bounded(100);
      const std::u16string& pool = kind < 60   ? arabic
                                   : kind < 85 ? neutral
                                   : kind < 93 ? latin
                                   : kind < 97 ? other_rtl
                                               : other;
      text.push_back(pool[random.bounded(static_cast<quint32>(pool.size()))]);
    }
    const bool neutral_is_rtl = random.bounded(2) == 1;
    ASSERT_EQ(Split(text, neutral_is_rtl), PlainSplit(text, neutral_is_rtl))
        << Hex(text) << (neutral_is_rtl ? " (neutral rtl)" : " (neutral ltr)");
  }
}

}  // namespace
