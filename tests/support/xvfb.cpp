#include "support/xvfb.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

bool XvfbServer::start(int width, int height) {
  stop();
  // Xvfb chooses a free display itself and writes its number to the pipe once it accepts
  // connections: no race with other test programs starting servers at the same time, and no
  // guess at how long a busy machine needs.
  int fds[2];
  if (pipe(fds) != 0) return false;
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const std::string fd = std::to_string(fds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                        "-nolisten", "tcp", "-noreset", nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t p = -1;
  const int rc = posix_spawnp(&p, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd pf{fds[0], POLLIN, 0};
    if (poll(&pf, 1, 100) <= 0) continue;
    char buf[16];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;  // the server ended without a display
    number.append(buf, size_t(n));
  }
  close(fds[0]);
  if (number.empty() || number.find('\n') == std::string::npos) {
    kill(p, SIGTERM);
    waitpid(p, nullptr, 0);
    return false;
  }
  pid = p;
  display = std::atoi(number.c_str());
  // Formatted rather than appended: GCC 12 warns falsely about std::string appends here.
  char text[16];
  std::snprintf(text, sizeof text, ":%d", display);
  name = text;
  setenv("DISPLAY", name.c_str(), 1);
  return true;
}

void XvfbServer::stop() {
  if (pid > 0) {
    kill(pid, SIGTERM);
    int status;
    for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The loop allows about a second; a child already reaped makes this call return -1, so SIGKILL
    // is skipped.
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  pid = -1;
  display = -1;
  name.clear();
}

void useReadableGl() { setenv("GALLIUM_DRIVER", "softpipe", 1); }
