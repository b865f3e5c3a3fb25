#pragma once
// Starting other programs (terminal sessions, the browser, ping, remote desktop, free
// commands) without ever going through a shell: the program gets exactly the argument vector
// it is given, so no text inside an argument can become another argument or another command.
#include <string>
#include <sys/types.h>
#include <vector>

// Starts argv[0] (searched on PATH when it holds no "/") with argv[1..] and does not wait for
// it. The child runs in a session of its own, reads stdin from /dev/null, inherits no
// descriptor beyond 0, 1 and 2, starts with no signal blocked and every signal at its default
// action, gets the program's environment without the variables that hold secrets
// (kCommunitiesVariable), and is reaped when it ends, so it never lingers as a zombie. False
// when argv is empty, an argument holds a zero byte, or the program could not be started (not
// found, not executable, argument list too long, no resources). pid receives the child's id,
// error the errno of a failed start (EINVAL for an empty argv or a zero byte).
bool spawnDetached(const std::vector<std::string>& argv, pid_t* pid = nullptr,
                   int* error = nullptr);

// What a program watched at its start did in that time.
struct SpawnStart {
  pid_t pid = -1;
  bool exited = false;  // it ended while it was watched
  int status = 0;       // then: its exit status, or 128 + the signal that ended it
  std::string output;   // what it wrote to its standard error meanwhile (the first 2000 bytes)
};
constexpr size_t kSpawnOutputLimit = 2000;

// Starts argv as spawnDetached does, for a launcher that either fails at once, saying why on
// its standard error, or hands over to what it launches. The child's standard error is a pipe
// that this call reads, and descriptor 3 is the program's own standard error: a launcher
// hands over by moving descriptor 3 onto 2 before it starts what it launches, which ends the
// pipe. The call returns once the pipe has ended, or after waitMs at the latest; it then tells
// whether the child had already exited, with what it wrote. What a child that kept the pipe
// writes later still reaches the program's standard error. False (start) as spawnDetached.
bool spawnWatched(const std::vector<std::string>& argv, int waitMs, SpawnStart& start,
                  int* error = nullptr);

// True when name (no "/") names an executable file in a directory of PATH.
bool programOnPath(const std::string& name);
