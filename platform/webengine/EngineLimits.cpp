#include "platform/webengine/EngineLimits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace platform {

namespace {

// Measured with the engine's first page open: it takes about 40 descriptors beyond what the
// program holds, and reserves about 3.8 GB of address space (it fails below that, however
// little memory the page needs).
constexpr rlim_t kEngineDescriptors = 64;
constexpr rlim_t kEngineAddressSpace = rlim_t{3840} << 20;

void RaiseSoftLimit(int resource) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(resource, &limit);
}

rlim_t SoftLimit(int resource) {
  rlimit limit{};
  return ::getrlimit(resource, &limit) == 0 ? limit.rlim_cur : RLIM_INFINITY;
}

rlim_t OpenDescriptors() {
  return static_cast<rlim_t>(QDir(QStringLiteral("/proc/self/fd"))
                                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                                 .size());
}

// The process's mapped size, from /proc/self/statm (in pages).
rlim_t AddressSpaceInUse() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.isEmpty() ? 0
                          : fields[0].toULongLong() * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

QString EngineLimitsProblem() {
  RaiseSoftLimit(RLIMIT_NOFILE);
  RaiseSoftLimit(RLIMIT_AS);
  const rlim_t descriptors = SoftLimit(RLIMIT_NOFILE);
  if (descriptors != RLIM_INFINITY && descriptors < OpenDescriptors() + kEngineDescriptors)
    return QStringLiteral("The web engine cannot start: the program may open only %1 files")
        .arg(descriptors);
  const rlim_t address_space = SoftLimit(RLIMIT_AS);
  if (address_space != RLIM_INFINITY && address_space < AddressSpaceInUse() + kEngineAddressSpace)
    return QStringLiteral("The web engine cannot start: the program may use only %1 MB of memory")
        .arg(address_space >> 20);
  return {};
}

}  // namespace platform
