#include "platform/richtext/PlainTextReader.h"

#include <algorithm>
#include <string>

#include "platform/richtext/Codepage.h"

namespace platform {
namespace {

constexpr int kCodepage = 1256;
// Lines are decoded this many bytes at a time, so a file of one long line needs no second copy
// of itself on its way into the model.
constexpr std::size_t kChunk = 65536;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

void PlainTextReader::Read(const char* data, std::size_t size, bool rtl, TextModel& model) {
  model.Clear();
  // Every line end becomes CR LF: the model's size is known before a byte is decoded.
  std::size_t lines = 1, length = size;
  for (std::size_t i = 0; i < size; ++i) {
    if (!IsLineEnd(data[i])) continue;
    ++lines;
    if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
      ++i;
    else
      ++length;
  }
  model.Reserve(static_cast<int>(std::min<std::size_t>(length, 1u << 30)));
  model.ReserveParagraphs(static_cast<int>(std::min<std::size_t>(lines, 1u << 30)));
  ParagraphFormat paragraph;
  paragraph.rtl = rtl;
  paragraph.alignment = rtl ? ParagraphAlignment::kRight : ParagraphAlignment::kLeft;
  const int format = model.AddParagraphFormat(paragraph);
  CharFormat chars;
  chars.rtl = rtl;
  const int char_format = model.AddCharFormat(chars);
  model.SetLastParagraphFormat(format);

  std::u16string decoded;
  const auto append = [&](const char* from, std::size_t count) {
    while (count > 0) {
      const std::size_t n = std::min(count, kChunk);
      decoded.resize(0);  // keeps its capacity for the next chunk
      AppendDecoded(kCodepage, from, n, decoded);
      model.Append(decoded, char_format);
      from += n;
      count -= n;
    }
  };
  std::size_t from = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (!IsLineEnd(data[i])) continue;
    append(data + from, i - from);
    if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
    model.EndParagraph(format);
    from = i + 1;
  }
  append(data + from, size - from);
}

}  // namespace platform
