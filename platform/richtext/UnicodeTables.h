#pragma once

#include <cstdint>
#include <span>

namespace platform {

// The characters of a strong direction: first to last inclusive, in code order, apart.
struct DirectionRange {
  char16_t first;
  char16_t last;
  bool rtl;  // right to left (R or AL), else left to right (L)
};

// Characters whose simple case folding is c + delta: first, then every stride-th one up to last.
// The ranges are in code order and apart.
struct CaseFoldRange {
  char16_t first;
  char16_t last;
  std::int32_t delta;
  std::uint8_t stride;
};

// Both made by tools/unicodetables (UnicodeTables.cpp); code units of the Basic Multilingual
// Plane only.
std::span<const DirectionRange> StrongDirectionRanges();
std::span<const CaseFoldRange> CaseFoldRanges();

}  // namespace platform
