#pragma once

#include <QString>
#include <cstddef>

namespace platform {

// One resource carried by the executable. Type and name are stored in upper case.
struct ResourceEntry {
  const char* type;
  const char* name;
  unsigned short language;
  const unsigned char* data;
  std::size_t size;
};

struct ResourceTable {
  const ResourceEntry* entries = nullptr;
  std::size_t count = 0;
};

// The executable's resource table registers itself here at load time; tests install their own.
// Returns the table that was installed before.
ResourceTable InstallResources(ResourceTable table);
ResourceTable InstalledResources();

// Finds a resource by type and name, ignoring case; nullptr when there is none.
const ResourceEntry* FindResource(const QString& type, const QString& name);

// Read access to a resource's bytes where the executable holds them.
class TResourceStream {
 public:
  // Throws Exception("Resource <name> not found").
  TResourceStream(const QString& name, const QString& type);
  const unsigned char* Memory() const { return entry_->data; }
  std::size_t Size() const { return entry_->size; }

 private:
  const ResourceEntry* entry_;
};

}  // namespace platform
