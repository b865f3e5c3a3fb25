#include "app/program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

StartedProgram startProgram(const std::vector<std::string>& args, const fs::path& cwd,
                            const std::vector<std::string>& env, const fs::path& input) {
  const char* build = std::getenv("QV_BUILD_DIR");
  const std::string exe = std::string(build ? build : ".") + "/src/app/quorvandel";
  StartedProgram p;
  p.outFile = cwd / ".run_out";
  p.errFile = cwd / ".run_err";
  // Everything the child needs is made before the fork: after it only system calls are safe.
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
      envText.emplace_back(*e);
  envText.insert(envText.end(), env.begin(), env.end());
  std::vector<char*> envp, argv{const_cast<char*>(exe.c_str())};
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string dir = cwd.string(), out = p.outFile.string(), err = p.errFile.string(),
                    in = input.string();
  p.pid = fork();
  if (p.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    if (!in.empty()) {
      const int i = open(in.c_str(), O_RDONLY);
      if (i < 0) _exit(126);
      dup2(i, 0);
    }
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  return p;
}

bool stillRunning(const StartedProgram& p) {
  siginfo_t info{};
  return p.pid > 0 && waitid(P_PID, id_t(p.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

std::string errorsSoFar(const StartedProgram& p) { return fileText(p.errFile); }

ProgramRun finishProgram(StartedProgram& p) {
  ProgramRun r;
  int st = 0;
  if (p.pid > 0 && waitpid(p.pid, &st, 0) == p.pid) {
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
  }
  p.pid = -1;
  r.out = fileText(p.outFile);
  r.err = fileText(p.errFile);
  std::error_code ec;
  fs::remove(p.outFile, ec);
  fs::remove(p.errFile, ec);
  return r;
}

ProgramRun runProgram(const std::vector<std::string>& args, const fs::path& cwd,
                      const std::vector<std::string>& env, const fs::path& input) {
  StartedProgram p = startProgram(args, cwd, env, input);
  return finishProgram(p);
}
