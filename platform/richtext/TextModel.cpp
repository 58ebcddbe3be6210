#include "platform/richtext/TextModel.h"

#include <QHashFunctions>
#include <algorithm>

namespace platform {

namespace {

std::size_t HashOf(const CharFormat& f) {
  std::size_t h = qHash(f.font);
  const auto mix = [&h](std::size_t v) { h = (h ^ v) * 0x100000001B3ull; };
  mix(static_cast<std::size_t>(f.half_points));
  mix((f.bold ? 1u : 0u) | (f.italic ? 2u : 0u) | (f.underline ? 4u : 0u) | (f.rtl ? 8u : 0u));
  mix(f.color.IsValid() ? f.color.Packed() : 1u << 24);
  mix(f.highlight.IsValid() ? f.highlight.Packed() : 1u << 24);
  mix(static_cast<std::size_t>(f.position) |
      (static_cast<std::size_t>(static_cast<unsigned>(f.raise_half_points)) << 2));
  return h;
}

std::size_t HashOf(const ParagraphFormat& f) {
  std::size_t h = static_cast<std::size_t>(f.alignment) * 4 + (f.rtl ? 1 : 0) + (f.rule ? 2 : 0);
  for (const int v :
       {f.left_indent, f.right_indent, f.first_line_indent, f.space_before, f.space_after})
    h = (h ^ static_cast<std::size_t>(static_cast<unsigned>(v))) * 0x100000001B3ull;
  return h;
}

template <class Format>
int AddFormat(const Format& format, std::vector<Format>& formats,
              std::unordered_multimap<std::size_t, int>& index) {
  const std::size_t h = HashOf(format);
  const auto [first, last] = index.equal_range(h);
  for (auto it = first; it != last; ++it)
    if (formats[static_cast<std::size_t>(it->second)] == format) return it->second;
  formats.push_back(format);
  const int i = static_cast<int>(formats.size() - 1);
  index.emplace(h, i);
  return i;
}

}  // namespace

TextModel::TextModel() { Clear(); }

void TextModel::Clear() {
  text_.clear();
  skeleton_current_ = false;
  char_formats_.clear();
  paragraph_formats_.clear();
  char_index_.clear();
  paragraph_index_.clear();
  AddCharFormat(CharFormat{});
  AddParagraphFormat(ParagraphFormat{});
  runs_.clear();
  paragraphs_.assign(1, Paragraph{0, 0, 0});
}

void TextModel::Reserve(int characters) { text_.reserve(characters); }

int TextModel::AddCharFormat(const CharFormat& format) {
  return AddFormat(format, char_formats_, char_index_);
}

int TextModel::AddParagraphFormat(const ParagraphFormat& format) {
  return AddFormat(format, paragraph_formats_, paragraph_index_);
}

void TextModel::Append(QStringView text, int char_format) {
  if (text.isEmpty()) return;
  const int start = Length();
  text_.append(text);
  skeleton_current_ = false;
  const int length = static_cast<int>(text.size());
  if (!runs_.empty() && runs_.back().format == char_format &&
      runs_.back().start + runs_.back().length == start)
    runs_.back().length += length;
  else
    runs_.push_back(TextRun{start, length, char_format});
  paragraphs_.back().length += length;
}

void TextModel::Append(QChar c, int char_format) { Append(QStringView(&c, 1), char_format); }

void TextModel::EndParagraph(int paragraph_format) {
  paragraphs_.back().format = paragraph_format;
  text_.append(u'\r');
  text_.append(u'\n');
  skeleton_current_ = false;
  paragraphs_.push_back(Paragraph{Length(), 0, paragraph_format});
}

void TextModel::SetLastParagraphFormat(int paragraph_format) {
  paragraphs_.back().format = paragraph_format;
}

void TextModel::AppendModel(const TextModel& other) {
  const int offset = Length();
  text_.append(other.text_);
  skeleton_current_ = false;
  std::vector<int> char_map(other.char_formats_.size());
  for (std::size_t i = 0; i < char_map.size(); ++i)
    char_map[i] = AddCharFormat(other.char_formats_[i]);
  std::vector<int> paragraph_map(other.paragraph_formats_.size());
  for (std::size_t i = 0; i < paragraph_map.size(); ++i)
    paragraph_map[i] = AddParagraphFormat(other.paragraph_formats_[i]);
  for (const TextRun& run : other.runs_) {
    const int format = char_map[static_cast<std::size_t>(run.format)];
    if (!runs_.empty() && runs_.back().format == format &&
        runs_.back().start + runs_.back().length == run.start + offset)
      runs_.back().length += run.length;
    else
      runs_.push_back(TextRun{run.start + offset, run.length, format});
  }
  Paragraph& open = paragraphs_.back();
  const Paragraph& first = other.paragraphs_.front();
  if (open.length == 0) open.format = paragraph_map[static_cast<std::size_t>(first.format)];
  open.length += first.length;
  for (std::size_t i = 1; i < other.paragraphs_.size(); ++i) {
    const Paragraph& p = other.paragraphs_[i];
    paragraphs_.push_back(
        Paragraph{p.start + offset, p.length, paragraph_map[static_cast<std::size_t>(p.format)]});
  }
}

int TextModel::ToDocumentPosition(int position) const {
  const int p = ParagraphAt(position);
  const Paragraph& para = paragraphs_[static_cast<std::size_t>(p)];
  return para.start - p + std::clamp(position - para.start, 0, para.length);
}

int TextModel::FromDocumentPosition(int position) const {
  // Paragraph i starts at start - i in the document: each earlier end is one character there.
  const Paragraph* first = paragraphs_.data();
  const auto it = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), position,
                                   [first](int pos, const Paragraph& p) {
                                     return pos < p.start - static_cast<int>(&p - first);
                                   });
  const int i = it == paragraphs_.begin() ? 0 : static_cast<int>(it - paragraphs_.begin()) - 1;
  const Paragraph& para = paragraphs_[static_cast<std::size_t>(i)];
  return para.start + std::clamp(position - (para.start - i), 0, para.length);
}

int TextModel::LineCount() const {
  const int n = static_cast<int>(paragraphs_.size());
  return paragraphs_.back().length == 0 ? n - 1 : n;
}

QStringView TextModel::Line(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= paragraphs_.size()) return {};
  const Paragraph& p = paragraphs_[static_cast<std::size_t>(index)];
  return QStringView(text_).mid(p.start, p.length);
}

TextMatch TextModel::FindMatch(QStringView text, int start, int length, bool match_case) const {
  if (text.isEmpty() || start < 0 || start >= Length() || length <= 0) return {};
  if (!skeleton_current_) {
    skeleton_.Build(text_);
    skeleton_current_ = true;
  }
  const int end = static_cast<int>(std::min<qsizetype>(qsizetype{start} + length, Length()));
  return skeleton_.Find(text_, text, start, end, match_case);
}

int TextModel::ParagraphAt(int position) const {
  const auto it = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), position,
                                   [](int pos, const Paragraph& p) { return pos < p.start; });
  return it == paragraphs_.begin() ? 0 : static_cast<int>(it - paragraphs_.begin()) - 1;
}

}  // namespace platform
