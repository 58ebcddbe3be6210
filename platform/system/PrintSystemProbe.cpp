/*
 * Finds out whether the CUPS scheduler replies, while the calling thread stays free to handle
 * events. The question runs in a detached thread; the caller processes Qt events and polls a flag
 * until the answer is there or the time is up. Both hold the same reference-counted result, so the
 * thread can still write to it after the caller has returned.
 */
#include "platform/system/PrintSystemProbe.h"

#include <sys/socket.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLibrary>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

namespace platform {

namespace {

constexpr int kIppOpCupsGetDefault = 0x4001;

// The CUPS functions the question needs, looked up at run time in the library Qt's own CUPS
// support loads, so building needs no CUPS headers.
struct Cups {
  using Server = const char* (*)();
  using Port = int (*)();
  using Encryption = int (*)();
  using Connect = void* (*)(const char* host, int port, void* addresses, int family, int encryption,
                            int blocking, int msec, int* cancel);
  using TimeoutCallback = int (*)(void* http, void* data);
  using SetTimeout = void (*)(void* http, double seconds, TimeoutCallback callback, void* data);
  using Close = void (*)(void* http);
  using NewRequest = void* (*)(int operation);
  using DoRequest = void* (*)(void* http, void* request, const char* resource);
  using Delete = void (*)(void* ipp);

  QLibrary library{QStringLiteral("cups"), 2};
  Server server = nullptr;
  Port port = nullptr;
  Encryption encryption = nullptr;
  Connect connect = nullptr;
  SetTimeout set_timeout = nullptr;
  Close close = nullptr;
  NewRequest new_request = nullptr;
  DoRequest do_request = nullptr;
  Delete delete_ipp = nullptr;

  // Succeeds only when every function was found: Ask calls the pointers without checking them, so
  // a single missing symbol has to count as no CUPS at all.
  bool Load() {
    if (!library.load()) return false;
    server = reinterpret_cast<Server>(library.resolve("cupsServer"));
    port = reinterpret_cast<Port>(library.resolve("ippPort"));
    encryption = reinterpret_cast<Encryption>(library.resolve("cupsEncryption"));
    connect = reinterpret_cast<Connect>(library.resolve("httpConnect2"));
    set_timeout = reinterpret_cast<SetTimeout>(library.resolve("httpSetTimeout"));
    close = reinterpret_cast<Close>(library.resolve("httpClose"));
    new_request = reinterpret_cast<NewRequest>(library.resolve("ippNewRequest"));
    do_request = reinterpret_cast<DoRequest>(library.resolve("cupsDoRequest"));
    delete_ipp = reinterpret_cast<Delete>(library.resolve("ippDelete"));
    return server && port && encryption && connect && set_timeout && close && new_request &&
           do_request && delete_ipp;
  }
};

// Runs in a thread of its own. A reply that comes after the caller stopped waiting is dropped.
PrintSystemState Ask(int timeout_ms) {
  Cups cups;
  if (!cups.Load()) return PrintSystemState::Unreachable;
  // timeout_ms limits the connection alone and the request gets the same limit again, so this
  // thread can outlast the caller's wait.
  void* http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                            timeout_ms, nullptr);
  if (!http) return PrintSystemState::Unreachable;
  // Once the time is up, the request fails instead of waiting on.
  cups.set_timeout(
      http, timeout_ms / 1000.0, [](void*, void*) { return 0; }, nullptr);
  // cupsDoRequest frees the request it is given, so only the reply is deleted below. The reply's
  // status is not read: one that reports an error still shows that the scheduler answers.
  void* reply = cups.do_request(http, cups.new_request(kIppOpCupsGetDefault), "/");
  cups.close(http);
  if (!reply) return PrintSystemState::Silent;
  cups.delete_ipp(reply);
  return PrintSystemState::Answering;
}

}  // namespace

PrintSystemState ProbePrintSystem(int timeout_ms) {
  struct Shared {
    std::atomic<bool> done{false};
    PrintSystemState state = PrintSystemState::Silent;
  };
  auto shared = std::make_shared<Shared>();
  std::thread([shared, timeout_ms] {
    shared->state = Ask(timeout_ms);
    // The state is written before this release store, so a caller whose acquire load sees true
    // also sees the state.
    shared->done.store(true, std::memory_order_release);
  }).detach();

  const QDeadlineTimer deadline(timeout_ms);
  while (!shared->done.load(std::memory_order_acquire) && !deadline.hasExpired()) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  // The state may be read only once done is true, as the thread could still be writing it. An
  // answer that came in after the loop's last check still counts.
  return shared->done.load(std::memory_order_acquire) ? shared->state : PrintSystemState::Silent;
}

}  // namespace platform
