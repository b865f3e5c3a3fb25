// What a save that replaces its target whole does around the bytes: the mode, owner and group
// the new file keeps, saving through symbolic links, and the temporary files, its own and
// those earlier saves abandoned.
#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/atomic_save.h"
#include "common/byte_io.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

// A private folder and a known umask for each test.
class AtomicSave : public ::testing::Test {
 protected:
  fs::path dir;
  mode_t savedMask = 0;

  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "qv-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    savedMask = umask(022);
  }
  void TearDown() override {
    umask(savedMask);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  std::string at(const char* name) const { return (dir / name).string(); }
  static mode_t modeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
  }
  static std::vector<uint8_t> contents(const std::string& path) {
    std::vector<uint8_t> b;
    readWholeFile(path, b);
    return b;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }
};

const std::vector<uint8_t> kOld = {1, 2, 3}, kNew = {4, 5, 6, 7};

// A pid that no process has: that of a child that has already ended and been reaped.
pid_t goneProcess() {
  const pid_t p = fork();
  if (p == 0) _exit(0);
  waitpid(p, nullptr, 0);
  return p;
}

void touch(const std::string& path, time_t age) {
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0) << path;
  const timespec times[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
  ASSERT_EQ(futimens(fd, times), 0);
  close(fd);
}

}  // namespace

TEST_F(AtomicSave, AnExistingFileKeepsItsModeANewOneGetsTheUmasksOrAPrivateOne) {
  struct Case {
    const char* what;
    mode_t existing;  // 0: no file yet
    NewFileAccess access;
    mode_t expect;
  } cases[] = {
      {"private file stays private", 0600, NewFileAccess::kUmask, 0600},
      {"group-readable file stays so", 0640, NewFileAccess::kUmask, 0640},
      {"world-readable file stays so, secrets or not", 0644, NewFileAccess::kPrivate, 0644},
      {"executable file stays executable", 0750, NewFileAccess::kUmask, 0750},
      {"new file: 0666 less the umask", 0, NewFileAccess::kUmask, 0644},
      {"new file with secrets: 0600", 0, NewFileAccess::kPrivate, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = at("plan.m2d");
    fs::remove(path);
    if (c.existing) {
      ASSERT_TRUE(writeFileAtomic(path, kOld));
      ASSERT_EQ(chmod(path.c_str(), c.existing), 0);
    }
    ASSERT_TRUE(writeFileAtomic(path, kNew, c.access));
    EXPECT_EQ(contents(path), kNew);
    EXPECT_EQ(modeOf(path), c.expect);
  }
  // A stricter umask counts as well.
  umask(077);
  fs::remove(at("plan.m2d"));
  ASSERT_TRUE(writeFileAtomic(at("plan.m2d"), kNew));
  EXPECT_EQ(modeOf(at("plan.m2d")), 0600);
}

TEST_F(AtomicSave, OwnerAndGroupAreKeptWhereTheProcessMaySetThem) {
  if (geteuid() != 0) GTEST_SKIP() << "giving files to other users needs root";
  const std::string path = at("plan.m2d");
  ASSERT_TRUE(writeFileAtomic(path, kOld));
  ASSERT_EQ(chown(path.c_str(), 4242, 4343), 0);
  ASSERT_EQ(chmod(path.c_str(), 0660), 0);
  ASSERT_TRUE(writeFileAtomic(path, kNew));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4242u);
  EXPECT_EQ(st.st_gid, 4343u);
  EXPECT_EQ(st.st_mode & 07777, 0660u);

  // A user who may write the file but not give a file its group: the new file is that user's,
  // and its group, now another one, gets no more than everyone else (here nothing).
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  ASSERT_EQ(chown(path.c_str(), 65534, 4343), 0);
  EXPECT_TRUE(asUnprivileged([&] {
    struct stat after;
    return writeFileAtomic(path, kOld) && stat(path.c_str(), &after) == 0 &&
           after.st_uid == 65534 && after.st_gid != 4343 && (after.st_mode & 07777) == 0600;
  }));
  EXPECT_EQ(contents(path), kOld);
}

TEST_F(AtomicSave, ASaveThroughALinkWritesTheFileTheLinkPointsTo) {
  fs::create_directory(dir / "real");
  fs::create_directory(dir / "links");
  const std::string real = (dir / "real" / "plan.m2d").string();
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it points to
  } cases[] = {
      {"absolute link", {{"links/plan.m2d", real}}},
      {"relative link", {{"links/plan.m2d", "../real/plan.m2d"}}},
      {"link to a link", {{"links/plan.m2d", "other.m2d"}, {"links/other.m2d", real}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [link, to] : c.links) {
      fs::remove(dir / link);
      fs::create_symlink(to, dir / link);
    }
    ASSERT_TRUE(writeFileAtomic(real, kOld));
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    ASSERT_TRUE(writeFileAtomic(at("links/plan.m2d"), kNew));
    EXPECT_TRUE(fs::is_symlink(dir / "links" / "plan.m2d"));
    EXPECT_EQ(contents(real), kNew);
    EXPECT_EQ(modeOf(real), 0600);
    // Nothing was left beside the link or beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "links"), {}), long(c.links.size()));
  }
  // A link that points at nothing yet makes the file where it points.
  fs::remove(real);
  ASSERT_TRUE(writeFileAtomic(at("links/plan.m2d"), kNew));
  EXPECT_EQ(contents(real), kNew);
  // A loop of links is a failed save, not a replaced link.
  fs::create_symlink("b", dir / "a");
  fs::create_symlink("a", dir / "b");
  EXPECT_FALSE(writeFileAtomic(at("a"), kNew));
  EXPECT_TRUE(fs::is_symlink(dir / "a"));
}

TEST_F(AtomicSave, ASaveRemovesTheStaleTemporaryFilesOfEarlierSavesOnly) {
  const std::string self = std::to_string(getpid());
  const std::string gone = std::to_string(goneProcess());
  struct Case {
    std::string name;
    time_t age;
    bool stays;
  } cases[] = {
      {".plan.m2d.qvsave-" + gone + "-a1B2c3", 0, false},    // its process is gone
      {".plan.m2d.qvsave-" + self + "-d4E5f6", 7200, false}, // untouched for two hours
      {".plan.m2d.qvsave-" + self + "-g7H8i9", 600, true},   // a save still under way
      {".other.m2m.qvsave-" + gone + "-AAAAAA", 0, false},  // any target's
      {"plan.m2d.qvsave-" + gone + "-a1B2c3", 0, true},     // not hidden: a user's file
      {".plan.m2d.qvsave-" + gone + "-abc", 0, true},       // not what a save makes
      {".plan.m2d.tmp" + gone + "-a1B2c3", 7200, true},
      {"notes.txt", 7200, true},
  };
  for (const Case& c : cases) touch(at(c.name.c_str()), c.age);
  // A folder named like one is no file of ours.
  fs::create_directory(dir / (".x.qvsave-" + gone + "-zzzzzz"));

  ASSERT_TRUE(writeFileAtomic(at("plan.m2d"), kNew));
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), c.stays) << c.name;
  EXPECT_TRUE(fs::is_directory(dir / (".x.qvsave-" + gone + "-zzzzzz")));
}

TEST_F(AtomicSave, TheTemporaryFileIsRecognisedAndGoesWithTheSave) {
  const std::string path = at("plan.m2d");
  {
    AtomicFileWriter w(path);
    ASSERT_TRUE(w.write(kNew.data(), kNew.size()));
    const std::vector<std::string> during = names();
    ASSERT_EQ(during.size(), 1u);
    long pid = 0;
    EXPECT_TRUE(isSaveTemporaryName(during[0].c_str(), &pid)) << during[0];
    EXPECT_EQ(pid, long(getpid()));
    EXPECT_EQ(during[0].rfind(".plan.m2d", 0), 0u) << "named after its target";
    ASSERT_TRUE(w.commit());
  }
  EXPECT_EQ(names(), std::vector<std::string>{"plan.m2d"});
  // A target whose name fills the file system's limit still gets a temporary file.
  const std::string longName(255, 'n');
  EXPECT_TRUE(writeFileAtomic(at(longName.c_str()), kNew));
  EXPECT_EQ(contents(at(longName.c_str())), kNew);
}
