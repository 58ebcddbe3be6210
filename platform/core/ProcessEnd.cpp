#include "platform/core/ProcessEnd.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {

int g_signal_pipe[2] = {-1, -1};
std::function<void()> g_on_signal;
std::unique_ptr<QSocketNotifier> g_notifier;

void (*g_last_words)() = nullptr;
bool g_guard_armed = false;
bool g_guard_registered = false;

// Only what is safe in a signal handler: one write to a non-blocking pipe.
void OnEndSignal(int number) {
  const int saved = errno;
  const char byte = static_cast<char>(number);
  [[maybe_unused]] const ssize_t written = ::write(g_signal_pipe[1], &byte, 1);
  errno = saved;
}

void ExitGuard() {
  if (!g_guard_armed) return;
  g_guard_armed = false;
  if (g_last_words) g_last_words();
  std::fprintf(stderr, "%s: the connection to the display was lost; the program ends\n",
               program_invocation_short_name);
  std::fflush(nullptr);
  ::_exit(1);
}

}  // namespace

void RouteEndSignals(std::function<void()> on_signal) {
  g_on_signal = std::move(on_signal);
  if (g_notifier) return;
  if (::pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_notifier = std::make_unique<QSocketNotifier>(g_signal_pipe[0], QSocketNotifier::Read);
  QObject::connect(g_notifier.get(), &QSocketNotifier::activated, [] {
    char bytes[16];
    while (::read(g_signal_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (g_on_signal) g_on_signal();
  });
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  // The handler stays only for the first signal: a second one takes the default action and ends
  // a program that could not end by itself.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(number, &action, nullptr);
}

void ArmExitGuard(void (*last_words)()) {
  g_last_words = last_words;
  g_guard_armed = true;
  if (!g_guard_registered) g_guard_registered = std::atexit(ExitGuard) == 0;
}

void DisarmExitGuard() { g_guard_armed = false; }

}  // namespace platform
