// Start-up with the web engine left for the first page (as the program does) against start-up
// with the engine created at once, and the time to open an information page, first and later.
// Each measurement is a fresh pages_startup or pages_open process; run under a display:
//   scripts/with-display.sh <build>/bench/bench_pages
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bench/MonotonicClock.h"

namespace {

struct Probe {
  long long started;
  std::string output;
  long max_rss_kb;
  bool ok;
};

Probe RunProbe(const char* program, std::vector<std::string> arguments) {
  int out[2];
  if (pipe(out) != 0) std::abort();
  Probe probe{MonotonicNs(), {}, 0, false};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
  }
  close(out[1]);
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) probe.output.append(buffer, n);
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  probe.max_rss_kb = usage.ru_maxrss;
  probe.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !probe.output.empty();
  return probe;
}

void StartUp(benchmark::State& state, const char* mode) {
  RunProbe(PAGES_STARTUP, {mode});  // the file cache
  double rss = 0;
  for (auto _ : state) {
    const Probe probe = RunProbe(PAGES_STARTUP, {mode});
    if (!probe.ok) {
      state.SkipWithError("the probe did not report its first paint");
      return;
    }
    state.SetIterationTime(static_cast<double>(std::atoll(probe.output.c_str()) - probe.started) /
                           1e9);
    rss += static_cast<double>(probe.max_rss_kb);
  }
  state.counters["peak_rss_MB"] = rss / static_cast<double>(state.iterations()) / 1024.0;
}

void BM_StartUpEngineAtFirstPage(benchmark::State& state) { StartUp(state, "lazy"); }
void BM_StartUpEngineAtStart(benchmark::State& state) { StartUp(state, "eager"); }

// Opens the pages in one process: the first opening starts the engine, the others find it.
void BM_OpenPage(benchmark::State& state) {
  const bool first = state.range(0) == 0;
  double engine_mb = 0;
  double helpers_mb = 0;
  for (auto _ : state) {
    const Probe probe = RunProbe(PAGES_OPEN, {"4"});
    std::istringstream lines(probe.output);
    std::vector<double> times(4, -1.0);
    long before = 0, after = 0, helpers = 0;
    for (double& t : times) lines >> t;
    lines >> before >> after >> helpers;
    if (!probe.ok || times.back() < 0) {
      state.SkipWithError("the probe did not load its pages");
      return;
    }
    const double ms = first ? times[0] : (times[1] + times[2] + times[3]) / 3.0;
    state.SetIterationTime(ms / 1000.0);
    engine_mb += static_cast<double>(after - before) / 1024.0;
    helpers_mb += static_cast<double>(helpers) / 1024.0;
  }
  state.counters["rss_growth_MB"] = engine_mb / static_cast<double>(state.iterations());
  state.counters["helpers_rss_MB"] = helpers_mb / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_StartUpEngineAtFirstPage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_StartUpEngineAtStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenPage)
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

BENCHMARK_MAIN();
