#include "platform/system/FileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/Exception.h"
#include "platform/system/Files.h"

namespace platform {
namespace {

// Whether a regular file at the name is locked by a writer that still has it open. Only a
// regular file is opened, read-only: opening a device or a pipe could do something by itself.
bool HeldByAnotherWriter(int dir_fd, const char* name) {
  struct stat st {};
  if (::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = ::openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

}  // namespace

TFileStream::TFileStream(const QString& path, Mode) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const QByteArray dir = slash > 0 ? path.left(slash).toLocal8Bit() : QByteArray("/");
  name_ = path.mid(slash + 1).toLocal8Bit();
  dir_fd_ = OpenPrivateDirectory(dir.constData());
  bool ok = dir_fd_ >= 0 && !name_.isEmpty() && !HeldByAnotherWriter(dir_fd_, name_.constData());
  if (ok) {
    // Removing first means a planted link, hard link, pipe or file of someone else's at the name
    // is never opened: the file below is always a new one.
    ::unlinkat(dir_fd_, name_.constData(), 0);
    fd_ = ::openat(dir_fd_, name_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   S_IRUSR | S_IWUSR);
    ok = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  if (!ok) {
    if (fd_ >= 0) ::close(fd_);
    if (dir_fd_ >= 0) ::close(dir_fd_);
    fd_ = dir_fd_ = -1;
    throw Exception(QStringLiteral("Cannot create file %1").arg(path).toStdString());
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
  if (dir_fd_ >= 0) ::close(dir_fd_);
}

void TFileStream::WriteBuffer(const void* data, std::size_t count) {
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    const ssize_t n = fd_ >= 0 ? ::write(fd_, p, count) : -1;
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Discard();
      throw Exception("Stream write error");
    }
    p += n;
    count -= static_cast<std::size_t>(n);
  }
}

void TFileStream::SetSize(std::size_t size) {
  int result = -1;
  if (fd_ >= 0) {
    do {
      result = ::ftruncate(fd_, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
  }
  if (result != 0) {
    Discard();
    throw Exception("Stream write error");
  }
}

void TFileStream::Unlock() {
  if (fd_ >= 0) ::flock(fd_, LOCK_UN);
}

void TFileStream::Discard() {
  if (fd_ < 0) return;
  // Only the file this stream made goes, should something else have taken its name meanwhile.
  struct stat mine {
  }, named{};
  if (::fstat(fd_, &mine) == 0 &&
      ::fstatat(dir_fd_, name_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)
    ::unlinkat(dir_fd_, name_.constData(), 0);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
