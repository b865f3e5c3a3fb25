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
// action, and is reaped when it ends, so it never lingers as a zombie. False when argv is
// empty, an argument holds a zero byte, or the program could not be started (not found, not
// executable, argument list too long, no resources). pid receives the child's id.
bool spawnDetached(const std::vector<std::string>& argv, pid_t* pid = nullptr);

// True when name (no "/") names an executable file in a directory of PATH.
bool programOnPath(const std::string& name);
