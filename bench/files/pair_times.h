#pragma once
// Times of a pair of steps run in the same iterations (the format's work, then the same bytes
// raw), so that their ratio compares like with like under the same load: by the clock on the
// wall ("NAME_over_raw") and by the processor time of the thread ("NAME_over_raw_cpu", which a
// busy machine disturbs less).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

inline double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Times of the two sides of a pair, by the wall clock and by the thread's processor time.
struct PairTimes {
  double wall[2] = {}, cpu[2] = {};
  Clock::time_point wallStart;
  double cpuStart = 0;
  void start() {
    wallStart = Clock::now();
    cpuStart = threadSeconds();
  }
  // Ends side i (0 the format, 1 raw) and starts the next; the wall time of the side.
  double lap(int i) {
    const Clock::time_point w = Clock::now();
    const double c = threadSeconds();
    const double took = seconds(wallStart, w);
    wall[i] += took;
    cpu[i] += c - cpuStart;
    wallStart = w;
    cpuStart = c;
    return took;
  }
  void report(benchmark::State& state, const char* name) {
    const double n = double(state.iterations());
    state.counters["raw_ms"] = wall[1] * 1e3 / n;
    state.counters[std::string(name) + "_over_raw"] = wall[0] / wall[1];
    state.counters[std::string(name) + "_over_raw_cpu"] = cpu[0] / cpu[1];
  }
};
