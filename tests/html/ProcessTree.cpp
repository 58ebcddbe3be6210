/*
 * Answers questions about running processes by reading /proc afresh on each call, with nothing
 * kept between calls. Descendants first takes a snapshot of ids, names and parents, then climbs
 * from each process with a matching name towards root; CountDescendants is the size of that list.
 * Alive reads a single stat line by itself.
 */
#include "tests/html/ProcessTree.h"

#include <QDir>
#include <QFile>
#include <map>
#include <vector>

namespace testing_support {

namespace {

struct Entry {
  pid_t parent;
  QString name;
};

// /proc/<pid>/stat is "pid (name) state ppid ..."; the name may itself hold spaces and brackets,
// so it runs to the last closing bracket.
bool ReadStat(const QString& pid, Entry& entry) {
  QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QString stat = QString::fromLocal8Bit(file.readAll());
  const qsizetype open = stat.indexOf(u'(');
  const qsizetype close = stat.lastIndexOf(u')');
  if (open < 0 || close < open) return false;
  entry.name = stat.mid(open + 1, close - open - 1);
  // Skips the bracket and the space after it, so rest[0] is the state and rest[1] the parent: "7
  // (a b) S 3 ..." gives the name "a b" and parent 3.
  const QStringList rest = stat.mid(close + 2).split(u' ');
  if (rest.size() < 2) return false;
  entry.parent = static_cast<pid_t>(rest[1].toInt());
  return true;
}

}  // namespace

int CountDescendants(pid_t root, const QString& prefix) {
  return static_cast<int>(Descendants(root, prefix).size());
}

bool Alive(pid_t pid) {
  QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray stat = file.readAll();
  const qsizetype close = stat.lastIndexOf(')');
  return close > 0 && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

std::vector<pid_t> Descendants(pid_t root, const QString& prefix) {
  std::map<pid_t, Entry> processes;
  for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool numeric = false;
    const pid_t pid = static_cast<pid_t>(name.toInt(&numeric));
    Entry entry;
    // A process can exit between the listing and this read; it is then left out.
    if (numeric && ReadStat(name, entry)) processes.emplace(pid, entry);
  }
  std::vector<pid_t> found;
  for (const auto& [pid, entry] : processes) {
    // The prefix filters the results, not the path: ancestors between a match and root may have
    // any name.
    if (!entry.name.startsWith(prefix)) continue;
    // Walk up to the root or to the first process, whichever comes first.
    for (pid_t up = entry.parent; up > 0;) {
      if (up == root) {
        found.push_back(pid);
        break;
      }
      const auto parent = processes.find(up);
      if (parent == processes.end()) break;
      up = parent->second.parent;
    }
  }
  return found;
}

}  // namespace testing_support
