#pragma once

#include <QString>

namespace content {

// The fixed directory every temporary file of the program lives in: the user's runtime
// directory plus the book's ID ("quillmere" for the project's own book).
QString TempDir();
// The full path of a temporary file by its fixed name ("1.jpg", "5.rtf", ...).
QString TempFile(const QString& name);
// Creates the directory when it is missing. Reports nothing: a directory that still does not
// exist shows up as the failure of the file creation that follows.
void EnsureTempDir();
// Removes a temporary file; a missing file or one that cannot go is no error.
void DeleteTempFile(const QString& path);

// Points the directory elsewhere (tests); an empty path brings back the default.
void SetTempDirForTesting(const QString& path);

}  // namespace content
