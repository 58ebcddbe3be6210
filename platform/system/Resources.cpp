/*
 * Keeps one process-wide resource table and searches it from first entry to last, so of two
 * entries with equal type and name the earlier wins. Streams point into the installed entries and
 * copy nothing.
 */
#include "platform/system/Resources.h"

#include "platform/base/Exception.h"

namespace platform {
namespace {

// Initialised at compile time, so a table registered by another file's static initialiser is not
// overwritten later.
constinit ResourceTable g_table{};

bool SameIgnoringCase(const char* stored, const QString& asked) {
  return QString::compare(QLatin1String(stored), asked, Qt::CaseInsensitive) == 0;
}

}  // namespace

ResourceTable InstallResources(ResourceTable table) {
  ResourceTable previous = g_table;
  g_table = table;
  return previous;
}

ResourceTable InstalledResources() { return g_table; }

const ResourceEntry* FindResource(const QString& type, const QString& name) {
  for (std::size_t i = 0; i < g_table.count; ++i) {
    const ResourceEntry& e = g_table.entries[i];
    if (SameIgnoringCase(e.type, type) && SameIgnoringCase(e.name, name)) return &e;
  }
  return nullptr;
}

TResourceStream::TResourceStream(const QString& name, const QString& type)
    : entry_(FindResource(type, name)) {
  if (!entry_) throw Exception(QStringLiteral("Resource %1 not found").arg(name).toStdString());
}

}  // namespace platform
