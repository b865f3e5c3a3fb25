#pragma once
// Runs a check as a user without special rights. Test suites often run as root, for whom no
// permission bit counts; the check then runs in a child process that has given up root.
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// The check's result, or false when it could not be run.
inline bool asUnprivileged(const std::function<bool()>& check) {
  if (geteuid() != 0) return check();
  pid_t p = fork();
  if (p < 0) return false;
  if (p == 0) {
    const uid_t nobody = 65534;
    bool ok = setgid(nobody) == 0 && setuid(nobody) == 0 && check();
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(p, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
