// Runs each first-paint program many times and reports the median time from the start of the
// process to its first paint, and the median peak resident memory.
//   startup_driver BENCH_DIR [RUNS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/MonotonicClock.h"

namespace {

struct Run {
  double ms;
  long max_rss_kb;
};

// The clock is read before fork(), so the result covers process creation and exec as well. The
// child prints its own reading of the same monotonic clock, and the difference in nanoseconds over
// 1e6 gives milliseconds.
Run RunOnce(const std::string& program) {
  int out[2];
  if (pipe(out) != 0) std::exit(1);
  const long long start = MonotonicNs();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    execl(program.c_str(), program.c_str(), nullptr);
    // Reached only when execl fails; the pipe then closes empty and the parent reports that no
    // time was printed.
    _exit(127);
  }
  // While the parent held this write end, read() would never see end of file from a child that
  // prints nothing.
  close(out[1]);
  char buffer[64] = {};
  const ssize_t n = read(out[0], buffer, sizeof buffer - 1);
  close(out[0]);
  int status = 0;
  rusage usage{};
  // wait4 yields the usage of this one child, so earlier runs don't affect its peak.
  wait4(pid, &status, 0, &usage);
  if (n <= 0) {
    std::fprintf(stderr, "%s printed no time\n", program.c_str());
    std::exit(1);
  }
  return {static_cast<double>(std::atoll(buffer) - start) / 1e6, usage.ru_maxrss};
}

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  // For an even count this is the upper middle value: of 20 runs, v[10], the eleventh smallest.
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: startup_driver BENCH_DIR [RUNS]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
  long long book = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(BOOK_DIR))
    if (entry.is_regular_file() && entry.path().parent_path().filename() != "text")
      book += static_cast<long long>(entry.file_size());
  double results_ms[2];
  long results_kb[2];
  const char* names[] = {"first_paint_bare", "first_paint_quillmere"};
  for (int p = 0; p < 2; ++p) {
    std::vector<double> ms;
    std::vector<long> kb;
    RunOnce(dir + "/" + names[p]);  // warm the file cache
    for (int i = 0; i < runs; ++i) {
      const Run r = RunOnce(dir + "/" + names[p]);
      ms.push_back(r.ms);
      kb.push_back(r.max_rss_kb);
    }
    results_ms[p] = Median(ms);
    results_kb[p] = Median(kb);
    std::printf("%-24s first paint %7.1f ms (median of %d), peak RSS %6ld KiB\n", names[p],
                results_ms[p], runs, results_kb[p]);
  }
  std::printf("start-up ratio %.2f (target <= 1.15)\n", results_ms[1] / results_ms[0]);
  // With bare at 40000 KiB and a book of 10240 KiB, a peak of 55264 KiB gives 1.10.
  std::printf(
      "book files %lld KiB; memory ratio to bare + book %.2f (target <= 1.1)\n", book / 1024,
      static_cast<double>(results_kb[1]) / (static_cast<double>(results_kb[0]) + book / 1024.0));
  return 0;
}
