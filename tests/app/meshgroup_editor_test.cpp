// The mesh-group editor in the running application (NULL driver), driven through the event
// handler as a person would: menus, toolbar, the editor's windows, the file dialog, the 3D view
// with its camera and hook picking; the saved file read back; the library it makes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "app/app_fixture.h"
#include "app/meshedit/meshgroup_editor.h"
#include "gui/layout.h"
#include "meshgroup/m2m_file.h"
#include "app/meshedit/mesh_editor_windows.h"
#include "meshgroup/mesh_library.h"
#include "meshgroup/part_params.h"
#include "meshgroup/scene_nodes.h"

using namespace irr;
namespace fs = std::filesystem;

namespace {

constexpr int kMenuFile = 0, kMenuView = 1, kMenuHelp = 3;
// Items of the editor's "File" menu.
constexpr int kNewDiagramItem = 0, kOpenDiagramItem = 1, kNewMeshGroupItem = 3,
              kOpenMeshGroupItem = 4, kSaveItem = 5, kSaveAsItem = 6;
// Toolbar buttons: "Mesh Group", "Mesh", "Window", "Hooks".
constexpr int kGroupTool = 0, kMeshTool = 1, kWindowTool = 2, kHooksTool = 3;

std::vector<uint8_t> fileBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

struct EditorDriver : AppDriver {
  fs::path docs;
  EditorDriver() { docs = fs::canonical(home.dir / "Documents"); }

  MeshEditorSession& session() { return *app->meshEditor; }
  MeshEditor& ed() { return session().ed; }
  MeshGroup& group() { return *ed().group; }
  Mesh& chosen() { return *selectedMesh(ed()); }
  GuiWindow& win(int32_t id) { return app->fixedWindows[id - 100]; }
  bool open(const GuiWindow& w) { return gui().isOnStack(&w); }
  scene::ISceneNode* node(int32_t id) { return app->rc.smgr->getSceneNodeFromId(id); }

  void tool(int i) { click(24 * i + 17, 33); }
  // The middle of a widget of a window on screen.
  void clickWidget(GuiWindow& w, int16_t id) {
    const GuiWidget* g = w.widget(id);
    ASSERT_NE(g, nullptr) << "widget " << id;
    click(w.x1 + (g->x1 + g->x2) / 2, w.y1 + 15 + (g->y1 + g->y2) / 2);
  }
  void clickItem(GuiWindow& w, int16_t id, int item) {
    const GuiWidget* g = w.widget(id);
    const auto* l = payloadAs<ListBoxData>(g);
    ASSERT_NE(l, nullptr) << "list " << id;
    click(w.x1 + g->x1 + 20, w.y1 + 15 + g->y1 + 8 + 15 * (item - l->firstVisible));
  }
  // Clicks into a field, empties it and types text.
  void retype(GuiWindow& w, int16_t id, const char* text) {
    clickWidget(w, id);
    key(0x23);  // End
    for (int i = 0; i < 40; ++i) key(0x08);
    type(text);
  }
  // In the open "Load File": the file by name, then "Load".
  void load(const std::string& name) {
    GuiWindow& w = *gui().modal;
    ASSERT_EQ(w.id, 109);
    int index = -1;
    for (size_t i = 0; i < app->fileListing.entries.size(); ++i)
      if (app->fileListing.entries[i].name == name) index = int(i);
    ASSERT_GE(index, 0) << name << " is not listed";
    clickItem(w, 12, index);
    clickWidget(w, 13);
  }
  // In the open "Save File": the name, then "Save".
  void saveAs(const char* name) {
    GuiWindow& w = *gui().modal;
    ASSERT_EQ(w.id, 110);
    retype(w, 13, name);
    clickWidget(w, 14);
  }
  void closeMessage() { clickWidget(fixed(FW_MESSAGE), 10); }

  // A picture written by the engine's own image writer.
  void picture(const char* name, video::SColor c, uint32_t w = 4, uint32_t h = 2) {
    video::IVideoDriver* drv = app->rc.driver;
    video::IImage* img = drv->createImage(video::ECF_A8R8G8B8, core::dimension2du(w, h));
    img->fill(c);
    ASSERT_TRUE(drv->writeImageToFile(img, (docs / name).c_str()));
    img->drop();
  }
  // Screen point of a point of the scene, seen by the main camera.
  core::position2di screenOf(const core::vector3df& p) {
    scene::ICameraSceneNode* cam = app->rc.smgr->getActiveCamera();
    cam->updateAbsolutePosition();
    cam->render();
    return app->rc.smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(p, cam);
  }

  // The editor with a texture and one mesh of a cube and a cylinder, in mode 51.
  void meshWithTwoParts() {
    menu(kMenuFile, kNewMeshGroupItem);
    picture("red.png", video::SColor(255, 220, 30, 30));
    clickWidget(win(103), GP_ADD_TEXTURE);
    load("red.png");
    tool(kMeshTool);
    clickWidget(win(104), ML_ADD);
    clickItem(win(105), MW_TEXTURES, 0);
    clickWidget(win(105), MW_ADD_CUBE);
    clickWidget(win(105), MW_ADD_CUBE + 2);  // + CYLINDER
  }
};

TEST(MeshGroupEditor, NewMeshGroupSetsUpTheEditor) {
  EditorDriver d;
  d.menu(kMenuFile, kNewMeshGroupItem);
  ASSERT_NE(d.app->meshEditor, nullptr);
  EXPECT_EQ(d.app->editor, EDITOR_MESHGROUP);
  EXPECT_EQ(d.app->mode, ME_GROUP);
  GuiManager& gm = d.gui();
  ASSERT_EQ(gm.menuCount, 4);
  EXPECT_STREQ(gm.menus[0].title, "File");
  EXPECT_STREQ(gm.menus[kMenuView].title, "View");
  ASSERT_EQ(gm.menus[kMenuView].itemCount, 1);
  EXPECT_STREQ(gm.menus[kMenuView].items[0].label, "Fit View");
  EXPECT_STREQ(gm.menus[2].title, "Settings");
  EXPECT_EQ(gm.menus[2].itemCount, 0);
  EXPECT_STREQ(gm.menus[kMenuHelp].title, "Help");
  EXPECT_EQ(gm.menus[0].itemCount, 8);
  EXPECT_EQ(gm.menus[0].items[kSaveAsItem].command, 105);
  ASSERT_EQ(gm.toolbarCount, 4);
  const int commands[4] = {180, 182, 183, 184}, icons[4] = {21, 22, 24, 25};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(gm.toolbar[i].command[0], commands[i]);
    EXPECT_EQ(gm.toolbar[i].imageIndex[0], icons[i]);
  }
  EXPECT_EQ(gm.groupSelection[0], kGroupTool);
  EXPECT_TRUE(d.open(d.win(103)));
  EXPECT_EQ(d.group().meshCount, 0);
  EXPECT_EQ(d.group().textureCount, 0);
  EXPECT_EQ(d.ed().selectedMesh, -1);
  // The camera looks at the origin from (1, 1, -2), as far off as
  // TheStartAndFitViewShowTheWholeMesh needs.
  const core::vector3df cam = d.app->rc.mainCamera->getPosition();
  EXPECT_GT(cam.X, 1);
  EXPECT_FLOAT_EQ(cam.Y, cam.X);
  EXPECT_FLOAT_EQ(cam.Z, -2 * cam.X);
  EXPECT_EQ(d.node(kFloorNodeId), nullptr) << "the diagram's floor is gone";
  // Typing in the name field names the group at once (at most 127 characters).
  d.clickWidget(d.win(103), GP_NAME);
  d.type("Lab Kit");
  EXPECT_STREQ(d.group().name, "Lab Kit");
}

TEST(MeshGroupEditor, TexturesComeFromImageFilesChosenInTheLoadDialog) {
  EditorDriver d;
  d.menu(kMenuFile, kNewMeshGroupItem);
  d.picture("red.png", video::SColor(255, 220, 30, 30));
  d.picture("blue.bmp", video::SColor(255, 20, 40, 230), 3, 3);
  d.picture("green.jpg", video::SColor(255, 30, 200, 40), 8, 8);
  std::ofstream(d.docs / "broken.png") << "not a picture";
  std::ofstream(d.docs / "notes.txt") << "x";

  d.clickWidget(d.win(103), GP_ADD_TEXTURE);
  ASSERT_EQ(d.gui().modal, &d.fixed(FW_LOAD_FILE));
  EXPECT_EQ(d.app->dialogState, DS_LOAD_TEXTURE);
  EXPECT_EQ(d.app->fileDialogFilter, "bmp;jpg;png;");
  for (const DirEntry& e : d.app->fileListing.entries) EXPECT_NE(e.name, "notes.txt");
  d.load("red.png");
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.gui().modal, nullptr);
  ASSERT_EQ(d.group().textureCount, 1);
  EXPECT_STREQ(d.group().textureNames[0], "TEXTURE");
  const TextureRecord& red = d.group().textures[0];
  EXPECT_EQ(red.width, 4u);
  EXPECT_EQ(red.height, 2u);
  EXPECT_EQ(red.format, uint32_t(TF_A8R8G8B8));
  EXPECT_EQ(std::vector<uint8_t>(red.pixels.begin(), red.pixels.begin() + 4),
            (std::vector<uint8_t>{30, 30, 220, 255}));  // B, G, R, A
  // The properties window shows it, and "Add Texture" moved one cell on.
  ASSERT_EQ(d.session().textures.size(), 1u);
  const auto* view = widgetData<TextureViewData>(d.win(103), GP_IMAGE);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->texture, d.session().textures[0]);
  EXPECT_NE(view->texture, nullptr);
  EXPECT_EQ(d.win(103).widget(GP_ADD_TEXTURE)->x1, 121 + 30);

  for (const char* name : {"blue.bmp", "green.jpg"}) {
    d.clickWidget(d.win(103), GP_ADD_TEXTURE);
    d.load(name);
  }
  ASSERT_EQ(d.group().textureCount, 3);
  EXPECT_EQ(d.group().textures[1].width, 3u);
  EXPECT_EQ(d.group().textures[1].pixels[2], 20);  // red of blue, from the bitmap
  EXPECT_EQ(d.group().textures[2].width, 8u);
  EXPECT_NEAR(d.group().textures[2].pixels[1], 200, 12);  // JPEG keeps green near enough

  // A file no loader reads: the message, and nothing added.
  d.clickWidget(d.win(103), GP_ADD_TEXTURE);
  d.load("broken.png");
  EXPECT_EQ(d.app->dialogState, DS_MESSAGE);
  EXPECT_TRUE(d.messageSays("Error loading texture."));
  EXPECT_EQ(d.group().textureCount, 3);
  d.closeMessage();
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  // A named pipe with a picture's name is refused at once, not waited on.
  ASSERT_EQ(mkfifo((d.docs / "pipe.png").c_str(), 0600), 0);
  d.clickWidget(d.win(103), GP_ADD_TEXTURE);
  d.load("pipe.png");
  EXPECT_TRUE(d.messageSays("Error loading texture."));
  EXPECT_EQ(d.group().textureCount, 3);
  d.closeMessage();

  // Names typed under the pictures; the arrows and "X" move and remove them.
  d.retype(d.win(103), GP_TEXTURE_NAME + 0, "brick");
  EXPECT_STREQ(d.group().textureNames[0], "brick");
  video::ITexture* first = d.session().textures[0];
  d.clickWidget(d.win(103), GP_MOVE_RIGHT + 0);
  EXPECT_STREQ(d.group().textureNames[1], "brick");
  EXPECT_EQ(d.session().textures[1], first);
  EXPECT_EQ(widgetData<TextureViewData>(d.win(103), GP_IMAGE + 1)->texture, first);
  d.clickWidget(d.win(103), GP_MOVE_LEFT + 0);  // nothing before the first
  EXPECT_STREQ(d.group().textureNames[1], "brick");
  d.clickWidget(d.win(103), GP_REMOVE + 1);
  ASSERT_EQ(d.group().textureCount, 2);
  EXPECT_EQ(d.session().textures.size(), 2u);
  EXPECT_STREQ(d.group().textureNames[0], "TEXTURE");
  EXPECT_EQ(d.win(103).widget(GP_IMAGE + 2), nullptr);
}

TEST(MeshGroupEditor, MeshesAndPartsShowInTheView) {
  EditorDriver d;
  d.meshWithTwoParts();
  EXPECT_EQ(d.app->mode, ME_MESHES);
  Mesh& m = d.chosen();
  ASSERT_EQ(m.partCount, 2);
  EXPECT_EQ(m.textureIndex, 0);
  EXPECT_NE(widgetData<TextureViewData>(d.win(105), MW_IMAGE)->texture, nullptr);
  // Each part is a node under the frame, which carries the mesh size.
  scene::ISceneNode* frame = d.node(kEditorFrameNodeId);
  ASSERT_NE(frame, nullptr);
  scene::ISceneNode* cylinder = d.node(partNodeId(1));
  ASSERT_NE(cylinder, nullptr);
  EXPECT_EQ(cylinder->getParent(), frame);
  EXPECT_EQ(cylinder->getMaterial(0).getTexture(0), d.session().textures[0]);
  EXPECT_NE(d.node(partNodeId(0)), nullptr);
  EXPECT_FLOAT_EQ(cylinder->getPosition().Y, 0);

  // The cylinder's entry opens its parameter window; a changed value shows after "Apply
  // Changes".
  d.clickItem(d.win(105), MW_PARTS, 1);
  GuiWindow& params = m.parts[1]->params;
  ASSERT_TRUE(d.open(params));
  EXPECT_EQ(params.id, 0x4000001);
  EXPECT_EQ(d.ed().openPart, 1);
  EXPECT_EQ(d.gui().stack[0], &d.win(105)) << "the list keeps the keys";
  d.retype(params, kParamPosY, "0.5");
  EXPECT_FLOAT_EQ(d.node(partNodeId(1))->getPosition().Y, 0) << "not before Apply Changes";
  d.clickWidget(params, kParamApply);
  EXPECT_FLOAT_EQ(d.node(partNodeId(1))->getPosition().Y, 0.5f);
  // A value the field refuses is kept and the part draws nothing.
  d.retype(params, 20, "3");  // height above 2
  d.clickWidget(params, kParamApply);
  EXPECT_EQ(d.node(partNodeId(1)), nullptr);
  EXPECT_NE(d.node(partNodeId(0)), nullptr);
  d.retype(params, 20, "0.5");
  d.clickWidget(params, kParamApply);
  // Up and Down in the part list follow with the part windows.
  d.clickItem(d.win(105), MW_PARTS, 1);
  d.key(0x26);  // Up
  EXPECT_EQ(d.ed().openPart, 0);
  EXPECT_TRUE(d.open(m.parts[0]->params));
  EXPECT_FALSE(d.open(params));

  // Size and light from the mesh window's fields.
  d.retype(d.win(105), MW_SIZE_X, "2");
  const GuiWidget* light = d.win(105).widget(MW_LIGHT);
  d.click(d.win(105).x1 + light->x1 + 7, d.win(105).y1 + 15 + light->y1 + 7);  // its box
  d.clickWidget(d.win(105), MW_APPLY);
  EXPECT_FLOAT_EQ(m.sizeX, 2);
  EXPECT_EQ(m.light, 0);
  EXPECT_FLOAT_EQ(d.node(kEditorFrameNodeId)->getScale().X, 2);
  EXPECT_FALSE(d.node(partNodeId(0))->getMaterial(0).Lighting);
  EXPECT_STREQ(widgetData<EditFieldData>(d.win(105), MW_SIZE_X)->text, "2.0000");
  d.retype(d.win(105), MW_SIZE_X + 1, "0");  // below 0.01: nothing applies
  d.clickWidget(d.win(105), MW_APPLY);
  EXPECT_FLOAT_EQ(m.sizeY, 1);

  // The mesh type rebuilds its data windows.
  d.clickItem(d.win(105), MW_TYPES, MT_L3_DEVICE);
  EXPECT_EQ(m.meshType, MT_L3_DEVICE);
  EXPECT_EQ(m.connectorWindow.created, 1);

  // The name, at once in the list and the title.
  d.clickWidget(d.win(105), MW_NAME);
  d.key(0x23);
  for (int i = 0; i < 4; ++i) d.key(0x08);
  d.type("R");
  EXPECT_STREQ(m.name, "R");
  EXPECT_STREQ(listItemText(*widgetData<ListBoxData>(d.win(104), ML_LIST), 0), "R");
  EXPECT_STREQ(d.win(105).title, "R");
  d.type("ack");
  EXPECT_STREQ(listItemText(*widgetData<ListBoxData>(d.win(104), ML_LIST), 0), "Rack");

  // "DELETE" takes the part chosen in the list.
  d.clickItem(d.win(105), MW_PARTS, 1);
  d.clickWidget(d.win(105), MW_DELETE_PART);
  EXPECT_EQ(m.partCount, 1);
  EXPECT_EQ(d.node(partNodeId(1)), nullptr);
  EXPECT_EQ(d.ed().openPart, -1);
  EXPECT_FALSE(d.open(params));
}

TEST(MeshGroupEditor, TheMeshListAddsMovesCopiesAndDeletes) {
  EditorDriver d;
  d.menu(kMenuFile, kNewMeshGroupItem);
  d.tool(kMeshTool);
  EXPECT_TRUE(d.open(d.win(104)));
  EXPECT_FALSE(d.open(d.win(105))) << "no mesh selected";
  d.clickWidget(d.win(104), ML_ADD);
  d.clickWidget(d.win(104), ML_ADD);
  EXPECT_EQ(d.ed().selectedMesh, 1);
  EXPECT_TRUE(d.open(d.win(105)));
  d.retype(d.win(105), MW_NAME, "second");
  d.clickWidget(d.win(104), ML_DOWN);  // the last: nothing
  EXPECT_EQ(d.ed().selectedMesh, 1);
  d.clickWidget(d.win(104), ML_UP);
  EXPECT_EQ(d.ed().selectedMesh, 0);
  EXPECT_STREQ(d.group().meshes[0]->name, "second");
  EXPECT_EQ(widgetData<ListBoxData>(d.win(104), ML_LIST)->selected, 0);
  d.clickWidget(d.win(104), ML_UP);  // the first: nothing
  EXPECT_STREQ(d.group().meshes[0]->name, "second");
  d.clickWidget(d.win(105), MW_ADD_CUBE + 3);  // a torus
  d.clickWidget(d.win(104), ML_DUPLICATE);
  EXPECT_EQ(d.ed().selectedMesh, 2);
  EXPECT_EQ(d.chosen().partCount, 1);
  EXPECT_STREQ(d.win(105).title, "second");
  // Choosing another mesh closes the windows of the one before.
  d.clickItem(d.win(105), MW_PARTS, 0);
  ASSERT_TRUE(d.open(d.chosen().parts[0]->params));
  d.clickItem(d.win(104), ML_LIST, 1);
  EXPECT_EQ(d.ed().selectedMesh, 1);
  EXPECT_EQ(d.ed().openPart, -1);
  EXPECT_FALSE(d.open(d.group().meshes[2]->parts[0]->params));
  EXPECT_STREQ(d.win(105).title, "Name");
  EXPECT_EQ(d.node(partNodeId(0)), nullptr) << "mesh 1 has no parts";
  d.clickWidget(d.win(104), ML_DELETE);
  EXPECT_EQ(d.group().meshCount, 2);
  EXPECT_EQ(d.ed().selectedMesh, -1);
  EXPECT_FALSE(d.open(d.win(105)));
  EXPECT_EQ(d.node(kEditorFrameNodeId), nullptr);
  d.clickWidget(d.win(104), ML_DELETE);  // nothing selected: nothing happens
  EXPECT_EQ(d.group().meshCount, 2);

  // "Window" shows the selected mesh's data-window templates.
  d.clickItem(d.win(104), ML_LIST, 0);
  d.clickItem(d.win(105), MW_TYPES, MT_GENERIC_SERVER);
  d.tool(kWindowTool);
  EXPECT_EQ(d.app->mode, ME_DATA);
  EXPECT_TRUE(d.open(d.chosen().objectWindow));
  EXPECT_TRUE(d.open(d.chosen().connectorWindow));
  EXPECT_FALSE(d.open(d.win(105)));
  d.tool(kGroupTool);
  EXPECT_EQ(d.app->mode, ME_GROUP);
  EXPECT_FALSE(d.open(d.chosen().objectWindow));
  EXPECT_TRUE(d.open(d.win(103)));
}

TEST(MeshGroupEditor, WindowsDraggedByTheirTitleBarsKeepTheirPlace) {
  EditorDriver d;
  d.meshWithTwoParts();
  d.press(100, 66);  // the "Mesh Group" title bar
  d.move(130, 86);
  d.release(130, 86);
  EXPECT_EQ(d.app->mode, ME_MESHES) << "a window drag turns no camera";
  EXPECT_EQ(d.win(104).x1, 35);
  EXPECT_EQ(d.win(104).y1, 80);
  d.clickWidget(d.win(104), ML_ADD);  // the list is refilled where the window is
  EXPECT_EQ(d.win(104).x1, 35);
  d.press(100, 176);  // the mesh window's title bar
  d.move(400, 136);
  d.release(400, 136);
  EXPECT_EQ(d.win(105).x1, 305);
  d.clickWidget(d.win(105), MW_APPLY);  // made again in its place
  EXPECT_EQ(d.win(105).x1, 305);
  EXPECT_EQ(d.win(105).y1, 130);
}

TEST(MeshGroupEditor, TheCameraCirclesWithTheMouseAndZoomsWithTheWheel) {
  EditorDriver d;
  d.meshWithTwoParts();
  const float c0[3] = {d.ed().camera[0], d.ed().camera[1], d.ed().camera[2]};
  d.press(500, 400);
  EXPECT_EQ(d.app->mode, ME_DRAG_MESHES);
  d.move(550, 425);
  const float t = -1.0f;
  const float x = c0[0] * std::cos(t) - c0[2] * std::sin(t);
  const float z = c0[0] * std::sin(t) + c0[2] * std::cos(t);
  const float y = c0[1] + 0.5f;
  EXPECT_FLOAT_EQ(d.ed().camera[0], x);
  EXPECT_FLOAT_EQ(d.ed().camera[1], y);
  EXPECT_FLOAT_EQ(d.ed().camera[2], z);
  const core::vector3df cam = d.app->rc.mainCamera->getPosition();
  EXPECT_FLOAT_EQ(cam.X, x);
  EXPECT_FLOAT_EQ(cam.Z, z);
  EXPECT_EQ(d.app->rc.mainCamera->getTarget(), core::vector3df(0, 0, 0));
  d.release(550, 425);
  EXPECT_EQ(d.app->mode, ME_MESHES);
  d.move(600, 425);  // no drag: only remembered
  EXPECT_FLOAT_EQ(d.ed().camera[0], x);

  d.send(mouseEvent(EMIE_MOUSE_WHEEL, 500, 400, 1));
  EXPECT_FLOAT_EQ(d.ed().camera[1], y * 1.1f);
  d.send(mouseEvent(EMIE_MOUSE_WHEEL, 500, 400, -1));
  EXPECT_FLOAT_EQ(d.ed().camera[1], y * 1.1f * 0.9f);
  d.send(mouseEvent(EMIE_MOUSE_WHEEL, 100, 300, 1));  // over the mesh window: nothing
  EXPECT_FLOAT_EQ(d.ed().camera[1], y * 1.1f * 0.9f);
  EXPECT_FLOAT_EQ(d.app->rc.mainCamera->getPosition().Y, y * 1.1f * 0.9f);
  // The camera stays where it was when the view is made again.
  d.clickWidget(d.win(105), MW_ADD_CUBE + 1);
  EXPECT_FLOAT_EQ(d.app->rc.mainCamera->getPosition().Y, y * 1.1f * 0.9f);

  // A close request during a drag: the question about the group's changes, and the release
  // still ends the drag.
  d.press(500, 400);
  d.app->onCloseRequest();
  d.release(500, 400);
  EXPECT_EQ(d.app->mode, ME_MESHES);
  ASSERT_EQ(d.app->dialogState, DS_UNSAVED_CHANGES);
  d.clickWidget(d.fixed(FW_UNSAVED_CHANGES), UP_CANCEL);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  // In the group properties the view takes no drag.
  d.tool(kGroupTool);
  d.press(980, 680);
  EXPECT_EQ(d.app->mode, ME_GROUP);
}

TEST(MeshGroupEditor, HooksAreAddedOnPartsAndChosenByTheirMarkers) {
  EditorDriver d;
  d.meshWithTwoParts();
  d.retype(d.win(105), MW_SIZE_X, "2");
  d.clickWidget(d.win(105), MW_APPLY);
  d.tool(kHooksTool);
  EXPECT_EQ(d.app->mode, ME_HOOKS);
  EXPECT_FALSE(d.open(d.win(105)));
  // The cube's front face is at z = -0.25; the camera looks at it from the front.
  const core::vector3df onCube(0.2f, 0.1f, -0.25f);  // in the frame: x 0.1 of the unit cube
  core::position2di p = d.screenOf(onCube);
  d.click(p.X, p.Y);
  ASSERT_EQ(d.chosen().hookCount, 1);
  EXPECT_NEAR(d.chosen().hooks[0].x, 0.1f, 0.01f);  // divided by the size 2
  EXPECT_NEAR(d.chosen().hooks[0].y, 0.1f, 0.01f);
  EXPECT_NEAR(d.chosen().hooks[0].z, -0.25f, 0.01f);
  EXPECT_EQ(d.ed().selectedHook, -1);
  scene::ISceneNode* marker = d.node(hookMarkerId(0, 0));
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->getParent(), d.node(kEditorFrameNodeId));
  EXPECT_FLOAT_EQ(marker->getScale().X, findGlobalEntry(d.app->rc, kHookMarkerEntry)->size[0] / 2);

  // The marker chooses its hook: highlighted, with its window.
  p = d.screenOf(core::vector3df(2 * d.chosen().hooks[0].x, d.chosen().hooks[0].y,
                                 d.chosen().hooks[0].z));
  d.click(p.X, p.Y);
  ASSERT_EQ(d.ed().selectedHook, 0);
  EXPECT_EQ(d.node(hookMarkerId(0, 0))->getMaterial(0).MaterialType, video::EMT_LIGHTMAP);
  ASSERT_TRUE(d.open(d.win(106)));
  EXPECT_STREQ(d.win(106).title, "Hook 0");
  // APPLY sets the position as typed, not divided by the size.
  d.retype(d.win(106), HW_X, "0.4");
  d.clickWidget(d.win(106), HW_APPLY);
  EXPECT_FLOAT_EQ(d.chosen().hooks[0].x, 0.4f);
  EXPECT_FLOAT_EQ(d.node(hookMarkerId(0, 0))->getPosition().X, 0.4f);
  d.clickWidget(d.win(106), HW_NEXT);  // the only hook: nothing
  EXPECT_EQ(d.ed().selectedHook, 0);

  // A press on empty space turns the camera and lets the hook go.
  d.press(1000, 680);
  EXPECT_EQ(d.app->mode, ME_DRAG_HOOKS);
  EXPECT_EQ(d.ed().selectedHook, -1);
  EXPECT_FALSE(d.open(d.win(106)));
  EXPECT_EQ(d.node(hookMarkerId(0, 0))->getMaterial(0).MaterialType, video::EMT_SOLID);
  d.release(1000, 680);
  EXPECT_EQ(d.app->mode, ME_HOOKS);

  // A second hook, then the first one moves behind it and is deleted.
  p = d.screenOf(core::vector3df(-0.2f, 0, -0.25f));
  d.click(p.X, p.Y);
  ASSERT_EQ(d.chosen().hookCount, 2);
  p = d.screenOf(core::vector3df(0.8f, 0.1f, -0.25f));
  d.click(p.X, p.Y);
  ASSERT_EQ(d.ed().selectedHook, 0);
  d.clickWidget(d.win(106), HW_NEXT);
  EXPECT_EQ(d.ed().selectedHook, 1);
  EXPECT_FLOAT_EQ(d.chosen().hooks[1].x, 0.4f);
  EXPECT_STREQ(d.win(106).title, "Hook 1");
  EXPECT_EQ(d.node(hookMarkerId(0, 1))->getMaterial(0).MaterialType, video::EMT_LIGHTMAP);
  d.clickWidget(d.win(106), HW_DELETE);
  EXPECT_EQ(d.chosen().hookCount, 1);
  EXPECT_EQ(d.ed().selectedHook, -1);
  EXPECT_EQ(d.node(hookMarkerId(0, 1)), nullptr);
  EXPECT_FALSE(d.open(d.win(106)));
}

TEST(MeshGroupEditor, SavedThroughTheDialogReadsBackByteForByteAndLoadsAsALibrary) {
  EditorDriver d;
  d.meshWithTwoParts();
  d.clickWidget(d.win(104), ML_ADD);  // a second mesh, still without parts
  d.menu(kMenuFile, kSaveItem);  // never saved: "Save" asks for a name
  ASSERT_EQ(d.gui().modal, &d.fixed(FW_SAVE_FILE));
  EXPECT_EQ(d.app->dialogState, DS_SAVE_MESHGROUP);
  d.saveAs("labkit");
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  const fs::path file = d.docs / "labkit.m2m";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(d.group().filePath, file.string());
  std::vector<uint8_t> bytes = fileBytes(file), again;
  MeshGroup back;
  ASSERT_TRUE(readMeshGroup(bytes.data(), bytes.size(), back));
  ASSERT_TRUE(writeMeshGroup(back, again));
  EXPECT_EQ(again, bytes);
  EXPECT_EQ(back.meshCount, 2);
  EXPECT_EQ(back.meshes[0]->partCount, 2);

  // Loaded as a diagram library: the first mesh can be placed, the empty one cannot.
  RenderContext& rc = d.app->rc;
  ASSERT_TRUE(addLibrary(rc, file.string()));
  EXPECT_TRUE(entryPlaceable(rc, 0, 0));
  EXPECT_FALSE(entryPlaceable(rc, 1, 0));
  EXPECT_EQ(rc.libraries[0]->entries[0].mesh->getMeshBuffer(0)->getVertexCount(), 24u + 66u)
      << "the cube and the cylinder merged";
  removeLibrary(rc, 0);

  // Once named, "Save" writes at once; a value typed wrong is saved as it stands.
  d.clickItem(d.win(104), ML_LIST, 0);
  d.clickItem(d.win(105), MW_PARTS, 0);
  d.retype(d.chosen().parts[0]->params, 20, "9");
  d.menu(kMenuFile, kSaveItem);
  EXPECT_EQ(d.gui().modal, nullptr);
  MeshGroup saved;
  ASSERT_TRUE(loadMeshGroup(file.string(), saved));
  EXPECT_STREQ(widgetData<EditFieldData>(saved.meshes[0]->parts[0]->params, 20)->text, "9");
  // "Save As..." always asks; a name with its extension keeps it.
  d.menu(kMenuFile, kSaveAsItem);
  d.saveAs("copy.m2m");
  EXPECT_TRUE(fs::exists(d.docs / "copy.m2m"));
  EXPECT_EQ(d.group().filePath, (d.docs / "copy.m2m").string());
  // A save that cannot be written says so.
  fs::create_directories(d.docs / "gone");
  d.group().filePath = (d.docs / "gone" / "x.m2m").string();
  fs::remove(d.docs / "gone");
  d.menu(kMenuFile, kSaveItem);
  EXPECT_EQ(d.app->dialogState, DS_MESSAGE);
  EXPECT_TRUE(d.messageSays("Error saving MeshGroup Project."));
}

TEST(MeshGroupEditor, OpenMeshGroupLoadsAFileOrStartsEmpty) {
  EditorDriver d;
  d.meshWithTwoParts();
  d.menu(kMenuFile, kSaveItem);
  d.saveAs("kit");
  std::ofstream(d.docs / "broken.m2m") << "200 and nothing more";
  // From the diagram editor: the editor opens with the file.
  d.menu(kMenuFile, kNewDiagramItem);
  d.clickWidget(d.fixed(FW_NEW_DIAGRAM), 10);  // CREATE
  ASSERT_EQ(d.app->editor, EDITOR_DIAGRAM);
  d.menu(kMenuFile, kOpenMeshGroupItem);
  ASSERT_EQ(d.app->dialogState, DS_OPEN_MESHGROUP);
  EXPECT_EQ(d.app->fileDialogFilter, "m2m;");
  d.load("kit.m2m");
  ASSERT_EQ(d.app->editor, EDITOR_MESHGROUP);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.group().meshCount, 1);
  EXPECT_EQ(d.group().filePath, (d.docs / "kit.m2m").string());
  ASSERT_EQ(d.session().textures.size(), 1u);
  EXPECT_NE(d.session().textures[0], nullptr);
  EXPECT_TRUE(d.open(d.win(103)));
  // A file that does not read: the message over a new empty group.
  d.menu(kMenuFile, kOpenMeshGroupItem);
  d.load("broken.m2m");
  EXPECT_EQ(d.app->editor, EDITOR_MESHGROUP);
  EXPECT_TRUE(d.messageSays("Error loading MeshGroup Project."));
  EXPECT_EQ(d.group().meshCount, 0);
  EXPECT_TRUE(d.group().filePath.empty());
  EXPECT_TRUE(d.session().textures.empty());
}

TEST(MeshGroupEditor, DiagramCommandsLeadBackToTheDiagramEditor) {
  EditorDriver d;
  d.meshWithTwoParts();
  // "Open Diagram..." first asks about the group's changes, then for a diagram file; the file
  // dialog cancelled, the editor stays.
  d.menu(kMenuFile, kOpenDiagramItem);
  ASSERT_EQ(d.app->dialogState, DS_UNSAVED_CHANGES);
  EXPECT_EQ(AppDriver::shownMessage(d.fixed(FW_UNSAVED_CHANGES)),
            "The mesh group has unsaved changes.");
  d.clickWidget(d.fixed(FW_UNSAVED_CHANGES), UP_DISCARD);
  EXPECT_EQ(d.app->dialogState, DS_OPEN_DIAGRAM);
  GuiWindow& load = d.fixed(FW_LOAD_FILE);
  ASSERT_EQ(d.gui().modal, &load);
  d.click(load.x2 - 5, load.y1 + 5);  // its close box
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.app->editor, EDITOR_MESHGROUP);
  d.menu(kMenuHelp, 1);  // Help > About
  EXPECT_EQ(d.app->dialogState, DS_ABOUT);
  d.clickWidget(d.fixed(FW_ABOUT), 10);
  d.menu(kMenuFile, kNewDiagramItem);
  ASSERT_EQ(d.app->dialogState, DS_UNSAVED_CHANGES) << "the group still has its changes";
  d.clickWidget(d.fixed(FW_UNSAVED_CHANGES), UP_DISCARD);
  ASSERT_EQ(d.app->dialogState, DS_NEW_DIAGRAM);
  d.clickWidget(d.fixed(FW_NEW_DIAGRAM), 10);
  EXPECT_EQ(d.app->editor, EDITOR_DIAGRAM);
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  EXPECT_EQ(d.app->meshEditor, nullptr);
  EXPECT_EQ(d.gui().menuCount, 5);
  EXPECT_EQ(d.gui().toolbar[0].command[0], CMD_MOVE);
  EXPECT_NE(d.node(kFloorNodeId), nullptr);
  EXPECT_EQ(d.node(kEditorFrameNodeId), nullptr);
  EXPECT_FALSE(d.win(103).created);
}

// A new mesh takes the group's first texture; a mesh that draws without one keeps the group
// from loading as a library, so "Save" (and "Save As...") writes the file and names it.
TEST(MeshGroupEditor, ANewMeshTakesTheFirstTextureAndSaveNamesAMeshWithoutOne) {
  EditorDriver d;
  d.menu(kMenuFile, kNewMeshGroupItem);
  d.picture("red.png", video::SColor(255, 220, 30, 30));
  d.clickWidget(d.win(103), GP_ADD_TEXTURE);
  d.load("red.png");
  d.tool(kMeshTool);
  d.clickWidget(d.win(104), ML_ADD);
  EXPECT_EQ(d.chosen().textureIndex, 0);
  EXPECT_EQ(widgetData<ListBoxData>(d.win(105), MW_TEXTURES)->selected, 0);
  d.retype(d.win(105), MW_NAME, "Rack");
  d.clickWidget(d.win(105), MW_ADD_CUBE);
  ASSERT_NE(d.node(partNodeId(0)), nullptr);
  EXPECT_EQ(d.node(partNodeId(0))->getMaterial(0).getTexture(0), d.session().textures[0]);
  d.menu(kMenuFile, kSaveItem);
  d.saveAs("kit");
  EXPECT_EQ(d.app->dialogState, DS_NONE) << "a group that loads: nothing to say";

  d.tool(kGroupTool);
  d.clickWidget(d.win(103), GP_REMOVE + 0);
  ASSERT_EQ(d.group().meshes[0]->textureIndex, -1);
  const char* said = "Mesh Rack has no texture.\nSaved, but no diagram can load the group.";
  fs::remove(d.docs / "kit.m2m");
  d.menu(kMenuFile, kSaveItem);
  EXPECT_TRUE(fs::exists(d.docs / "kit.m2m")) << "saved all the same";
  ASSERT_EQ(d.app->dialogState, DS_MESSAGE);
  EXPECT_STREQ(d.gui().modal->title, "Warning");
  EXPECT_TRUE(d.messageSays(said));
  d.closeMessage();
  d.menu(kMenuFile, kSaveAsItem);
  d.saveAs("copy");
  EXPECT_TRUE(fs::exists(d.docs / "copy.m2m"));
  EXPECT_TRUE(d.messageSays(said));
}

// A position or rotation its field shows red draws nothing, as any other value; a negative
// rotation is accepted as typed and shows, after "Apply Changes", as the turn it draws.
TEST(MeshGroupEditor, RedPlacementDrawsNothingAndNegativeTurnsCountFromZero) {
  EditorDriver d;
  d.meshWithTwoParts();
  d.clickItem(d.win(105), MW_PARTS, 0);
  GuiWindow& params = d.chosen().parts[0]->params;
  ASSERT_TRUE(d.open(params));
  struct Case {
    int16_t id;
    const char* typed;
    bool draws;
    const char* shown;  // after "Apply Changes"
  } cases[] = {
      {kParamPosX, "1.5", false, "1.5"},   {kParamPosX, "-1", true, "-1"},
      {kParamRotY, "361", false, "361"},   {kParamRotY, "12.5", false, "12.5"},
      {kParamRotY, "-90", true, "270"},    {kParamRotZ, "-360", true, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    d.retype(params, c.id, c.typed);
    EXPECT_EQ(widgetData<EditFieldData>(params, c.id)->valid, c.draws ? 1 : 0) << "red or not";
    d.clickWidget(params, kParamApply);
    EXPECT_STREQ(widgetData<EditFieldData>(params, c.id)->text, c.shown);
    EXPECT_EQ(d.node(partNodeId(0)) != nullptr, c.draws);
    EXPECT_NE(d.node(partNodeId(1)), nullptr) << "the other part still draws";
    d.retype(params, c.id, "0");
  }
  d.retype(params, kParamRotY, "-90");
  d.clickWidget(params, kParamApply);
  ASSERT_NE(d.node(partNodeId(0)), nullptr);
  EXPECT_FLOAT_EQ(d.node(partNodeId(0))->getRotation().Y, 270);
}

// The editor starts far enough off to show a mesh that fills every place a part may stand,
// clear of its windows; "Fit View" (F8, or "View" > "Fit View") brings the camera, along the
// line it looks on, to where the current mesh fills that space.
TEST(MeshGroupEditor, TheStartAndFitViewShowTheWholeMesh) {
  EditorDriver d;
  d.meshWithTwoParts();
  d.clickItem(d.win(105), MW_PARTS, 0);
  GuiWindow& cube = d.chosen().parts[0]->params;
  for (int16_t id : {20, 21, 22, 23, 25}) setPartNumber(cube, id, 2);  // x, y, z from -1 to 1
  d.clickWidget(cube, kParamApply);
  // The corners of the mesh on screen, against the part of the view the windows leave free.
  const int32_t left = kLeftColumnRight, right = kRightColumnLeft, top = kToolbarBottom;
  const float cx = 512, cy = 350;
  auto corners = [&d](float s) {
    std::vector<core::position2di> v;
    for (int c = 0; c < 8; ++c)
      v.push_back(d.screenOf(core::vector3df(c & 1 ? s : -s, c & 2 ? s : -s, c & 4 ? s : -s)));
    return v;
  };
  auto allClear = [&](float s) {
    for (const core::position2di& p : corners(s))
      if (p.X < left || p.X > right || p.Y < top || p.Y > 700) return false;
    return true;
  };
  // How near the corners come to the edges of the free part around the centre, where the camera
  // looks (1: on an edge).
  auto filled = [&](float s) {
    const float across = std::min(right - cx, cx - left), up = std::min(cy - top, 700 - cy);
    float f = 0;
    for (const core::position2di& p : corners(s))
      f = std::max({f, std::fabs(p.X - cx) / across, std::fabs(p.Y - cy) / up});
    return f;
  };
  EXPECT_TRUE(allClear(1)) << "at the start";

  for (int i = 0; i < 10; ++i) d.send(mouseEvent(EMIE_MOUSE_WHEEL, 500, 400, 1));
  ASSERT_LT(filled(1), 0.5f);
  const core::vector3df far = d.app->rc.mainCamera->getPosition();
  d.clickWidget(d.win(105), MW_NAME);  // a field that takes keys has the focus
  EXPECT_TRUE(d.key(kFitViewKey));
  EXPECT_STREQ(d.chosen().name, "Name") << "the key typed nothing";
  EXPECT_TRUE(allClear(1));
  EXPECT_GT(filled(1), 0.8f);
  const core::vector3df fitted = d.app->rc.mainCamera->getPosition();
  EXPECT_LT(core::vector3df(far).normalize().crossProduct(core::vector3df(fitted).normalize()).getLength(), 1e-5f)
      << "seen from the same side";

  for (int i = 0; i < 15; ++i) d.send(mouseEvent(EMIE_MOUSE_WHEEL, 500, 400, -1));
  ASSERT_FALSE(allClear(1));
  d.menu(kMenuView, 0);
  EXPECT_TRUE(allClear(1));
  EXPECT_GT(filled(1), 0.8f);

  // A larger mesh: its frame and its parts, five times the size.
  d.retype(d.win(105), MW_SIZE_X, "5");
  d.retype(d.win(105), MW_SIZE_X + 1, "5");
  d.retype(d.win(105), MW_SIZE_X + 2, "5");
  d.clickWidget(d.win(105), MW_APPLY);
  ASSERT_FALSE(allClear(5));
  d.key(kFitViewKey);
  EXPECT_TRUE(allClear(5));
  EXPECT_GT(filled(5), 0.8f);

  // Without a mesh there is nothing to frame.
  d.clickWidget(d.win(104), ML_DELETE);
  const core::vector3df before = d.app->rc.mainCamera->getPosition();
  d.key(kFitViewKey);
  EXPECT_EQ(d.app->rc.mainCamera->getPosition(), before);
}

TEST(MeshGroupEditor, AMeshGroupNamedOnTheCommandLineOpensInTheEditor) {
  PrivateHome home;
  const fs::path good = home.dir / "good.m2m", bad = home.dir / "bad.m2m";
  {
    MeshGroup g;
    std::strcpy(g.name, "From the shell");
    addMesh(g);
    ASSERT_TRUE(saveMeshGroup(g, good.string()));
    std::ofstream(bad) << "200";
  }
  char name[] = "quorvandel";
  std::string goodArg = good.string(), badArg = bad.string();
  char* argv1[] = {name, goodArg.data(), nullptr};
  {
    Quorvandel app(2, argv1, DeviceChoice{video::EDT_NULL});
    EXPECT_EQ(app.editor, EDITOR_MESHGROUP);
    EXPECT_EQ(app.dialogState, DS_NONE);
    ASSERT_NE(app.meshEditor, nullptr);
    EXPECT_STREQ(app.meshEditor->ed.group->name, "From the shell");
    EXPECT_EQ(app.meshEditor->ed.group->filePath, goodArg);
  }
  char* argv2[] = {name, badArg.data(), nullptr};
  Quorvandel app(2, argv2, DeviceChoice{video::EDT_NULL});
  EXPECT_EQ(app.editor, EDITOR_DIAGRAM);
  EXPECT_EQ(app.dialogState, DS_MESSAGE);
  EXPECT_EQ(app.meshEditor, nullptr);
}

}  // namespace
