// The real program and its built-in mesh libraries: with the installed data it shows the floor
// under the main camera; with "globalMeshes.m2m" or "snmp.m2m" missing or damaged it says
// which and ends with status 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/program.h"

namespace fs = std::filesystem;

namespace {

struct Damage {
  const char* what;
  const char* file;
  int kind;  // 0 removed, 1 cut in half, 2 the first mesh left without texture
  const char* text;
};

// A copy of the installation data with one library damaged.
struct DataCopy {
  fs::path dir;
  explicit DataCopy(const Damage& d) {
    dir = fs::temp_directory_path() / ("qv_e2e_data_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(std::getenv("QV_DATA_DIR"), dir, fs::copy_options::recursive);
    fs::path f = dir / "meshes" / d.file;
    if (d.kind == 0) {
      fs::remove(f);
    } else if (d.kind == 1) {
      fs::resize_file(f, fs::file_size(f) / 2);
    } else {
      // The first mesh record follows the version (3), group name (128), mesh and texture
      // counts (8), stored index and type (8) and name (128): its texture index.
      std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
      s.seekp(3 + 128 + 8 + 8 + 128);
      const char idx[4] = {char(0xFF), char(0xFF), char(0xFF), char(0xFF)};  // -1
      s.write(idx, 4);
    }
  }
  ~DataCopy() { fs::remove_all(dir); }
};

}  // namespace

TEST(ProgramLibraries, StartsOnTheFloorWithTheInstalledLibraries) {
  ProgramUnderTest p;
  ASSERT_TRUE(p.start()) << p.log();
  // Around the "New Diagram" window the floor's tiles and grid show through the dimming, not
  // the plain cleared view.
  const Rgb clearedDimmed{96, 96, 128};
  // The first frames may take a while in software rendering on a loaded machine.
  // Start-up loads the Network diagram's libraries before it draws.
  ASSERT_TRUE(p.waitForPixel(210, 146, {64, 64, 255}, 12, kE2eWaitMs)) << "no frame drawn";
  int tiles = 0, lines = 0;
  for (int x = 20; x < 1000; x += 7) {
    Rgb c = p.pixel(x, 600);
    EXPECT_FALSE(near(c, clearedDimmed, 12)) << x << ": " << describe(c);
    EXPECT_TRUE(std::abs(c.r - c.b) < 12) << "grey floor at " << x << ": " << describe(c);
    if (c.r > 100) ++tiles;
    if (c.r < 95) ++lines;
  }
  EXPECT_GT(tiles, 100);
  EXPECT_GT(lines, 2);  // the grid
  if (HasFailure()) p.savePng("/tmp/qv_e2e_floor.png");
}

TEST(ProgramLibraries, MissingOrDamagedBuiltInLibrariesEndStartUp) {
  ASSERT_NE(std::getenv("QV_DATA_DIR"), nullptr);
  const Damage cases[] = {
      {"global library missing", "globalMeshes.m2m", 0, "Error loading global Mesh"},
      {"global library cut short", "globalMeshes.m2m", 1, "Error loading global Mesh"},
      {"SNMP library missing", "snmp.m2m", 0, "Error loading SNMP Mesh"},
      {"SNMP library cut short", "snmp.m2m", 1, "Error loading SNMP Mesh"},
      // A readable group whose mesh has no texture cannot be loaded as a library.
      {"SNMP mesh without texture", "snmp.m2m", 2, "Error loading SNMP Mesh"},
  };
  XvfbServer xvfb;
  useReadableGl();
  ASSERT_TRUE(xvfb.start());
  const char* build = std::getenv("QV_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  for (const Damage& d : cases) {
    DataCopy data(d);
    std::string cmd = "env DISPLAY=" + xvfb.name + " HOME=" + data.dir.string() +
                      " QUORVANDEL_HOME=" + data.dir.string() + " " + build +
                      "/src/app/quorvandel 2>&1 >/dev/null";  // its errors alone
    FILE* f = popen(cmd.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    int status = pclose(f);
    ASSERT_TRUE(WIFEXITED(status)) << d.what;
    EXPECT_EQ(WEXITSTATUS(status), 1) << d.what;
    // The message, a line of its own (a leak report of the sanitizer build may follow).
    EXPECT_EQ(out.rfind(std::string(d.text) + "\n", 0), 0u) << d.what << ": " << out;
  }
}
