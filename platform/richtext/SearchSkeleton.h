#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Where a find matched: the first character and how many characters the match covers in the
// text. A match of a word written with marks is longer than the word typed without them.
struct TextMatch {
  int position = -1;  // -1: nothing found
  int length = 0;
};

// Text as a reader of Arabic compares it: the vowel and cantillation marks of Arabic and
// Hebrew and the tatweel carry no letter and are passed over, and every form of alef stands for
// the plain alef. The skeleton holds the letters that remain, each with its position in the
// text, so that one text is folded once and then searched as often as needed.
class SearchSkeleton {
 public:
  // A mark or the tatweel: passed over in the text and in the query alike.
  static bool IsIgnored(char16_t c);

  void Build(std::u16string_view text);

  // The first match of query that lies wholly inside [start, end) of text, the text the
  // skeleton was built from. A plain alef in the query stands for every alef form in the text;
  // an alef with hamza or madda in the query stands only for itself. Case is ignored for the
  // letters that have it unless match_case (by simple case folding of each code unit, so the
  // few cased letters beyond U+FFFF keep their case). A match starts at a letter and takes in
  // the marks and tatweels that follow its last one. A query of nothing but marks finds nothing.
  TextMatch Find(std::u16string_view text, std::u16string_view query, int start, int end,
                 bool match_case) const;

 private:
  // A run of passed-over characters in the text: the index in letters_ of the letter after it,
  // and how many characters have been passed over before that letter, this run included.
  // Marks are a few in a hundred characters, so the runs are a short table beside the text.
  struct Gap {
    int letter;
    int skipped;
  };

  // Where letter k stands in the text.
  int TextPosition(std::ptrdiff_t k) const;
  // The first letter standing at or after text position p, and how many runs lie before it.
  std::pair<std::ptrdiff_t, std::size_t> LetterAtOrAfter(int p) const;

  std::u16string letters_;  // the text without what is passed over, alefs folded
  std::vector<Gap> gaps_;   // in the order of the text
  int text_length_ = 0;
};

}  // namespace platform
