// The recovery files without the program: where they go, which runs' files are left for a
// later start, and the thread that writes them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/byte_io.h"
#include "platform/background_writer.h"
#include "platform/recovery_files.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path dir = fs::temp_directory_path() / ("qv_recovery_" + std::to_string(getpid()));
  TempDir() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~TempDir() { fs::remove_all(dir); }
};

struct Env {
  std::string name, saved;
  bool had = false;
  Env(const char* n, const char* value) : name(n) {
    if (const char* v = std::getenv(n)) {
      had = true;
      saved = v;
    }
    if (value) setenv(n, value, 1);
    else unsetenv(n);
  }
  ~Env() {
    if (had) setenv(name.c_str(), saved.c_str(), 1);
    else unsetenv(name.c_str());
  }
};

mode_t modeOf(const fs::path& p) {
  struct stat st{};
  return stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// A file an earlier run left, as it leaves it (written, its lock file there, not held).
void leave(const fs::path& dir, const std::string& stem, const std::string& name) {
  ASSERT_TRUE(writeFileAtomic((dir / (stem + ".m2d")).string(), {'2', '0', '5'},
                              NewFileAccess::kPrivate));
  ASSERT_TRUE(writeFileAtomic((dir / (stem + ".txt")).string(),
                              std::vector<uint8_t>(name.begin(), name.end()), NewFileAccess::kPrivate));
  ASSERT_TRUE(writeFileAtomic((dir / (stem + ".lock")).string(), std::vector<uint8_t>{},
                              NewFileAccess::kPrivate));
}

}  // namespace

TEST(RecoveryFiles, TheFolderFollowsXdgStateHomeElseTheHome) {
  struct Case {
    const char* state;
    const char* home;
    const char* want;
  } cases[] = {
      {"/var/tmp/st", "/home/u", "/var/tmp/st/quorvandel"},
      {"relative/st", "/home/u", "/home/u/.local/state/quorvandel"},  // not absolute: ignored
      {"", "/home/u", "/home/u/.local/state/quorvandel"},
      {nullptr, "/home/u", "/home/u/.local/state/quorvandel"},
  };
  for (const Case& c : cases) {
    Env state("XDG_STATE_HOME", c.state), home("HOME", c.home);
    EXPECT_EQ(recoveryDir(), c.want) << (c.state ? c.state : "(unset)");
  }
}

TEST(RecoveryFiles, ARunKeepsItsFilesPrivatelyUnderItsOwnLockedName) {
  TempDir t;
  const fs::path dir = t.dir / "state" / "quorvandel";
  RecoveryRun a, b;
  nameRecoveryRun(a, dir.string());
  nameRecoveryRun(b, dir.string());
  EXPECT_NE(a.name, b.name) << "two runs at once never share a name";
  ASSERT_TRUE(holdRecoveryRun(a));
  EXPECT_EQ(modeOf(dir), 0700u);
  EXPECT_EQ(modeOf(t.dir / "state"), 0700u) << "the state folder it made, too";
  ASSERT_TRUE(writeFileAtomic(recoveryDiagramPath(a), {1, 2, 3}, NewFileAccess::kPrivate));
  EXPECT_EQ(modeOf(recoveryDiagramPath(a)), 0600u);

  // While a holds its lock, its files are nobody's to offer.
  LeftRecovery left;
  EXPECT_FALSE(findLeftRecovery(dir.string(), left));
  endRecoveryRun(a);
  EXPECT_TRUE(fs::is_empty(dir)) << "nothing left behind";
}

TEST(RecoveryFiles, ALaterStartFindsTheNewestFileOfARunThatEndedWithoutItsCleanUp) {
  TempDir t;
  const fs::path dir = t.dir;
  leave(dir, "run-11-100-1", "/old/plan.m2d");
  leave(dir, "run-12-200-1", "/newer/plan.m2d");
  fs::last_write_time(dir / "run-11-100-1.m2d", fs::file_time_type::clock::now() - std::chrono::hours(2));
  // A running program's file: its lock held.
  leave(dir, "run-13-300-1", "/running.m2d");
  const int held = open((dir / "run-13-300-1.lock").c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

  LeftRecovery left;
  ASSERT_TRUE(findLeftRecovery(dir.string(), left));
  EXPECT_EQ(leftRecoveryName(left), "/newer/plan.m2d");
  LeftRecovery again;
  EXPECT_TRUE(findLeftRecovery(dir.string(), again)) << "the older one";
  EXPECT_EQ(leftRecoveryName(again), "/old/plan.m2d") << "the newest is held by the first look";
  leaveLeftRecovery(again);
  dropLeftRecovery(left);
  EXPECT_FALSE(fs::exists(dir / "run-12-200-1.m2d"));
  EXPECT_FALSE(fs::exists(dir / "run-12-200-1.txt"));
  EXPECT_TRUE(fs::exists(dir / "run-11-100-1.m2d")) << "only the one offered goes";
  EXPECT_TRUE(fs::exists(dir / "run-13-300-1.m2d"));
  close(held);
}

// Batches handed over faster than the disk takes them: the newest is written, whole, with the
// owner's permissions alone; cancel leaves nothing being written.
TEST(BackgroundWriter, WritesTheNewestBatchWholeAndPrivately) {
  TempDir t;
  const std::string a = (t.dir / "a.m2d").string(), b = (t.dir / "a.txt").string();
  BackgroundWriter w;
  for (int i = 0; i < 200; ++i) {
    std::vector<PendingFile> batch(2);
    batch[0] = {a, std::vector<uint8_t>(size_t(1000 + i), uint8_t(i))};
    batch[1] = {b, {uint8_t(i)}};
    ASSERT_TRUE(w.write(std::move(batch)));
  }
  w.flush();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(readWholeFile(a, bytes));
  EXPECT_EQ(bytes, std::vector<uint8_t>(1199, 199));
  ASSERT_TRUE(readWholeFile(b, bytes));
  EXPECT_EQ(bytes, std::vector<uint8_t>{199});
  EXPECT_EQ(modeOf(a), 0600u);
  EXPECT_GE(w.written(), 1u);
  EXPECT_LE(w.written(), 200u);
  EXPECT_EQ(w.failed(), 0u);

  // Work handed over with a batch finishes its files on the writer's thread.
  const std::thread::id here = std::this_thread::get_id();
  std::thread::id there = here;
  ASSERT_TRUE(w.write({{b, {1}}}, [&](std::vector<PendingFile>& files) {
    there = std::this_thread::get_id();
    files[0].bytes.push_back(2);
    return true;
  }));
  w.flush();
  EXPECT_NE(there, here);
  ASSERT_TRUE(readWholeFile(b, bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2}));
  const uint64_t written = w.written();
  ASSERT_TRUE(w.write({{b, {9}}}, [](std::vector<PendingFile>&) { return false; }));
  w.flush();
  EXPECT_EQ(w.written(), written);
  EXPECT_EQ(w.failed(), 1u) << "work that fails writes nothing";
  ASSERT_TRUE(readWholeFile(b, bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2}));

  ASSERT_TRUE(w.write({{(t.dir / "gone" / "x").string(), {1}}}));  // no such folder
  w.flush();
  EXPECT_EQ(w.failed(), 2u);
  w.write({{a, {7}}});
  w.cancel();
  fs::remove(a);
  w.flush();
  EXPECT_FALSE(fs::exists(a)) << "nothing written after the cancel";
}
