#include "platform/richtext/RtfTokenizer.h"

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

// Reads an optional '-' and digits at p; returns false when there are no digits.
inline bool ReadParam(const char*& p, const char* end, std::int32_t& value) {
  const char* q = p;
  bool negative = false;
  if (q < end && *q == '-') {
    negative = true;
    ++q;
  }
  if (q >= end || !RtfIsDigit(*q)) return false;
  std::int64_t v = 0;
  while (q < end && RtfIsDigit(*q)) {
    if (v <= INT32_MAX) v = v * 10 + (*q - '0');
    ++q;
  }
  if (v > INT32_MAX) v = INT32_MAX;
  value = static_cast<std::int32_t>(negative ? -v : v);
  p = q;
  return true;
}

}  // namespace

RtfToken RtfTokenizer::ControlWord() {
  RtfToken t;
  ++p_;  // the backslash
  if (p_ >= end_) return t;
  const char c = *p_;
  if (!RtfIsLetter(c)) {
    ++p_;
    if (c == '\'') {
      int value = 0;
      for (int digits = 0; digits < 2 && p_ < end_; ++digits) {
        const int h = RtfHexValue(*p_);
        if (h < 0) break;
        value = value * 16 + h;
        ++p_;
      }
      t.type = RtfTokenType::kHexByte;
      t.byte = static_cast<unsigned char>(value);
      return t;
    }
    t.type = RtfTokenType::kControlSymbol;
    t.symbol = c;
    return t;
  }
  const char* start = p_;
  while (p_ < end_ && RtfIsLetter(*p_)) ++p_;
  t.type = RtfTokenType::kControlWord;
  t.text = std::string_view(start, static_cast<std::size_t>(p_ - start));
  t.has_param = ReadParam(p_, end_, t.param);
  if (p_ < end_ && *p_ == ' ') ++p_;
  if (t.text == "bin") {
    const std::size_t n = t.has_param && t.param > 0 ? static_cast<std::size_t>(t.param) : 0;
    const std::size_t take = n < Remaining() ? n : Remaining();
    t.type = RtfTokenType::kBinary;
    t.text = std::string_view(p_, take);
    p_ += take;
  }
  return t;
}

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
        ReadParam(q, end_, n);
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
