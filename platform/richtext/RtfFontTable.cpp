#include "platform/richtext/RtfFontTable.h"

#include <algorithm>

#include "platform/richtext/Codepage.h"

namespace platform {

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
  entry_.name.append(QChar(c));
}

bool RtfFontTable::EndEntry(int ansicpg) {
  if (!entry_open_) {
    name_bytes_.clear();
    return false;
  }
  DecodeName(ansicpg);
  entry_.name = entry_.name.trimmed();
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

QString RtfFontTable::Name(int number) const {
  const Font* font = Find(number);
  return font ? font->name : QString();
}

void RtfFontTable::DecodeName(int ansicpg) {
  if (name_bytes_.empty()) return;
  const int cp = CodepageOf(entry_);
  AppendDecoded(cp ? cp : ansicpg, name_bytes_.data(), name_bytes_.size(), entry_.name);
  name_bytes_.clear();
}

}  // namespace platform
