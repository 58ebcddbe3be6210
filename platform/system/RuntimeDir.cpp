#include "platform/system/RuntimeDir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/system/Files.h"

namespace platform {
namespace {

// How many names under the system's temporary folder may serve as the user's runtime directory.
constexpr int kFallbackNames = 10;

QString UserName() {
  if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name && *entry->pw_name)
    return QString::fromLocal8Bit(entry->pw_name);
  return QString::number(::geteuid());
}

// TMPDIR counts only when it is absolute and an existing directory. Trailing slashes go, so
// "/var/tmp//" gives "/var/tmp", while a lone "/" is kept.
QString SystemTempDir() {
  const QString tmpdir = QString::fromLocal8Bit(qgetenv("TMPDIR"));
  if (tmpdir.startsWith(u'/')) {
    struct stat st {};
    if (::stat(tmpdir.toLocal8Bit().constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
      QString path = tmpdir;
      while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
      return path;
    }
  }
  return QStringLiteral("/tmp");
}

void Say(const QString& message) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
               message.toLocal8Bit().constData());
}

QString Resolve() {
  const QString xdg = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
  if (xdg.startsWith(u'/') && IsPrivateDirectory(xdg)) return xdg;
  const QString why = xdg.isEmpty()
                          ? QStringLiteral("XDG_RUNTIME_DIR is not set")
                          : QStringLiteral(
                                "XDG_RUNTIME_DIR (%1) is not an absolute path to a private "
                                "directory of this user")
                                .arg(xdg);
  // The same directory at every start of this user, so two starts share one lock: the usual
  // name, or when someone else holds it (or it is open to others) the first of a few numbered
  // names that is the user's own. One already made wins over making one.
  const QString usual = SystemTempDir() + QStringLiteral("/runtime-") + UserName();
  QStringList candidates{usual};
  for (int n = 2; n <= kFallbackNames; ++n) candidates << usual + u'-' + QString::number(n);
  const auto chosen = [&](const QString& dir) {
    if (dir == usual)
      Say(QStringLiteral("%1; temporary files go to %2").arg(why, usual));
    else
      Say(QStringLiteral("%1 and %2 is not a private directory of this user; temporary files go "
                         "to %3")
              .arg(why, usual, dir));
    return dir;
  };
  for (const QString& dir : candidates)
    if (IsPrivateDirectory(dir)) return chosen(dir);
  for (const QString& dir : candidates) {
    ::mkdir(dir.toLocal8Bit().constData(), S_IRWXU);
    if (IsPrivateDirectory(dir)) return chosen(dir);
  }
  // The name stays absolute, and every file the program would create under it fails.
  Say(QStringLiteral("%1 and no private directory could be made in %2; temporary files cannot be "
                     "created")
          .arg(why, SystemTempDir()));
  return usual;
}

}  // namespace

// The static makes the choice, and the message on standard error, happen once even when several
// threads call.
QString UserRuntimeDir() {
  static const QString path = Resolve();
  return path;
}

}  // namespace platform
