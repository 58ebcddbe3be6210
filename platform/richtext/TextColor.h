#pragma once

#include <cstdint>

namespace platform {

// A colour a document gives to its text, or none: the view's automatic colour, no highlight.
// Kept apart from the toolkit's colour so that the reader needs no toolkit at all (the
// publisher's tool starts faster without loading one).
struct TextColor {
  bool valid = false;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  static constexpr TextColor Rgb(int r, int g, int b) {
    return {true, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
            static_cast<std::uint8_t>(b)};
  }
  constexpr bool IsValid() const { return valid; }
  // 0xRRGGBB; 0 for no colour.
  constexpr std::uint32_t Packed() const {
    return valid ? (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue : 0;
  }
  bool operator==(const TextColor&) const = default;
};

}  // namespace platform
