#pragma once

#include <QString>

#include "platform/print/PrintSystem.h"

namespace platform::print_system {

// What a request to the print system came to.
enum class Outcome { Done, NoServer, NoPrinter, Silent, Refused };

struct Lookup {
  Outcome outcome = Outcome::Silent;
  PrinterDetails details;
};

// The requests themselves, in the module platform/print/cups, which links libcups; each waits
// for the scheduler for at most kTimeoutMs.
struct CupsRequests {
  Lookup (*look_up_default)();
  Outcome (*look_up)(const QString& name);
  Outcome (*submit)(const QString& name, const QString& file, const QString& title);
};

// The module's one entry point, extern "C" under this name.
using CupsRequestsEntry = const CupsRequests* (*)();
inline constexpr char kCupsRequestsSymbol[] = "quillmere_cups_requests";

}  // namespace platform::print_system
