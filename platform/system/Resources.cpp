#include "platform/system/Resources.h"

#include <QHash>
#include <mutex>

#include "platform/base/Exception.h"

namespace platform {
namespace {

// Initialised at compile time, so a table registered by another file's static initialiser is not
// overwritten later.
constinit ResourceTable g_table{};

// Type and name folded for a lookup that ignores case, in one key.
QString KeyOf(QStringView type, QStringView name) {
  return type.toString().toCaseFolded() + QChar(u'/') + name.toString().toCaseFolded();
}

// The installed table's entries by their key, made at the first lookup after the table was
// installed: a book of a thousand chapters is looked up chapter by chapter, and a scan of the
// table for each would grow with the square of the book.
struct Index {
  std::mutex mutex;
  bool built = false;
  QHash<QString, const ResourceEntry*> entries;
};

Index& TheIndex() {
  static Index index;
  return index;
}

}  // namespace

ResourceTable InstallResources(ResourceTable table) {
  ResourceTable previous = g_table;
  g_table = table;
  Index& index = TheIndex();
  const std::lock_guard lock(index.mutex);
  index.built = false;
  index.entries.clear();
  return previous;
}

ResourceTable InstalledResources() { return g_table; }

const ResourceEntry* FindResource(const QString& type, const QString& name) {
  Index& index = TheIndex();
  const std::lock_guard lock(index.mutex);
  if (!index.built) {
    index.entries.reserve(static_cast<qsizetype>(g_table.count));
    for (std::size_t i = 0; i < g_table.count; ++i) {
      const ResourceEntry& e = g_table.entries[i];
      // The first of two entries with the same type and name is the one found.
      const QString key = KeyOf(QString::fromLatin1(e.type), QString::fromLatin1(e.name));
      if (!index.entries.contains(key)) index.entries.insert(key, &e);
    }
    index.built = true;
  }
  return index.entries.value(KeyOf(type, name), nullptr);
}

TResourceStream::TResourceStream(const QString& name, const QString& type)
    : entry_(FindResource(type, name)) {
  if (!entry_) throw Exception(QStringLiteral("Resource %1 not found").arg(name).toStdString());
}

}  // namespace platform
