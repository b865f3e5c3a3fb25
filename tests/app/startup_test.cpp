#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/quorvandel.h"

namespace fs = std::filesystem;

namespace {

// A private home directory, so start-up's working directory is predictable.
struct TempHome {
  fs::path dir;
  std::string savedHome;
  explicit TempHome(bool withDocuments) {
    dir = fs::temp_directory_path() / ("qv_home_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (withDocuments) fs::create_directories(dir / "Documents");
    savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / ".config").c_str(), 1);
  }
  ~TempHome() {
    setenv("HOME", savedHome.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir);
  }
};

std::unique_ptr<Quorvandel> start(std::initializer_list<const char*> args) {
  std::vector<char*> argv{const_cast<char*>("quorvandel")};
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);
  return std::make_unique<Quorvandel>(int(argv.size() - 1), argv.data(),
                                      DeviceChoice{irr::video::EDT_NULL});
}

}  // namespace

TEST(Startup, WithoutArgumentsTheNewDiagramWindowIsModal) {
  TempHome home(true);
  auto app = start({});
  EXPECT_EQ(app->editor, EDITOR_DIAGRAM);
  EXPECT_EQ(app->dialogState, DS_NEW_DIAGRAM);
  EXPECT_EQ(app->gui->modal, &app->fixedWindows[FW_NEW_DIAGRAM]);
  EXPECT_STREQ(app->gui->modal->title, "New Diagram");
  EXPECT_EQ(app->gui->menuCount, 5);
  EXPECT_STREQ(app->gui->menus[4].title, "Help");
  EXPECT_EQ(app->gui->menus[0].itemCount, 10);
  EXPECT_FALSE(app->quit);
  // The working directory is the user's documents folder.
  std::string cwd = app->fileSystem->getWorkingDirectory().c_str();
  EXPECT_EQ(fs::canonical(cwd), fs::canonical(home.dir / "Documents"));
}

TEST(Startup, FilesThatCannotBeOpenedShowTheErrorBox) {
  for (const char* arg : {"a.b", "/nonexistent/plan.m2d", "/nonexistent/shapes.m2m"}) {
    TempHome home(false);
    auto app = start({arg});
    EXPECT_EQ(app->dialogState, DS_MESSAGE) << arg;
    ASSERT_EQ(app->gui->modal, &app->fixedWindows[FW_MESSAGE]) << arg;
    EXPECT_STREQ(app->gui->modal->title, "ERROR");
    EXPECT_STREQ(app->gui->modal->widgetText(5), nullptr);  // the first id 5 is the icon
    auto* icon = widgetData<ImageData>(*app->gui->modal, 5);
    EXPECT_EQ(icon->index, 40);  // error icon
    // Without a Documents folder, the home directory.
    std::string cwd = app->fileSystem->getWorkingDirectory().c_str();
    EXPECT_EQ(fs::canonical(cwd), fs::canonical(home.dir));
  }
}

TEST(Startup, FixedWindowsCarryTheirIdsAndContents) {
  TempHome home(true);
  auto app = start({});
  struct Expect {
    int index;
    const char* title;
    int widgets;
  } table[] = {
      {FW_CONNECTOR_SETTINGS, "Connector Settings", 5}, {FW_CAMERA_SETTINGS, "Camera Settings", 13},
      {FW_ELEMENT_SETTINGS, "Element Settings", 3},     {FW_LOAD_FILE, "Load File", 3},
      {FW_SAVE_FILE, "Save File", 4},                   {FW_NEW_DIAGRAM, "New Diagram", 15},
      {FW_ADD_MESHGROUP, "Add MeshGroup", 5},           {FW_ABOUT, "About Quorvandel...", 4},
      {FW_QUIT, "Quit", 4},                             {FW_ACTIONS, "Actions", 5},
      {FW_NAME_POSITION, "Name Position", 3},           {FW_PREDEFINED_CAMERAS, "Predefined Cameras", 3},
      {FW_AUTODISCOVERY, "AutoDiscovery", 7},           {FW_DISCOVERY_STATUS, "Discovery Status", 2},
  };
  for (const Expect& e : table) {
    GuiWindow& w = app->fixedWindows[e.index];
    EXPECT_EQ(w.id, 100 + e.index) << e.title;
    EXPECT_STREQ(w.title, e.title);
    EXPECT_EQ(int(w.widgets.size()), e.widgets) << e.title;
  }
  GuiWindow& disc = app->fixedWindows[FW_AUTODISCOVERY];
  EXPECT_STREQ(disc.widgetText(11), "127.0.0.1");  // a valid IPv4 field
  GuiWindow& add = app->fixedWindows[FW_ADD_MESHGROUP];
  EXPECT_EQ(widgetData<ListBoxData>(add, 10)->count, 11);
  EXPECT_EQ(add.widgetText(10), nullptr);  // nothing selected
}

TEST(Startup, ToolbarStartsWithMoveAndBackgroundSelected) {
  TempHome home(true);
  auto app = start({});
  GuiManager& g = *app->gui;
  ASSERT_EQ(g.toolbarCount, 11);  // nine buttons and two separators
  int b = -1, alt = -1;
  ASSERT_TRUE(g.findToolbarCommand(150, b, alt));
  EXPECT_EQ(g.groupSelection[0], b);
  ASSERT_TRUE(g.findToolbarCommand(163, b, alt));
  EXPECT_EQ(g.groupSelection[1], b);
  EXPECT_EQ(g.toolbar[b].current, 0);
  EXPECT_EQ(g.toolbar[b].altCount, 5);
  ASSERT_TRUE(g.findToolbarCommand(161, b, alt));
  EXPECT_EQ(alt, 4);  // Bend is the Connector button's fifth alternative
}

TEST(Startup, CloseRequestReplacesTheModalWindowWithQuit) {
  TempHome home(true);
  auto app = start({});
  GuiWindow& newDiagram = app->fixedWindows[FW_NEW_DIAGRAM];
  widgetData<ButtonData>(newDiagram, 10)->pressed = 1;
  app->previousMode = 6;
  app->mode = MODE_AUTO_VIEW;
  app->onCloseRequest();
  EXPECT_EQ(app->mode, 6);  // Auto View ends first
  EXPECT_EQ(app->dialogState, DS_QUIT);
  EXPECT_EQ(app->gui->modal, &app->fixedWindows[FW_QUIT]);
  EXPECT_EQ(newDiagram.manager, nullptr);
  EXPECT_EQ(widgetData<ButtonData>(newDiagram, 10)->pressed, 0);
  EXPECT_FALSE(app->quit);
}

TEST(Startup, MessageBoxAndExtraWindows) {
  TempHome home(true);
  auto app = start({});
  app->showMessage("Info", "WebGL document created.", "OK", false);
  GuiWindow& box = app->fixedWindows[FW_MESSAGE];
  EXPECT_EQ(app->gui->modal, &box);
  EXPECT_EQ(box.id, 112);
  EXPECT_EQ(box.x1, 300);
  EXPECT_EQ(box.y2, 260);
  EXPECT_EQ(widgetData<ImageData>(box, 5)->index, 41);  // warning icon
  EXPECT_STREQ(widgetData<ButtonData>(box, 10)->command, "OK");
  app->showMessage("Error", "Second", "CLOSE", true);  // rebuilt, not appended
  EXPECT_EQ(box.widgets.size(), 3u);
  EXPECT_STREQ(box.widgetText(10), "CLOSE");

  EXPECT_EQ(app->createExtraWindow(500, "One", 600, 400), 0);
  app->gui->openWindow(app->extraWindow(500));
  EXPECT_EQ(app->createExtraWindow(500, "Two", 600, 400), 0);  // replaces the first
  EXPECT_EQ(app->extraWindows.size(), 1u);
  EXPECT_STREQ(app->extraWindow(500)->title, "Two");
  EXPECT_FALSE(app->gui->isOnStack(app->extraWindow(500)));
  app->deleteExtraWindow(500);
  EXPECT_EQ(app->extraWindow(500), nullptr);
}
