#pragma once

#include <QColor>
#include <QPainter>
#include <QTextBlock>

#include "platform/richview/PrintedInk.h"

namespace platform {

// A printed line in the embedded face is painted in two layers, so that a PDF of the page reads
// back as its words (PrintFaces): first the text of each word, in a text face, in the paper's own
// colour, beneath everything else on the page; then the glyphs as the document's layout paints
// them, from silent copies of the face.

// Paints the text layer of line number line of a laid-out block, at the block layout's own
// position. Paint it for every line of a page before the page's ink: its letters are blank
// boxes in white.
// offset places the block's layout in the document: a table's cell lays its blocks out within
// the table.
void PaintPrintedText(QPainter& painter, const QTextBlock& block, int line,
                      const QPointF& offset = {});

// Paints line number line as the document's layout paints it: each run's highlight, then its
// glyphs in its colour, or in text_colour where it names none. The glyphs in the embedded face go
// to ink, from its silent copies, for the page to paint once all of its lines are in.
void PaintPrintedLine(QPainter& painter, const QTextBlock& block, int line,
                      const QColor& text_colour, PrintedInk& ink, const QPointF& offset = {});

}  // namespace platform
