#pragma once

#include <QString>

namespace content {

// The temporary files this run has named, so that an end nobody asked for (a signal, a lost
// display) leaves none of them behind.
void RememberTempFile(const QString& path);
// Removes every remembered file that still exists. Uses plain system calls on names encoded
// beforehand, so it works when the toolkit has already gone.
void RemoveTempFiles();

}  // namespace content
