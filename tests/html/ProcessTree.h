#pragma once

#include <sys/types.h>

#include <QString>
#include <vector>

namespace testing_support {

// Counts the processes below root (children, grandchildren, ...) whose command name starts with
// prefix, as /proc shows them now. The kernel cuts command names to 15 characters.
int CountDescendants(pid_t root, const QString& prefix);
// The same processes by their ids.
std::vector<pid_t> Descendants(pid_t root, const QString& prefix);
// Whether a process of that id is alive (a zombie is not).
bool Alive(pid_t pid);

}  // namespace testing_support
