#include "platform/system/Files.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool CreateDir(const QString& path) {
  return ::mkdir(path.toLocal8Bit().constData(), S_IRWXU) == 0;
}

bool DirectoryExists(const QString& path) {
  struct stat st {};
  return ::stat(path.toLocal8Bit().constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const QString& path) { return ::unlink(path.toLocal8Bit().constData()) == 0; }

}  // namespace platform
