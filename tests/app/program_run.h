#pragma once
// The built program run as a script runs it: with arguments, DISPLAY and WAYLAND_DISPLAY
// unset, in a directory of the test's, its output and errors caught in files. A program may
// be started and watched while it runs (to interrupt it), or run to its end.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it did not exit by itself
  int signal = 0;   // the signal that ended it, when one did
  std::string out, err;
};

struct StartedProgram {
  pid_t pid = -1;
  std::filesystem::path outFile, errFile;
};

// The whole file ("" when it cannot be read).
std::string fileText(const std::filesystem::path& p);

// Starts the program in cwd; env holds "NAME=VALUE" entries added to the environment, input
// (when given) is its standard input. The child is in the network namespace of the calling
// thread.
StartedProgram startProgram(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                            const std::vector<std::string>& env = {},
                            const std::filesystem::path& input = {});
// True while the program has not ended (it is not reaped here).
bool stillRunning(const StartedProgram& p);
// The errors written so far.
std::string errorsSoFar(const StartedProgram& p);
// Waits for the program's end and collects what it wrote.
ProgramRun finishProgram(StartedProgram& p);
// Both in one.
ProgramRun runProgram(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      const std::vector<std::string>& env = {},
                      const std::filesystem::path& input = {});
