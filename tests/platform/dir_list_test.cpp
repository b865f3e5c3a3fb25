// Directory listings for the file dialog and the Latin-1 texts of file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dir_list.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    char t[] = "/tmp/qv_dirlist_XXXXXX";
    path = mkdtemp(t);
    chmod(path.c_str(), 0755);  // others may look in (the unprivileged checks)
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
  void file(const std::string& name) const { std::ofstream(path / name) << "x"; }
};

std::vector<std::string> names(const DirListing& l) {
  std::vector<std::string> n;
  for (const DirEntry& e : l.entries) n.push_back(e.name + (e.isDirectory ? "/" : ""));
  return n;
}

}  // namespace

TEST(DirList, ParentFirstThenDirectoriesThenFilesEachByName) {
  TempDir t;
  for (const char* f : {"b.txt", "A.m2d", "c", "a.m2d"}) t.file(f);
  fs::create_directory(t.path / "Zeta");
  fs::create_directory(t.path / "alpha");
  fs::create_directory_symlink(t.path / "alpha", t.path / "linkdir");
  fs::create_symlink(t.path / "missing", t.path / "dangling");
  DirListing l;
  ASSERT_TRUE(listDirectory(t.path.string(), l));
  EXPECT_FALSE(l.truncated);
  const std::vector<std::string> want = {"../",   "alpha/", "linkdir/", "Zeta/",   "A.m2d",
                                         "a.m2d", "b.txt",  "c",        "dangling"};
  EXPECT_EQ(names(l), want);

  ASSERT_TRUE(listDirectory("/", l));
  EXPECT_NE(l.entries.front().name, "..") << "the root has no parent to offer";
}

TEST(DirList, AHugeDirectoryIsCutAtTheLimit) {
  TempDir t;
  for (int i = 0; i < 25; ++i) t.file("f" + std::to_string(i));
  DirListing l;
  ASSERT_TRUE(listDirectory(t.path.string(), l, 10));
  EXPECT_TRUE(l.truncated);
  EXPECT_EQ(l.entries.size(), 11u) << "the parent and ten entries";
  ASSERT_TRUE(listDirectory(t.path.string(), l, 25));
  EXPECT_FALSE(l.truncated);
  EXPECT_EQ(l.entries.size(), 26u);
}

TEST(DirList, UnreadableAndVanishedDirectoriesLeaveOnlyTheWayBack) {
  TempDir t;
  fs::create_directories(t.path / "locked" / "inside");
  fs::create_directories(t.path / "blind");
  t.file("locked/secret.m2d");
  chmod((t.path / "locked").c_str(), 0);
  chmod((t.path / "blind").c_str(), 0711);  // enterable, not listable
  const std::string locked = (t.path / "locked").string(), blind = (t.path / "blind").string();
  EXPECT_TRUE(asUnprivileged([&] {
    DirListing l;
    bool listed = listDirectory(locked, l);
    if (listed || l.entries.size() != 1 || l.entries[0].name != "..") return false;
    if (changeDirectory(locked)) return false;  // cannot be entered either
    return changeDirectory(blind) && !listDirectory(".", l) && l.entries.size() == 1;
  }));

  // The working directory removed from under the program: no directory to report.
  const fs::path saved = fs::current_path();
  fs::create_directory(t.path / "gone");
  ASSERT_TRUE(changeDirectory((t.path / "gone").string()));
  fs::remove(t.path / "gone");
  EXPECT_EQ(currentDirectory(), "");
  DirListing l;
  listDirectory(".", l);
  EXPECT_EQ(names(l), std::vector<std::string>{"../"});
  EXPECT_FALSE(changeDirectory(""));
  ASSERT_TRUE(changeDirectory(saved.string()));
  EXPECT_EQ(currentDirectory(), saved.string());
}

TEST(DirList, NamesThatAreNotValidTextAreListedAsTheyAre) {
  TempDir t;
  const std::string odd[] = {"bad\xFF.m2d", "line\nbreak.m2d", "caf\xC3\xA9.m2d"};
  for (const std::string& n : odd) t.file(n);
  DirListing l;
  ASSERT_TRUE(listDirectory(t.path.string(), l));
  ASSERT_EQ(l.entries.size(), 4u);
  for (const std::string& n : odd) {
    bool found = false;
    for (const DirEntry& e : l.entries) found |= e.name == n;
    EXPECT_TRUE(found) << n;
  }
}

TEST(DirList, ShownNamesAreLatin1AndTypedNamesUtf8) {
  struct Case {
    const char* name;
    const char* shown;
    bool exact;
  } cases[] = {
      {"plan.m2d", "plan.m2d", true},
      {"caf\xC3\xA9.m2d", "caf\xE9.m2d", true},       // U+00E9 fits Latin-1
      {"\xC2\xA0nbsp", "\xA0nbsp", true},
      {"bad\xFF.m2d", "bad?.m2d", false},            // not UTF-8
      {"line\nbreak", "line?break", false},          // control character
      {"\xC2\x85next", "?next", false},              // C1 control
      {"\xE2\x82\xAC", "?", false},                  // euro sign: beyond Latin-1
      {"\xF0\x9F\x98\x80.png", "?.png", false},      // four-byte sequence
      {"\xC0\xAF", "??", false},                     // over-long '/'
      {"\xED\xA0\x80x", "???x", false},              // surrogate
      {"cut\xC3", "cut?", false},                    // sequence cut at the end
      {"", "", true},
  };
  for (const Case& c : cases) {
    std::string shown;
    EXPECT_EQ(displayFileName(c.name, shown), c.exact) << c.name;
    EXPECT_EQ(shown, c.shown) << c.name;
    if (c.exact) {
      EXPECT_EQ(fileNameFromText(shown.c_str()), c.name) << "round trip " << c.name;
    }
  }
  EXPECT_EQ(fileNameFromText("\xE9t\xE9"), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(fileNameFromText(nullptr), "");
}

TEST(DirList, ExtensionsAreTheTextAfterTheLastDot) {
  struct Case {
    const char* name;
    const char* ext;
  } cases[] = {{"a.M2D", "m2d"}, {"noext", ""},        {"a.m2d.bak", "bak"},
               {".hidden", "hidden"}, {"trailing.", ""}, {"photo.jpeg", "jpeg"}};
  for (const Case& c : cases) EXPECT_EQ(fileExtension(c.name), c.ext) << c.name;
}
