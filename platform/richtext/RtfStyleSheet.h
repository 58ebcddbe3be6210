#pragma once

#include <cstdint>
#include <unordered_map>

namespace platform {

class RtfTokenizer;

// The paragraph styles of a document's \stylesheet, as far as the reader uses them: the
// direction a style gives its paragraphs, its own or the one it inherits through \sbasedon. A
// word processor writes a paragraph's direction into its style and leaves it out of the
// paragraph ("\s33" based on a right-to-left "Normal"); such a paragraph takes it from there.
class RtfStyleSheet {
 public:
  enum class Direction : std::uint8_t { kUnstated, kLeftToRight, kRightToLeft };

  void Clear() {
    styles_.clear();
    directions_.clear();
  }
  // Reads the rest of the stylesheet's group from the tokenizer, through its closing brace.
  void Read(RtfTokenizer& tokenizer);
  // The direction paragraphs of style number take.
  Direction DirectionOf(int style) const;

 private:
  struct Style {
    int based_on = -1;
    Direction direction = Direction::kUnstated;
  };
  // Styles beyond this are not kept: no document needs them, and a hostile one cannot make the
  // table large.
  static constexpr std::size_t kMaxStyles = 4096;

  void ReadStyles(RtfTokenizer& tokenizer);
  // Follows each style's \sbasedon chain once, so that a paragraph's \s costs one look-up
  // however long the chains are.
  void ResolveDirections();

  std::unordered_map<int, Style> styles_;
  std::unordered_map<int, Direction> directions_;  // of every style, through its chain
};

}  // namespace platform
