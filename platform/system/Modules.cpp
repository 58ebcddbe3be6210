/*
 * Builds module file paths relative to the running executable's folder.
 */
#include "platform/system/Modules.h"

#include <QCoreApplication>

namespace platform {

QString ModulePath(const QString& file) {
  // applicationDirPath() needs an existing QCoreApplication.
  return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/") +
         QCoreApplication::applicationName() + QStringLiteral("/modules/") + file;
}

}  // namespace platform
