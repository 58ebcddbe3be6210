/*
 * Runs a view's model through the printer as one job, ended on success and aborted on any
 * exception.
 */
#include "platform/controls/RichEdit.h"
#include "platform/print/PrintedDocument.h"
#include "platform/print/Printer.h"

namespace platform {

void TRichEdit::Print(const QString& caption) {
  TPrinter* printer = platform::Printer();
  printer->SetTitle(caption);
  // Outside the try: if this throws, Abort is not called.
  printer->BeginDoc();
  try {
    PrintDocument(*printer, Model(), PageRect());
  } catch (...) {
    printer->Abort();
    throw;
  }
  printer->EndDoc();
}

}  // namespace platform
