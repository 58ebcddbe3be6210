// The print system's requests, made through libcups. A module of its own, loaded at the first
// print (platform/print/PrintSystem.cpp), so that starting the program loads neither libcups nor
// the libraries it brings with it (TLS, Kerberos, service discovery): about 4 ms of start-up.
#include "platform/print/CupsRequests.h"

#include <cups/cups.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QtGlobal>
#include <string>
#include <utility>

namespace platform::print_system {

namespace {

// One connection to the scheduler, given up once a request has waited kTimeoutMs.
class Connection {
 public:
  Connection() {
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         kTimeoutMs, nullptr);
    if (http_)
      httpSetTimeout(
          http_, kTimeoutMs / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
  }
  ~Connection() {
    if (http_) httpClose(http_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  http_t* get() const { return http_; }

  // Whether the scheduler answers at all: a server without a default printer answers too.
  bool Answers() const {
    ipp_t* reply = cupsDoRequest(http_, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    if (!reply) return false;
    ippDelete(reply);
    return true;
  }

 private:
  http_t* http_ = nullptr;
};

// "queue/instance" as the print system names them apart.
std::pair<std::string, std::string> QueueAndInstance(const QString& name) {
  const qsizetype slash = name.indexOf(u'/');
  if (slash < 0) return {name.toStdString(), {}};
  return {name.left(slash).toStdString(), name.mid(slash + 1).toStdString()};
}

int Dpi(int value, ipp_res_t units) {
  if (units == IPP_RES_PER_INCH) return value;
  if (units == IPP_RES_PER_CM) return (value * 254 + 50) / 100;
  return 0;
}

double HundredthsOfMmToPoints(int value) { return value * 72.0 / 2540.0; }

Lookup LookUpDefault() {
  Lookup lookup;
  Connection http;
  if (!http.get()) return {Outcome::NoServer, {}};
  if (!http.Answers()) return {Outcome::Silent, {}};
  cups_dest_t* dest = cupsGetNamedDest(http.get(), nullptr, nullptr);
  if (!dest) return {Outcome::NoPrinter, {}};
  lookup.details.name = QString::fromUtf8(dest->name);
  if (dest->instance) lookup.details.name += u'/' + QString::fromUtf8(dest->instance);
  if (cups_dinfo_t* info = cupsCopyDestInfo(http.get(), dest)) {
    if (ipp_attribute_t* resolution =
            cupsFindDestDefault(http.get(), dest, info, "printer-resolution")) {
      int y = 0;
      ipp_res_t units = IPP_RES_PER_INCH;
      const int x = ippGetResolution(resolution, 0, &y, &units);
      lookup.details.dpi_x = Dpi(x, units);
      lookup.details.dpi_y = Dpi(y, units);
    }
    // The sheet the queue prints on unless told otherwise (the library's own default is the
    // locale's, not the printer's).
    const char* media = cupsGetOption("media", dest->num_options, dest->options);
    if (!media) {
      if (ipp_attribute_t* attribute = cupsFindDestDefault(http.get(), dest, info, "media"))
        media = ippGetString(attribute, 0, nullptr);
    }
    cups_size_t size{};
    if ((media &&
         cupsGetDestMediaByName(http.get(), dest, info, media, CUPS_MEDIA_FLAGS_DEFAULT, &size)) ||
        cupsGetDestMediaDefault(http.get(), dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
      const double width = HundredthsOfMmToPoints(size.width);
      const double height = HundredthsOfMmToPoints(size.length);
      lookup.details.sheet = QSizeF(width, height);
      lookup.details.printable =
          QRectF(QPointF(HundredthsOfMmToPoints(size.left), HundredthsOfMmToPoints(size.top)),
                 QPointF(width - HundredthsOfMmToPoints(size.right),
                         height - HundredthsOfMmToPoints(size.bottom)));
    }
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  lookup.outcome = Outcome::Done;
  return lookup;
}

Outcome LookUp(const QString& name) {
  Connection http;
  if (!http.get()) return Outcome::NoServer;
  const auto [queue, instance] = QueueAndInstance(name);
  cups_dest_t* dest =
      cupsGetNamedDest(http.get(), queue.c_str(), instance.empty() ? nullptr : instance.c_str());
  if (dest) {
    cupsFreeDests(1, dest);
    return Outcome::Done;
  }
  // Not found, or no answer at all.
  return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? Outcome::NoPrinter : Outcome::Silent;
}

Outcome Submit(const QString& name, const QString& file, const QString& title) {
  const QByteArray path = QFile::encodeName(file);
  Outcome outcome = Outcome::NoServer;
  {
    Connection http;
    if (http.get()) {
      const std::string queue = QueueAndInstance(name).first;
      const int job = cupsPrintFile2(http.get(), queue.c_str(), path.constData(),
                                     title.toUtf8().constData(), 0, nullptr);
      outcome = job > 0 ? Outcome::Done : Outcome::Refused;
    }
  }
  // The scheduler has its own copy of a job it took.
  ::unlink(path.constData());
  return outcome;
}

}  // namespace

}  // namespace platform::print_system

extern "C" Q_DECL_EXPORT const platform::print_system::CupsRequests* quillmere_cups_requests() {
  using namespace platform::print_system;
  static const CupsRequests requests{LookUpDefault, LookUp, Submit};
  return &requests;
}
