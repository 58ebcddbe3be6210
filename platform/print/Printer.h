#pragma once

#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

#include "platform/print/PrintSystem.h"

class QPdfWriter;

namespace platform {

// The program's printer: the system's default printer, looked up at the first job and kept for
// the rest of the run. One BeginDoc ... EndDoc is one job: its pages are written to a PDF file
// of the program's own, which is handed to the print system under Title at the end.
class TPrinter {
 public:
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  void SetTitle(const QString& title) { title_ = title; }
  const QString& Title() const { return title_; }

  // Starts a job with its first page. Throws Exception("Printing in progress") while a job is
  // running, Exception("There is no default printer currently selected") when the system names
  // none, Exception("Printer selected is not valid") when the printer has gone or the print
  // system gives no answer within a few seconds (events are handled while it is asked).
  void BeginDoc();
  // Ends the current page and starts the next one.
  void NewPage();
  // Ends the last page and hands the job to the print system. Throws
  // Exception("Printer selected is not valid") when the job could not be handed over.
  void EndDoc();
  // Drops the running job; nothing of it reaches the print system.
  void Abort();

  // From the moment BeginDoc is called until the job has been handed over or dropped.
  bool Printing() const { return printing_; }
  // The painter of the running job, in device pixels from the corner of the printable area.
  QPainter* Canvas() { return &painter_; }
  // The device of the running job, which lays text out at the printer's resolution.
  QPaintDevice* Handle() const;
  // Dots per inch of the printer across and down, once it has been found.
  int LogPixelsX() const { return printer_ ? printer_->dpi_x : 0; }
  int LogPixelsY() const { return printer_ ? printer_->dpi_y : 0; }
  // The printable area of a page, in the canvas's coordinates.
  QRect PrintableArea() const;
  // The printable area in points from the sheet's corner.
  QRectF PrintableAreaPoints() const { return printer_ ? printer_->printable : QRectF(); }

 private:
  QString title_;
  std::optional<PrinterDetails> printer_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  QString file_;
  bool printing_ = false;
};

// The printer object, created at the first call and kept until the toolkit goes.
TPrinter* Printer();

}  // namespace platform
