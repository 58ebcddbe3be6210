#pragma once

#include <QStringView>
#include <string>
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
  // The letter c is compared as: the alef forms become the plain alef, the rest stay.
  static char16_t Folded(char16_t c);

  void Build(QStringView text);

  // The first match of query that lies wholly inside [start, end) of text, the text the
  // skeleton was built from. A plain alef in the query stands for every alef form in the text;
  // an alef with hamza or madda in the query stands only for itself. Case is ignored for the
  // letters that have it unless match_case. A match starts at a letter and takes in the marks
  // and tatweels that follow its last one. A query of nothing but marks finds nothing.
  TextMatch Find(QStringView text, QStringView query, int start, int end, bool match_case) const;

 private:
  std::u16string letters_;      // the text without what is passed over, alefs folded
  std::vector<int> positions_;  // positions_[i]: where letters_[i] stands in the text
};

}  // namespace platform
