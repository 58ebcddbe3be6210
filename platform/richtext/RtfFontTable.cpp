/*
 * Builds one open entry at a time and keeps the finished fonts by number. A name's bytes wait
 * undecoded while the entry is open, because \fcharset may still follow \f; a character given as
 * such, or the entry's end, decodes them. A font's character set decides its code page before its
 * \cpg does.
 */
#include "platform/richtext/RtfFontTable.h"

#include <algorithm>

#include "platform/richtext/Codepage.h"

namespace platform {

namespace {

// What a font name is trimmed of: the toolkit's spaces (the C0 layout controls, the NEL and the
// Unicode separators).
bool IsSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

void Trim(std::u16string& s) {
  std::size_t end = s.size();
  while (end > 0 && IsSpace(s[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && IsSpace(s[begin])) ++begin;
  // The tail is cut first, while end is still a valid position; cutting the front would shift it.
  s.erase(end);
  s.erase(0, begin);
}

}  // namespace

// Fonts from an earlier table stay findable; just the unfinished entry is dropped.
void RtfFontTable::Begin() {
  entry_open_ = false;
  name_bytes_.clear();
}

void RtfFontTable::BeginEntry(int number) {
  entry_ = Font{};
  entry_.number = number;
  entry_open_ = true;
  name_bytes_.clear();
}

void RtfFontTable::AddNameChar(char16_t c, int ansicpg) {
  DecodeName(ansicpg);
  entry_.name.push_back(c);
}

bool RtfFontTable::EndEntry(int ansicpg) {
  if (!entry_open_) {
    name_bytes_.clear();
    return false;
  }
  DecodeName(ansicpg);
  Trim(entry_.name);
  // A new number maps to fonts_.size(), the place push_back then fills; a repeated number keeps
  // its place and has its font overwritten.
  const auto [it, added] = index_.try_emplace(entry_.number, fonts_.size());
  if (added)
    fonts_.push_back(entry_);
  else
    fonts_[it->second] = entry_;
  entry_open_ = false;
  return true;
}

const RtfFontTable::Font* RtfFontTable::Find(int number) const {
  const auto it = index_.find(number);
  return it == index_.end() ? nullptr : &fonts_[it->second];
}

int RtfFontTable::CodepageOf(const Font& font) {
  const int cp = CodepageOfCharset(font.charset);
  return cp != 0 ? cp : std::max(font.cpg, 0);
}

int RtfFontTable::CodepageOfFont(int number) const {
  const Font* font = Find(number);
  return font ? CodepageOf(*font) : 0;
}

std::u16string_view RtfFontTable::Name(int number) const {
  const Font* font = Find(number);
  return font ? std::u16string_view(font->name) : std::u16string_view();
}

void RtfFontTable::DecodeName(int ansicpg) {
  if (name_bytes_.empty()) return;
  const int cp = CodepageOf(entry_);
  AppendDecoded(cp ? cp : ansicpg, name_bytes_.data(), name_bytes_.size(), entry_.name);
  name_bytes_.clear();
}

}  // namespace platform
