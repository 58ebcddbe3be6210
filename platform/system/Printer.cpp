#include "platform/system/Printer.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/base/Exception.h"
#include "platform/system/PrintSystemProbe.h"

namespace platform {

namespace {

// Qt's print support tells which resolutions a printer offers but not which one it uses when
// nobody chooses; CUPS knows ("printer-resolution-default", from the driver). The library is
// the one Qt's own CUPS support loads; it is looked up at run time, so building needs no CUPS
// headers and a system without CUPS falls back to Qt's choice.
int CupsDefaultResolution(const QString& printer_name) {
  using GetNamedDest = void* (*)(void* http, const char* name, const char* instance);
  using CopyDestInfo = void* (*)(void* http, void* dest);
  using FindDestDefault = void* (*)(void* http, void* dest, void* info, const char* option);
  using GetResolution = int (*)(void* attribute, int element, int* y, int* units);
  using FreeDestInfo = void (*)(void* info);
  using FreeDests = void (*)(int count, void* dests);
  constexpr int kPerInch = 3;  // IPP_RES_PER_INCH
  constexpr int kPerCm = 4;    // IPP_RES_PER_CM

  QLibrary cups(QStringLiteral("cups"), 2);
  if (!cups.load()) return 0;
  const auto get_named_dest = reinterpret_cast<GetNamedDest>(cups.resolve("cupsGetNamedDest"));
  const auto copy_dest_info = reinterpret_cast<CopyDestInfo>(cups.resolve("cupsCopyDestInfo"));
  const auto find_default = reinterpret_cast<FindDestDefault>(cups.resolve("cupsFindDestDefault"));
  const auto get_resolution = reinterpret_cast<GetResolution>(cups.resolve("ippGetResolution"));
  const auto free_info = reinterpret_cast<FreeDestInfo>(cups.resolve("cupsFreeDestInfo"));
  const auto free_dests = reinterpret_cast<FreeDests>(cups.resolve("cupsFreeDests"));
  if (!get_named_dest || !copy_dest_info || !find_default || !get_resolution || !free_info ||
      !free_dests)
    return 0;

  // Qt names an instance of a queue "queue/instance".
  const int slash = static_cast<int>(printer_name.indexOf(u'/'));
  const QByteArray name = printer_name.left(slash).toUtf8();
  const QByteArray instance = slash < 0 ? QByteArray() : printer_name.mid(slash + 1).toUtf8();
  void* dest = get_named_dest(nullptr, name.constData(),
                              instance.isEmpty() ? nullptr : instance.constData());
  if (!dest) return 0;
  int dpi = 0;
  if (void* info = copy_dest_info(nullptr, dest)) {
    if (void* attribute = find_default(nullptr, dest, info, "printer-resolution")) {
      int y = 0;
      int units = 0;
      const int x = get_resolution(attribute, 0, &y, &units);
      if (units == kPerInch) dpi = x;
      if (units == kPerCm) dpi = (x * 254 + 50) / 100;
    }
    free_info(info);
  }
  free_dests(1, dest);
  return dpi;
}

// How long the print system may take to answer before the printer counts as not valid.
constexpr int kPrintSystemTimeoutMs = 3000;

TPrinter* g_printer = nullptr;

void ReleasePrinter() {
  delete g_printer;
  g_printer = nullptr;
}

}  // namespace

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() {
  if (painter_.isActive()) painter_.end();
}

void TPrinter::OpenDevice() {
  if (!device_) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) throw Exception("There is no default printer currently selected");
    auto device = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (const int dpi = CupsDefaultResolution(info.printerName()); dpi > 0)
      device->setResolution(dpi);
    device_ = std::move(device);
  }
  // The printer stays the one found first, even when it has gone from the system since.
  if (!device_->isValid() || QPrinterInfo::printerInfo(device_->printerName()).isNull())
    throw Exception("Printer selected is not valid");
}

void TPrinter::BeginDoc() {
  if (printing_ || asking_) throw Exception("Printing in progress");
  {
    // The window goes on being handled while the print system is asked, a click on print
    // included: that one finds a job in progress.
    asking_ = true;
    const PrintSystemState state = ProbePrintSystem(kPrintSystemTimeoutMs);
    asking_ = false;
    if (state == PrintSystemState::Silent) throw Exception("Printer selected is not valid");
  }
  OpenDevice();
  device_->setDocName(title_);
  device_->setFullPage(false);
  if (!painter_.begin(device_.get())) throw Exception("Printer selected is not valid");
  printing_ = true;
}

void TPrinter::NewPage() { device_->newPage(); }

void TPrinter::EndDoc() {
  painter_.end();
  printing_ = false;
}

void TPrinter::Abort() {
  device_->abort();
  if (painter_.isActive()) painter_.end();
  printing_ = false;
}

int TPrinter::LogPixelsX() const { return device_ ? device_->logicalDpiX() : 0; }
int TPrinter::LogPixelsY() const { return device_ ? device_->logicalDpiY() : 0; }

QRect TPrinter::PrintableArea() const {
  if (!device_) return {};
  const QRectF page = device_->pageRect(QPrinter::DevicePixel);
  return QRect(0, 0, static_cast<int>(page.width()), static_cast<int>(page.height()));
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
