/*
 * Picks the directory for the user's temporary files by trying three candidates in turn:
 * XDG_RUNTIME_DIR, a fixed per-user name under the temporary folder, then a random name beside it.
 * A candidate is accepted only after IsPrivateDirectory has passed it. The first call decides, and
 * later calls return the same path.
 */
#include "platform/system/RuntimeDir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/system/Files.h"

namespace platform {
namespace {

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
  const QString usual = SystemTempDir() + QStringLiteral("/runtime-") + UserName();
  ::mkdir(usual.toLocal8Bit().constData(), S_IRWXU);
  // The result of mkdir is not looked at, because the directory may well exist from an earlier
  // run; this check decides in both cases.
  if (IsPrivateDirectory(usual)) {
    Say(QStringLiteral("%1; temporary files go to %2").arg(why, usual));
    return usual;
  }
  // Someone else holds the usual name, or it is open to others: a name nobody can have taken.
  QByteArray pattern = (usual + QStringLiteral("-XXXXXX")).toLocal8Bit();
  // mkdtemp replaces the X's inside pattern itself, so afterwards pattern holds the name of the
  // new directory.
  if (::mkdtemp(pattern.data())) {
    const QString fresh = QString::fromLocal8Bit(pattern);
    if (IsPrivateDirectory(fresh)) {
      Say(QStringLiteral("%1 and %2 is not a private directory of this user; temporary files go "
                         "to %3")
              .arg(why, usual, fresh));
      return fresh;
    }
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
