// Starts the real program under a private Xvfb, leaves it alone and reports the share of one
// core it used while idle (user + system time from /proc), next to an Xvfb-only baseline.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "e2e/program.h"

static long cpuTicks(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(f)), {});
  size_t close = s.rfind(')');
  if (close == std::string::npos) return -1;
  // Fields after the command name: state is field 3; utime and stime are fields 14 and 15.
  const char* p = s.c_str() + close + 2;
  long v[13] = {};
  char state;
  if (std::sscanf(p, "%c %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld %ld", &state, &v[0], &v[1],
                  &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]) != 13)
    return -1;
  return v[10] + v[11];
}

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  setenv("QV_BUILD_DIR", QV_BENCH_BUILD_DIR, 0);
  setenv("QV_DATA_DIR", QV_BENCH_DATA_DIR, 0);
  ProgramUnderTest p;
  if (!p.start()) {
    std::fprintf(stderr, "the program did not start\n%s", p.log().c_str());
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  long hz = sysconf(_SC_CLK_TCK);
  long a = cpuTicks(p.pid), xa = cpuTicks(p.xvfb.pid);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  long b = cpuTicks(p.pid), xb = cpuTicks(p.xvfb.pid);
  double program = 100.0 * double(b - a) / double(hz * seconds);
  double server = 100.0 * double(xb - xa) / double(hz * seconds);
  std::printf("idle for %d s: program %.2f %% of a core, X server %.2f %%\n", seconds, program,
              server);
  return 0;
}
