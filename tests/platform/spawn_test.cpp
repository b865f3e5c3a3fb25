#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/spawn.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Polls cond until it holds or the deadline passes (generous: the machine may be busy).
bool waitFor(const std::function<bool()>& cond, int ms = 30000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return cond();
}

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/qv-spawn-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

}  // namespace

TEST(Spawn, ChildRunsDetachedWithACleanStartAndIsReaped) {
  // The probe reads its own status before doing anything else, so what it reports is the
  // state spawnDetached gave it, not that of a process caught in the middle of its own work.
  TempDir dir;
  const fs::path out = dir.path / "probe.out";
  const std::string probe = QV_SPAWN_PROBE;
  ASSERT_TRUE(fs::exists(probe)) << probe;
  setenv("QV_PROBE_OUT", out.c_str(), 1);
  // SNMP communities the program was given for the command line are no child's business.
  setenv("QUORVANDEL_COMMUNITIES", "s3cret,public", 1);

  // A descriptor without close-on-exec, a blocked and an ignored signal in the parent: none of
  // them may reach the child.
  const int fd = open("/dev/null", O_RDONLY);
  ASSERT_GE(dup2(fd, 200), 0);
  close(fd);
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  struct sigaction ign {}, oldIgn {};
  ign.sa_handler = SIG_IGN;
  sigaction(SIGUSR2, &ign, &oldIgn);

  pid_t pid = -1;
  const bool ok = spawnDetached({probe, "two words", "$(x)", ""}, &pid);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  sigaction(SIGUSR2, &oldIgn, nullptr);
  close(200);
  unsetenv("QV_PROBE_OUT");
  unsetenv("QUORVANDEL_COMMUNITIES");
  ASSERT_TRUE(ok);
  ASSERT_GT(pid, 0);

  ASSERT_TRUE(waitFor([&] { return fs::exists(out); }));
  const std::string text = readFile(out);
  EXPECT_NE(text.find("pid " + std::to_string(pid) + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("sid " + std::to_string(pid) + "\n"), std::string::npos) << text;  // own session
  EXPECT_NE(text.find("stdin /dev/null\n"), std::string::npos) << text;
  EXPECT_NE(text.find("fd200 closed\n"), std::string::npos) << text;
  EXPECT_NE(text.find("communities (none)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("SigBlk:\t0000000000000000"), std::string::npos) << text;
  const size_t ignPos = text.find("SigIgn:\t");
  ASSERT_NE(ignPos, std::string::npos);
  const unsigned long long ignored = std::stoull(text.substr(ignPos + 8, 16), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGUSR2 - 1)), 0u) << text;
  EXPECT_NE(text.find("arg <two words>\narg <$(x)>\narg <>\n"), std::string::npos) << text;

  // Reaped: no zombie stays behind once it has ended.
  const fs::path proc = "/proc/" + std::to_string(pid);
  EXPECT_TRUE(waitFor([&] { return !fs::exists(proc); })) << readFile(proc / "status");
}

TEST(Spawn, ProgramsThatCannotStartAreReported) {
  TempDir dir;
  const fs::path notExec = dir.path / "plain";
  std::ofstream(notExec) << "#!/bin/sh\n";
  // Each refusal says why (what the user is then told).
  struct Case {
    std::vector<std::string> argv;
    int error;
  } cases[] = {
      {{}, EINVAL},
      {{""}, EINVAL},
      {{"qv-no-such-program-anywhere"}, ENOENT},
      {{"/nonexistent/dir/prog"}, ENOENT},
      {{notExec.string()}, EACCES},
      {{"true", std::string("a\0b", 3)}, EINVAL},
      {{"true", std::string(200000, 'x')}, E2BIG},  // over the kernel's limit
  };
  for (const Case& c : cases) {
    const std::string what = c.argv.empty() ? "(none)" : c.argv[0].substr(0, 40);
    int error = 0;
    EXPECT_FALSE(spawnDetached(c.argv, nullptr, &error)) << what;
    EXPECT_EQ(error, c.error) << what;
    SpawnStart start;
    error = 0;
    EXPECT_FALSE(spawnWatched(c.argv, 1000, start, &error)) << what;
    EXPECT_EQ(error, c.error) << what;
  }
  EXPECT_TRUE(spawnDetached({"true"}));

  EXPECT_TRUE(programOnPath("sh"));
  EXPECT_FALSE(programOnPath("qv-no-such-program-anywhere"));
  EXPECT_FALSE(programOnPath("/bin/sh"));
  EXPECT_FALSE(programOnPath(""));
}

// A launcher is watched at its start: one that fails at once is seen to fail, with what it
// said; one that hands its standard error back (descriptor 3 onto 2) is under way; one that
// does neither is watched no longer than asked, and what it says later still reaches the
// program's standard error. Nothing here waits for a time to pass: each child waits for what
// the test does.
TEST(Spawn, ALauncherIsWatchedUntilItFailsOrHandsOver) {
  TempDir dir;
  // The program's standard error, caught in a file while the test runs.
  const fs::path errFile = dir.path / "stderr";
  struct CaughtStderr {
    int saved = dup(2);
    explicit CaughtStderr(const fs::path& file) {
      const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 2);
      close(fd);
    }
    ~CaughtStderr() { restore(); }
    void restore() {
      if (saved < 0) return;
      dup2(saved, 2);
      close(saved);
      saved = -1;
    }
  } caught(errFile);

  SpawnStart failed;
  const bool started =
      spawnWatched({"sh", "-c", "echo 'ssh: no terminal emulator found' >&2; exit 2"}, 30000,
                   failed);

  // Hands over, says something on the program's standard error and waits for the test.
  const fs::path go = dir.path / "go";
  ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
  SpawnStart handedOver;
  const bool startedToo = spawnWatched(
      {"sh", "-c", "exec 2>&3 3>&-; echo handed over >&2; read x < \"$0\"", go.string()}, 30000,
      handedOver);

  // Keeps the pipe and waits for the test: watched for 50 ms only, its words passed on later.
  const fs::path later = dir.path / "later";
  ASSERT_EQ(mkfifo(later.c_str(), 0600), 0);
  SpawnStart kept;
  const bool startedThree = spawnWatched(
      {"sh", "-c", "echo first >&2; read x < \"$0\"; echo afterwards >&2", later.string()}, 50,
      kept);
  // Opens a child's FIFO once the child has it open for reading, and lets the child go on.
  auto release = [](const fs::path& fifo) {
    int fd = -1;
    waitFor([&] { return (fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; });
    if (fd < 0) return false;
    const bool ok = write(fd, "go\n", 3) == 3;
    close(fd);
    return ok;
  };
  const bool released = release(go) && release(later);
  const bool passedOn = waitFor([&] {
    const std::string text = readFile(errFile);
    return text.find("handed over\n") != std::string::npos &&
           text.find("afterwards\n") != std::string::npos;
  });
  const std::string text = readFile(errFile);
  caught.restore();

  ASSERT_TRUE(started);
  EXPECT_TRUE(failed.exited);
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(failed.output, "ssh: no terminal emulator found\n");

  ASSERT_TRUE(startedToo);
  EXPECT_FALSE(handedOver.exited);
  EXPECT_EQ(handedOver.output, "");

  ASSERT_TRUE(startedThree);
  ASSERT_TRUE(released);
  EXPECT_FALSE(kept.exited);
  EXPECT_TRUE(passedOn) << text;
  // Said once: while it was watched, or afterwards (when the shell was slower to start).
  EXPECT_NE(kept.output == "first\n", text.find("first\n") != std::string::npos)
      << kept.output << "|" << text;

  // Both are reaped once they end.
  for (pid_t pid : {handedOver.pid, kept.pid})
    EXPECT_TRUE(waitFor([&] { return !fs::exists("/proc/" + std::to_string(pid)); })) << pid;
}
