#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

namespace platform {

// A printer as the print system describes it: its queue, the resolution its driver prints at
// when nobody chooses one, and its default sheet.
struct PrinterDetails {
  QString name;  // "queue", or "queue/instance"
  int dpi_x = 0;
  int dpi_y = 0;
  QSizeF sheet;      // in points
  QRectF printable;  // in points from the sheet's top left corner
};

// The requests the program makes to the print system (CUPS). Each runs on a thread of its own
// and is given kTimeoutMs to answer, while the calling thread goes on handling events: a
// scheduler that takes the connection and never replies holds the program for no longer than
// that.
namespace print_system {

constexpr int kTimeoutMs = 4000;

// The system's default printer. Throws Exception("There is no default printer currently
// selected") when the system names none or there is no print system to ask, and
// Exception("Printer selected is not valid") when it gives no answer in time.
PrinterDetails DefaultPrinter();

// Throws Exception("Printer selected is not valid") when the printer is no longer known or the
// system gives no answer in time.
void CheckPrinter(const QString& name);

// Hands the PDF file to the printer as one job named title and removes the file once the
// system has taken it (or refused it). Throws Exception("Printer selected is not valid") when
// the job could not be handed over, the system refusing it or giving no answer in time.
void SubmitPdf(const QString& name, const QString& file, const QString& title);

}  // namespace print_system

}  // namespace platform
