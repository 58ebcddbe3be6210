#pragma once

#include <sys/types.h>

#include <QString>

namespace testing_support {

// Counts the processes below root (children, grandchildren, ...) whose command name starts with
// prefix, as /proc shows them now. The kernel cuts command names to 15 characters.
int CountDescendants(pid_t root, const QString& prefix);

}  // namespace testing_support
