#include "content/Leftovers.h"

#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <string>
#include <vector>

namespace content {
namespace {

std::vector<std::string>& Remembered() {
  static std::vector<std::string> paths;
  return paths;
}

}  // namespace

void RememberTempFile(const QString& path) {
  std::string native = QFile::encodeName(path).toStdString();
  auto& paths = Remembered();
  if (std::find(paths.begin(), paths.end(), native) == paths.end())
    paths.push_back(std::move(native));
}

void RemoveTempFiles() {
  for (const std::string& path : Remembered()) ::unlink(path.c_str());
}

}  // namespace content
