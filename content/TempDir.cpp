#include "content/TempDir.h"

#include "content/BookId.h"
#include "content/Leftovers.h"
#include "platform/system/Files.h"
#include "platform/system/RuntimeDir.h"

namespace content {
namespace {

QString& Override() {
  static QString path;
  return path;
}

}  // namespace

QString TempDir() {
  if (!Override().isEmpty()) return Override();
  static const QString path = platform::UserRuntimeDir() + u'/' + BookId();
  return path;
}

QString TempFile(const QString& name) {
  QString path = TempDir() + u'/' + name;
  RememberTempFile(path);
  return path;
}

void EnsureTempDir() {
  // An existing entry is left as it is: whether it is a directory of the user's own that nobody
  // else may enter is checked where each file is created.
  platform::CreateDir(TempDir());
}

void DeleteTempFile(const QString& path) { platform::DeleteFile(path); }

void SetTempDirForTesting(const QString& path) { Override() = path; }

}  // namespace content
