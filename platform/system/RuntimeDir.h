#pragma once

#include <QString>

namespace platform {

// The user's runtime directory: XDG_RUNTIME_DIR when it names a directory of the user's own
// that nobody else may enter. Otherwise a directory for the user under the system's temporary
// folder, the same at every start: "runtime-<user>", or when that one belongs to someone else or
// is open to others "runtime-<user>-2" and so on, made once, checked and used again; the program
// then says on standard error where its files go. Always an absolute path. Worked out once per
// process.
QString UserRuntimeDir();

}  // namespace platform
