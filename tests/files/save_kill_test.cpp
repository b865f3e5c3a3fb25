// A save killed at a random moment: a helper process saves two diagrams over one file in
// turn and is killed with SIGKILL after a random delay, again and again. Every time the file
// must be one of the two complete diagrams, never a mix or a stump, and the temporary files
// the kills leave do not pile up.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/atomic_save.h"
#include "common/byte_io.h"
#include "files/file_test_util.h"

extern char** environ;

namespace {

constexpr int32_t kElements = 200;
constexpr int kRounds = 30;

// Starts the helper with its output on a pipe; waits (with a deadline) until it says it is
// about to save. The helper's pid, or -1.
pid_t startSaver(const std::string& path) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string elements = std::to_string(kElements);
  char* argv[] = {const_cast<char*>(QV_SAVE_LOOP), const_cast<char*>(path.c_str()),
                  const_cast<char*>(elements.c_str()), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, QV_SAVE_LOOP, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return -1;
  }
  std::string said;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (said.find("ready\n") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[64];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    said.append(buf, size_t(n));
  }
  close(out[0]);
  if (said.find("ready\n") == std::string::npos) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

}  // namespace

TEST(DiagramSaveKill, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  TempDir dir;
  const std::string path = dir / "plan.m2d";
  const std::vector<StoredLibrary> libs = sampleLibraries();
  const std::vector<uint8_t> first = fileImage(*largeDiagram(kElements, 0), libs);
  const std::vector<uint8_t> second = fileImage(*largeDiagram(kElements, 1), libs);
  ASSERT_FALSE(first.empty());
  ASSERT_NE(first, second);
  ASSERT_TRUE(writeFileAtomic(path, first));

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // A save of this diagram takes some tens of milliseconds: kills land before, during and
  // between the first few saves.
  std::uniform_int_distribution<int> delayUs(0, 300000);
  int sawFirst = 0, sawSecond = 0;
  for (int round = 0; round < kRounds; ++round) {
    const pid_t pid = startSaver(path);
    ASSERT_GT(pid, 0) << "the saving helper did not start";
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the helper ended before it was killed";

    std::vector<uint8_t> now;
    ASSERT_TRUE(readWholeFile(path, now)) << "round " << round;
    const bool isFirst = now == first, isSecond = now == second;
    ASSERT_TRUE(isFirst || isSecond) << "round " << round << ": " << now.size() << " bytes";
    sawFirst += isFirst;
    sawSecond += isSecond;
    // The file opens, too.
    ASSERT_NE(decodeBytes(now).diagram, nullptr);
    // A killed save may leave its temporary file beside the target, but the next save (the
    // next round's) removes it: there is never more than the one the last kill left.
    int temporaries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
      if (entry.path() == path) continue;
      ++temporaries;
      EXPECT_TRUE(isSaveTemporaryName(entry.path().filename().c_str())) << entry.path();
    }
    ASSERT_LE(temporaries, 1) << "round " << round;
  }
  std::printf("old file %d times, new file %d times\n", sawFirst, sawSecond);
  // A save after the last kill leaves the target alone in the folder.
  ASSERT_TRUE(writeFileAtomic(path, first));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}
