#include <gtest/gtest.h>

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
#include <unistd.h>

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
  ASSERT_TRUE(ok);
  ASSERT_GT(pid, 0);

  ASSERT_TRUE(waitFor([&] { return fs::exists(out); }));
  const std::string text = readFile(out);
  EXPECT_NE(text.find("pid " + std::to_string(pid) + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("sid " + std::to_string(pid) + "\n"), std::string::npos) << text;  // own session
  EXPECT_NE(text.find("stdin /dev/null\n"), std::string::npos) << text;
  EXPECT_NE(text.find("fd200 closed\n"), std::string::npos) << text;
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
  EXPECT_FALSE(spawnDetached({}));
  EXPECT_FALSE(spawnDetached({""}));
  EXPECT_FALSE(spawnDetached({"qv-no-such-program-anywhere"}));
  EXPECT_FALSE(spawnDetached({"/nonexistent/dir/prog"}));
  EXPECT_FALSE(spawnDetached({notExec.string()}));
  EXPECT_FALSE(spawnDetached({"true", std::string("a\0b", 3)}));
  EXPECT_FALSE(spawnDetached({"true", std::string(200000, 'x')}));  // over the kernel's limit
  EXPECT_TRUE(spawnDetached({"true"}));

  EXPECT_TRUE(programOnPath("sh"));
  EXPECT_FALSE(programOnPath("qv-no-such-program-anywhere"));
  EXPECT_FALSE(programOnPath("/bin/sh"));
  EXPECT_FALSE(programOnPath(""));
}
