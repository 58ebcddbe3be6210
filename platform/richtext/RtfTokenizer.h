#pragma once

#include <climits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class RtfTokenType : std::uint8_t {
  kEnd,
  kGroupOpen,
  kGroupClose,
  kControlWord,    // text: the word; has_param, param
  kControlSymbol,  // symbol: the character after the backslash
  kHexByte,        // byte: the value of \'hh
  kBinary,         // text: the raw bytes of \binN
  kText,           // text: a stretch of plain bytes (no braces, backslashes, CR or LF)
};

struct RtfToken {
  RtfTokenType type = RtfTokenType::kEnd;
  bool has_param = false;
  unsigned char byte = 0;
  char symbol = 0;
  std::int32_t param = 0;
  std::string_view text;
};

// Splits RTF bytes into tokens. Lenient: a backslash at the end of the data ends it, a
// truncated \'h takes the digits present, a parameter too large for 32 bits is clamped, and a
// \bin longer than the data takes what is left.
class RtfTokenizer {
 public:
  RtfTokenizer(const char* data, std::size_t size)
      : p_(data), end_(data + size), hex_pairs_(HexPairs()) {}

  RtfToken Next();
  // Appends plain bytes and the bytes of \'hh escapes to out, skipping line ends, up to the
  // first other token or control byte (plain or escaped). Text is most of a document, and this is
  // its fast way.
  void ReadText(std::string& out);
  // The same, decoding each byte through a single-byte code page's table.
  void ReadText(const char16_t* table, std::u16string& out);
  // Skips the rest of the group whose opening brace was the last one read, through its
  // closing brace (or to the end of the data), honouring \binN and escaped braces.
  void SkipGroup();
  std::size_t Remaining() const { return static_cast<std::size_t>(end_ - p_); }
  // Whether n bytes from p, a place inside the data, are inside it.
  bool Readable(const char* p, std::size_t n) const {
    return static_cast<std::size_t>(end_ - p) >= n;
  }

 private:
  RtfToken ControlWord();
  template <class Out, class Decode>
  void ReadTextInto(Out& out, Decode decode);

  // For the two digits of an escape (first digit in the low byte): the byte they spell when it
  // is text (0x20 and above), else -1.
  static const std::int16_t* HexPairs();

  const char* p_;
  const char* end_;
  const std::int16_t* hex_pairs_;
};

inline bool RtfIsLetter(char c) { return static_cast<unsigned char>((c | 0x20) - 'a') < 26; }
inline bool RtfIsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The value of each byte as a hexadecimal digit, or -1.
struct RtfHexTable {
  signed char value[256];
  constexpr RtfHexTable() : value() {
    for (int c = 0; c < 256; ++c) {
      value[c] = -1;
      if (c >= '0' && c <= '9') value[c] = static_cast<signed char>(c - '0');
      if (c >= 'a' && c <= 'f') value[c] = static_cast<signed char>(c - 'a' + 10);
      if (c >= 'A' && c <= 'F') value[c] = static_cast<signed char>(c - 'A' + 10);
    }
  }
};
inline constexpr RtfHexTable kRtfHex;

inline int RtfHexValue(char c) { return kRtfHex.value[static_cast<unsigned char>(c)]; }

// Reads an optional '-' and digits at p; returns false when there are no digits.
inline bool RtfReadParam(const char*& p, const char* end, std::int32_t& value) {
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

inline RtfToken RtfTokenizer::ControlWord() {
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
#if defined(__SSE2__)
  // Sixteen bytes at a time where the data allows: the loop's exit is hard to predict.
  while (end_ - p_ >= 16) {
    const __m128i v =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p_)), _mm_set1_epi8(0x20));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)),
                                         _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
    const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(letter)) & 0xFFFFu;
    if (others != 0) {
      p_ += __builtin_ctz(others);
      break;
    }
    p_ += 16;
  }
#endif
  while (p_ < end_ && RtfIsLetter(*p_)) ++p_;
  t.type = RtfTokenType::kControlWord;
  t.text = std::string_view(start, static_cast<std::size_t>(p_ - start));
  t.has_param = RtfReadParam(p_, end_, t.param);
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

inline RtfToken RtfTokenizer::Next() {
  RtfToken t;
  for (;;) {
    if (p_ >= end_) return t;
    const char c = *p_;
    switch (c) {
      case '{':
        ++p_;
        t.type = RtfTokenType::kGroupOpen;
        return t;
      case '}':
        ++p_;
        t.type = RtfTokenType::kGroupClose;
        return t;
      case '\r':
      case '\n':
        ++p_;
        continue;
      case '\\':
        return ControlWord();
      default: {
        const char* start = p_;
        while (p_ < end_ && *p_ != '{' && *p_ != '}' && *p_ != '\\' && *p_ != '\r' && *p_ != '\n')
          ++p_;
        t.type = RtfTokenType::kText;
        t.text = std::string_view(start, static_cast<std::size_t>(p_ - start));
        return t;
      }
    }
  }
}

template <class Out, class Decode>
inline void RtfTokenizer::ReadTextInto(Out& out, Decode decode) {
  using Unit = typename Out::value_type;
  // In chunks, so that the output is written without a check per byte; the last three bytes of
  // the data are left to Next(), so that an escape can be read whole without one either.
  constexpr std::size_t kChunk = 1024;
  Unit buffer[kChunk];
  const char* p = p_;
  // Locals, so that the compiler need not reload them after every store to the buffer.
  const std::int16_t* const pairs = hex_pairs_;
  const char* const end = end_;
  const char* safe_end = end - (end - p < 3 ? end - p : 3);
  for (;;) {
    const char* limit = safe_end - p > static_cast<std::ptrdiff_t>(kChunk) ? p + kChunk : safe_end;
    Unit* o = buffer;
    bool stopped = false;
    while (p < limit) {
      const char c = *p;
      if (c == '\\') {
        // Control bytes are left to Next() too: they are no text.
        const int byte = pairs[static_cast<unsigned char>(p[2]) |
                               (static_cast<unsigned>(static_cast<unsigned char>(p[3])) << 8)];
        if (p[1] != '\'' || byte < 0) {
          stopped = true;
          break;
        }
        *o++ = decode(static_cast<unsigned char>(byte));
        p += 4;
      } else if (static_cast<unsigned char>(c) > '}' ||
                 (static_cast<unsigned char>(c) >= 0x20 && c != '{' && c != '}')) {
        *o++ = decode(static_cast<unsigned char>(c));
        ++p;
      } else if (c == '\r' || c == '\n') {
        ++p;
      } else {
        stopped = true;
        break;
      }
    }
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    if (stopped || p >= safe_end) break;
  }
  p_ = p;
}

inline void RtfTokenizer::ReadText(std::string& out) {
  ReadTextInto(out, [](unsigned char b) { return static_cast<char>(b); });
}

inline void RtfTokenizer::ReadText(const char16_t* table, std::u16string& out) {
  ReadTextInto(out, [table](unsigned char b) { return table[b]; });
}

}  // namespace platform
