#include "platform/spawn.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "common/secret_environment.h"

extern char** environ;

namespace {

void reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Copies what a watched child still writes to its standard error on to the program's own, until
// the child and everything it started have closed the pipe.
void forward(int fd) {
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(2, buf + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      done += w;
    }
  }
  close(fd);
}

// A child is reaped by a small waiting thread of its own, so nothing in the main loop has to
// remember to collect it; the thread first passes on what the child still writes to the pipe
// fd, when it was watched and kept it. Should no thread be available, the child is collected
// with a non-blocking wait at the next start.
void reapLater(pid_t pid, int fd = -1) {
  static std::vector<pid_t> pending;
  static std::mutex lock;
  {
    std::lock_guard<std::mutex> g(lock);
    std::erase_if(pending, [](pid_t p) {
      int status = 0;
      return waitpid(p, &status, WNOHANG) != 0;
    });
  }
  try {
    std::thread([pid, fd] {
      if (fd >= 0) forward(fd);
      reap(pid);
    }).detach();
  } catch (const std::system_error&) {
    if (fd >= 0) close(fd);
    std::lock_guard<std::mutex> g(lock);
    try {
      pending.push_back(pid);
    } catch (...) {
    }
  }
}

bool secretEntry(const char* entry) {
  for (const char* name : kSecretVariables) {
    const size_t n = std::strlen(name);
    if (std::strncmp(entry, name, n) == 0 && entry[n] == '=') return true;
  }
  return false;
}

// The program's environment without the variables that hold secrets.
std::vector<char*> childEnvironment() {
  std::vector<char*> env;
  for (char** e = environ; e && *e; ++e)
    if (!secretEntry(*e)) env.push_back(*e);
  env.push_back(nullptr);
  return env;
}

// Starts argv; with errPipe >= 0 the child's standard error is that pipe and descriptor 3 the
// program's standard error. 0, or the errno of the failure.
int start(const std::vector<std::string>& argv, int errPipe, pid_t& pid) {
  if (argv.empty() || argv[0].empty()) return EINVAL;
  std::vector<char*> args;
  std::vector<char*> env;
  try {
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) {
      if (a.find('\0') != std::string::npos) return EINVAL;  // would silently cut the argument
      args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    env = childEnvironment();
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return ENOMEM;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return ENOMEM;
  }
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  bool ok = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0;
  if (ok && errPipe >= 0) {
    // The program's standard error goes on as 3 (or /dev/null when it has none); the pipe,
    // above 3 (see spawnWatched), becomes 2.
    ok = (fcntl(2, F_GETFD) != -1
              ? posix_spawn_file_actions_adddup2(&actions, 2, 3)
              : posix_spawn_file_actions_addopen(&actions, 3, "/dev/null", O_WRONLY, 0)) == 0 &&
         posix_spawn_file_actions_adddup2(&actions, errPipe, 2) == 0;
  }
  ok = ok && posix_spawn_file_actions_addclosefrom_np(&actions, errPipe >= 0 ? 4 : 3) == 0 &&
       posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                           POSIX_SPAWN_SETSIGDEF) == 0 &&
       posix_spawnattr_setsigmask(&attr, &none) == 0 &&
       posix_spawnattr_setsigdefault(&attr, &all) == 0;
  int error = ok ? 0 : ENOMEM;
  if (ok) error = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), env.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

bool fail(int error, int* errorOut) {
  if (errorOut) *errorOut = error;
  return false;
}

int exitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// A close-on-exec descriptor for fd numbered 10 or above, so the child's rearranging of 2 and
// 3 can never overwrite it; fd itself is closed.
int highDescriptor(int fd) {
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  close(fd);
  return high;
}

}  // namespace

bool spawnDetached(const std::vector<std::string>& argv, pid_t* pidOut, int* errorOut) {
  pid_t pid = -1;
  if (const int error = start(argv, -1, pid)) return fail(error, errorOut);
  if (pidOut) *pidOut = pid;
  reapLater(pid);
  return true;
}

bool spawnWatched(const std::vector<std::string>& argv, int waitMs, SpawnStart& out,
                  int* errorOut) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return fail(errno, errorOut);
  const int readEnd = highDescriptor(fds[0]);
  const int writeEnd = highDescriptor(fds[1]);
  if (readEnd < 0 || writeEnd < 0) {
    const int error = errno;
    if (readEnd >= 0) close(readEnd);
    if (writeEnd >= 0) close(writeEnd);
    return fail(error, errorOut);
  }
  pid_t pid = -1;
  const int error = start(argv, writeEnd, pid);
  close(writeEnd);
  if (error) {
    close(readEnd);
    return fail(error, errorOut);
  }

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  auto leftMs = [&] {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::max<int64_t>(left.count(), 0));
  };
  SpawnStart result;
  result.pid = pid;
  bool ended = false;
  while (!ended) {
    pollfd p{readEnd, POLLIN, 0};
    const int r = poll(&p, 1, leftMs());
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;  // the time is up (or poll failed): watch no longer
    char buf[512];
    const ssize_t n = read(readEnd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended = true;
    } else if (result.output.size() < kSpawnOutputLimit) {
      result.output.append(buf, std::min(size_t(n), kSpawnOutputLimit - result.output.size()));
    }
  }

  // A child that ended the pipe and said something is on its way out: its exit follows at
  // once. One that said nothing has handed over (or ended: looked at once).
  int status = 0;
  pid_t done = waitpid(pid, &status, WNOHANG);
  while (done == 0 && ended && !result.output.empty() && leftMs() > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    done = waitpid(pid, &status, WNOHANG);
  }
  if (done == pid) {
    result.exited = true;
    result.status = exitStatus(status);
    close(readEnd);
  } else {
    reapLater(pid, ended ? -1 : readEnd);
    if (ended) close(readEnd);
  }
  out = std::move(result);
  return true;
}

bool programOnPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return false;
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string p(path);
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string dir = p.substr(start, end - start);
    if (dir.empty()) dir = ".";
    const std::string file = dir + "/" + name;
    struct stat st;
    if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}
