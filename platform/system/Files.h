#pragma once

#include <QString>

namespace platform {

// Creates one directory level, readable only by its owner. False when it could not be made
// (an existing directory included).
bool CreateDir(const QString& path);
bool DirectoryExists(const QString& path);
// Removes a file; false when it could not be removed. Callers may ignore the result.
bool DeleteFile(const QString& path);

}  // namespace platform
