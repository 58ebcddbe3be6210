#pragma once

#include <QString>

namespace platform {

// Where the program's modules (the web engine, the print system's requests) lie: beside its
// libraries, <prefix>/lib/<program>/modules next to <prefix>/bin, <program> being the name the
// program goes by (the book's ID). That holds both for the installed program and for the build
// tree (QUILLMERE_MODULE_DIR in the root CMakeLists.txt).
QString ModulePath(const QString& file);

}  // namespace platform
