#pragma once

class QTextDocument;

namespace platform {

// Where a view's top goes at a page step: by the visible height less one line, so that the
// last line wholly visible before Page Down is the first one after it (and the first before
// Page Up the last after it), and no line starts cut at the top. A line taller than the view
// is stepped over by the visible height. top and height are in document pixels (the vertical
// scroll value and the viewport's height); the result is not clamped to the scroll range.
int NextPageTop(QTextDocument& document, int top, int height);
int PreviousPageTop(QTextDocument& document, int top, int height);
// Where a view's top goes to show a place about a third of the way down (a found word in its
// context) without a line cut at the top: the start of the line that holds y - height / 3, or
// of the first line below that point; 0 near the top of the document, and max_top (the end of
// the scroll range) near its end.
int ContextTop(QTextDocument& document, int y, int height, int max_top);

}  // namespace platform
