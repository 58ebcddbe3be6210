// The library's UTF-8, which the publisher's tool reads its word in and writes the text in,
// gives what the toolkit gives, malformed input included.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <random>
#include <string>

#include "platform/richtext/Utf8.h"

namespace {

struct BytesCase {
  // Also becomes the test's name suffix through the lambda below, so it must be unique in its list
  // and hold only letters, digits or underscores.
  const char* name;
  std::string bytes;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw contents.
void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }

class Utf8Decoding : public testing::TestWithParam<BytesCase> {};

TEST_P(Utf8Decoding, MatchesTheToolkit) {
  const std::string& bytes = GetParam().bytes;
  // The explicit size keeps bytes after an embedded NUL in the comparison.
  EXPECT_EQ(platform::FromUtf8(bytes),
            QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdU16String());
}

// The bytes ed a0 80 would decode to 0xD800, a surrogate, and f4 90 80 80 to 0x110000, one past
// the last code point. "Nul" passes its length, 3, since a plain literal would end at the zero
// byte.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Utf8Decoding,
    testing::Values(
        BytesCase{"Empty", ""}, BytesCase{"Ascii", "rtf --find"},
        BytesCase{"Arabic", "\xd8\xaf\xd9\x83\xd9\x91\xd8\xa7\xd9\x86"},
        BytesCase{"ThreeBytes", "\xe2\x82\xac"}, BytesCase{"BeyondTheBmp", "\xf0\x9f\x98\x80x"},
        BytesCase{"LoneLeadAndTrail", "\xff\x80"}, BytesCase{"Overlong", "\xc0\x80\xe0\x80\x80"},
        BytesCase{"EncodedSurrogate", "\xed\xa0\x80"},
        BytesCase{"BeyondTheLastCodePoint", "\xf4\x90\x80\x80"},
        BytesCase{"TruncatedInTheMiddle", "a\xe2\x82z"},
        BytesCase{"TruncatedAtTheEnd", "\xf0\x9f\x98"}, BytesCase{"Nul", std::string("a\0b", 3)}),
    [](const testing::TestParamInfo<BytesCase>& info) { return info.param.name; });

struct TextCase {
  const char* name;
  std::u16string text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class Utf8Encoding : public testing::TestWithParam<TextCase> {};

TEST_P(Utf8Encoding, MatchesTheToolkit) {
  const std::u16string& text = GetParam().text;
  const QByteArray expected =
      QStringView(text.data(), static_cast<qsizetype>(text.size())).toUtf8();
  EXPECT_EQ(platform::ToUtf8(text), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Utf8Encoding,
    testing::Values(TextCase{"Empty", u""}, TextCase{"Ascii", u"ab\r\n"},
                    TextCase{"ArabicAndMarks", u"دكّان"}, TextCase{"ThreeBytes", u"\u20AC\uFFFD"},
                    TextCase{"Pair", u"\U0001F600"},
                    TextCase{"LoneHigh", std::u16string{u'a', 0xD800, u'b'}},
                    TextCase{"LoneLow", std::u16string{0xDC00, u'b'}},
                    TextCase{"HighAtTheEnd", std::u16string{u'a', 0xDBFF}},
                    TextCase{"TwoHighsThenLow", std::u16string{0xD800, 0xD800, 0xDC00}}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// The fixed seed repeats the same texts on each run, so a reported round can be reproduced.
TEST(Utf8, RandomCodeUnitsEncodeAsTheToolkitEncodesThem) {
  // Surrogates are drawn often, so that pairs, halves and their orders all occur.
  std::mt19937 random(5);
  for (int round = 0; round < 2000; ++round) {
    std::u16string text;
    // The length, 0 to 11 units, is drawn once. About half the units come from 0xD7FE to 0xE001,
    // which is the surrogate range plus two neighbours on either side.
    for (int i = static_cast<int>(random() % 12); i > 0; --i)
      text.push_back(random() % 2 ? static_cast<char16_t>(0xD7FE + random() % 0x804)
                                  : static_cast<char16_t>(random() % 0x10000));
    const QStringView view(text.data(), static_cast<qsizetype>(text.size()));
    ASSERT_EQ(platform::ToUtf8(text), view.toUtf8().toStdString()) << round;
    // Decoding is fed the encoder's output, not random bytes, so malformed input is left to the
    // table above.
    const std::string bytes = platform::ToUtf8(text);
    ASSERT_EQ(
        platform::FromUtf8(bytes),
        QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdU16String())
        << round;
  }
}

}  // namespace
