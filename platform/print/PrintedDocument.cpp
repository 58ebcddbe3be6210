#include "platform/print/PrintedDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <vector>

#include "platform/print/PrintedText.h"
#include "platform/print/Printer.h"
#include "platform/print/TextlessCanvas.h"
#include "platform/richtext/TextModel.h"
#include "platform/richview/DocumentBuilder.h"
#include "platform/richview/EmbeddedFont.h"
#include "platform/richview/ParagraphRules.h"

namespace platform {

namespace {

constexpr qint64 kTwipsPerInch = 1440;
// The page number: its size in points, and the height of the foot it is centred in, below the
// page's text.
constexpr int kFootTextPoints = 12;
constexpr double kFootPoints = 36;

// A laid-out line: where it lies in the document, the view's position of its first character,
// which line of which block it is, and where the block's layout lies in the document (a table's
// cell lays its blocks out within the table).
struct PrintedLine {
  qreal top;
  qreal bottom;
  int first;
  QTextBlock block;
  int line;
  QPointF offset;
};

std::vector<PrintedLine> LinesOf(QTextDocument& document, const TextModel& model) {
  std::vector<PrintedLine> lines;
  const ParagraphList paragraphs = model.Paragraphs();
  // One block per paragraph; otherwise count every block end as the view's CR LF.
  const bool one_block_each = document.blockCount() == static_cast<int>(paragraphs.size());
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  int n = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++n) {
    const QRectF bounds = layout->blockBoundingRect(block);
    const qreal top = bounds.top();
    const int start =
        one_block_each ? paragraphs[static_cast<std::size_t>(n)].start : block.position() + n;
    const QTextLayout* text = block.layout();
    for (int i = 0; i < text->lineCount(); ++i) {
      const QTextLine line = text->lineAt(i);
      lines.push_back({top + line.y(), top + line.y() + line.height(), start + line.textStart(),
                       block, i, bounds.topLeft() - text->position()});
    }
  }
  return lines;
}

// Arabic-Indic digits, as the book numbers its pages.
QString PageNumber(int n) {
  QString digits = QString::number(n);
  for (QChar& c : digits) c = QChar(0x0660 + c.digitValue());
  return digits;
}

// The page's number centred in foot, in the book face.
PrintedLineInk PlacePageNumber(PrintFaceSet& faces, QPaintDevice* device, int page,
                               const QRect& foot) {
  QTextDocument number;
  number.documentLayout()->setPaintDevice(device);
  number.setDocumentMargin(0);
  QFont face(RegisterEmbeddedFont());
  face.setPointSize(kFootTextPoints);
  number.setDefaultFont(face);
  QTextOption centred(Qt::AlignHCenter);
  centred.setTextDirection(Qt::LeftToRight);
  number.setDefaultTextOption(centred);
  number.setPlainText(PageNumber(page));
  number.setTextWidth(foot.width());
  const qreal height = number.documentLayout()->documentSize().height();
  return PrintedLineInk(faces, number.begin(), 0, Qt::black,
                        QPointF(foot.left(), foot.top() + (foot.height() - height) / 2));
}

// A printed page: its lines, from first up to end.
struct Page {
  std::size_t first;
  std::size_t end;
};

// The pages of lines in area: each begins with the line after the last one of the page before
// and takes the lines that fit. A line taller than the area still gets a page of its own, so
// every page moves on; a paragraph that begins a page (a break in the chapter) begins a printed
// page too. Lines past the text's end (an empty last paragraph) begin no page of their own; an
// empty document prints one empty page.
std::vector<Page> PagesOf(const std::vector<PrintedLine>& lines, const QRect& area,
                          int text_length) {
  std::vector<Page> pages;
  const auto breaks_before = [](const PrintedLine& l) {
    return l.line == 0 && HasPageBreak(l.block.blockFormat());
  };
  std::size_t first = 0;
  do {
    std::size_t end = std::min(first + 1, lines.size());
    if (first < lines.size()) {
      const qreal top = lines[first].top;
      while (end < lines.size() && lines[end].bottom - top <= area.height() &&
             !breaks_before(lines[end]))
        ++end;
    }
    pages.push_back({first, end});
    first = end;
  } while (first < lines.size() && lines[first].first < text_length);
  return pages;
}

// Paints page's lines into area, at its top: first the document's own drawing without its
// text (backgrounds, table borders, pictures, underlines), then the text.
void PrintPage(QPainter& canvas, const QPaintDevice& device, QTextDocument& document,
               const std::vector<PrintedLine>& lines, const std::vector<PrintedLineInk>& inks,
               const PrintFaceSet& faces, const Page& page, const QRect& area) {
  if (page.first >= lines.size()) return;
  const qreal top = lines[page.first].top;
  const qreal bottom = lines[page.end - 1].bottom;
  canvas.save();
  canvas.setClipRect(area);
  canvas.translate(area.left(), area.top() - top);
  {
    TextlessCanvas backdrop(canvas, device);
    QPainter painter(&backdrop);
    const QRectF rect(0, top, area.width(), std::max<qreal>(bottom - top, 0.5));
    painter.setClipRect(rect);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = rect;
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
  }
  for (std::size_t i = page.first; i < page.end; ++i) inks[i].Paint(canvas, faces);
  // Half a pixel inside the page's lines, so that the next page's first rule stays out.
  DrawParagraphRules(canvas, document,
                     QRectF(0, top, area.width(), std::max<qreal>(bottom - top - 0.5, 0.5)),
                     Qt::black);
  canvas.restore();
}

int FootHeight(TPrinter& printer) {
  return static_cast<int>(kFootPoints * printer.LogPixelsY() / 72.0);
}

// Device pixels to twips and back by the printer's own resolution, each step dropping the
// remainder as the conversion into twips always has.
int ThroughTwips(int pixels, int dpi) {
  const qint64 twips = pixels * kTwipsPerInch / dpi;
  return static_cast<int>(twips * dpi / kTwipsPerInch);
}

// The page rectangle on the device. Parts of it beyond the printable area would be lost at low
// resolutions (at 300 dpi the rectangle is larger than the sheet), so it is cut to that area;
// where it fits, it is used as it is. Where it leaves no room below it for the page number, it
// gives that room up.
QRect PrintArea(const TRect& rect, TPrinter& printer) {
  const int dpi_x = printer.LogPixelsX();
  const int dpi_y = printer.LogPixelsY();
  const QRect area(
      QPoint(ThroughTwips(rect.Left, dpi_x), ThroughTwips(rect.Top, dpi_y)),
      QPoint(ThroughTwips(rect.Right, dpi_x) - 1, ThroughTwips(rect.Bottom, dpi_y) - 1));
  const QRect printable = printer.PrintableArea();
  QRect clipped = area.intersected(printable);
  if (clipped.isEmpty()) clipped = printable;
  const int foot = FootHeight(printer);
  if (printable.bottom() - clipped.bottom() < foot)
    clipped.setBottom(std::max(clipped.top() + foot, printable.bottom() - foot));
  return clipped;
}

QRect FootOf(const QRect& area, TPrinter& printer) {
  return QRect(area.left(), area.bottom() + 1, area.width(), FootHeight(printer));
}

}  // namespace

void PrintDocument(TPrinter& printer, const TextModel& model, const TRect& rect) {
  const QRect area = PrintArea(rect, printer);
  const QRect foot = FootOf(area, printer);
  std::unique_ptr<QTextDocument> document = BuildTextDocument(model);
  // Laid out for the printer itself: its font metrics, and lengths scaled to its resolution.
  document->documentLayout()->setPaintDevice(printer.Handle());
  document->setDocumentMargin(0);
  document->setTextWidth(area.width());
  const std::vector<PrintedLine> lines = LinesOf(*document, model);
  const std::vector<Page> pages = PagesOf(lines, area, model.Length());

  // Every glyph of the job is placed before the first page is painted: the print faces are
  // built once, from all of them.
  PrintFaceSet faces;
  std::vector<PrintedLineInk> inks;
  inks.reserve(lines.size());
  for (const PrintedLine& line : lines)
    inks.emplace_back(faces, line.block, line.line, Qt::black, line.offset);
  std::vector<PrintedLineInk> numbers;
  for (std::size_t page = 0; page < pages.size(); ++page)
    numbers.push_back(PlacePageNumber(faces, printer.Handle(), static_cast<int>(page + 1), foot));
  faces.Register();

  for (std::size_t page = 0; page < pages.size(); ++page) {
    if (page > 0) printer.NewPage();
    PrintPage(*printer.Canvas(), *printer.Handle(), *document, lines, inks, faces, pages[page],
              area);
    numbers[page].Paint(*printer.Canvas(), faces);
    // The window repaints while the job is built; input waits for the hand-over, where a
    // print asked for meanwhile is refused and its message box does not hold this job up.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

}  // namespace platform
