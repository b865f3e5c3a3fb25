// New diagrams on the NULL driver: each "CREATE" button of the "New Diagram" window loads
// exactly its kind's libraries; a missing library file leaves an empty diagram and the
// message; predefined libraries are added from the "Add MeshGroup" window; the mesh panel's
// "DELETE" removes only unused libraries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/new_diagram.h"
#include "app_fixture.h"
#include "diagram/diagram.h"
#include "diagram/node_ids.h"
#include "files/templates.h"
#include "meshgroup/m2m_file.h"
#include "meshgroup/mesh_library.h"

namespace fs = std::filesystem;

namespace {

// The names of the groups in these files of the installation data, in order.
std::vector<std::string> groupNames(const std::vector<std::string>& files) {
  std::vector<std::string> names;
  for (const std::string& f : files) {
    MeshGroup g;
    EXPECT_TRUE(loadMeshGroup(std::string(std::getenv("QV_DATA_DIR")) + f, g)) << f;
    names.push_back(g.name);
  }
  return names;
}

std::vector<std::string> loadedNames(const Quorvandel& app) {
  std::vector<std::string> names;
  for (const MeshLibrary* lib : app.rc.libraries) names.push_back(lib->name);
  return names;
}

// The "CREATE" buttons, in screen coordinates: the window at (200, 140), client rectangles
// 15 pixels below its top.
struct Create {
  const char* kind;
  int x, y;
  std::vector<std::string> files;
} const kButtons[] = {
    {"Network", 300, 285,
     {"/meshes/sites.m2m", "/meshes/ldevices.m2m", "/meshes/odevices.m2m", "/meshes/areas.m2m",
      "/meshes/textbox.m2m"}},
    {"Datacenter", 500, 285,
     {"/meshes/racks.m2m", "/meshes/servers.m2m", "/meshes/network.m2m", "/meshes/walls.m2m",
      "/meshes/textbox.m2m"}},
    {"Office", 300, 435,
     {"/meshes/walls.m2m", "/meshes/floor.m2m", "/meshes/decoration.m2m", "/meshes/odevices.m2m",
      "/meshes/network.m2m"}},
    {"Flow", 500, 435, {"/meshes/textbox.m2m"}},
    {"Empty", 700, 285, {}},
};

// A copy of the installation data with one file missing, used as the install directory.
struct DataWithout {
  fs::path dir;
  std::string saved;
  explicit DataWithout(const char* missing) {
    dir = fs::temp_directory_path() / ("qv_newdiagram_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(std::getenv("QV_DATA_DIR"), dir, fs::copy_options::recursive);
    fs::remove(dir / "meshes" / missing);
    saved = std::getenv("QUORVANDEL_HOME") ? std::getenv("QUORVANDEL_HOME") : "";
    setenv("QUORVANDEL_HOME", dir.c_str(), 1);
  }
  ~DataWithout() {
    if (saved.empty()) unsetenv("QUORVANDEL_HOME");
    else setenv("QUORVANDEL_HOME", saved.c_str(), 1);
    fs::remove_all(dir);
  }
};

constexpr int32_t kGrey[3] = {100, 100, 100};

// Started, with the "New Diagram" window closed by its close box: the Network diagram made
// behind it stays.
struct NetworkDriver : AppDriver {
  NetworkDriver() : AppDriver(false) { click(792, 147); }
};

// The message box's button (client 170, 65 to 230, 85).
void closeMessage(AppDriver& d) {
  GuiWindow& box = d.fixed(FW_MESSAGE);
  d.click(box.x1 + 200, box.y1 + 15 + 75);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
}

}  // namespace

TEST(NewDiagram, StartUpMakesANetworkDiagramBehindTheChoice) {
  AppDriver d(false);
  EXPECT_EQ(d.app->dialogState, DS_NEW_DIAGRAM);
  EXPECT_EQ(d.gui().modal, &d.fixed(FW_NEW_DIAGRAM));
  EXPECT_EQ(loadedNames(*d.app), groupNames(kButtons[0].files));
  ASSERT_NE(d.app->diagram, nullptr);
  EXPECT_EQ(d.app->diagram->elementCapacity(), 5);
  EXPECT_NE(d.app->rc.smgr->getSceneNodeFromId(100), nullptr);  // the floor
}

TEST(NewDiagram, EachCreateButtonLoadsExactlyItsKindsLibraries) {
  AppDriver d(false);  // the "New Diagram" window of the start
  for (const Create& c : kButtons) {
    SCOPED_TRACE(c.kind);
    if (d.app->dialogState != DS_NEW_DIAGRAM) {
      d.menu(0, 0);  // "File" > "New Diagram...", which asks about an element placed below
      if (d.app->dialogState == DS_UNSAVED_CHANGES)
        d.clickWidget(d.fixed(FW_UNSAVED_CHANGES), UP_DISCARD);
    }
    ASSERT_EQ(d.app->dialogState, DS_NEW_DIAGRAM);
    // Something of the old diagram, to see it go.
    const int32_t old = addElement(*d.app->diagram, &d.app->diagramLink, {}, {}, {-1, -1, -1},
                                   kGrey, makeMeshRef(0, 0));
    d.click(c.x, c.y);
    EXPECT_EQ(d.app->dialogState, DS_NONE);
    EXPECT_EQ(d.gui().modal, nullptr);
    EXPECT_EQ(loadedNames(*d.app), groupNames(c.files));
    if (old >= 0) {
      EXPECT_EQ(d.app->diagram->elements[size_t(old)]->inUse, 0);
      EXPECT_FALSE(itemShown(d.app->diagramScene, elementNodeId(old, 0)));
    }
    EXPECT_NE(d.app->rc.smgr->getSceneNodeFromId(100), nullptr);
    EXPECT_EQ(d.app->mode, MODE_MOVE);
    EXPECT_GT(d.gui().menuCount, 0);
    EXPECT_GT(d.gui().toolbarCount, 0);
    // The first element placed from the first library names library 0.
    if (!c.files.empty()) {
      const int32_t e = addElement(*d.app->diagram, &d.app->diagramLink, {}, {}, {-1, -1, -1},
                                   kGrey, makeMeshRef(0, 1));
      ASSERT_EQ(e, 0);
      EXPECT_TRUE(itemShown(d.app->diagramScene, elementNodeId(0, 0)));
    }
  }
}

TEST(NewDiagram, AMissingLibraryGivesAnEmptyDiagramAndTheMessage) {
  DataWithout data("floor.m2m");
  AppDriver d(false);
  d.click(300, 435);  // Office needs floor.m2m
  EXPECT_TRUE(d.app->rc.libraries.empty());
  EXPECT_EQ(d.app->dialogState, DS_MESSAGE);
  EXPECT_EQ(d.gui().modal, &d.fixed(FW_MESSAGE));
  EXPECT_STREQ(d.fixed(FW_MESSAGE).title, "ERROR IN NEW PROJECT");
  EXPECT_NE(d.app->rc.smgr->getSceneNodeFromId(100), nullptr);
  // The message's button closes it; the empty diagram works.
  closeMessage(d);
  EXPECT_EQ(d.app->diagram->elementCapacity(), 5);
  // Network does not need the floor library.
  d.menu(0, 0);  // "File" > "New Diagram..."
  ASSERT_EQ(d.app->dialogState, DS_NEW_DIAGRAM);
  d.click(300, 285);
  EXPECT_EQ(d.app->rc.libraries.size(), 5u);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
}

TEST(NewDiagram, PredefinedLibrariesByIndex) {
  for (int32_t i = 0; i < kPredefinedLibraryCount; ++i) EXPECT_NE(predefinedLibrary(i), nullptr);
  EXPECT_EQ(predefinedLibrary(11), nullptr);
  EXPECT_EQ(predefinedLibrary(-1), nullptr);
  EXPECT_STREQ(predefinedLibrary(0), "/meshes/areas.m2m");
  EXPECT_STREQ(predefinedLibrary(10), "/meshes/walls.m2m");
  const char* files[kMaxKindLibraries];
  EXPECT_EQ(kindLibraries(kDiagramEmpty, files), 0);
  EXPECT_EQ(kindLibraries(7, files), 0);
  EXPECT_EQ(kindLibraries(-2, files), 0);
  // A Datacenter's "textbox" library and an Office's "network" library both have index 4.
  ASSERT_EQ(kindLibraries(kDiagramDatacenter, files), 5);
  EXPECT_STREQ(files[4], "/meshes/textbox.m2m");
  ASSERT_EQ(kindLibraries(kDiagramOffice, files), 5);
  EXPECT_STREQ(files[4], "/meshes/network.m2m");

  NetworkDriver d;
  EXPECT_FALSE(loadPredefinedLibrary(*d.app, 11));
  EXPECT_EQ(d.app->rc.libraries.size(), 5u);
  ASSERT_TRUE(loadPredefinedLibrary(*d.app, 10));
  EXPECT_EQ(loadedNames(*d.app).back(), groupNames({"/meshes/walls.m2m"})[0]);
}

TEST(NewDiagram, AddMeshGroupWindowAddsTheChosenPredefinedLibrary) {
  NetworkDriver d;
  GuiWindow& w = d.fixed(FW_ADD_MESHGROUP);
  d.menu(2, 0);  // "Options" > "Add MeshGroup"
  ASSERT_TRUE(d.gui().isOnStack(&w));
  // "ADD" without a chosen entry does nothing.
  auto* list = widgetData<ListBoxData>(w, 10);
  ASSERT_NE(list, nullptr);
  d.click(w.x1 + 100, w.y1 + 15 + 205);
  EXPECT_EQ(d.app->rc.libraries.size(), 5u);
  list->selected = 6;  // " Racks"
  d.click(w.x1 + 100, w.y1 + 15 + 205);
  EXPECT_FALSE(d.gui().isOnStack(&w));
  ASSERT_EQ(d.app->rc.libraries.size(), 6u);
  EXPECT_EQ(loadedNames(*d.app).back(), groupNames({"/meshes/racks.m2m"})[0]);
}

TEST(NewDiagram, DeleteRemovesOnlyALibraryNoElementUses) {
  NetworkDriver d;
  Diagram& dia = *d.app->diagram;
  const int32_t e = addElement(dia, &d.app->diagramLink, {}, {}, {-1, -1, -1}, kGrey,
                               makeMeshRef(2, 0));
  ASSERT_GE(e, 0);
  deleteMeshLibrary(*d.app, 2);
  EXPECT_EQ(d.app->rc.libraries.size(), 5u);
  EXPECT_EQ(d.app->dialogState, DS_MESSAGE);
  EXPECT_STREQ(d.fixed(FW_MESSAGE).title, "Error");
  closeMessage(d);

  const std::vector<std::string> before = loadedNames(*d.app);
  deleteMeshLibrary(*d.app, 0);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  std::vector<std::string> want = before;
  want.erase(want.begin());
  EXPECT_EQ(loadedNames(*d.app), want);
  EXPECT_EQ(dia.elements[size_t(e)]->meshRef, makeMeshRef(1, 0));  // renumbered with it
  EXPECT_GT(d.gui().toolbarCount, 0);
}
