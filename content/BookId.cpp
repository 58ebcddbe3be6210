#include "content/BookId.h"

namespace content {
namespace {

// Set during static initialisation, before anything asks; a plain pointer needs no constructor
// of its own that could run after the registration.
const char* g_registered = nullptr;

}  // namespace

QString BookId() {
  return g_registered ? QString::fromLatin1(g_registered) : QStringLiteral("quillmere");
}

bool RegisterBookId(const char* id) {
  g_registered = id;
  return true;
}

}  // namespace content
