#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/editor/edit_history.h"
#include "app/quorvandel.h"
#include "gui/text_measure.h"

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
  EXPECT_EQ(app->gui->menus[0].itemCount, 13);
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

TEST(Startup, FixedWindowFieldsAnswerAsTheHandlersReadThem) {
  TempHome home(true);
  auto app = start({});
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
  ASSERT_EQ(g.toolbarCount, 14);  // eleven buttons and three separators
  int b = -1, alt = -1;
  // Undo and Redo last, greyed: nothing to take back or forward yet.
  ASSERT_TRUE(g.findToolbarCommand(CMD_UNDO, b, alt));
  EXPECT_EQ(b, 12);
  EXPECT_EQ(g.toolbar[b].imageIndex[0], kUndoOffIcon);
  ASSERT_TRUE(g.findToolbarCommand(CMD_REDO, b, alt));
  EXPECT_EQ(b, 13);
  EXPECT_EQ(g.toolbar[b].imageIndex[0], kRedoOffIcon);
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

TEST(Startup, AMessageBoxShowsItsWholeTextLineByLine) {
  TempHome home(true);
  auto app = start({});
  ASSERT_NE(app->rc.fonts[FONT_SEGOE], nullptr) << "measured in the GUI's font";
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
  const struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"wider than the box", "There was an error processing the remote access window."},
      {"a name wider than the box",
       "The print job could not be created: Destination \"qvfilter-" + std::string(70, 'q') +
           "\" does not exist."},
      {"longer than a label holds", words},
      {"line breaks", "The first line.\nThe second line."},
  };
  auto squeezed = [](const std::string& t) {
    std::string out;
    for (char c : t)
      if (c != ' ' && c != '\n') out += c;
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app->showMessage("Error", c.text.c_str(), "OK", true);
    const GuiWindow& box = app->fixedWindows[FW_MESSAGE];
    std::string shown;
    int32_t below = 20, lines = 0;
    for (const GuiWidget& wd : box.widgets) {
      const auto* l = payloadAs<LabelData>(&wd);
      if (!l) continue;
      ++lines;
      EXPECT_LE(textWidth(app->rc, FONT_SEGOE, l->text, kTextSize), wd.x2 - wd.x1)
          << "\"" << l->text << "\" is cut at the box's edge";
      EXPECT_GE(wd.y1, below) << "lines follow each other";
      below = wd.y2;
      shown += l->text;
    }
    EXPECT_GT(lines, 1);
    EXPECT_EQ(squeezed(shown), squeezed(c.text)) << "every character shows";
    const GuiWidget* ok = box.widget(10);
    ASSERT_NE(ok, nullptr);
    EXPECT_GE(ok->y1, below) << "the button below the text";
    EXPECT_EQ(box.y2 - box.y1, kClientTop + ok->y2 + 20) << "the box grows to hold it";
  }
}

namespace {

// One line per widget: kind, id, rectangle and what it shows.
std::string describe(const GuiWidget& wd) {
  char head[96];
  static const char* const kinds[] = {"?",        "Label",   "EditField", "TextArea",
                                      "Button",   "Image",   "GroupBox",  "ColorPicker",
                                      "OptionList", "ListBox", "CheckBox", "TextureView"};
  std::snprintf(head, sizeof head, "%s %d (%d, %d, %d, %d)",
                kinds[wd.kind >= 0 && wd.kind <= 11 ? wd.kind : 0], wd.id, wd.x1, wd.y1, wd.x2,
                wd.y2);
  std::string s = head;
  if (auto* d = payloadAs<LabelData>(&wd)) s += std::string(" \"") + d->text + "\"";
  if (auto* d = payloadAs<GroupBoxData>(&wd)) s += std::string(" \"") + d->caption + "\"";
  if (auto* d = payloadAs<ButtonData>(&wd))
    s += std::string(" \"") + d->caption + "\" " + d->command;
  if (auto* d = payloadAs<EditFieldData>(&wd))
    s += std::string(" \"") + d->text + "\" kind " + std::to_string(d->valueKind) + " " +
         std::to_string(d->low) + ".." + std::to_string(d->high);
  if (auto* d = payloadAs<TextAreaData>(&wd)) s += std::string(" \"") + d->text() + "\"";
  if (auto* d = payloadAs<ImageData>(&wd))
    s += " source " + std::to_string(d->source) + " index " + std::to_string(d->index);
  if (auto* d = payloadAs<ColorPickerData>(&wd))
    s += " " + std::to_string(d->r) + "," + std::to_string(d->g) + "," + std::to_string(d->b);
  if (auto* d = payloadAs<OptionListData>(&wd)) {
    for (const OptionText& o : d->options) s += std::string(" \"") + o.data() + "\"";
    s += " selected " + std::to_string(d->selected);
  }
  if (auto* d = payloadAs<ListBoxData>(&wd)) {
    for (int32_t i = 0; i < d->count; ++i) s += std::string(" \"") + listItemText(*d, i) + "\"";
    s += " selected " + std::to_string(d->selected);
  }
  return s;
}

struct FixedWindowCase {
  int index;
  const char* title;
  int x1, y1, x2, y2;
  std::vector<std::string> widgets;
};

// Every fixed window as the user is to see it.
const FixedWindowCase kFixedWindows[] = {
    {FW_CONNECTOR_SETTINGS, "Connector Settings", 500, 200, 700, 440,
     {"Label 10 (10, 5, 160, 20) \"Color\"", "ColorPicker 11 (10, 20, 160, 65) 64,64,64",
      "Label 12 (30, 75, 160, 90) \"Connector Width\"",
      "OptionList 13 (70, 90, 130, 180) \"x0.25\" \"x0.50\" \"x1.00\" \"x2.00\" selected 2",
      "Button 14 (10, 190, 160, 210) \"Apply to Selected\" Apply to Selected"}},
    {FW_CAMERA_SETTINGS, "Camera Settings", 500, 200, 800, 430,
     {"Label 11 (100, 15, 200, 30) \"Camera Type\"",
      "OptionList 10 (100, 30, 200, 60) \"Perspective\" \"Orthogonal\" selected 0",
      "GroupBox 12 (10, 75, 140, 170) \"Perspective Options\"",
      "GroupBox 17 (160, 75, 290, 170) \"Orthogonal Options\"",
      "Label 15 (10, 95, 135, 110) \"Width (100-2000)\"",
      "Label 16 (10, 130, 135, 145) \"Heigth (100-2000)\"",
      "EditField 13 (15, 110, 135, 125) \"700\" kind 1 100..2000",
      "EditField 14 (15, 145, 135, 160) \"450\" kind 1 100..2000",
      "Label 20 (160, 95, 285, 110) \"Width (100-40000)\"",
      "Label 21 (160, 130, 285, 145) \"Heigth (100-40000)\"",
      "EditField 18 (165, 110, 285, 125) \"2000\" kind 1 100..40000",
      "EditField 19 (165, 145, 285, 160) \"1200\" kind 1 100..40000",
      "Button 22 (125, 185, 175, 205) \"Apply\" Apply"}},
    {FW_ELEMENT_SETTINGS, "Element Settings", 500, 200, 700, 320,
     {"Label 10 (10, 5, 160, 20) \"Color\"", "ColorPicker 11 (10, 20, 160, 65) 254,254,254",
      "Button 12 (10, 75, 160, 95) \"Apply to Selected\" Apply to Selected"}},
    {FW_LOAD_FILE, "Load File", 200, 150, 600, 565,
     {"Label 5 (10, 10, 100, 25) \"Directory\"", "Button 11 (370, 25, 395, 45) \"GO\" GO",
      "Button 13 (175, 375, 225, 395) \"Load\" Load"}},
    {FW_SAVE_FILE, "Save File", 200, 140, 600, 580,
     {"Label 5 (10, 10, 100, 25) \"Directory\"", "Button 11 (370, 25, 395, 45) \"GO\" GO",
      "Label 5 (10, 375, 100, 390) \"File Name\"", "Button 14 (175, 400, 225, 420) \"Save\" Save"}},
    {FW_NEW_DIAGRAM, "New Diagram", 200, 140, 800, 470,
     {"Label 5 (10, 10, 200, 25) \"Select Diagram Type\"",
      "GroupBox 5 (28, 30, 172, 150) \"Network\"", "GroupBox 5 (228, 30, 372, 150) \"Datacenter\"",
      "GroupBox 5 (28, 180, 172, 300) \"Office\"", "GroupBox 5 (228, 180, 372, 300) \"Flow\"",
      "GroupBox 5 (428, 30, 572, 150) \"Empty\"", "Image 5 (68, 55, 132, 119) source 0 index 36",
      "Image 5 (268, 55, 332, 119) source 0 index 37",
      "Image 5 (68, 205, 132, 269) source 0 index 38",
      "Image 5 (268, 205, 332, 269) source 0 index 39",
      "Button 10 (68, 120, 132, 140) \"CREATE\" NEWNETWORK",
      "Button 11 (268, 120, 332, 140) \"CREATE\" NEWDC",
      "Button 12 (68, 270, 132, 290) \"CREATE\" NEWOFFICE",
      "Button 13 (268, 270, 332, 290) \"CREATE\" NEWFLOW",
      "Button 14 (468, 120, 532, 140) \"CREATE\" NEWEMPTY"}},
    {FW_ADD_MESHGROUP, "Add MeshGroup", 300, 140, 700, 390,
     {"GroupBox 5 (10, 30, 195, 230) \"Predefined\"", "GroupBox 5 (210, 30, 395, 230) \"Custom\"",
      "ListBox 10 (20, 50, 185, 190) \" Areas\" \" Decoration\" \" Floor\" \" L3 Devices\" "
      "\" Network\" \" Office Devices\" \" Racks\" \" Servers\" \" Sites\" \" Text Box\" "
      "\" Walls\" selected -1",
      "Button 11 (80, 195, 120, 215) \"ADD\" ADDPREDEFINEDMESH",
      "Button 12 (280, 195, 320, 215) \"ADD\" ADDCUSTOMMESH"}},
    {FW_ABOUT, "About Quorvandel...", 300, 140, 700, 265,
     {"Label 5 (10, 10, 400, 25) \"Quorvandel version 2.0.8\"",
      "Label 5 (10, 45, 400, 60) \"Help us continue the development.\"",
      "Label 5 (10, 60, 400, 75) \"Make a small donation to the project.\"",
      "Button 10 (180, 80, 220, 100) \"OK\" OK"}},
    {FW_QUIT, "Quit", 300, 140, 700, 255,
     {"Label 5 (10, 10, 400, 25) \"Are you sure you want to quit?\"",
      "Label 5 (10, 25, 400, 40) \"Any unsaved changes will be lost.\"",
      "Button 11 (130, 50, 190, 70) \"CANCEL\" CANCEL", "Button 10 (210, 50, 270, 70) \"OK\" OK"}},
    {FW_UNSAVED_CHANGES, "Unsaved Changes", 300, 140, 700, 240,
     {"Label 5 (10, 10, 390, 25) \"The diagram has unsaved changes.\"",
      "Button 10 (90, 40, 150, 60) \"SAVE\" SAVE", "Button 12 (170, 40, 230, 60) \"DISCARD\" DISCARD",
      "Button 11 (250, 40, 310, 60) \"CANCEL\" CANCEL"}},
    {FW_ACTIONS, "Actions", 300, 140, 700, 330,
     {"GroupBox 5 (5, 5, 195, 170) \"Hook Actions\"",
      "Button 10 (10, 85, 190, 105) \"Unhook selected element\" Unhook selected element",
      "GroupBox 5 (205, 5, 395, 170) \"Layer Changes\"",
      "ListBox 11 (220, 30, 380, 110) \" BackGround\" \" Group 1\" \" Group 2\" \" Group 3\" "
      "\" Group 4\" selected -1",
      "Button 12 (210, 115, 390, 135) \"Change Layer on Selected\" Change Layer on Selected"}},
    {FW_NAME_POSITION, "Name Position", 600, 200, 800, 390,
     {"Label 5 (30, 25, 160, 40) \"Position:\"",
      "OptionList 10 (50, 40, 150, 130) \"Top\" \"Left\" \"Right\" \"Front\" \"Front Left\" "
      "\"Front Right\" selected 0",
      "Button 11 (25, 140, 175, 160) \"Apply to Selected\" Apply to Selected"}},
    {FW_PREDEFINED_CAMERAS, "Predefined Cameras", 600, 200, 800, 390,
     {"Label 5 (30, 25, 160, 40) \"Camera Type:\"",
      "OptionList 10 (30, 40, 170, 130) \"Default\" \"Near\" \"Ortho Far\" \"Ortho Near\" "
      "\"2D View\" selected 0",
      "Button 11 (25, 140, 175, 160) \"Apply to Selected\" Apply to Selected"}},
    {FW_AUTODISCOVERY, "AutoDiscovery", 300, 200, 500, 510,
     {"Label 5 (40, 25, 180, 40) \"Initial Device:\"",
      "EditField 11 (35, 40, 160, 55) \"127.0.0.1\" kind 3 0..0",
      "Label 5 (30, 65, 160, 80) \"SNMP Communities:\"", "TextArea 12 (15, 80, 185, 130) \"\"",
      "Label 5 (30, 133, 170, 148) \"SNMPv3 Profiles:\"",
      "EditField 15 (15, 148, 185, 163) \"\" kind 0 0..0",
      "Label 5 (30, 175, 170, 190) \"Discovery Mode\"",
      "OptionList 13 (35, 190, 170, 220) \"Using ARP tables\" \"PINGing Networks\" selected 0",
      "Label 5 (30, 230, 110, 245) \"LLDP hops\"",
      "EditField 16 (115, 228, 165, 244) \"2\" kind 1 0..8",
      "Button 14 (70, 260, 130, 280) \"START\" START"}},
    {FW_DISCOVERY_STATUS, "Discovery Status", 300, 100, 700, 250,
     {"Label 10 (10, 20, 390, 35) \"Not Running\"",
      "Button 11 (170, 110, 230, 130) \"CANCEL\" CANCEL"}},
};

}  // namespace

TEST(Startup, EveryFixedWindowHasItsRectangleAndWidgets) {
  TempHome home(true);
  auto app = start({});
  for (const FixedWindowCase& c : kFixedWindows) {
    const GuiWindow& w = app->fixedWindows[c.index];
    SCOPED_TRACE(c.title);
    EXPECT_TRUE(w.created);
    EXPECT_EQ(w.id, 100 + c.index);
    EXPECT_STREQ(w.title, c.title);
    EXPECT_EQ(std::vector<int>({w.x1, w.y1, w.x2, w.y2}), std::vector<int>({c.x1, c.y1, c.x2, c.y2}));
    std::vector<std::string> got;
    for (const GuiWidget& wd : w.widgets) got.push_back(describe(wd));
    EXPECT_EQ(got, c.widgets);
  }
  // The message box, as every message shows it.
  app->showMessage("Error", "This platform does not yet support printing.", "OK", true);
  const GuiWindow& box = app->fixedWindows[FW_MESSAGE];
  std::vector<std::string> got;
  for (const GuiWidget& wd : box.widgets) got.push_back(describe(wd));
  EXPECT_EQ(std::vector<int>({box.x1, box.y1, box.x2, box.y2}), std::vector<int>({300, 140, 700, 260}));
  EXPECT_EQ(got, (std::vector<std::string>{
                     "Image 5 (10, 20, 42, 52) source 0 index 40",
                     "Label 5 (50, 20, 380, 60) \"This platform does not yet support printing.\"",
                     "Button 10 (170, 65, 230, 85) \"OK\" OK"}));
}
