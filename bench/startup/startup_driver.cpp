// Runs the two first-paint programs in interleaved pairs (bare, then the program's own) and
// reports for each the median time from the start of the process to its first paint, its CPU
// time and its peak resident memory, and the median and range of the pairs' ratios: a pair
// shares whatever the machine was doing at that moment.
//   startup_driver BENCH_DIR [PAIRS]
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
  double cpu_ms;
  long max_rss_kb;
};

Run RunOnce(const std::string& program) {
  int out[2];
  if (pipe(out) != 0) std::exit(1);
  const long long start = MonotonicNs();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    execl(program.c_str(), program.c_str(), nullptr);
    _exit(127);
  }
  close(out[1]);
  char buffer[64] = {};
  const ssize_t n = read(out[0], buffer, sizeof buffer - 1);
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (n <= 0) {
    std::fprintf(stderr, "%s printed no time\n", program.c_str());
    std::exit(1);
  }
  const double cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  return {static_cast<double>(std::atoll(buffer) - start) / 1e6, cpu_ms, usage.ru_maxrss};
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
  const char* names[] = {"first_paint_bare", "first_paint_quillmere"};
  std::vector<double> ms[2], cpu[2], ratios;
  std::vector<long> kb[2];
  for (const char* name : names) RunOnce(dir + "/" + name);  // warm the file cache
  for (int i = 0; i < runs; ++i) {
    double pair[2];
    for (int p = 0; p < 2; ++p) {
      const Run r = RunOnce(dir + "/" + names[p]);
      ms[p].push_back(r.ms);
      cpu[p].push_back(r.cpu_ms);
      kb[p].push_back(r.max_rss_kb);
      pair[p] = r.ms;
    }
    ratios.push_back(pair[1] / pair[0]);
  }
  for (int p = 0; p < 2; ++p) {
    std::printf("%-24s first paint %7.1f ms, CPU %6.1f ms (medians of %d), peak RSS %6ld KiB\n",
                names[p], Median(ms[p]), Median(cpu[p]), runs, Median(kb[p]));
  }
  std::printf("start-up ratio %.2f, median of %d interleaved pairs (%.2f-%.2f; target <= 1.1)\n",
              Median(ratios), runs, *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()));
  std::printf(
      "book files %lld KiB; memory ratio to bare + book %.2f (target <= 1.1)\n", book / 1024,
      static_cast<double>(Median(kb[1])) / (static_cast<double>(Median(kb[0])) + book / 1024.0));
  return 0;
}
