#include "platform/richtext/PlainTextReader.h"

#include "platform/richtext/Codepage.h"

namespace platform {

void PlainTextReader::Read(const char* data, std::size_t size, bool rtl, TextModel& model) {
  model.Clear();
  const QString decoded = DecodeCodepage(1256, data, size);
  model.Reserve(static_cast<int>(decoded.size()));
  ParagraphFormat paragraph;
  paragraph.rtl = rtl;
  paragraph.alignment = rtl ? ParagraphAlignment::kRight : ParagraphAlignment::kLeft;
  const int format = model.AddParagraphFormat(paragraph);
  CharFormat chars;
  chars.rtl = rtl;
  const int char_format = model.AddCharFormat(chars);
  const QStringView text(decoded);
  qsizetype from = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    model.Append(text.mid(from, i - from), char_format);
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    model.EndParagraph(format);
    from = i + 1;
  }
  model.Append(text.mid(from), char_format);
  model.SetLastParagraphFormat(format);
}

}  // namespace platform
