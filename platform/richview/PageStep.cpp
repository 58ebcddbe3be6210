#include "platform/richview/PageStep.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Calls visit(top, bottom) for each laid-out line from the one at y on, in document order,
// until visit returns false or the document ends.
template <typename Visit>
void ForEachLineFrom(QTextDocument& document, double y, Visit visit) {
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  const int position = layout->hitTest(QPointF(1, std::max(y, 0.0)), Qt::FuzzyHit);
  for (QTextBlock block = document.findBlock(std::max(position, 0)); block.isValid();
       block = block.next()) {
    layout->blockBoundingRect(block);  // lays the block out if it was not yet
    const QTextLayout* text = block.layout();
    const double origin = text->position().y();
    for (int i = 0; i < text->lineCount(); ++i) {
      const QTextLine line = text->lineAt(i);
      if (!visit(origin + line.y(), origin + line.y() + line.height())) return;
    }
  }
}

}  // namespace

int NextPageTop(QTextDocument& document, int top, int height) {
  const double bottom = top + height;
  // The last line that ends inside the view and starts below its top; failing that, the line
  // cut at the bottom.
  double last_whole = -1;
  double cut = -1;
  ForEachLineFrom(document, top, [&](double line_top, double line_bottom) {
    if (line_bottom > bottom + 0.5) {
      if (line_top > top + 0.5) cut = line_top;
      return false;
    }
    if (line_top > top + 0.5) last_whole = line_top;
    return true;
  });
  if (last_whole >= 0) return static_cast<int>(std::floor(last_whole));
  if (cut >= 0) return static_cast<int>(std::floor(cut));
  return top + height;
}

int PreviousPageTop(QTextDocument& document, int top, int height) {
  // The first line that starts in the view is to end the new page: the new top is the first
  // line start from which it still fits.
  double first_bottom = -1;
  ForEachLineFrom(document, top, [&](double line_top, double line_bottom) {
    if (line_top + 0.5 < top) return true;
    first_bottom = line_bottom;
    return false;
  });
  if (first_bottom < 0) return std::max(top - height, 0);
  const double wanted = first_bottom - height;
  if (wanted <= 0) return 0;
  double start = -1;
  ForEachLineFrom(document, wanted, [&](double line_top, double) {
    if (line_top + 0.5 < wanted) return true;
    start = line_top;
    return false;
  });
  if (start < 0 || start >= top) return std::max(top - height, 0);
  return static_cast<int>(std::ceil(start - 0.5));
}

namespace {

// The start of the line that holds y, or of the first line below it; -1 past the last line.
double LineStartAt(QTextDocument& document, double y) {
  double start = -1;
  ForEachLineFrom(document, y, [&](double line_top, double line_bottom) {
    if (line_bottom <= y + 0.5) return true;
    start = line_top;
    return false;
  });
  return start;
}

}  // namespace

int ContextTop(QTextDocument& document, int y, int height, int max_top) {
  const int wanted = y - height / 3;
  if (wanted <= 0) return 0;
  // Near the end the view shows the end: a line cut at the top there is what keeps the
  // last ones in view.
  if (wanted >= max_top) return max_top;
  const double start = LineStartAt(document, wanted);
  return start < 0 ? wanted : std::min(static_cast<int>(std::floor(start + 0.5)), max_top);
}

}  // namespace platform
