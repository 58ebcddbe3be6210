#pragma once

namespace platform {

enum class PrintSystemState {
  Answering,    // the scheduler replied
  Unreachable,  // there is none to ask: no CUPS, or nothing listens where it is looked for
  Silent,       // it took the connection or the request and gave no reply in time
};

// Asks the print system for its default printer, giving it at most timeout_ms to reply, so a
// scheduler that accepts connections and never answers cannot hold the program. The question
// runs beside the message loop: events (repaints, clicks) go on being handled meanwhile.
PrintSystemState ProbePrintSystem(int timeout_ms);

}  // namespace platform
