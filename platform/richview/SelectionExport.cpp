/*
 * Turns a stretch of the model's text into plain text or a small HTML document. The HTML side
 * walks the paragraphs the stretch touches and, inside each, the format runs, cutting both to the
 * stretch, so that each piece left becomes a span with its complete inline style. Both sides read
 * the text through a view and copy only the selected part of it.
 */
#include "platform/richview/SelectionExport.h"

#include <QColor>
#include <algorithm>

#include "platform/richview/FontMap.h"
#include "platform/richview/TextViews.h"

namespace platform {

namespace {

QString AlignName(ParagraphAlignment a) {
  switch (a) {
    case ParagraphAlignment::kLeft:
      return QStringLiteral("left");
    case ParagraphAlignment::kRight:
      return QStringLiteral("right");
    case ParagraphAlignment::kCenter:
      return QStringLiteral("center");
    case ParagraphAlignment::kJustify:
      return QStringLiteral("justify");
  }
  return QStringLiteral("left");
}

// Sizes are held in half points, so 23 becomes 11.5pt.
QString Style(const CharFormat& f) {
  QString css = QStringLiteral("font-family:'%1';font-size:%2pt")
                    .arg(FontMap::Resolve(QString::fromStdU16String(f.font), f.rtl),
                         QString::number(f.half_points / 2.0));
  if (f.bold) css += QStringLiteral(";font-weight:bold");
  if (f.italic) css += QStringLiteral(";font-style:italic");
  if (f.underline) css += QStringLiteral(";text-decoration:underline");
  if (f.color.IsValid())
    css += QStringLiteral(";color:") + QColor(f.color.red, f.color.green, f.color.blue).name();
  if (f.highlight.IsValid())
    css += QStringLiteral(";background-color:") +
           QColor(f.highlight.red, f.highlight.green, f.highlight.blue).name();
  if (f.position == ScriptPosition::kSuperscript) css += QStringLiteral(";vertical-align:super");
  if (f.position == ScriptPosition::kSubscript) css += QStringLiteral(";vertical-align:sub");
  // A raise is written only without super- or subscript, since a second vertical-align would
  // override the first; 3 half points give 1.5pt.
  if (f.position == ScriptPosition::kBaseline && f.raise_half_points != 0)
    css += QStringLiteral(";vertical-align:%1pt").arg(f.raise_half_points / 2.0);
  return css;
}

}  // namespace

QString SelectionExport::PlainText(const TextModel& model, int start, int length) {
  QString text = AsQt(model.Text()).mid(start, length).toString();
  // Pairs go first; replaced singly, each CR LF would come out as two breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // A selection may begin or end between the CR and the LF of a paragraph end.
  text.replace(u'\r', u'\n');
  return text;
}

QString SelectionExport::Html(const TextModel& model, int start, int length) {
  // A negative length selects nothing, and an end past the text is cut back: start 5 and length 10
  // in a text of 8 end at 8.
  const int end = std::min(start + std::max(length, 0), model.Length());
  QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>");
  if (start >= end) return html + QStringLiteral("</body></html>");
  const ParagraphList paragraphs = model.Paragraphs();
  const std::vector<TextRun>& runs = model.Runs();
  const QStringView text = AsQt(model.Text());
  const int first = model.ParagraphAt(start);
  for (int p = first; p < static_cast<int>(paragraphs.size()); ++p) {
    const Paragraph& para = paragraphs[static_cast<std::size_t>(p)];
    if (p > first && para.start >= end) break;
    const ParagraphFormat& pf = model.ParagraphFormats()[static_cast<std::size_t>(para.format)];
    html +=
        QStringLiteral("<p dir=\"%1\" style=\"text-align:%2;margin:0\">")
            .arg(pf.rtl ? QStringLiteral("rtl") : QStringLiteral("ltr"), AlignName(pf.alignment));
    const int from = std::max(start, para.start);
    const int to = std::min(end, para.start + para.length);
    // The runs must be in order of start. The search finds the first one beginning after from,
    // then steps back: with runs at 0, 4 and 9 and from 6, it finds 9 and takes 4.
    auto run = std::upper_bound(runs.begin(), runs.end(), from,
                                [](int pos, const TextRun& r) { return pos < r.start; });
    if (run != runs.begin()) --run;
    for (; run != runs.end() && run->start < to; ++run) {
      const int a = std::max(from, run->start);
      const int b = std::min(to, run->start + run->length);
      if (a >= b) continue;
      // One arg call fills both places, so a %1 or %2 within the selected text stays as it is.
      html += QStringLiteral("<span style=\"%1\">%2</span>")
                  .arg(Style(model.CharFormats()[static_cast<std::size_t>(run->format)]),
                       text.mid(a, b - a).toString().toHtmlEscaped());
    }
    html += QStringLiteral("</p>");
  }
  return html + QStringLiteral("</body></html>");
}

}  // namespace platform
