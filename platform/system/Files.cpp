/*
 * Makes and checks directories that belong to the effective user and give group and others no
 * access, and removes files only through an open descriptor of such a directory.
 */
#include "platform/system/Files.h"

#include <fcntl.h>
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

int OpenPrivateDirectory(const char* path) noexcept {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  // The checks read the open descriptor, not the name, so they hold for the very directory the
  // caller goes on to use, even if its name is given to another meanwhile.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
      (st.st_mode & (S_IRWXG | S_IRWXO)) == 0)
    return fd;
  ::close(fd);
  return -1;
}

bool DeleteFileIn(const char* dir, const char* name) noexcept {
  const int fd = OpenPrivateDirectory(dir);
  if (fd < 0) return false;
  const bool removed = ::unlinkat(fd, name, 0) == 0;
  ::close(fd);
  return removed;
}

bool DeleteFile(const QString& path) {
  // For /d/a the directory is /d and the name a.
  const qsizetype slash = path.lastIndexOf(u'/');
  const QByteArray dir = slash > 0 ? path.left(slash).toLocal8Bit() : QByteArray("/");
  return DeleteFileIn(dir.constData(), path.mid(slash + 1).toLocal8Bit().constData());
}

}  // namespace platform
