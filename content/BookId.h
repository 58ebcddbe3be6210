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

// The title the book's windows and taskbar entry carry: "Quillmere" for the project's own book
// and whenever no book registered one, the book's own title for any other.
QString BookTitle();

// Registers the title (UTF-8) as RegisterBookId registers the ID.
bool RegisterBookTitle(const char* title);

}  // namespace content
