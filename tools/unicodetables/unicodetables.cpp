// unicodetables: writes platform/richtext/UnicodeTables.cpp, the two character properties the
// reader and the finder need, taken from the toolkit's character database so that they agree
// with what the view shows:
//   unicodetables OUT.cpp
// Run it again when the toolkit's Unicode version changes; UnicodeTablesTest says when.
#include <QChar>
#include <cstdio>
#include <string>
#include <vector>

namespace {

enum class Strong { kNone, kLtr, kRtl };

Strong StrongOf(char16_t c) {
  switch (QChar::direction(c)) {
    case QChar::DirL:
      return Strong::kLtr;
    case QChar::DirR:
    case QChar::DirAL:
      return Strong::kRtl;
    default:
      return Strong::kNone;
  }
}

struct DirectionRange {
  unsigned first, last;
  bool rtl;
};

std::vector<DirectionRange> DirectionRanges() {
  std::vector<DirectionRange> ranges;
  for (unsigned c = 0; c <= 0xFFFF; ++c) {
    const Strong s = StrongOf(static_cast<char16_t>(c));
    if (s == Strong::kNone) continue;
    const bool rtl = s == Strong::kRtl;
    if (!ranges.empty() && ranges.back().last + 1 == c && ranges.back().rtl == rtl)
      ranges.back().last = c;
    else
      ranges.push_back({c, c, rtl});
  }
  return ranges;
}

struct FoldRange {
  unsigned first, last;
  long delta;
  unsigned stride;
};

// Every code unit whose simple case folding is another code unit, in runs of one difference
// taking every character (stride 1) or every other one (stride 2).
std::vector<FoldRange> FoldRanges() {
  std::vector<FoldRange> ranges;
  for (unsigned c = 0; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const char32_t folded = QChar::toCaseFolded(static_cast<char32_t>(c));
    if (folded == c || folded > 0xFFFF) continue;
    const long delta = static_cast<long>(folded) - static_cast<long>(c);
    if (!ranges.empty()) {
      FoldRange& r = ranges.back();
      if (r.delta == delta && r.first == r.last && (c - r.last == 1 || c - r.last == 2)) {
        r.stride = c - r.last;
        r.last = c;
        continue;
      }
      if (r.delta == delta && r.first != r.last && c - r.last == r.stride) {
        r.last = c;
        continue;
      }
    }
    ranges.push_back({c, c, delta, 1});
  }
  return ranges;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: unicodetables OUT.cpp\n", stderr);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out,
               "// Made by tools/unicodetables from the character database of Qt %s; do not "
               "edit.\n"
               "#include \"platform/richtext/UnicodeTables.h\"\n\n"
               "namespace platform {\n\n"
               "namespace {\n\n"
               "// clang-format off\n"
               "constexpr DirectionRange kDirections[] = {\n",
               QT_VERSION_STR);
  for (const DirectionRange& r : DirectionRanges())
    std::fprintf(out, "    {0x%04X, 0x%04X, %s},\n", r.first, r.last, r.rtl ? "true" : "false");
  std::fputs("};\n\nconstexpr CaseFoldRange kFolds[] = {\n", out);
  for (const FoldRange& r : FoldRanges())
    std::fprintf(out, "    {0x%04X, 0x%04X, %ld, %u},\n", r.first, r.last, r.delta, r.stride);
  std::fputs(
      "};\n"
      "// clang-format on\n\n"
      "}  // namespace\n\n"
      "std::span<const DirectionRange> StrongDirectionRanges() { return kDirections; }\n\n"
      "std::span<const CaseFoldRange> CaseFoldRanges() { return kFolds; }\n\n"
      "}  // namespace platform\n",
      out);
  return std::fclose(out) == 0 ? 0 : 1;
}
