#pragma once

#include <QPointer>
#include <QString>
#include <functional>

class QSocketNotifier;

namespace platform {

// One running copy of a program per user and name. The first copy to start holds a lock on
// "<dir>/<name>.lock" for as long as it runs and listens on the local socket
// "<dir>/<name>.socket"; a copy started later finds the lock taken, tells the running copy
// through the socket, and ends. The directory must be one only the user can enter. Needs no
// toolkit until Listen, so a later copy ends without having started one.
class TSingleInstance {
 public:
  TSingleInstance(const QString& dir, const QString& name);
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // True when this process is the running copy, or when no lock could be had at all (the
  // program then runs as it would without this guard). False when another copy runs; it has
  // been told of this start.
  bool First() const { return first_; }

  // Calls handler on the toolkit's thread each time another copy starts. Needs the toolkit's
  // application object; the notifier goes with it.
  void Listen(std::function<void()> handler);

 private:
  void Accept();

  bool first_ = true;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
  QByteArray socket_path_;
  std::function<void()> handler_;
  QPointer<QSocketNotifier> notifier_;
};

}  // namespace platform
