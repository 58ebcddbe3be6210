#include "platform/print/Printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include "platform/base/Exception.h"
#include "platform/system/RuntimeDir.h"

namespace platform {

namespace {

// What a driver prints at when the print system names no resolution, and the sheet it uses when
// it names none.
constexpr int kFallbackDpi = 600;
const QSizeF kFallbackSheet(595.28, 841.89);  // A4

TPrinter* g_printer = nullptr;

void ReleasePrinter() {
  delete g_printer;
  g_printer = nullptr;
}

// A new file of the program's own for the job, in the user's private runtime directory.
QString CreateJobFile() {
  static int jobs = 0;
  const QString file =
      QStringLiteral("%1/print-%2-%3.pdf").arg(UserRuntimeDir()).arg(::getpid()).arg(++jobs);
  const QByteArray path = QFile::encodeName(file);
  ::unlink(path.constData());
  const int fd =
      ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw Exception("Cannot create file " + file.toStdString());
  ::close(fd);
  return file;
}

}  // namespace

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() {
  if (painter_.isActive()) painter_.end();
  if (writer_) ::unlink(QFile::encodeName(file_).constData());
}

void TPrinter::BeginDoc() {
  if (printing_) throw Exception("Printing in progress");
  printing_ = true;
  try {
    // The printer stays the one found first, even when it has gone from the system since.
    if (printer_) {
      print_system::CheckPrinter(printer_->name);
    } else {
      PrinterDetails found = print_system::DefaultPrinter();
      if (found.dpi_x <= 0 || found.dpi_y <= 0) found.dpi_x = found.dpi_y = kFallbackDpi;
      if (found.sheet.isEmpty()) {
        found.sheet = kFallbackSheet;
        found.printable = QRectF(QPointF(), kFallbackSheet);
      }
      printer_ = found;
    }
    file_ = CreateJobFile();
    writer_ = std::make_unique<QPdfWriter>(file_);
    writer_->setTitle(title_);
    writer_->setCreator(QCoreApplication::applicationName());
    writer_->setResolution(printer_->dpi_x);
    const QRectF& p = printer_->printable;
    const QSizeF& sheet = printer_->sheet;
    writer_->setPageLayout(QPageLayout(
        QPageSize(sheet, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
        QMarginsF(p.left(), p.top(), sheet.width() - p.right(), sheet.height() - p.bottom()),
        QPageLayout::Point));
    if (!painter_.begin(writer_.get())) throw Exception("Printer selected is not valid");
  } catch (...) {
    Abort();
    throw;
  }
}

void TPrinter::NewPage() { writer_->newPage(); }

void TPrinter::EndDoc() {
  painter_.end();
  writer_.reset();
  // The job is still going out while it is handed over, so a print asked for meanwhile is
  // refused; the hand-over removes the file.
  try {
    print_system::SubmitPdf(printer_->name, file_, title_);
  } catch (...) {
    printing_ = false;
    throw;
  }
  printing_ = false;
}

void TPrinter::Abort() {
  if (painter_.isActive()) painter_.end();
  if (writer_) {
    writer_.reset();
    ::unlink(QFile::encodeName(file_).constData());
  }
  printing_ = false;
}

QPaintDevice* TPrinter::Handle() const { return writer_.get(); }

QRect TPrinter::PrintableArea() const {
  if (!printer_) return {};
  const QRectF& p = printer_->printable;
  return QRect(0, 0, qRound(p.width() * printer_->dpi_x / 72.0),
               qRound(p.height() * printer_->dpi_y / 72.0));
}

TPrinter* Printer() {
  if (!g_printer) {
    g_printer = new TPrinter;
    // The device must go while the toolkit it belongs to still exists.
    qAddPostRoutine(ReleasePrinter);
  }
  return g_printer;
}

}  // namespace platform
