#include "platform/system/Files.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool CreateDir(const QString& path) {
  return ::mkdir(path.toLocal8Bit().constData(), S_IRWXU) == 0;
}

bool IsPrivateDirectory(const QString& path) {
  struct stat st {};
  return ::lstat(path.toLocal8Bit().constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool DeleteFile(const QString& path) { return ::unlink(path.toLocal8Bit().constData()) == 0; }

}  // namespace platform
