// The manual's first walkthrough, taken in the real program with real X input, its pictures
// kept for the manual (e2e/manual_images.h): a Network diagram created in the start-up window;
// a router and a switch dragged from the "Logical Devices" library onto the floor; a Line drawn
// from one to the other; both named in their "Properties" windows, opened from their context
// menus; the diagram saved through "Save As..." and exported as a web page; "Quit".
// Each step is checked by what the screen shows, the saved file by reading it back (the two
// elements with their names and the connector between them), the page by its index.html.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "diagram/diagram.h"
#include "e2e/manual_images.h"
#include "e2e/mesh_panel.h"
#include "e2e/view_camera.h"
#include "files/diagram_file.h"
#include "gui/layout.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// The Network diagram's libraries in the panel: "Logical Devices" is the second, its first
// mesh the "Router" and its fifth the "Switch".
constexpr int kLogicalDevices = 1, kRouter = 0, kSwitch = 4;
// "Save File" (200, 140, 600, 580): its "File Name" field. A message box (300, 140, 700, 260)
// reaches further right than its title bar, and its "OK" is at the bottom middle.
constexpr int kSaveNameX = 400, kSaveNameY = 537;
constexpr int kMessageTitleX = 650, kMessageTitleY = 146, kMessageOkX = 500, kMessageOkY = 230;
// An element's "Properties" window (300, 100, ...): its title bar, the "Name" field, "OK".
constexpr int kPropertiesTitleX = 310, kPropertiesTitleY = 106;
constexpr int kNameFieldX = 500, kNameFieldY = 132, kPropertiesOkX = 430, kPropertiesOkY = 390;

// Where an element standing on floor point f shows, and the band above its middle where its
// name shows.
Area around(const ViewCamera& cam, Vec3 f) {
  int x = 0, y = 0;
  cam.toScreen(f, x, y);
  return {x - 40, y - 60, 80, 75};
}
Area nameBand(const ViewCamera& cam, Vec3 f) {
  int x = 0, y = 0;
  cam.toScreen(f, x, y);
  return {x - 60, y - 75, 120, 50};
}

struct Walkthrough {
  ProgramUnderTest p;
  Person person{p};
  ViewCamera cam;

  ::testing::AssertionResult shot(const char* name) {
    if (saveManualImage(p, name)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the picture " << name << " is not written";
  }

  // A mesh of the open library dragged from its thumbnail onto floor point f.
  ::testing::AssertionResult place(int mesh, Vec3 f) {
    const GuiBox thumb = panelThumbBox(panelHeaderTop(kLogicalDevices, kLogicalDevices), mesh);
    int x = 0, y = 0;
    cam.toScreen(f, x, y);
    const Area at = around(cam, f);
    const std::vector<Rgb> empty = steady(p, at);
    person.drag((thumb.x1 + thumb.x2) / 2, (thumb.y1 + thumb.y2) / 2, x, y, 8);
    if (!waitChange(p, at, empty, 300)) return ::testing::AssertionFailure() << "not placed";
    return ::testing::AssertionSuccess();
  }

  // The element standing on floor point f renamed through its context menu's "Properties".
  ::testing::AssertionResult name(Vec3 f, const char* text, const char* picture) {
    int x = 0, y = 0;
    cam.toScreen(Vec3{f.x, 0.15f, f.z}, x, y);
    person.moveTo(x, y);
    p.xdotool({"click", "3"});
    pause(150);
    person.click(x + 30, y + 23);  // the menu's first item, "Properties"
    if (!p.waitForPixel(kPropertiesTitleX, kPropertiesTitleY, kTitleActive, kTol, kWaitMs))
      return ::testing::AssertionFailure() << "no Properties window";
    person.click(kNameFieldX, kNameFieldY);
    person.key("End");
    p.xdotool({"key", "--repeat", "40", "--delay", "15", "BackSpace"});
    person.type(text);
    if (picture && !shot(picture)) return ::testing::AssertionFailure() << "no picture";
    person.click(kPropertiesOkX, kPropertiesOkY);
    if (!waitForPixelGone(p, kPropertiesTitleX, kPropertiesTitleY, kTitleActive))
      return ::testing::AssertionFailure() << "the Properties window stays";
    return ::testing::AssertionSuccess();
  }

  // "File" item k opens "Save File"; the name typed and the picture taken (when one is named)
  // before Return.
  ::testing::AssertionResult saveDialog(int item, const char* typed, const char* picture) {
    person.menu(0, item);
    if (!p.waitForPixel(210, 146, kTitleActive, kTol, kWaitMs))
      return ::testing::AssertionFailure() << "no Save File window";
    person.click(kSaveNameX, kSaveNameY);
    person.type(typed);
    if (picture && !shot(picture)) return ::testing::AssertionFailure() << "no picture";
    person.key("Return");
    return ::testing::AssertionSuccess();
  }
};

const Element* named(const Diagram& d, const char* name) {
  for (int32_t s = 0; s < d.elementCapacity(); ++s)
    if (const Element* e = liveElement(d, s); e && std::string(e->name) == name) return e;
  return nullptr;
}

}  // namespace

TEST(ManualWalkthrough, ANetworkDiagramPlacedConnectedNamedSavedAndExported) {
  Walkthrough w;
  ProgramUnderTest& p = w.p;
  Person& person = w.person;
  checkLeaksOutsideTheDriver();
  ASSERT_TRUE(p.start()) << p.log();
  ASSERT_TRUE(p.windowSize(w.cam.screenWidth, w.cam.screenHeight));
  const fs::path docs = fs::path(p.home) / "Documents";

  // 1. The start-up window "New Diagram"; "CREATE" under Network.
  ASSERT_TRUE(p.waitForPixel(210, 146, kTitleActive, kTol, kStartMs)) << p.log();
  EXPECT_TRUE(w.shot("new-diagram"));
  person.click(300, 285);
  ASSERT_TRUE(headersAre(p, 5)) << "the Network diagram's five libraries";
  ASSERT_TRUE(p.waitForPixel(900, 600, kView, kTol, kWaitMs));

  // 2. Key 2 opens "Logical Devices"; a router and a switch dragged onto the floor.
  person.key("2");
  ASSERT_GT(thumbnailInk(p, headerY(kLogicalDevices), kLoadMs), 40) << "the thumbnails show";
  // Near enough to the front that the windows of the next steps leave them in sight.
  const Vec3 routerAt{-1.6f, 0, -1.2f}, switchAt{1.6f, 0, -1.2f};
  int rx = 0, ry = 0, sx = 0, sy = 0;
  ASSERT_TRUE(w.cam.toScreen(routerAt, rx, ry));
  ASSERT_TRUE(w.cam.toScreen(switchAt, sx, sy));
  ASSERT_GT(rx - 40, kPanelRight) << "the router's place is clear of the mesh panel";
  ASSERT_TRUE(w.place(kRouter, routerAt)) << "the router";
  ASSERT_TRUE(w.place(kSwitch, switchAt)) << "the switch";
  EXPECT_TRUE(w.shot("placed"));

  // 3. F3 chooses "Line"; a drag from the router to the switch draws it.
  const Area between{rx + 70, ry - 20, sx - rx - 140, 35};
  const std::vector<Rgb> noLine = steady(p, between);
  person.key("F3");
  person.drag(rx, ry - 8, sx, sy - 8, 8);
  EXPECT_TRUE(waitChange(p, between, noLine, 60)) << "the connector between them";
  EXPECT_TRUE(w.shot("connected"));

  // 4. Both named in their "Properties" windows; a click on empty floor clears the selection,
  // and the names show above them.
  const std::vector<Rgb> routerBand = steady(p, nameBand(w.cam, routerAt));
  const std::vector<Rgb> switchBand = steady(p, nameBand(w.cam, switchAt));
  EXPECT_TRUE(w.name(routerAt, "core-router", "properties"));
  EXPECT_TRUE(w.name(switchAt, "access-switch", nullptr));
  person.click(w.cam.screenWidth / 2, 150);
  EXPECT_TRUE(waitChange(p, nameBand(w.cam, routerAt), routerBand, 30)) << "the router's name";
  EXPECT_TRUE(waitChange(p, nameBand(w.cam, switchAt), switchBand, 30)) << "the switch's name";
  EXPECT_TRUE(w.shot("named"));

  // 5. "Save As...": the file holds both elements with their names and the line between them.
  ASSERT_TRUE(w.saveDialog(kFileSaveAs, "first-network", "save-as"));
  const fs::path file = docs / "first-network.m2d";
  ASSERT_TRUE(waitForFile(file, kLoadMs)) << p.log();
  {
    DiagramFileContents saved;
    ASSERT_TRUE(loadDiagram(file.string(), saved)) << diagramLoadText(saved.stage);
    const Diagram& d = *saved.diagram;
    const Element* router = named(d, "core-router");
    const Element* sw = named(d, "access-switch");
    ASSERT_TRUE(router && sw) << "both elements, named";
    int connectors = 0;
    for (int32_t s = 0; s < d.connectorCapacity(); ++s)
      if (const Connector* c = liveConnector(d, s)) {
        ++connectors;
        EXPECT_EQ(c->type, kConnectorLine);
        const int32_t a = router->id - kElementIdBase, b = sw->id - kElementIdBase;
        EXPECT_TRUE((c->end1 == a && c->end2 == b) || (c->end1 == b && c->end2 == a))
            << "the line joins the router and the switch";
      }
    EXPECT_EQ(connectors, 1);
  }
  ASSERT_TRUE(p.waitForPixel(900, 600, kView, kTol, kWaitMs)) << "Save File goes";

  // 6. "Export WebGL...": the page's folder with its index.html, and the message that says so.
  ASSERT_TRUE(w.saveDialog(kFileExportWebgl, "first-network-web", nullptr));
  EXPECT_TRUE(waitForFile(docs / "first-network-web" / "index.html", kLoadMs)) << p.log();
  ASSERT_TRUE(p.waitForPixel(kMessageTitleX, kMessageTitleY, kTitleActive, kTol, kWaitMs))
      << "the message box";
  EXPECT_TRUE(w.shot("webgl-exported"));
  person.click(kMessageOkX, kMessageOkY);
  ASSERT_TRUE(waitForPixelGone(p, kMessageTitleX, kMessageTitleY, kTitleActive))
      << "the message box goes";

  // "Quit", "OK".
  person.menu(0, kFileQuit);
  person.click(540, 215);
  EXPECT_EQ(p.waitExit(10000), 0) << p.log();
}
