#include "platform/system/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform {
namespace {

// The running copy takes its lock a moment before its socket listens; a copy started in that
// moment tries again for this long.
constexpr auto kConnectPatience = std::chrono::seconds(2);
constexpr auto kConnectRetry = std::chrono::milliseconds(20);

bool Address(const QByteArray& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  return true;
}

// Tells the running copy that another one started; false when it could not be reached. The
// connection is the whole message: once the running copy's socket has taken it, the running copy
// will hear of it, so nothing needs to be sent or waited for.
bool Notify(const QByteArray& path) {
  sockaddr_un address{};
  if (!Address(path, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool told = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return told;
}

}  // namespace

TSingleInstance::TSingleInstance(const QString& dir, const QString& name) {
  const QByteArray lock_path = (dir + u'/' + name + QStringLiteral(".lock")).toLocal8Bit();
  socket_path_ = (dir + u'/' + name + QStringLiteral(".socket")).toLocal8Bit();
  lock_fd_ = ::open(lock_path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock_fd_ < 0) return;
  if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return;
    first_ = false;
    const auto give_up = std::chrono::steady_clock::now() + kConnectPatience;
    while (!Notify(socket_path_) && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(kConnectRetry);
    return;
  }
  // The lock is ours, so a socket left at the name is one a copy that ended left behind.
  sockaddr_un address{};
  if (!Address(socket_path_, address)) return;
  ::unlink(socket_path_.constData());
  listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_fd_ >= 0 &&
      (::bind(listen_fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
       ::listen(listen_fd_, 8) != 0)) {
    ::close(listen_fd_);
    listen_fd_ = -1;
  }
}

TSingleInstance::~TSingleInstance() {
  delete notifier_.data();
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    ::unlink(socket_path_.constData());
  }
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

void TSingleInstance::Listen(std::function<void()> handler) {
  handler_ = std::move(handler);
  if (listen_fd_ < 0 || notifier_ || !QCoreApplication::instance()) return;
  notifier_ = new QSocketNotifier(listen_fd_, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier_.data(), &QSocketNotifier::activated, [this] { Accept(); });
}

void TSingleInstance::Accept() {
  // Every connection is one start of another copy.
  int started = 0;
  for (;;) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) break;
    ::close(fd);
    ++started;
  }
  if (started > 0 && handler_) handler_();
}

}  // namespace platform
