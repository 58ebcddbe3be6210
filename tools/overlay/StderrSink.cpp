/*
 * Prints a message box as one stderr line and returns at once, so nothing waits for input.
 */
#include "tools/overlay/StderrSink.h"

#include <cstdio>

void StderrSink::Show(platform::MessageKind kind, const QString& caption, const QString& text) {
  std::fprintf(stderr, "%s box \"%s\": %s\n",
               kind == platform::MessageKind::Error ? "error" : "message", qPrintable(caption),
               qPrintable(text));
}
