#pragma once

#include <QString>

namespace content {

// The name the book's reader goes by on this machine: its temporary directory and its one
// running copy are called after it. "quillmere" for the project's own book, and whenever no book
// registered a name (tests that install resources of their own).
QString BookId();

// The book linked into the executable registers its ID while the program loads. Returns true,
// so that the registration can initialise a constant.
bool RegisterBookId(const char* id);

}  // namespace content
