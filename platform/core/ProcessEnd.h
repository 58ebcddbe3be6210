#pragma once

#include <functional>

namespace platform {

// How the program ends when nobody closed it.

// Routes SIGTERM, SIGINT and SIGHUP into the message loop: on_signal runs in the loop's thread,
// between two events, as if the user had asked the program to end. A second signal of the same
// kind, while the first is still being handled, ends the process at once.
void RouteEndSignals(std::function<void()> on_signal);

// The toolkit ends the process with exit() when its display goes away, in the middle of the
// message loop. Destroying the windows then would run into the toolkit's own objects, already
// gone. From this call until DisarmExitGuard, an exit() from anywhere runs last_words, says on
// standard error that the display was lost and ends the process with exit code 1 at once.
// last_words must not use the toolkit.
void ArmExitGuard(void (*last_words)());
void DisarmExitGuard();

}  // namespace platform
