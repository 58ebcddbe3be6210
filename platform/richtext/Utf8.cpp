/*
 * Converts between UTF-8 and UTF-16, putting a substitute for what is malformed and going on.
 * FromUtf8 takes one sequence at a time from DecodeOne, whose length of 0 reports a bad one;
 * AppendUtf8 joins surrogate pairs itself and adds to the caller's string, and ToUtf8 wraps it.
 */
#include "platform/richtext/Utf8.h"

#include <utility>

namespace platform {

namespace {

bool IsTrail(unsigned char b) { return (b & 0xC0) == 0x80; }

// The code point of the sequence starting at s (n bytes left) and its length, or a length of
// 0 when no valid sequence starts there.
std::pair<char32_t, std::size_t> DecodeOne(const unsigned char* s, std::size_t n) {
  const unsigned char b = s[0];
  if (b < 0x80) return {b, 1};
  std::size_t length;
  char32_t c;
  char32_t least;
  // C0 and C1 could only start overlong forms of code points below 0x80, and bytes from F5 up lead
  // past U+10FFFF, so neither is accepted.
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2, c = b & 0x1F, least = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, c = b & 0x0F, least = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, c = b & 0x07, least = 0x10000;
  } else {
    return {0, 0};
  }
  if (n < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsTrail(s[i])) return {0, 0};
    c = (c << 6) | (s[i] & 0x3F);
  }
  // E0 80 80 has valid trail bytes but yields 0, below the least 0x800 for three bytes, so it is
  // refused.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
  return {c, length};
}

}  // namespace

std::u16string FromUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto [c, length] = DecodeOne(s + i, bytes.size() - i);
    if (length == 0) {
      // Only one byte is skipped, so a valid sequence right after a bad byte is still read.
      out.push_back(u'\xFFFD');
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      // For U+1F600 the remainder is 0xF600, which gives D83D and DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    i += length;
  }
  return out;
}

void AppendUtf8(std::u16string_view text, std::string& out) {
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = text[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate without its partner becomes one '?', and the unit after it is read afresh.
      if (c >= 0xDC00 || i + 1 == n || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
        out.push_back('?');
        continue;
      }
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendUtf8(text, out);
  return out;
}

}  // namespace platform
