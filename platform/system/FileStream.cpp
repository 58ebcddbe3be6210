#include "platform/system/FileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/Exception.h"

namespace platform {

TFileStream::TFileStream(const QString& path, Mode) {
  const QByteArray native = path.toLocal8Bit();
  // O_NONBLOCK keeps a planted FIFO from blocking the open; the type is checked right after.
  fd_ = ::open(native.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
               S_IRUSR | S_IWUSR);
  struct stat st {};
  // The lock comes before emptying, so a file another writer holds is never truncated under it.
  const bool ok = fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) &&
                  ::flock(fd_, LOCK_EX | LOCK_NB) == 0 && ::ftruncate(fd_, 0) == 0;
  if (!ok) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    throw Exception(QStringLiteral("Cannot create file %1").arg(path));
  }
  const int flags = ::fcntl(fd_, F_GETFL);
  ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

void TFileStream::WriteBuffer(const void* data, std::size_t count) {
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    const ssize_t n = ::write(fd_, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw Exception(QStringLiteral("Stream write error"));
    p += n;
    count -= static_cast<std::size_t>(n);
  }
}

}  // namespace platform
