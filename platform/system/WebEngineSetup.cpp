#include "platform/system/WebEngineSetup.h"

#include <unistd.h>

#include <QAccessible>
#include <QByteArray>
#include <QDir>
#include <QLoggingCategory>

namespace platform {

namespace {

// Any render node means a GPU the engine can use; a machine without one (a virtual display, a
// server) would only have the engine try GL, fail and fall back, reporting it as an error.
bool HasGpu() {
  return !QDir(QStringLiteral("/dev/dri"))
              .entryList({QStringLiteral("renderD*")}, QDir::System)
              .isEmpty();
}

void AddEngineFlag(const QByteArray& flag) {
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags.split(' ').contains(flag)) return;
  if (!flags.isEmpty()) flags += ' ';
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + flag);
}

}  // namespace

void PrepareWebEngine() {
  // The engine's helper refuses to start as root with its sandbox; every other user keeps it.
  if (::geteuid() == 0) AddEngineFlag("--no-sandbox");
  if (!HasGpu()) AddEngineFlag("--disable-gpu");
  // At every start the engine lists its GL set-up and command line at the info level of its own
  // category. QT_LOGGING_RULES, read after these rules, still brings the list back.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

void PrepareWebEngineAccessibility() {
  // The toolkit turns its accessibility on once the bus says a screen reader is enabled; the
  // engine's pages would still stay empty to it without the flag.
  if (QAccessible::isActive() || qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
    AddEngineFlag("--force-renderer-accessibility");
}

}  // namespace platform
