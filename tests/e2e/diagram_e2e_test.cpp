// New diagrams in the real program, through real X input: each "CREATE" of the "New Diagram"
// window fills the mesh library panel with exactly that kind's libraries (a header each, their
// thumbnails behind the keys 1 to 5); "Empty" shows none; "Add MeshGroup" adds a sixth;
// "DELETE" removes an unused one; a missing library file gives "ERROR IN NEW PROJECT" and an
// empty diagram.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/mesh_panel.h"
#include "e2e/person.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

struct Kind {
  const char* name;
  int x, y;  // its "CREATE" button
  int libraries;
} const kKinds[] = {
    {"Network", 300, 285, 5}, {"Datacenter", 500, 285, 5}, {"Office", 300, 435, 5},
    {"Flow", 500, 435, 1},    {"Empty", 700, 285, 0},
};

bool start(ProgramUnderTest& p) {
  checkLeaksOutsideTheDriver();
  return p.start() && p.waitForPixel(210, 146, kTitleActive, kTol, kLoadMs);
}

// File > "New Diagram..." and the kind's "CREATE".
void createKind(ProgramUnderTest& p, Person& person, const Kind& k) {
  person.menu(0, 0);
  ASSERT_TRUE(p.waitForPixel(210, 146, kTitleActive, kTol, kWaitMs)) << "New Diagram window";
  person.click(k.x, k.y);
}

// A copy of the installation data without one file, which the program is started with.
struct DataWithout {
  fs::path dir;
  std::string saved;
  explicit DataWithout(const char* missing) {
    saved = std::getenv("QV_DATA_DIR");
    dir = fs::temp_directory_path() / ("qv_e2e_diagram_data_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(saved, dir, fs::copy_options::recursive);
    fs::remove(dir / "meshes" / missing);
    setenv("QV_DATA_DIR", dir.c_str(), 1);
  }
  ~DataWithout() {
    setenv("QV_DATA_DIR", saved.c_str(), 1);
    fs::remove_all(dir);
  }
};

}  // namespace

TEST(NewDiagrams, EachKindFillsTheMeshPanelWithItsLibraries) {
  ProgramUnderTest p;
  Person person{p};
  ASSERT_TRUE(start(p)) << p.log();
  // Closing the start-up window keeps the Network diagram made behind it.
  person.click(792, 147);
  EXPECT_TRUE(headersAre(p, 5)) << "start-up Network diagram";

  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    createKind(p, person, k);
    ASSERT_TRUE(headersAre(p, k.libraries));
    // Keys 1 to n open each library: its thumbnails show under its header.
    for (int lib = 0; lib < k.libraries; ++lib) {
      person.key(std::to_string(lib + 1).c_str());
      EXPECT_GT(thumbnailInk(p, headerY(lib), kWaitMs), 40) << "library " << lib;
      if (lib + 1 < k.libraries) {  // the next header moved below the open area
        EXPECT_TRUE(p.waitForPixel(12, headerY(lib + 1) + 400 + 7, kHeader, kTol, kWaitMs));
      }
    }
    // A key beyond the loaded libraries changes nothing.
    if (k.libraries > 0 && k.libraries < 9) {
      person.key(std::to_string(k.libraries + 1).c_str());
      EXPECT_GT(thumbnailInk(p, headerY(k.libraries - 1), 0), 40) << "still the last library";
    }
  }
  EXPECT_TRUE(p.waitForPixel(900, 600, kView, kTol, kWaitMs)) << describe(p.pixel(900, 600));
  EXPECT_TRUE(p.running()) << p.log();
  if (HasFailure()) p.savePng("/tmp/qv_e2e_new_diagrams.png");
}

TEST(NewDiagrams, AddMeshGroupAddsASixthAndDeleteRemovesAnUnusedOne) {
  ProgramUnderTest p;
  Person person{p};
  ASSERT_TRUE(start(p)) << p.log();
  person.click(300, 285);  // Network
  ASSERT_TRUE(headersAre(p, 5));

  // Options > Add MeshGroup, " Racks" (row 6 of the list from y 206), "ADD".
  person.menu(2, 0);
  ASSERT_TRUE(p.waitForPixel(310, 146, kTitleActive, kTol, kWaitMs)) << "Add MeshGroup window";
  person.click(400, 206 + 15 * 6 + 7);
  person.click(400, 360);
  EXPECT_TRUE(headersAre(p, 6));
  person.key("6");
  EXPECT_GT(thumbnailInk(p, headerY(5), kWaitMs), 40) << "the racks";

  // Library 1 opened with key 2; its "DELETE" (140..195, 400..413 below its header).
  person.key("2");
  ASSERT_TRUE(p.waitForPixel(12, headerY(2) + 400 + 7, kHeader, kTol, kWaitMs));
  person.click(167, headerY(1) + 406);
  EXPECT_TRUE(headersAre(p, 5)) << "one library fewer, none open";
  EXPECT_TRUE(p.running()) << p.log();

  // The program still ends normally (and clean under the leak check): the libraries added and
  // removed are unsaved changes, so "Quit" asks first, and DISCARD ends it.
  person.menu(0, 12);
  ASSERT_TRUE(p.waitForPixel(kPromptTitleX, kPromptTitleY, kTitleActive, kTol, kWaitMs))
      << "Unsaved Changes";
  person.click(kPromptDiscardX, kPromptY);
  EXPECT_EQ(p.waitExit(20000), 0) << p.log();
  if (HasFailure() && p.running()) p.savePng("/tmp/qv_e2e_add_delete.png");
}

TEST(NewDiagrams, AMissingLibraryGivesTheMessageAndAnEmptyDiagram) {
  DataWithout data("floor.m2m");
  ProgramUnderTest p;
  Person person{p};
  ASSERT_TRUE(start(p)) << p.log();
  person.click(300, 435);  // Office needs floor.m2m
  // The message box (300, 140, 700, 260) replaces the wider "New Diagram" window (200 to 800):
  // its title bar at 310 while the other's place at 250 is no window any more.
  bool shown = false;
  for (int t = 0; t <= kLoadMs && !shown; t += 100) {
    shown = near(p.pixel(310, 146), kTitleActive, kTol) &&
            !near(p.pixel(250, 146), kTitleActive, kTol);
    if (!shown) pause(100);
  }
  ASSERT_TRUE(shown) << "ERROR IN NEW PROJECT";
  person.click(500, 230);  // "OK"
  EXPECT_TRUE(p.waitForPixel(900, 600, kView, kTol, kWaitMs)) << "message closed";
  EXPECT_TRUE(headersAre(p, 0)) << "no library after the failure";
  // Network does not need the missing file.
  createKind(p, person, kKinds[0]);
  EXPECT_TRUE(headersAre(p, 5));
  EXPECT_TRUE(p.running()) << p.log();
  if (HasFailure()) p.savePng("/tmp/qv_e2e_missing_library.png");
}
