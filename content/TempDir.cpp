#include "content/TempDir.h"

#include <QStandardPaths>

#include "content/BookId.h"
#include "content/Leftovers.h"
#include "platform/system/Files.h"

namespace content {
namespace {

QString& Override() {
  static QString path;
  return path;
}

}  // namespace

QString TempDir() {
  if (!Override().isEmpty()) return Override();
  static const QString path =
      QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u'/' + BookId();
  return path;
}

QString TempFile(const QString& name) {
  QString path = TempDir() + u'/' + name;
  RememberTempFile(path);
  return path;
}

void EnsureTempDir() {
  const QString dir = TempDir();
  if (!platform::DirectoryExists(dir)) platform::CreateDir(dir);
}

void DeleteTempFile(const QString& path) { platform::DeleteFile(path); }

void SetTempDirForTesting(const QString& path) { Override() = path; }

}  // namespace content
