#include "platform/system/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/system/Files.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// How long a later start waits for the running copy in all: to find its socket listening (it
// takes its lock a moment before), to get a place in its queue and to hear its answer.
constexpr auto kPatience = std::chrono::seconds(2);
constexpr auto kRetry = std::chrono::milliseconds(20);

// The running copy's answer to a start: one byte.
constexpr char kAnswer = '!';

void Say(const QString& message) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
               message.toLocal8Bit().constData());
}

QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool Address(const QByteArray& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.isEmpty() || path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
    return false;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  return true;
}

// A regular file of the user's own: the only kind of entry the lock may be taken on.
bool IsOwnFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Removes whatever stands at a name of the directory: a file, a link (not what it points at), a
// pipe, a socket, an empty directory.
void RemoveEntry(int dir_fd, const char* name) {
  if (::unlinkat(dir_fd, name, 0) != 0 && (errno == EISDIR || errno == EPERM))
    ::unlinkat(dir_fd, name, AT_REMOVEDIR);
}

}  // namespace

TSingleInstance::TSingleInstance(const QString& dir, const QString& name) {
  const QByteArray native_dir = dir.toLocal8Bit();
  dir_fd_ = OpenPrivateDirectory(native_dir.constData());
  if (dir_fd_ < 0) {
    Say(QStringLiteral("cannot make sure that only one copy runs: %1 is not a private directory "
                       "of this user")
            .arg(dir));
    return;
  }
  const QByteArray lock_name = (name + QStringLiteral(".lock")).toLocal8Bit();
  socket_name_ = (name + QStringLiteral(".socket")).toLocal8Bit();
  // A path too long for a socket's address is reached through the directory's descriptor, which
  // names the same directory in a few characters.
  socket_path_ = native_dir + '/' + socket_name_;
  sockaddr_un address{};
  if (!Address(socket_path_, address))
    socket_path_ = "/proc/self/fd/" + QByteArray::number(dir_fd_) + '/' + socket_name_;
  if (!TakeLock(lock_name)) return;
  if (first_)
    StartListening();
  else
    TellRunningCopy();
}

bool TSingleInstance::TakeLock(const QByteArray& name) {
  // An entry of another kind at the name is removed, never opened, and the file made afresh. A
  // few rounds at most: a start racing this one may be doing the same.
  QString why = QStringLiteral("something other than a file of this user's stands at its name");
  for (int round = 0; round < 3 && lock_fd_ < 0; ++round) {
    struct stat st {};
    if (::fstatat(dir_fd_, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        !(S_ISREG(st.st_mode) && st.st_uid == ::geteuid()))
      RemoveEntry(dir_fd_, name.constData());
    const int fd = ::openat(dir_fd_, name.constData(),
                            O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd >= 0 && IsOwnFile(fd)) {
      lock_fd_ = fd;
    } else if (fd >= 0) {
      ::close(fd);
    } else if (errno != ELOOP && errno != EISDIR && errno != ENXIO && errno != EEXIST) {
      why = ErrorText(errno);
      break;
    }
  }
  if (lock_fd_ < 0) {
    Say(QStringLiteral("cannot make sure that only one copy runs: the lock %1 cannot be taken (%2)")
            .arg(QString::fromLocal8Bit(name), why));
    return false;
  }
  if (::flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) {
    first_ = true;
    return true;
  }
  if (errno != EWOULDBLOCK) {
    Say(QStringLiteral("cannot make sure that only one copy runs: the lock %1 cannot be taken (%2)")
            .arg(QString::fromLocal8Bit(name), ErrorText(errno)));
    return false;
  }
  exit_code_ = 0;
  return true;
}

void TSingleInstance::TellRunningCopy() {
  sockaddr_un address{};
  if (!Address(socket_path_, address)) {
    Say(
        QStringLiteral("another copy of the program is running, but its socket's path is too "
                       "long to reach it"));
    return;
  }
  // Every call below returns at once or waits only until the deadline: a running copy that is
  // stopped, or whose queue is full, costs this start its patience and no more.
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) break;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
        char answer = 0;
        const ssize_t n = ::recv(fd, &answer, 1, 0);
        if (n == 1 && answer == kAnswer) {
          ::close(fd);
          return;
        }
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
      }
    }
    ::close(fd);
    std::this_thread::sleep_for(kRetry);
  }
  Say(QStringLiteral("another copy of the program is running but does not answer"));
}

void TSingleInstance::StartListening() {
  // The lock is ours, so whatever stands at the socket's name was left by a copy that ended, or
  // planted: it goes, whatever kind it is.
  RemoveEntry(dir_fd_, socket_name_.constData());
  sockaddr_un address{};
  int error = ENAMETOOLONG;
  if (Address(socket_path_, address)) {
    listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listen_fd_ >= 0 &&
        (::bind(listen_fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
         ::listen(listen_fd_, 8) != 0)) {
      error = errno;
      ::close(listen_fd_);
      listen_fd_ = -1;
    }
  }
  if (listen_fd_ < 0)
    Say(QStringLiteral("later starts cannot reach this copy: no socket at %1 (%2)")
            .arg(QString::fromLocal8Bit(socket_name_), ErrorText(error)));
}

TSingleInstance::~TSingleInstance() {
  delete notifier_.data();
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    ::unlinkat(dir_fd_, socket_name_.constData(), 0);
  }
  if (lock_fd_ >= 0) ::close(lock_fd_);
  if (dir_fd_ >= 0) ::close(dir_fd_);
}

void TSingleInstance::Listen(std::function<void()> handler) {
  handler_ = std::move(handler);
  if (listen_fd_ < 0 || notifier_ || !QCoreApplication::instance()) return;
  notifier_ = new QSocketNotifier(listen_fd_, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier_.data(), &QSocketNotifier::activated, [this] { Accept(); });
  Accept();
}

void TSingleInstance::Accept() {
  // Every connection is one start of another copy; it waits for the answer.
  int started = 0;
  for (;;) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) break;
    [[maybe_unused]] const ssize_t sent = ::send(fd, &kAnswer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
    ++started;
  }
  if (started > 0 && handler_) handler_();
}

}  // namespace platform
