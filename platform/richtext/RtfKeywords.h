#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

enum class RtfKind : std::uint8_t {
  kDestination,  // starts a destination for the rest of its group
  kToggle,       // a character property switched on, or off by a parameter 0
  kValue,        // a property taking the parameter
  kSymbol,       // stands for one character
  kCommand,      // anything else the reader acts on
};

enum class RtfAction : std::uint8_t {
  // destinations
  kSkipGroup,
  kFontTable,
  kColorTable,
  kFieldInstruction,
  kFieldResult,
  kNote,
  kPicture,
  kPictureGroup,  // \shppict: its picture is shown
  kBookmark,
  kStyleSheet,
  // toggles
  kBold,
  kItalic,
  kUnderline,
  kHidden,
  kAssocBold,
  kAssocItalic,
  kSuperscript,
  kSubscript,
  kStrike,
  // values
  kFont,
  kFontSize,
  kAssocFont,
  kAssocFontSize,
  kColor,
  kHighlight,
  kLeftIndent,
  kRightIndent,
  kFirstIndent,
  kSpaceBefore,
  kSpaceAfter,
  kParagraphStyle,
  kUnicodeSkip,
  kUnicode,
  kAnsiCodepage,
  kDefaultFont,
  kDefaultAssocFont,
  kFontCharset,
  kFontCodepage,
  kRed,
  kGreen,
  kBlue,
  kRaise,
  kLower,
  kLineSpacing,
  kLineMultiple,
  kPictureWidth,
  kPictureHeight,
  kPictureGoalWidth,
  kPictureGoalHeight,
  kPictureScaleX,
  kPictureScaleY,
  kCellRight,
  kPaperWidth,
  kMarginLeft,
  kMarginRight,
  // symbols (the character is in the entry)
  kChar,
  // commands
  kParagraph,
  kCell,
  kRow,
  kParagraphDefaults,
  kPlain,
  kRtlRun,
  kLtrRun,
  kRtlParagraph,
  kLtrParagraph,
  kAlignLeft,
  kAlignRight,
  kAlignCenter,
  kAlignJustify,
  kUnderlineNone,
  kNoSuperSub,
  kCharsetAnsi,
  kCharsetMac,
  kCharsetPc,
  kCharsetPca,
  kNoteNumber,
  kField,
  kPageBreak,
  kPageBreakBefore,
  kPicturePng,
  kPictureJpeg,
  kPictureOther,
  kNestRow,
  kRowDefaults,
  kRowRtl,
  kRowLtr,
  kInTable,
  kCellBorderTop,
  kCellBorderLeft,
  kCellBorderBottom,
  kCellBorderRight,
  kBorderNone,
  kCellMerged,
  kCellMergedAbove,
  kRowAlignLeft,
  kRowAlignRight,
  kRowAlignCenter,
};

struct RtfKeyword {
  std::string_view name;
  RtfKind kind;
  RtfAction action;
  char16_t character = 0;  // for symbols
};

// The control words the reader knows, looked up by name; nullptr for any other word (the
// reader ignores those, or skips their group when they follow \*).
const RtfKeyword* FindRtfKeyword(std::string_view name);
// The same for a name with at least eight bytes readable from its start (a word inside the
// document, not at its very end); faster.
const RtfKeyword* FindRtfKeywordPadded(std::string_view name);

}  // namespace platform
