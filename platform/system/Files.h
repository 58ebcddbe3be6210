#pragma once

#include <QString>

namespace platform {

// Creates one directory level, readable only by its owner. False when it could not be made
// (an existing directory included).
bool CreateDir(const QString& path);
// Whether path is a directory itself (not a link to one), owned by this user and closed to
// everyone else.
bool IsPrivateDirectory(const QString& path);
// Opens a directory for the *at calls without following a link at its name, when it is one of
// the user's own that nobody else may enter; -1 otherwise. Safe in a signal handler.
int OpenPrivateDirectory(const char* path) noexcept;

// Removes a file; false when it could not be removed. Callers may ignore the result. As files
// are only made in a private directory (TFileStream), one is only removed from such a
// directory, opened without following a link: a link planted at the directory's name never
// takes the user's own files of the same names with it.
bool DeleteFile(const QString& path);
// The same for a directory and a name already encoded; safe in a signal handler.
bool DeleteFileIn(const char* dir, const char* name) noexcept;

}  // namespace platform
