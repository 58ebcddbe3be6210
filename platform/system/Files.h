#pragma once

#include <QString>

namespace platform {

// Creates one directory level, readable only by its owner. False when it could not be made
// (an existing directory included).
bool CreateDir(const QString& path);
// Whether path is a directory itself (not a link to one), owned by this user and closed to
// everyone else.
bool IsPrivateDirectory(const QString& path);
// Removes a file; false when it could not be removed. Callers may ignore the result.
bool DeleteFile(const QString& path);

}  // namespace platform
