#include "platform/print/PrintSystem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLibrary>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/base/Exception.h"
#include "platform/print/CupsRequests.h"
#include "platform/system/Modules.h"

namespace platform::print_system {

namespace {

constexpr const char* kNoDefault = "There is no default printer currently selected";
constexpr const char* kNotValid = "Printer selected is not valid";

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

// The module with the requests, loaded the first time one is made; null when it cannot be
// loaded, which the program takes as no print system to ask.
const CupsRequests* Requests() {
  static const CupsRequests* requests = []() -> const CupsRequests* {
    static QLibrary module(ModulePath(QStringLiteral("libquillmere_cups.so")));
    const auto entry = reinterpret_cast<CupsRequestsEntry>(module.resolve(kCupsRequestsSymbol));
    return entry ? entry() : nullptr;
  }();
  return requests;
}

}  // namespace

PrinterDetails DefaultPrinter() {
  const CupsRequests* cups = Requests();
  if (!cups) throw Exception(kNoDefault);
  const std::optional<Lookup> lookup = AskAside<Lookup>(cups->look_up_default);
  if (!lookup || lookup->outcome == Outcome::Silent) throw Exception(kNotValid);
  if (lookup->outcome != Outcome::Done) throw Exception(kNoDefault);
  return lookup->details;
}

void CheckPrinter(const QString& name) {
  const CupsRequests* cups = Requests();
  if (!cups) throw Exception(kNotValid);
  const std::optional<Outcome> outcome =
      AskAside<Outcome>([cups, name] { return cups->look_up(name); });
  if (!outcome || *outcome != Outcome::Done) throw Exception(kNotValid);
}

void SubmitPdf(const QString& name, const QString& file, const QString& title) {
  const CupsRequests* cups = Requests();
  if (!cups) throw Exception(kNotValid);
  const std::optional<Outcome> outcome =
      AskAside<Outcome>([cups, name, file, title] { return cups->submit(name, file, title); });
  if (!outcome || *outcome != Outcome::Done) throw Exception(kNotValid);
}

}  // namespace platform::print_system
