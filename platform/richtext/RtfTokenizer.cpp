#include "platform/richtext/RtfTokenizer.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// The next brace or backslash at or after p, or end. Skipped destinations are mostly long
// hexadecimal blobs, so this looks at sixteen bytes at a time where it can.
const char* NextSpecial(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i open = _mm_set1_epi8('{');
  const __m128i close = _mm_set1_epi8('}');
  const __m128i backslash = _mm_set1_epi8('\\');
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)),
                     _mm_cmpeq_epi8(v, backslash));
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && *p != '{' && *p != '}' && *p != '\\') ++p;
  return p;
}

// Built by the compiler, so that the first document read does not pay for it.
struct HexPairTable {
  std::array<std::int16_t, 65536> value{};
  constexpr HexPairTable() {
    for (unsigned i = 0; i < value.size(); ++i) {
      const int high = kRtfHex.value[i & 0xFF];
      const int low = kRtfHex.value[i >> 8];
      const int byte = high * 16 + low;
      value[i] = static_cast<std::int16_t>((high | low) >= 0 && byte >= 0x20 ? byte : -1);
    }
  }
};

constexpr HexPairTable kHexPairs;

}  // namespace

const std::int16_t* RtfTokenizer::HexPairs() { return kHexPairs.value.data(); }

void RtfTokenizer::SkipGroup() {
  int depth = 1;
  while (p_ < end_) {
    p_ = NextSpecial(p_, end_);
    if (p_ >= end_) return;
    const char c = *p_++;
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth == 0) return;
    } else if (c == '\\') {
      if (p_ >= end_) return;
      // Raw bytes of \binN may hold braces; anything else after a backslash is escaped.
      if (end_ - p_ > 3 && p_[0] == 'b' && p_[1] == 'i' && p_[2] == 'n' &&
          (RtfIsDigit(p_[3]) || p_[3] == '-')) {
        const char* q = p_ + 3;
        std::int32_t n = 0;
        RtfReadParam(q, end_, n);
        if (q < end_ && *q == ' ') ++q;
        p_ = q;
        if (n > 0) {
          const std::size_t take =
              static_cast<std::size_t>(n) < Remaining() ? static_cast<std::size_t>(n) : Remaining();
          p_ += take;
        }
      } else {
        ++p_;
      }
    }
  }
}

}  // namespace platform
