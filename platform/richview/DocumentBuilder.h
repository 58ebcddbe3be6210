#pragma once

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <memory>
#include <vector>

#include "platform/richtext/TextModel.h"

namespace platform {

// The Qt document a rich text view shows for a model: one block per paragraph with its
// direction and alignment set explicitly, the document's fonts mapped through FontMap, sizes,
// bold, italic, underline, strike, colours, raised and lowered runs, links, pictures, tables,
// line spacing, the rules before notes and the breaks before a new page. The printed
// page uses the same document. text_scale enlarges the text and the space between paragraphs
// (not the indents) for a view that shows its text larger or smaller.
std::unique_ptr<QTextDocument> BuildTextDocument(const TextModel& model, double text_scale = 1.0);
// Replaces the content of doc with the model's, in one edit.
void FillTextDocument(QTextDocument& doc, const TextModel& model, double text_scale = 1.0);

// Fills a document from a model a stretch of paragraphs at a time, while the model may still be
// growing at its end, to the same document FillTextDocument makes. A paragraph goes in once it
// is settled: ended, and followed by the run that gives an empty paragraph its height; the
// last paragraph only once the model is whole.
class DocumentFiller {
 public:
  // Empties doc; it must outlive the filler, and only the filler may change it meanwhile.
  DocumentFiller(QTextDocument& doc, double text_scale);
  // Adds, in one edit, the settled paragraphs up to and including paragraph `through` (or the
  // last one there is); model_whole tells that the model will grow no more.
  void Fill(const TextModel& model, bool model_whole, int through);
  // How many of the model's paragraphs the document holds.
  int Paragraphs() const { return filled_; }
  // Whether the document holds the whole model (after a Fill with model_whole).
  bool Done() const { return done_; }

 private:
  void InsertRun(QTextCursor& cursor, const TextModel& model, const TextRun& run);
  // in_open_block: the paragraph takes the block the cursor is in instead of a new one; in_cell:
  // that block is a table cell's first, whose character format is the cell's too.
  void InsertParagraph(QTextCursor& cursor, const TextModel& model, int index, bool in_open_block,
                       bool in_cell);
  QTextTableCellFormat CellFormat(const QTextTableCell& qt_cell, const TableRow& row, int c,
                                  const TableRow* below) const;
  // Rows [first, end) of the model's, as one table at the cursor; the cursor ends in the block
  // after it.
  void InsertTable(QTextCursor& cursor, const TextModel& model, std::size_t first, std::size_t end);

  QTextDocument& doc_;
  double text_scale_;
  std::vector<QTextCharFormat> cformats_;
  std::vector<QTextBlockFormat> bformats_;
  int filled_ = 0;
  std::size_t next_run_ = 0;  // the first run not yet in the document
  std::size_t next_row_ = 0;  // the first table row not yet in the document
  bool after_table_ = false;  // the cursor is in the empty block after a table
  bool done_ = false;
};

}  // namespace platform
