// Desktop integration as installed: the menu entry passes desktop-file-validate, the file-type
// package is valid and, installed into a prefix, makes diagrams and mesh groups known by name
// and by content and opens both in the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "support/cups_server.h"  // runProgram

namespace fs = std::filesystem;

namespace {

struct Installed {
  fs::path root;
  fs::path prefix;
  std::string log;
  int status = -1;
  Installed() {
    char t[] = "/tmp/qv_desktop_XXXXXX";
    root = mkdtemp(t);
    prefix = root / "prefix";
    status = runProgram({QV_CMAKE_COMMAND, "--install", std::getenv("QV_BUILD_DIR"), "--prefix",
                         prefix.string(), "--component", "desktop"},
                        &log);
  }
  ~Installed() { fs::remove_all(root); }
  fs::path share() const { return prefix / "share"; }
};

// xdg-mime as a file manager's session would run it: only the installed prefix and the system
// directories, no desktop environment of its own, a home of its own.
std::string xdgMime(const Installed& in, const std::vector<std::string>& args) {
  const fs::path home = in.root / "home";
  fs::create_directories(home);
  std::vector<std::string> cmd{"env", "-u", "XDG_CURRENT_DESKTOP", "-u", "DESKTOP_SESSION",
                               "HOME=" + home.string(),
                               "XDG_CONFIG_HOME=" + (home / "config").string(),
                               "XDG_CONFIG_DIRS=" + (home / "config-dirs").string(),
                               "XDG_DATA_HOME=" + (home / "data").string(),
                               "XDG_DATA_DIRS=" + in.share().string() + ":/usr/share",
                               "xdg-mime"};
  cmd.insert(cmd.end(), args.begin(), args.end());
  std::string out;
  runProgram(cmd, &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

void write(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace

TEST(Desktop, TheEntryAndTheFileTypesAreValid) {
  Installed in;
  ASSERT_EQ(in.status, 0) << in.log;
  const fs::path entry = in.share() / "applications" / "quorvandel.desktop";
  const fs::path types = in.share() / "mime" / "packages" / "quorvandel.xml";
  ASSERT_TRUE(fs::exists(entry));
  ASSERT_TRUE(fs::exists(types));
  EXPECT_TRUE(fs::exists(in.share() / "icons" / "hicolor" / "64x64" / "apps" / "quorvandel.png"));
  std::string out;
  EXPECT_EQ(runProgram({"desktop-file-validate", entry.string()}, &out), 0) << out;
  EXPECT_EQ(out, "") << "no warnings or hints either";
  EXPECT_EQ(runProgram({"xmllint", "--noout", types.string()}, &out), 0) << out;
  // The install already brought the prefix's caches up to date; done again, the package gives
  // no complaint.
  EXPECT_TRUE(fs::exists(in.share() / "mime" / "mime.cache"));
  EXPECT_TRUE(fs::exists(in.share() / "applications" / "mimeinfo.cache"));
  EXPECT_EQ(runProgram({"env", "XDG_DATA_DIRS=" + in.share().string() + ":/usr/share",
                        "update-mime-database", (in.share() / "mime").string()},
                       &out),
            0);
  EXPECT_EQ(out, "");
}

TEST(Desktop, FilesAreKnownByNameAndByContentAndOpenInTheProgram) {
  Installed in;
  ASSERT_EQ(in.status, 0) << in.log;
  const fs::path dir = in.root / "files";
  fs::create_directories(dir);
  // An empty diagram as written today: version, no libraries, 5 element and 5 connector slots,
  // all free.
  const std::string diagram = std::string("205") + std::string(4, '\0') +
                              std::string("\x05\0\0\0\x05\0\0\0", 8) + std::string(10, '\0');
  write(dir / "plan.m2d", diagram);
  write(dir / "plan", diagram);
  write(dir / "older", std::string("201") + std::string(4, '\0') + "more");
  const fs::path meshes = fs::path(std::getenv("QV_DATA_DIR")) / "meshes" / "globalMeshes.m2m";
  fs::copy_file(meshes, dir / "shapes.m2m");
  fs::copy_file(meshes, dir / "shapes");
  write(dir / "notes", "2001: a text that starts like a mesh group\n");
  write(dir / "count", "205 reasons\n");
  struct Case {
    const char* file;
    const char* type;
  } cases[] = {
      {"plan.m2d", "application/x-quorvandel-diagram"},
      {"plan", "application/x-quorvandel-diagram"},  // by content
      {"older", "application/x-quorvandel-diagram"},
      {"shapes.m2m", "application/x-quorvandel-meshgroup"},
      {"shapes", "application/x-quorvandel-meshgroup"},
      {"notes", "text/plain"},  // texts beginning with the same digits stay texts
      {"count", "text/plain"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xdgMime(in, {"query", "filetype", (dir / c.file).string()}), c.type) << c.file;
  for (const char* type : {"application/x-quorvandel-diagram", "application/x-quorvandel-meshgroup"})
    EXPECT_EQ(xdgMime(in, {"query", "default", type}), "quorvandel.desktop") << type;
}

TEST(Desktop, AStagedInstallLeavesTheCachesToThePackage) {
  char t[] = "/tmp/qv_stage_XXXXXX";
  const fs::path root = mkdtemp(t);
  const fs::path prefix = root / "usr", stage = root / "stage";
  // The system the package is for already has its databases.
  fs::create_directories(prefix / "share/mime/packages");
  fs::create_directories(prefix / "share/applications");
  std::string log;
  ASSERT_EQ(runProgram({"env", "DESTDIR=" + stage.string(), QV_CMAKE_COMMAND, "--install",
                        std::getenv("QV_BUILD_DIR"), "--prefix", prefix.string(), "--component",
                        "desktop"},
                       &log),
            0)
      << log;
  const fs::path staged = stage / prefix.relative_path();
  EXPECT_TRUE(fs::exists(staged / "share/mime/packages/quorvandel.xml"));
  EXPECT_FALSE(fs::exists(staged / "share/mime/mime.cache"));
  EXPECT_FALSE(fs::exists(staged / "share/applications/mimeinfo.cache"));
  EXPECT_FALSE(fs::exists(prefix / "share/mime/mime.cache")) << "the system's own is not touched";
  EXPECT_FALSE(fs::exists(prefix / "share/applications/mimeinfo.cache"));
  fs::remove_all(root);
}
