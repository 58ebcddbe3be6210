#include "platform/richtext/SearchSkeleton.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/richtext/CharProperties.h"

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
std::ptrdiff_t FindExact(std::u16string_view hay, std::u16string_view needle) {
  const char16_t* h = hay.data();
  const char16_t* w = needle.data();
  const auto m = static_cast<std::ptrdiff_t>(needle.size());
  const std::ptrdiff_t last_start = static_cast<std::ptrdiff_t>(hay.size()) - m;
  const auto matches = [&](std::ptrdiff_t k) {
    return h[k] == w[0] && std::memcmp(h + k + 1, w + 1, static_cast<std::size_t>(m - 1) * 2) == 0;
  };
  std::ptrdiff_t i = 0;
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

// The same, case folded: needle is folded already. No caller of the program's own asks for it,
// so it is the plain loop.
std::ptrdiff_t FindFolded(std::u16string_view hay, std::u16string_view needle) {
  if (hay.size() < needle.size()) return -1;
  const std::size_t last_start = hay.size() - needle.size();
  for (std::size_t i = 0; i <= last_start; ++i) {
    std::size_t j = 0;
    while (j < needle.size() && FoldCase(hay[i + j]) == needle[j]) ++j;
    if (j == needle.size()) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

// A letter of the query that must stand in the text as it is: an alef with hamza or madda.
struct StrictLetter {
  int index;  // in the folded query
  char16_t letter;
};

// A short array for what a query is folded into: on the stack for a query of up to N
// characters, as nearly every one is, so that a find-all pays no allocation per find.
template <class T, std::size_t N>
class QueryArray {
 public:
  explicit QueryArray(std::size_t capacity) {
    if (capacity > N) {
      heap_.resize(capacity);
      data_ = heap_.data();
    }
  }
  QueryArray(const QueryArray&) = delete;
  QueryArray& operator=(const QueryArray&) = delete;
  void push_back(const T& value) { data_[size_++] = value; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  T inline_[N];
  std::vector<T> heap_;
  T* data_ = inline_;
  std::size_t size_ = 0;
};

#if defined(__SSE2__)
// Lanes of v (unsigned) within [first, last].
inline __m128i InRange(__m128i v, char16_t first, char16_t last) {
  const __m128i offset = _mm_sub_epi16(v, _mm_set1_epi16(static_cast<short>(first)));
  const __m128i over = _mm_subs_epu16(offset, _mm_set1_epi16(static_cast<short>(last - first)));
  return _mm_cmpeq_epi16(over, _mm_setzero_si128());
}
#endif

}  // namespace

bool SearchSkeleton::IsIgnored(char16_t c) { return FoldOrZero(c) == 0; }

void SearchSkeleton::Build(std::u16string_view text) {
  const auto n = static_cast<std::ptrdiff_t>(text.size());
  letters_.resize(text.size());
  gaps_.clear();
  text_length_ = static_cast<int>(n);
  const char16_t* in = text.data();
  char16_t* letters = letters_.data();
  std::ptrdiff_t kept = 0;
  int skipped = 0;
  const auto fold_one = [&](char16_t c) {
    const char16_t f = FoldOrZero(c);
    if (f != 0) {
      letters[kept++] = f;
    } else if (!gaps_.empty() && gaps_.back().letter == kept) {
      gaps_.back().skipped = ++skipped;
    } else {
      gaps_.push_back(Gap{static_cast<int>(kept), ++skipped});
    }
  };
  std::ptrdiff_t i = 0;
#if defined(__SSE2__)
  // Eight characters at a time where none can be passed over; the alefs folded on the way.
  // The ranges tested are wider than the marks (the Arabic comma, Persian letters): such a
  // block takes the exact way, one character at a time.
  const __m128i plain_alef = _mm_set1_epi16(static_cast<short>(kPlainAlef));
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i suspect =
        _mm_or_si128(_mm_or_si128(InRange(v, 0x0591, 0x061A), InRange(v, 0x0640, 0x0640)),
                     _mm_or_si128(InRange(v, 0x064B, 0x065F), InRange(v, 0x0670, kTableLast)));
    if (_mm_movemask_epi8(suspect) != 0) {
      for (std::ptrdiff_t j = i; j < i + 8; ++j) fold_one(in[j]);
      continue;
    }
    const __m128i alef =
        _mm_andnot_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(0x0624)), InRange(v, 0x0622, 0x0625));
    const __m128i folded = _mm_or_si128(_mm_and_si128(alef, plain_alef), _mm_andnot_si128(alef, v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(letters + kept), folded);
    kept += 8;
  }
#endif
  for (; i < n; ++i) fold_one(in[i]);
  letters_.resize(static_cast<std::size_t>(kept));
}

int SearchSkeleton::TextPosition(std::ptrdiff_t k) const {
  const auto after =
      std::upper_bound(gaps_.begin(), gaps_.end(), k,
                       [](std::ptrdiff_t letter, const Gap& g) { return letter < g.letter; });
  return static_cast<int>(k) + (after == gaps_.begin() ? 0 : std::prev(after)->skipped);
}

std::pair<std::ptrdiff_t, std::size_t> SearchSkeleton::LetterAtOrAfter(int p) const {
  // The last run whose following letter stands at or before p; letters after it stand one per
  // text position up to the next run.
  const auto next = std::upper_bound(gaps_.begin(), gaps_.end(), p, [](int position, const Gap& g) {
    return position < g.letter + g.skipped;
  });
  const std::size_t runs = static_cast<std::size_t>(next - gaps_.begin());
  if (p >= text_length_) return {static_cast<std::ptrdiff_t>(letters_.size()), runs};
  const int skipped = next == gaps_.begin() ? 0 : std::prev(next)->skipped;
  std::ptrdiff_t k = p - skipped;
  if (next != gaps_.end()) k = std::min<std::ptrdiff_t>(k, next->letter);
  return {k, runs};
}

TextMatch SearchSkeleton::Find(std::u16string_view text, std::u16string_view query, int start,
                               int end, bool match_case) const {
  QueryArray<char16_t, 64> key(query.size());
  QueryArray<StrictLetter, 64> strict(query.size());
  for (const char16_t c : query) {
    const char16_t f = FoldOrZero(c);
    if (f == 0) continue;
    if (f != c && c != kPlainAlef) strict.push_back(StrictLetter{static_cast<int>(key.size()), c});
    key.push_back(match_case ? f : FoldCase(f));
  }
  if (key.empty() || start >= end) return {};
  const std::ptrdiff_t range_end = end >= text_length_
                                       ? static_cast<std::ptrdiff_t>(letters_.size())
                                       : LetterAtOrAfter(end).first;
  const std::u16string_view letters(letters_);
  const std::u16string_view needle(key.data(), key.size());
  const auto m = static_cast<std::ptrdiff_t>(needle.size());
  // Plain variables, not a structured binding: the lambda below captures them.
  const auto [first_letter, runs_before] = LetterAtOrAfter(start);
  std::ptrdiff_t from = first_letter;
  std::size_t runs = runs_before;
  // Where a letter at or after from stands: the runs are walked on from those before from, so a
  // find-all passes each run once instead of searching the table again at every hit.
  const auto position_of = [&](std::ptrdiff_t k) {
    while (runs < gaps_.size() && gaps_[runs].letter <= k) ++runs;
    return static_cast<int>(k) + (runs == 0 ? 0 : gaps_[runs - 1].skipped);
  };
  while (range_end - from >= m) {
    const std::u16string_view hay =
        letters.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(range_end - from));
    const std::ptrdiff_t found = match_case ? FindExact(hay, needle) : FindFolded(hay, needle);
    if (found < 0) return {};
    const std::ptrdiff_t k = from + found;
    const bool alefs_agree = std::all_of(strict.begin(), strict.end(), [&](const StrictLetter& s) {
      return text[static_cast<std::size_t>(TextPosition(k + s.index))] == s.letter;
    });
    if (!alefs_agree) {
      from = k + 1;
      continue;
    }
    const int position = position_of(k);
    int after = position_of(k + m - 1) + 1;
    while (after < end && IsIgnored(text[static_cast<std::size_t>(after)])) ++after;
    return TextMatch{position, after - position};
  }
  return {};
}

}  // namespace platform
