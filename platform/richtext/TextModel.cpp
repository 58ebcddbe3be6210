#include "platform/richtext/TextModel.h"

#include <algorithm>

namespace platform {

TextModel::TextModel() { Clear(); }

void TextModel::Clear() {
  text_.clear();
  char_formats_.assign(1, CharFormat{});
  paragraph_formats_.assign(1, ParagraphFormat{});
  runs_.clear();
  paragraphs_.assign(1, Paragraph{0, 0, 0});
}

void TextModel::Reserve(int characters) { text_.reserve(characters); }

int TextModel::AddCharFormat(const CharFormat& format) {
  // Documents use few distinct formats, and the one asked for is usually among the latest.
  for (std::size_t i = char_formats_.size(); i-- > 0;)
    if (char_formats_[i] == format) return static_cast<int>(i);
  char_formats_.push_back(format);
  return static_cast<int>(char_formats_.size() - 1);
}

int TextModel::AddParagraphFormat(const ParagraphFormat& format) {
  for (std::size_t i = paragraph_formats_.size(); i-- > 0;)
    if (paragraph_formats_[i] == format) return static_cast<int>(i);
  paragraph_formats_.push_back(format);
  return static_cast<int>(paragraph_formats_.size() - 1);
}

void TextModel::Append(QStringView text, int char_format) {
  if (text.isEmpty()) return;
  const int start = Length();
  text_.append(text);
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
  paragraphs_.push_back(Paragraph{Length(), 0, paragraph_format});
}

void TextModel::SetLastParagraphFormat(int paragraph_format) {
  paragraphs_.back().format = paragraph_format;
}

void TextModel::AppendModel(const TextModel& other) {
  const int offset = Length();
  text_.append(other.text_);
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

int TextModel::Find(QStringView text, int start, int length, bool match_case) const {
  if (text.isEmpty() || start < 0 || start >= Length() || length <= 0) return -1;
  const qsizetype end = std::min<qsizetype>(qsizetype{start} + length, Length());
  const QStringView range = QStringView(text_).mid(start, end - start);
  const qsizetype found =
      range.indexOf(text, 0, match_case ? Qt::CaseSensitive : Qt::CaseInsensitive);
  return found < 0 ? -1 : start + static_cast<int>(found);
}

int TextModel::ParagraphAt(int position) const {
  const auto it = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), position,
                                   [](int pos, const Paragraph& p) { return pos < p.start; });
  return it == paragraphs_.begin() ? 0 : static_cast<int>(it - paragraphs_.begin()) - 1;
}

}  // namespace platform
