#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>

class QSocketNotifier;

namespace platform {

// One running copy of a program per user and name. The first copy to start holds a lock on
// "<dir>/<name>.lock" for as long as it runs and listens on the local socket
// "<dir>/<name>.socket"; a copy started later finds the lock taken, tells the running copy
// through the socket, waits a moment for its answer, and ends. The directory must be one only
// the user can enter. Needs no toolkit until Listen, so a later copy ends without having started
// one.
//
// The guard fails closed: an entry of another kind at the lock's name (a link, a directory, a
// pipe) is replaced by a lock file of the user's own, never followed; when no lock can be had at
// all the program must not run. A second start never waits longer than a couple of seconds, also
// for a running copy that is stopped or too busy to answer.
class TSingleInstance {
 public:
  TSingleInstance(const QString& dir, const QString& name);
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // True when this process is the running copy. False when another copy runs (it has been told
  // of this start, or it did not answer), or when the lock could not be had; the reason was said
  // on standard error, and ExitCode is what the process ends with.
  bool First() const { return first_; }
  // 0 after another copy was found, 1 when the lock could not be had.
  int ExitCode() const { return exit_code_; }

  // Calls handler on the toolkit's thread each time another copy starts. Needs the toolkit's
  // application object; the notifier goes with it. Starts already waiting are answered at once.
  void Listen(std::function<void()> handler);

 private:
  bool TakeLock(const QByteArray& name);
  void TellRunningCopy();
  void StartListening();
  void Accept();

  bool first_ = false;
  int exit_code_ = 1;
  int dir_fd_ = -1;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
  QByteArray socket_name_;
  // Where the socket is reached: its own path, or a shorter one through the directory's
  // descriptor when the path is too long for a local socket's address.
  QByteArray socket_path_;
  std::function<void()> handler_;
  QPointer<QSocketNotifier> notifier_;
};

}  // namespace platform
