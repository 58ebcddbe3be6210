#pragma once

#include <QColor>
#include <QRectF>
#include <QTextFormat>

class QPainter;
class QTextBlockFormat;
class QTextDocument;

namespace platform {

// A short rule across the first line of a paragraph, on its starting side (the right for a
// right-to-left paragraph), a third of the line long: how a book sets its notes off from the
// text. The toolkit's own ruler is always centred, so the shown view and the printed page draw
// these themselves, over the document they have drawn.
void MarkParagraphRule(QTextBlockFormat& format);
bool HasParagraphRule(const QTextBlockFormat& format);

// A paragraph that starts a new page: on paper the page breaks before it; on the screen a thin
// ornament stands in the space left above it (text_scale sizes that space).
void MarkPageBreak(QTextBlockFormat& format, double text_scale);
bool HasPageBreak(const QTextBlockFormat& format);
// Draws the ornaments of the page breaks that reach into area, as DrawParagraphRules does.
void DrawPageBreaks(QPainter& painter, QTextDocument& document, const QRectF& area,
                    const QColor& color);

// Draws the rules of the blocks that reach into area (document coordinates) with painter, whose
// coordinates are the document's. The line is one pixel thick at 96 dots per inch, and as thick
// at the painter's device's resolution.
void DrawParagraphRules(QPainter& painter, QTextDocument& document, const QRectF& area,
                        const QColor& color);

}  // namespace platform
