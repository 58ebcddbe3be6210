#include "content/Leftovers.h"

#include <QFile>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/system/Files.h"

namespace content {
namespace {

// Each file as its directory and its name, encoded while the toolkit is still there.
struct Remembered {
  std::string dir;
  std::string name;
  bool operator==(const Remembered&) const = default;
};

std::vector<Remembered>& Files() {
  static std::vector<Remembered> files;
  return files;
}

}  // namespace

void RememberTempFile(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  Remembered file{slash > 0 ? QFile::encodeName(path.left(slash)).toStdString() : "/",
                  QFile::encodeName(path.mid(slash + 1)).toStdString()};
  auto& files = Files();
  if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(std::move(file));
}

void RemoveTempFiles() {
  // Through the checked directory, as every deletion: never through a link at its name.
  for (const Remembered& file : Files())
    platform::DeleteFileIn(file.dir.c_str(), file.name.c_str());
}

}  // namespace content
