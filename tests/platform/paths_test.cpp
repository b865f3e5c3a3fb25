#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/paths.h"

TEST(Paths, DocumentsFolderFromUserDirs) {
  struct Case {
    const char* text;
    const char* expect;
  } cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "/home/u/Docs"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"/srv/papers/\"\n",
       "/srv/papers"},
      {"#XDG_DOCUMENTS_DIR=\"$HOME/Old\"\n", ""},  // commented out
      {"XDG_DOCUMENTS_DIR=\"relative\"\n", ""},    // not a usable path
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseUserDirsDocuments(c.text, "/home/u"), c.expect) << c.text;
}

TEST(Paths, InstallDirPrefersTheEnvironmentThenTheInstalledTree) {
  setenv("QUORVANDEL_HOME", "/opt/qv-data", 1);
  EXPECT_EQ(findInstallDir(), "/opt/qv-data");
  setenv("QUORVANDEL_HOME", "", 1);  // empty counts as unset
  std::string found = findInstallDir();
  EXPECT_FALSE(found.empty());
  EXPECT_NE(found, "");
  unsetenv("QUORVANDEL_HOME");
  EXPECT_EQ(installedDataDir("/usr/bin"), "/usr/bin/../share/quorvandel");
}

// A relative data directory is taken against the directory the program starts in, once: a
// later change of directory (start-up enters the documents folder) must not move it.
TEST(Paths, ARelativeInstallDirIsMadeAbsoluteAtOnce) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/qv-paths-XXXXXX";
  const fs::path root = mkdtemp(tmpl);
  fs::create_directories(root / "start" / "share-q");
  fs::create_directories(root / "docs" / "share-q");
  const fs::path saved = fs::current_path();
  fs::current_path(root / "start");
  setenv("QUORVANDEL_HOME", "share-q", 1);
  const std::string found = findInstallDir();
  fs::current_path(root / "docs");
  EXPECT_EQ(fs::path(found), fs::canonical(root / "start" / "share-q"));
  EXPECT_TRUE(fs::path(found).is_absolute());
  // Not there (yet): still absolute against the start directory, never relative.
  fs::current_path(root / "start");
  setenv("QUORVANDEL_HOME", "missing/../data", 1);
  EXPECT_EQ(fs::path(findInstallDir()), fs::canonical(root / "start") / "data");
  unsetenv("QUORVANDEL_HOME");
  fs::current_path(saved);
  fs::remove_all(root);
}

TEST(Paths, DocumentsFallsBackToHomeDocuments) {
  std::string saved = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", "/nonexistent-home-qv", 1);
  setenv("XDG_CONFIG_HOME", "/nonexistent-home-qv/.config", 1);
  EXPECT_EQ(documentsDir(), "/nonexistent-home-qv/Documents");
  EXPECT_EQ(homeDir(), "/nonexistent-home-qv");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", saved.c_str(), 1);
}

TEST(Paths, TheConfigFolderIsTheProgramsOwnThenXdgsThenHomes) {
  struct Case {
    const char* own;  // QUORVANDEL_CONFIG_HOME, null for unset
    const char* xdg;  // XDG_CONFIG_HOME, null for unset
    const char* expect;
  } cases[] = {
      {"/srv/qv-conf", "/x/conf", "/srv/qv-conf"},
      {"", "/x/conf", "/x/conf/quorvandel"},  // empty counts as unset
      {nullptr, "/x/conf", "/x/conf/quorvandel"},
      {nullptr, "relative/conf", "/home/qv-u/.config/quorvandel"},  // XDG asks to ignore it
      {nullptr, "", "/home/qv-u/.config/quorvandel"},
      {nullptr, nullptr, "/home/qv-u/.config/quorvandel"},
  };
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", "/home/qv-u", 1);
  for (const Case& c : cases) {
    auto put = [](const char* name, const char* value) {
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    };
    put("QUORVANDEL_CONFIG_HOME", c.own);
    put("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(configDir(), c.expect) << (c.own ? c.own : "-") << " " << (c.xdg ? c.xdg : "-");
  }
  unsetenv("QUORVANDEL_CONFIG_HOME");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", savedHome.c_str(), 1);
}
