#include "support/xvfb.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

bool XvfbServer::start(int width, int height) {
  stop();
  // Pick a display nobody uses: no lock file and no socket.
  for (int d = 90 + (getpid() % 500); d < 1200; ++d) {
    std::string lock = "/tmp/.X" + std::to_string(d) + "-lock";
    std::string sock = "/tmp/.X11-unix/X" + std::to_string(d);
    struct stat st;
    if (stat(lock.c_str(), &st) == 0 || stat(sock.c_str(), &st) == 0) continue;
    std::string disp = ":" + std::to_string(d);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const char* argv[] = {"Xvfb", disp.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                          "-noreset", nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t p;
    int rc = posix_spawnp(&p, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    for (int i = 0; i < 100; ++i) {
      if (stat(sock.c_str(), &st) == 0) {
        pid = p;
        display = d;
        name = disp;
        setenv("DISPLAY", disp.c_str(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return true;
      }
      int status;
      if (waitpid(p, &status, WNOHANG) == p) break;  // lost the race for this display
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(p, SIGTERM);
    waitpid(p, nullptr, 0);
  }
  return false;
}

void XvfbServer::stop() {
  if (pid > 0) {
    kill(pid, SIGTERM);
    int status;
    for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
