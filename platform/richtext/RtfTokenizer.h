#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

enum class RtfTokenType : std::uint8_t {
  kEnd,
  kGroupOpen,
  kGroupClose,
  kControlWord,    // word, has_param, param
  kControlSymbol,  // symbol: the character after the backslash
  kHexByte,        // byte: the value of \'hh
  kBinary,         // data: the raw bytes of \binN
  kText,           // data: a stretch of plain bytes (no braces, backslashes, CR or LF)
};

struct RtfToken {
  RtfTokenType type = RtfTokenType::kEnd;
  bool has_param = false;
  unsigned char byte = 0;
  char symbol = 0;
  std::int32_t param = 0;
  std::string_view word;
  std::string_view data;
};

// Splits RTF bytes into tokens. Lenient: a backslash at the end of the data ends it, a
// truncated \'h takes the digits present, a parameter too large for 32 bits is clamped, and a
// \bin longer than the data takes what is left.
class RtfTokenizer {
 public:
  RtfTokenizer(const char* data, std::size_t size) : p_(data), end_(data + size) {}

  RtfToken Next();
  // Skips the rest of the group whose opening brace was the last one read, through its
  // closing brace (or to the end of the data), honouring \binN and escaped braces.
  void SkipGroup();
  std::size_t Remaining() const { return static_cast<std::size_t>(end_ - p_); }

 private:
  RtfToken ControlWord();

  const char* p_;
  const char* end_;
};

inline bool RtfIsLetter(char c) {
  return static_cast<unsigned char>((c | 0x20) - 'a') < 26;
}
inline bool RtfIsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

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
        while (p_ < end_ && *p_ != '{' && *p_ != '}' && *p_ != '\\' && *p_ != '\r' &&
               *p_ != '\n')
          ++p_;
        t.type = RtfTokenType::kText;
        t.data = std::string_view(start, static_cast<std::size_t>(p_ - start));
        return t;
      }
    }
  }
}

}  // namespace platform
