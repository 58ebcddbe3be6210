#pragma once

#include <ctime>

// Nanoseconds on the system-wide monotonic clock, comparable between processes: the start-up
// benchmarks read it in the launcher and in the launched program.
inline long long MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}
