// Feeds any bytes to the RTF reader (and to the plain-text reader) and checks the model it
// builds: whatever the input, paragraphs tile the text with CR LF between them, runs lie inside
// paragraphs, and positions map to the Qt document and back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/richtext/PlainTextReader.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/TextModel.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckModel(const platform::TextModel& m) {
  const std::u16string& text = m.Text();
  const auto& paragraphs = m.Paragraphs();
  Check(paragraphs.size() > 0);
  int at = 0;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    const platform::Paragraph& p = paragraphs[i];
    Check(p.start == at && p.length >= 0);
    Check(p.format >= 0 && static_cast<std::size_t>(p.format) < m.ParagraphFormats().size());
    for (int k = p.start; k < p.start + p.length; ++k) Check(text[k] != u'\r' && text[k] != u'\n');
    at = p.start + p.length;
    if (i + 1 < paragraphs.size()) {
      Check(at + 2 <= m.Length() && text[at] == u'\r' && text[at + 1] == u'\n');
      at += 2;
    }
  }
  Check(at == m.Length());
  int covered = 0;
  for (const platform::TextRun& r : m.Runs()) {
    Check(r.length > 0 && r.format >= 0 &&
          static_cast<std::size_t>(r.format) < m.CharFormats().size());
    const platform::Paragraph& p = paragraphs[static_cast<std::size_t>(m.ParagraphAt(r.start))];
    Check(r.start >= p.start && r.start + r.length <= p.start + p.length);
    covered += r.length;
  }
  Check(covered + 2 * static_cast<int>(paragraphs.size() - 1) == m.Length());
  for (int pos = 0; pos <= m.Length(); pos += 1 + m.Length() / 64) {
    const int doc = m.ToDocumentPosition(pos);
    const int back = m.FromDocumentPosition(doc);
    Check(back <= pos && pos - back <= 1);
  }
  // A note's mark and its own number are digits of the text, the number after the mark.
  for (const platform::NoteLink& n : m.NoteLinks()) {
    for (const auto [start, length] :
         {std::pair{n.mark, n.mark_length}, std::pair{n.note, n.note_length}}) {
      if (start < 0) continue;
      Check(length > 0 && start + length <= m.Length());
      for (int k = start; k < start + length; ++k) Check(text[k] >= u'0' && text[k] <= u'9');
    }
    if (n.mark >= 0 && n.note >= 0) Check(n.note > n.mark);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  platform::TextModel model;
  platform::RtfReader::Read(bytes, size, model);
  CheckModel(model);
  if (size > 0 && (data[0] & 1)) {
    platform::PlainTextReader::Read(bytes, size, true, model);
    CheckModel(model);
  }
  return 0;
}
