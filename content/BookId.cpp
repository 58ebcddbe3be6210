#include "content/BookId.h"

namespace content {
namespace {

// Set during static initialisation, before anything asks; a plain pointer needs no constructor
// of its own that could run after the registration.
const char* g_registered = nullptr;
const char* g_title = nullptr;

}  // namespace

QString BookId() {
  return g_registered ? QString::fromLatin1(g_registered) : QStringLiteral("quillmere");
}

bool RegisterBookId(const char* id) {
  g_registered = id;
  return true;
}

QString BookTitle() {
  return g_title && *g_title ? QString::fromUtf8(g_title) : QStringLiteral("Quillmere");
}

bool RegisterBookTitle(const char* title) {
  g_title = title;
  return true;
}

}  // namespace content
