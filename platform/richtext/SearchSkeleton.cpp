#include "platform/richtext/SearchSkeleton.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

constexpr char16_t kPlainAlef = 0x0627;
constexpr char16_t kTableFirst = 0x0591;  // the first Hebrew point
constexpr char16_t kTableLast = 0x06ED;   // the last Arabic mark passed over

// What each character from the first Hebrew point to the last Arabic mark is compared as:
// 0 for a character that is passed over, otherwise the letter itself or the plain alef.
constexpr std::array<char16_t, kTableLast - kTableFirst + 1> MakeFoldTable() {
  std::array<char16_t, kTableLast - kTableFirst + 1> table{};
  for (char16_t c = kTableFirst; c <= kTableLast; ++c) table[c - kTableFirst] = c;
  const auto pass_over = [&table](char16_t first, char16_t last) {
    for (char16_t c = first; c <= last; ++c) table[c - kTableFirst] = 0;
  };
  // Hebrew points and cantillation marks.
  pass_over(0x0591, 0x05BD);
  pass_over(0x05BF, 0x05BF);
  pass_over(0x05C1, 0x05C2);
  pass_over(0x05C4, 0x05C5);
  pass_over(0x05C7, 0x05C7);
  // Arabic marks: Quranic annotation signs, harakat with shadda and sukun, the superscript
  // alef and the small high and low signs; and the tatweel.
  pass_over(0x0610, 0x061A);
  pass_over(0x064B, 0x065F);
  pass_over(0x0670, 0x0670);
  pass_over(0x06D6, 0x06DC);
  pass_over(0x06DF, 0x06E4);
  pass_over(0x06E7, 0x06E8);
  pass_over(0x06EA, 0x06ED);
  pass_over(0x0640, 0x0640);
  // Alef with madda, with hamza above, with hamza below, and alef wasla.
  for (const char16_t alef :
       {char16_t{0x0622}, char16_t{0x0623}, char16_t{0x0625}, char16_t{0x0671}})
    table[alef - kTableFirst] = kPlainAlef;
  return table;
}

constexpr auto kFoldTable = MakeFoldTable();

// 0 for a character passed over, otherwise what it is compared as.
inline char16_t FoldOrZero(char16_t c) {
  if (c < kTableFirst || c > kTableLast) return c;
  return kFoldTable[c - kTableFirst];
}

// The first exact occurrence of needle (not empty) in hay, or -1. The whole-book search runs
// this once per hit over every chapter: candidates are found eight characters at a time by
// the needle's first and last characters, and only those are compared whole.
qsizetype FindExact(QStringView hay, QStringView needle) {
  const char16_t* h = hay.utf16();
  const char16_t* w = needle.utf16();
  const qsizetype m = needle.size();
  const qsizetype last_start = hay.size() - m;
  const auto matches = [&](qsizetype k) {
    return h[k] == w[0] && std::memcmp(h + k + 1, w + 1, static_cast<std::size_t>(m - 1) * 2) == 0;
  };
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi16(static_cast<short>(w[0]));
  const __m128i last = _mm_set1_epi16(static_cast<short>(w[m - 1]));
  for (; i + 8 <= last_start + 1; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, last))));
    while (mask != 0) {
      const int bit = __builtin_ctz(mask);
      if (matches(i + bit / 2)) return i + bit / 2;
      mask &= ~(3u << bit);
    }
  }
#endif
  for (; i <= last_start; ++i)
    if (matches(i)) return i;
  return -1;
}

// A letter of the query that must stand in the text as it is: an alef with hamza or madda.
struct StrictLetter {
  int index;  // in the folded query
  char16_t letter;
};

}  // namespace

bool SearchSkeleton::IsIgnored(char16_t c) { return FoldOrZero(c) == 0; }

char16_t SearchSkeleton::Folded(char16_t c) {
  const char16_t f = FoldOrZero(c);
  return f == 0 ? c : f;
}

void SearchSkeleton::Build(QStringView text) {
  const qsizetype n = text.size();
  letters_.resize(static_cast<std::size_t>(n));
  positions_.resize(static_cast<std::size_t>(n));
  const char16_t* in = text.utf16();
  char16_t* letters = letters_.data();
  int* positions = positions_.data();
  std::size_t kept = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t f = FoldOrZero(in[i]);
    // Written whether kept or not, so the loop has no branch on the character.
    letters[kept] = f;
    positions[kept] = static_cast<int>(i);
    kept += f != 0;
  }
  letters_.resize(kept);
  positions_.resize(kept);
}

TextMatch SearchSkeleton::Find(QStringView text, QStringView query, int start, int end,
                               bool match_case) const {
  std::u16string key;
  key.reserve(static_cast<std::size_t>(query.size()));
  std::vector<StrictLetter> strict;
  for (const QChar q : query) {
    const char16_t c = q.unicode();
    const char16_t f = FoldOrZero(c);
    if (f == 0) continue;
    if (f != c && c != kPlainAlef) strict.push_back(StrictLetter{static_cast<int>(key.size()), c});
    key.push_back(f);
  }
  if (key.empty() || start >= end) return {};
  const auto first = std::lower_bound(positions_.begin(), positions_.end(), start);
  const auto last = std::lower_bound(first, positions_.end(), end);
  const qsizetype range_end = last - positions_.begin();
  const QStringView letters(letters_.data(), static_cast<qsizetype>(letters_.size()));
  const QStringView needle(key.data(), static_cast<qsizetype>(key.size()));
  const qsizetype m = needle.size();
  for (qsizetype from = first - positions_.begin(); range_end - from >= m;) {
    const QStringView hay = letters.mid(from, range_end - from);
    const qsizetype found =
        match_case ? FindExact(hay, needle) : hay.indexOf(needle, 0, Qt::CaseInsensitive);
    if (found < 0) return {};
    const qsizetype k = from + found;
    const bool alefs_agree = std::all_of(strict.begin(), strict.end(), [&](const StrictLetter& s) {
      return text[positions_[static_cast<std::size_t>(k + s.index)]] == QChar(s.letter);
    });
    if (!alefs_agree) {
      from = k + 1;
      continue;
    }
    const int position = positions_[static_cast<std::size_t>(k)];
    int after = positions_[static_cast<std::size_t>(k + m - 1)] + 1;
    while (after < end && IsIgnored(text[after].unicode())) ++after;
    return TextMatch{position, after - position};
  }
  return {};
}

}  // namespace platform
