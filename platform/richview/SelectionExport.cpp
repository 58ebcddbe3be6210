/*
 * Turns a range of a TextModel, given by start and length, into a plain string or an HTML
 * document. The HTML is built paragraph by paragraph and, within each, run by run, both clipped to
 * the range, so a selection may begin or end inside either. Each clipped run becomes a styled
 * span, inside a link where its format names one, with pictures standing where their characters
 * were. The helpers return finished markup with text already escaped, so the callers insert it as
 * it is. The model is only read and nothing is kept between calls.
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
  // Reached only by a value outside the enumerators.
  return QStringLiteral("left");
}

QString Style(const CharFormat& f) {
  // Sizes are kept in half points, so 23 is written as 11.5pt.
  QString css = QStringLiteral("font-family:'%1';font-size:%2pt")
                    .arg(FontMap::Resolve(QString::fromStdU16String(f.font), f.rtl),
                         QString::number(f.half_points / 2.0));
  if (f.bold) css += QStringLiteral(";font-weight:bold");
  if (f.italic) css += QStringLiteral(";font-style:italic");
  // Both lines go into one declaration, since a second text-decoration would replace the first.
  if (f.underline && f.strike)
    css += QStringLiteral(";text-decoration:underline line-through");
  else if (f.underline)
    css += QStringLiteral(";text-decoration:underline");
  else if (f.strike)
    css += QStringLiteral(";text-decoration:line-through");
  // Style 0 is the CSS default and needs no text; a value past the table is left out too, so the
  // underline stays plain.
  if (f.underline) {
    static const char* const kStyles[] = {"solid", "dotted", "dashed", "double", "wavy", "solid"};
    const auto style = static_cast<std::size_t>(f.underline_style);
    if (style > 0 && style < std::size(kStyles))
      css += QStringLiteral(";text-decoration-style:") + QLatin1String(kStyles[style]);
  }
  if (f.color.IsValid())
    css += QStringLiteral(";color:") + QColor(f.color.red, f.color.green, f.color.blue).name();
  if (f.highlight.IsValid())
    css += QStringLiteral(";background-color:") +
           QColor(f.highlight.red, f.highlight.green, f.highlight.blue).name();
  if (f.position == ScriptPosition::kSuperscript) css += QStringLiteral(";vertical-align:super");
  if (f.position == ScriptPosition::kSubscript) css += QStringLiteral(";vertical-align:sub");
  // The raise shares vertical-align with super and sub, so it counts only on the baseline: 3 half
  // points give 1.5pt, and a negative raise lowers the text.
  if (f.position == ScriptPosition::kBaseline && f.raise_half_points != 0)
    css += QStringLiteral(";vertical-align:%1pt").arg(f.raise_half_points / 2.0);
  return css;
}

// 1440 twips come to 72 points, one inch.
constexpr double kPointsPerTwip = 1.0 / 20.0;

// A picture as an image carrying its own data; a picture that is only a frame on the screen is a
// frame here too.
QString PictureHtml(const Picture& picture) {
  const QString size = QStringLiteral("width:%1pt;height:%2pt")
                           .arg(picture.width_twips * kPointsPerTwip)
                           .arg(picture.height_twips * kPointsPerTwip);
  if (picture.kind == PictureKind::kMetafile || picture.data.empty())
    return QStringLiteral("<span style=\"display:inline-block;border:1px solid gray;%1\"></span>")
        .arg(size);
  const QByteArray data = QByteArray::fromStdString(picture.data).toBase64();
  const QString type = picture.kind == PictureKind::kJpeg ? QStringLiteral("image/jpeg")
                                                          : QStringLiteral("image/png");
  QString html = QStringLiteral("<img src=\"data:%1;base64,%2\"").arg(type, QLatin1String(data));
  // Without two positive measures the image keeps its own size.
  if (picture.width_twips > 0 && picture.height_twips > 0)
    html += QStringLiteral(" style=\"%1\"").arg(size);
  return html + QStringLiteral(">");
}

// A link with only a place becomes "#place". Escaping comes last, over the joined address, so a
// quote in either part cannot end the attribute.
QString LinkHref(const Link& link) {
  QString href = QString::fromStdU16String(link.address);
  if (!link.place.empty()) href += QLatin1Char('#') + QString::fromStdU16String(link.place);
  return href.toHtmlEscaped();
}

// The text of [a, b) of one run, its pictures as images.
QString RunHtml(const TextModel& model, int a, int b) {
  const QStringView text = AsQt(model.Text());
  const std::vector<PicturePlace>& places = model.PicturePlaces();
  // The search relies on the places being sorted by position.
  auto place = std::lower_bound(places.begin(), places.end(), a,
                                [](const PicturePlace& p, int pos) { return p.position < pos; });
  QString html;
  // Each turn writes the text before a picture, then the picture, and moves a past its character:
  // for [10, 20) with a picture at 14, that is 10 to 13, the image, then 15 to 19.
  for (; place != places.end() && place->position < b; ++place) {
    html += text.mid(a, place->position - a).toString().toHtmlEscaped();
    html += PictureHtml(model.Pictures()[static_cast<std::size_t>(place->picture)]);
    a = place->position + 1;
  }
  return html + text.mid(a, b - a).toString().toHtmlEscaped();
}

}  // namespace

QString SelectionExport::PlainText(const TextModel& model, int start, int length) {
  QString text = AsQt(model.Text()).mid(start, length).toString();
  // Pairs go first; otherwise the CR replacement below would make two line breaks of each.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // A selection may begin or end between the CR and the LF of a paragraph end.
  text.replace(u'\r', u'\n');
  // A picture has no text; it goes with the rich copy.
  text.remove(QChar::ObjectReplacementCharacter);
  return text;
}

QString SelectionExport::Html(const TextModel& model, int start, int length) {
  // A negative length counts as none, and a range running past the text stops at its end.
  const int end = std::min(start + std::max(length, 0), model.Length());
  QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>");
  if (start >= end) return html + QStringLiteral("</body></html>");
  const ParagraphList paragraphs = model.Paragraphs();
  const std::vector<TextRun>& runs = model.Runs();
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
    // Finds the run that covers from: with runs starting at 0, 10 and 25 and from at 12, the
    // search lands on 25 and the step back gives 10.
    auto run = std::upper_bound(runs.begin(), runs.end(), from,
                                [](int pos, const TextRun& r) { return pos < r.start; });
    if (run != runs.begin()) --run;
    for (; run != runs.end() && run->start < to; ++run) {
      const int a = std::max(from, run->start);
      const int b = std::min(to, run->start + run->length);
      if (a >= b) continue;
      const CharFormat& f = model.CharFormats()[static_cast<std::size_t>(run->format)];
      // Both values go in with one arg call, so a "%1" or "%2" in the user's text is not taken for
      // a placeholder.
      QString span =
          QStringLiteral("<span style=\"%1\">%2</span>").arg(Style(f), RunHtml(model, a, b));
      // A negative index, or one beyond the links, leaves the span without a link.
      if (f.link >= 0 && static_cast<std::size_t>(f.link) < model.Links().size())
        span = QStringLiteral("<a href=\"%1\">%2</a>")
                   .arg(LinkHref(model.Links()[static_cast<std::size_t>(f.link)]), span);
      html += span;
    }
    html += QStringLiteral("</p>");
  }
  return html + QStringLiteral("</body></html>");
}

}  // namespace platform
