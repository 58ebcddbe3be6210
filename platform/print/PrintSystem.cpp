#include "platform/print/PrintSystem.h"

#include <cups/cups.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/base/Exception.h"

namespace platform::print_system {

namespace {

constexpr const char* kNoDefault = "There is no default printer currently selected";
constexpr const char* kNotValid = "Printer selected is not valid";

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

// Runs ask on a thread of its own and waits for its result, handling events meanwhile, for a
// little longer than the connection itself waits. Empty when the time ran out; the thread then
// finishes on its own and its result is dropped.
template <typename Result>
std::optional<Result> AskAside(std::function<Result()> ask) {
  struct Shared {
    std::atomic<bool> done{false};
    Result result{};
  };
  auto shared = std::make_shared<Shared>();
  std::thread([shared, ask = std::move(ask)] {
    shared->result = ask();
    shared->done.store(true, std::memory_order_release);
  }).detach();

  const QDeadlineTimer deadline(kTimeoutMs + 1000);
  while (!shared->done.load(std::memory_order_acquire) && !deadline.hasExpired()) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  if (!shared->done.load(std::memory_order_acquire)) return std::nullopt;
  return shared->result;
}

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

enum class Outcome { Done, NoServer, NoPrinter, Silent, Refused };

struct Lookup {
  Outcome outcome = Outcome::Silent;
  PrinterDetails details;
};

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

PrinterDetails DefaultPrinter() {
  const std::optional<Lookup> lookup = AskAside<Lookup>(LookUpDefault);
  if (!lookup || lookup->outcome == Outcome::Silent) throw Exception(kNotValid);
  if (lookup->outcome != Outcome::Done) throw Exception(kNoDefault);
  return lookup->details;
}

void CheckPrinter(const QString& name) {
  const std::optional<Outcome> outcome = AskAside<Outcome>([name] { return LookUp(name); });
  if (!outcome || *outcome != Outcome::Done) throw Exception(kNotValid);
}

void SubmitPdf(const QString& name, const QString& file, const QString& title) {
  const std::optional<Outcome> outcome =
      AskAside<Outcome>([name, file, title] { return Submit(name, file, title); });
  if (!outcome || *outcome != Outcome::Done) throw Exception(kNotValid);
}

}  // namespace platform::print_system
