// The mesh-group editor without the engine: the orbit camera, the scene-node ids of its view,
// what the view shows of a mesh, the edits that carry the selection along, and its windows
// with their numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/meshedit/mesh_editor.h"
#include "app/meshedit/mesh_editor_windows.h"
#include "meshgroup/part_params.h"

namespace {

TextureRecord pixel() {
  TextureRecord t;
  t.width = t.height = 1;
  t.format = TF_A8R8G8B8;
  t.pixels = {1, 2, 3, 255};
  return t;
}

template <class T>
const T* data(const GuiWindow& w, int16_t id) {
  return payloadAs<T>(w.widget(id));
}

struct Rect {
  int32_t x1, y1, x2, y2;
};
Rect rectOf(const GuiWindow& w, int16_t id) {
  const GuiWidget* g = w.widget(id);
  return g ? Rect{g->x1, g->y1, g->x2, g->y2} : Rect{-1, -1, -1, -1};
}
#define EXPECT_RECT(w, id, a, b, c, d)                      \
  do {                                                      \
    Rect r_ = rectOf(w, id);                                \
    EXPECT_EQ(r_.x1, a) << "widget " << id;                 \
    EXPECT_EQ(r_.y1, b) << "widget " << id;                 \
    EXPECT_EQ(r_.x2, c) << "widget " << id;                 \
    EXPECT_EQ(r_.y2, d) << "widget " << id;                 \
  } while (0)

// A window's title, id and screen rectangle.
void expectWindow(const GuiWindow& w, const char* title, int32_t id, Rect r) {
  EXPECT_STREQ(w.title, title);
  EXPECT_EQ(w.id, id);
  EXPECT_EQ(w.x1, r.x1);
  EXPECT_EQ(w.y1, r.y1);
  EXPECT_EQ(w.x2, r.x2);
  EXPECT_EQ(w.y2, r.y2);
}

TEST(MeshEditor, CameraTurnsByMinusDxOver50AndRisesByDyOver50) {
  float cam[3] = {1, 1, -2};
  orbitCamera(cam, 50, 25);
  const float t = -1.0f;
  EXPECT_FLOAT_EQ(cam[0], 1 * std::cos(t) - (-2) * std::sin(t));
  EXPECT_FLOAT_EQ(cam[2], 1 * std::sin(t) + (-2) * std::cos(t));
  EXPECT_FLOAT_EQ(cam[1], 1.5f);
  // The distance from the vertical axis stays: the camera circles the origin.
  EXPECT_NEAR(std::hypot(cam[0], cam[2]), std::sqrt(5.0f), 1e-5f);
  float still[3] = {1, 1, -2};
  orbitCamera(still, 0, -50);
  EXPECT_FLOAT_EQ(still[0], 1);
  EXPECT_FLOAT_EQ(still[1], 0);
  EXPECT_FLOAT_EQ(still[2], -2);

  struct {
    float wheel, factor;
  } steps[] = {{1, 1.1f}, {-1, 0.9f}, {0, 0.9f}, {3, 1.1f}};
  for (auto s : steps) {
    float c[3] = {1, 1, -2};
    zoomCamera(c, s.wheel);
    EXPECT_FLOAT_EQ(c[0], 1 * s.factor) << s.wheel;
    EXPECT_FLOAT_EQ(c[1], 1 * s.factor) << s.wheel;
    EXPECT_FLOAT_EQ(c[2], -2 * s.factor) << s.wheel;
  }
  EXPECT_EQ(dragModeOf(ME_MESHES), ME_DRAG_MESHES);
  EXPECT_EQ(dragModeOf(ME_HOOKS), ME_DRAG_HOOKS);
  EXPECT_EQ(dragModeOf(ME_GROUP), -1);
  EXPECT_EQ(modeAfterDrag(ME_DRAG_MESHES), ME_MESHES);
  EXPECT_EQ(modeAfterDrag(ME_DRAG_HOOKS), ME_HOOKS);
  EXPECT_EQ(modeAfterDrag(ME_DATA), -1);
}

TEST(MeshEditor, PartNodesAndHookMarkersAreFoundAgainByTheirIds) {
  EXPECT_EQ(partNodeId(0), 0x4000000);
  EXPECT_EQ(partNodeId(31), 0x400001F);
  EXPECT_EQ(editorNodeKind(partNodeId(31)), kPartNodeKind);
  // i + 65536 x (mesh | 0x500): the kind 5 whatever the mesh, the hook in the low 16 bits.
  EXPECT_EQ(hookMarkerId(2, 7), 7 + 65536 * 0x502);
  EXPECT_EQ(hookMarkerId(0, 63), 0x500003F);
  for (int32_t meshIndex : {0, 1, 100, 255}) {
    const int32_t id = hookMarkerId(meshIndex, 63);
    EXPECT_EQ(editorNodeKind(id), kHookMarkerKind) << meshIndex;
    EXPECT_EQ(editorNodeIndex(id), 63) << meshIndex;
  }
  EXPECT_EQ(editorNodeKind(100), 0);  // the floor
  EXPECT_EQ(editorNodeKind(0x3000000), 3);  // the editor frame
}

TEST(MeshEditor, TheViewShowsThePartsThatBuildAndMarkersOfTheirOwnSize) {
  Mesh m;
  setMeshSize(m, 2, 4, 0.5f);
  m.textureIndex = 3;
  m.light = 0;
  ASSERT_EQ(addPart(m, PK_CUBE), 0);
  ASSERT_EQ(addPart(m, PK_SPHERE), 1);
  ASSERT_EQ(addPart(m, PK_CYLINDER), 2);
  setPartNumber(m.parts[0]->params, kParamPosY, 0.25);
  setPartNumber(m.parts[0]->params, kParamRotY, 90);
  setPartText(m.parts[1]->params, 20, "0");  // below the sphere's bound: red, draws nothing
  ASSERT_TRUE(addHook(m, 1, 1, 1));
  ASSERT_TRUE(addHook(m, 0, 2, 0));
  const float marker[3] = {0.5f, 0.5f, 0.5f};
  EditorView v;
  planEditorView(m, 4, 1, marker, v);
  EXPECT_FLOAT_EQ(v.frameScale[0], 2);
  EXPECT_FLOAT_EQ(v.frameScale[1], 4);
  EXPECT_FLOAT_EQ(v.frameScale[2], 0.5f);
  EXPECT_EQ(v.textureIndex, 3);
  EXPECT_EQ(v.light, 0);
  ASSERT_EQ(v.parts.size(), 2u);
  EXPECT_EQ(v.parts[0].id, 0x4000000);
  EXPECT_FLOAT_EQ(v.parts[0].pos[1], 0.25f);
  EXPECT_FLOAT_EQ(v.parts[0].rot[1], 90);
  EXPECT_EQ(v.parts[0].geometry.vertices.size(), 24u);
  EXPECT_EQ(v.parts[1].id, 0x4000002);
  EXPECT_EQ(v.parts[1].part, 2);
  ASSERT_EQ(v.hooks.size(), 2u);
  EXPECT_EQ(v.hooks[0].id, hookMarkerId(4, 0));
  EXPECT_FLOAT_EQ(v.hooks[0].pos[0], 0.5f);  // (1, 1, 1) divided by the size
  EXPECT_FLOAT_EQ(v.hooks[0].pos[1], 0.25f);
  EXPECT_FLOAT_EQ(v.hooks[0].pos[2], 2);
  EXPECT_FLOAT_EQ(v.hooks[0].scale[0], 0.25f);  // 0.5 / 2
  EXPECT_FLOAT_EQ(v.hooks[0].scale[1], 0.125f);
  EXPECT_FLOAT_EQ(v.hooks[0].scale[2], 1);
  EXPECT_FALSE(v.hooks[0].highlighted);
  EXPECT_TRUE(v.hooks[1].highlighted);
  // A size the view cannot invert leaves the marker at its own size.
  m.sizeX = 0;
  planEditorView(m, 4, -1, marker, v);
  EXPECT_FLOAT_EQ(v.hooks[0].scale[0], 0.5f);
  EXPECT_FALSE(v.hooks[1].highlighted);
}

TEST(MeshEditor, MeshEditsCarryTheSelectionAlong) {
  MeshEditor ed;
  EXPECT_FALSE(moveChosenMesh(ed, -1));  // nothing selected
  ASSERT_TRUE(addMeshAndChoose(ed));
  ASSERT_TRUE(addMeshAndChoose(ed));
  ASSERT_TRUE(addMeshAndChoose(ed));
  EXPECT_EQ(ed.selectedMesh, 2);
  renameMesh(*ed.group->meshes[2], "third");
  // DW on the last and UP on the first do nothing.
  EXPECT_FALSE(moveChosenMesh(ed, 1));
  EXPECT_TRUE(moveChosenMesh(ed, -1));
  EXPECT_EQ(ed.selectedMesh, 1);
  EXPECT_STREQ(ed.group->meshes[1]->name, "third");
  EXPECT_EQ(ed.group->meshes[1]->index, 1);
  EXPECT_TRUE(moveChosenMesh(ed, -1));
  EXPECT_FALSE(moveChosenMesh(ed, -1));
  EXPECT_EQ(ed.selectedMesh, 0);

  ed.openPart = 0;
  ed.selectedHook = 0;
  EXPECT_FALSE(chooseMesh(ed, 0));  // already chosen: nothing changes
  EXPECT_EQ(ed.openPart, 0);
  EXPECT_TRUE(chooseMesh(ed, 2));
  EXPECT_EQ(ed.openPart, -1);
  EXPECT_EQ(ed.selectedHook, -1);
  EXPECT_FALSE(chooseMesh(ed, 3));

  ASSERT_TRUE(addPartToChosen(ed, PK_TORUS));
  ASSERT_TRUE(addHookToChosen(ed, 0.5f, 0, 0));
  ASSERT_TRUE(duplicateChosenMesh(ed));
  EXPECT_EQ(ed.selectedMesh, 3);
  EXPECT_EQ(selectedMesh(ed)->partCount, 1);
  EXPECT_EQ(selectedMesh(ed)->hookCount, 1);
  ed.openPart = 0;
  EXPECT_TRUE(removePartOfChosen(ed, 0));
  EXPECT_EQ(ed.openPart, -1);
  EXPECT_FALSE(removePartOfChosen(ed, 0));
  EXPECT_TRUE(deleteChosenMesh(ed));
  EXPECT_EQ(ed.selectedMesh, -1);
  EXPECT_EQ(ed.group->meshCount, 3);
  EXPECT_FALSE(deleteChosenMesh(ed));
  EXPECT_FALSE(addPartToChosen(ed, PK_CUBE));
}

TEST(MeshEditor, LimitsOfMeshesPartsAndHooks) {
  MeshEditor ed;
  for (int i = 0; i < kMaxMeshes; ++i) ASSERT_TRUE(addMeshAndChoose(ed)) << i;
  EXPECT_FALSE(addMeshAndChoose(ed));
  EXPECT_FALSE(duplicateChosenMesh(ed));
  EXPECT_EQ(ed.selectedMesh, kMaxMeshes - 1);
  for (int i = 0; i < kMaxParts; ++i) ASSERT_TRUE(addPartToChosen(ed, PK_CUBE)) << i;
  EXPECT_FALSE(addPartToChosen(ed, PK_CUBE));
  setMeshSize(*selectedMesh(ed), 2, 2, 2);
  for (int i = 0; i < kMaxHooks; ++i) ASSERT_TRUE(addHookToChosen(ed, 1, 1, 1)) << i;
  EXPECT_FALSE(addHookToChosen(ed, 1, 1, 1));
  // Added at (1, 1, 1) of a mesh of size 2 x 2 x 2: stored as (0.5, 0.5, 0.5).
  const Hook& h = selectedMesh(ed)->hooks[kMaxHooks - 1];
  EXPECT_FLOAT_EQ(h.x, 0.5f);
  EXPECT_FLOAT_EQ(h.y, 0.5f);
  EXPECT_FLOAT_EQ(h.z, 0.5f);
}

TEST(MeshEditor, TheChosenHookMovesAndGoes) {
  MeshEditor ed;
  ASSERT_TRUE(addMeshAndChoose(ed));
  for (float x : {0.1f, 0.2f, 0.3f}) ASSERT_TRUE(addHookToChosen(ed, x, 0, 0));
  EXPECT_FALSE(moveChosenHook(ed, 1));  // none chosen
  ed.selectedHook = 0;
  EXPECT_FALSE(moveChosenHook(ed, -1));
  EXPECT_TRUE(moveChosenHook(ed, 1));
  EXPECT_EQ(ed.selectedHook, 1);
  EXPECT_FLOAT_EQ(selectedMesh(ed)->hooks[1].x, 0.1f);
  EXPECT_FLOAT_EQ(selectedMesh(ed)->hooks[0].x, 0.2f);
  EXPECT_TRUE(moveChosenHook(ed, 1));
  EXPECT_FALSE(moveChosenHook(ed, 1));
  EXPECT_EQ(ed.selectedHook, 2);
  EXPECT_TRUE(removeChosenHook(ed));
  EXPECT_EQ(ed.selectedHook, -1);
  EXPECT_EQ(selectedMesh(ed)->hookCount, 2);
  EXPECT_FALSE(removeChosenHook(ed));
}

TEST(MeshEditorWindows, TheTextureGridIsSevenCellsOf121By100) {
  int32_t bx, by;
  textureCell(0, bx, by);
  EXPECT_EQ(bx, 0);
  EXPECT_EQ(by, 0);
  textureCell(6, bx, by);
  EXPECT_EQ(bx, 726);
  EXPECT_EQ(by, 0);
  textureCell(7, bx, by);
  EXPECT_EQ(bx, 0);
  EXPECT_EQ(by, 100);
  // The ninth texture stands in the second row, second column.
  textureCell(8, bx, by);
  EXPECT_EQ(bx, 121);
  EXPECT_EQ(by, 100);

  MeshGroup g;
  std::strcpy(g.name, "Racks");
  GuiWindow w;
  ASSERT_TRUE(buildGroupPropertiesWindow(w, g, {}));
  expectWindow(w, "Mesh Group Properties", 103, {50, 60, 950, 690});
  EXPECT_STREQ(data<EditFieldData>(w, GP_NAME)->text, "Racks");
  EXPECT_RECT(w, GP_NAME, 20, 30, 220, 45);
  EXPECT_RECT(w, GP_ADD_TEXTURE, 30, 140, 141, 160);  // the first cell
  EXPECT_STREQ(data<ButtonData>(w, GP_ADD_TEXTURE)->command, "ADDBITMAP");

  // "Add Texture" moves one cell further with every texture.
  int markers[9] = {};
  std::vector<void*> views;
  for (int i = 0; i < 9; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "t%d", i);
    ASSERT_EQ(addTexture(g, pixel(), name), i);
    views.push_back(&markers[i]);
    ASSERT_TRUE(buildGroupPropertiesWindow(w, g, views));
    textureCell(i + 1, bx, by);
    EXPECT_RECT(w, GP_ADD_TEXTURE, bx + 30, by + 140, bx + 141, by + 160);
  }
  // The ninth texture's tile: bx 121, by 100.
  EXPECT_RECT(w, GP_IMAGE + 8, 176, 205, 240, 269);
  EXPECT_EQ(data<TextureViewData>(w, GP_IMAGE + 8)->texture, &markers[8]);
  EXPECT_RECT(w, GP_TEXTURE_NAME + 8, 156, 270, 256, 285);
  EXPECT_STREQ(data<EditFieldData>(w, GP_TEXTURE_NAME + 8)->text, "t8");
  EXPECT_RECT(w, GP_MOVE_LEFT + 8, 148, 240, 158, 250);
  EXPECT_RECT(w, GP_MOVE_RIGHT + 8, 255, 240, 265, 250);
  EXPECT_RECT(w, GP_REMOVE + 8, 255, 201, 265, 211);
  EXPECT_STREQ(data<ButtonData>(w, GP_MOVE_LEFT + 8)->command, "MOVELEFT");
  EXPECT_STREQ(data<ButtonData>(w, GP_MOVE_RIGHT + 8)->caption, ">");
  EXPECT_STREQ(data<ButtonData>(w, GP_REMOVE + 8)->command, "REMOVE");

  // With every slot taken there is no cell left for "Add Texture".
  while (g.textureCount < kMaxTextures) addTexture(g, pixel(), "more");
  ASSERT_TRUE(buildGroupPropertiesWindow(w, g, views));
  EXPECT_EQ(w.widget(GP_ADD_TEXTURE), nullptr);
  EXPECT_EQ(data<TextureViewData>(w, GP_IMAGE + 255)->texture, nullptr);  // none made
}

TEST(MeshEditorWindows, MeshListWithItsButtons) {
  MeshGroup g;
  addMesh(g);
  addMesh(g);
  renameMesh(*g.meshes[1], "Router");
  GuiWindow w;
  ASSERT_TRUE(buildMeshListWindow(w, g, 1));
  expectWindow(w, "Mesh Group", 104, {5, 60, 255, 170});
  const ListBoxData* list = data<ListBoxData>(w, ML_LIST);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 2);
  EXPECT_EQ(list->selected, 1);
  uint8_t icon = 0;
  EXPECT_STREQ(listItemText(*list, 1, &icon), "Router");
  EXPECT_EQ(icon, 31);
  EXPECT_RECT(w, ML_LIST, 5, 25, 140, 90);
  struct {
    int16_t id;
    const char *caption, *command;
    Rect r;
  } buttons[] = {{ML_DUPLICATE, "DUP", "DUPLICATE", {145, 20, 180, 40}},
                 {ML_UP, "UP", "UPMESH", {185, 20, 215, 40}},
                 {ML_DOWN, "DW", "DWMESH", {215, 20, 245, 40}},
                 {ML_ADD, "ADD", "ADDMESH", {145, 45, 245, 65}},
                 {ML_DELETE, "DELETE", "DELMESH", {145, 70, 245, 90}}};
  for (auto& b : buttons) {
    EXPECT_STREQ(data<ButtonData>(w, b.id)->caption, b.caption);
    EXPECT_STREQ(data<ButtonData>(w, b.id)->command, b.command);
    EXPECT_RECT(w, b.id, b.r.x1, b.r.y1, b.r.x2, b.r.y2);
  }
  // Refilled in place: the focus stays on the widget it was on.
  w.focused = 1;  // the list
  renameMesh(*g.meshes[0], "Switch");
  ASSERT_TRUE(refreshMeshList(w, g, 0));
  EXPECT_EQ(w.focusedWidgetId(), ML_LIST);
  EXPECT_STREQ(listItemText(*data<ListBoxData>(w, ML_LIST), 0), "Switch");
  EXPECT_EQ(data<ListBoxData>(w, ML_LIST)->selected, 0);
}

TEST(MeshEditorWindows, MeshWindowShowsTextureSizePartsAndType) {
  MeshGroup g;
  const int32_t i = addMesh(g);
  Mesh& m = *g.meshes[i];
  renameMesh(m, "Rack 42U");
  setMeshSize(m, 1.5f, 0.25f, 3);
  GuiWindow w;
  // Without textures and parts: no texture list, no image, no part list.
  ASSERT_TRUE(buildMeshWindow(w, g, i, -1, {}));
  expectWindow(w, "Rack 42U", 105, {5, 170, 255, 650});
  EXPECT_EQ(w.widget(MW_TEXTURES), nullptr);
  EXPECT_EQ(w.widget(MW_IMAGE), nullptr);
  EXPECT_EQ(w.widget(MW_PARTS), nullptr);
  EXPECT_EQ(w.widget(MW_DELETE_PART), nullptr);
  EXPECT_STREQ(data<EditFieldData>(w, MW_NAME)->text, "Rack 42U");
  const EditFieldData* sx = data<EditFieldData>(w, MW_SIZE_X);
  EXPECT_STREQ(sx->text, "1.5000");
  EXPECT_EQ(sx->valueKind, EV_DECIMAL);
  EXPECT_EQ(sx->low, 1);
  EXPECT_EQ(sx->high, 10000);
  EXPECT_STREQ(data<EditFieldData>(w, MW_SIZE_X + 1)->text, "0.2500");
  EXPECT_RECT(w, MW_SIZE_X + 2, 177, 165, 237, 180);
  EXPECT_EQ(data<CheckBoxData>(w, MW_LIGHT)->ticked, 1);
  EXPECT_STREQ(data<ButtonData>(w, MW_APPLY)->command, "APPLYSYZE");
  const ListBoxData* types = data<ListBoxData>(w, MW_TYPES);
  EXPECT_EQ(types->count, 15);
  EXPECT_EQ(types->selected, 0);
  uint8_t icon = 0;
  EXPECT_STREQ(listItemText(*types, 14, &icon), " Text H");
  EXPECT_EQ(icon, 0xFF);
  EXPECT_RECT(w, MW_TYPES, 5, 370, 245, 460);

  addTexture(g, pixel(), "brick");
  addTexture(g, pixel(), "steel");
  m.textureIndex = 1;
  setMeshType(m, MT_RACK);
  for (int kind : {PK_CUBE, PK_SPHERE, PK_CYLINDER, PK_TORUS}) addPart(m, kind);
  int views[2];
  ASSERT_TRUE(buildMeshWindow(w, g, i, 2, {&views[0], &views[1]}));
  const ListBoxData* tex = data<ListBoxData>(w, MW_TEXTURES);
  EXPECT_EQ(tex->selected, 1);
  EXPECT_STREQ(listItemText(*tex, 0, &icon), "brick");
  EXPECT_EQ(icon, 28);
  EXPECT_EQ(data<TextureViewData>(w, MW_IMAGE)->texture, &views[1]);
  EXPECT_RECT(w, MW_IMAGE, 160, 52, 240, 132);
  const ListBoxData* parts = data<ListBoxData>(w, MW_PARTS);
  EXPECT_EQ(parts->count, 4);
  EXPECT_EQ(parts->selected, 2);
  for (int p = 0; p < 4; ++p) {
    EXPECT_STREQ(listItemText(*parts, p, &icon), "");
    EXPECT_EQ(icon, 32 + p);  // cube, sphere, cylinder, torus
  }
  EXPECT_EQ(data<ListBoxData>(w, MW_TYPES)->selected, MT_RACK);
  EXPECT_STREQ(data<ButtonData>(w, MW_ADD_CUBE + 2)->caption, "+ CYLINDER");
  EXPECT_STREQ(data<ButtonData>(w, MW_ADD_CUBE + 3)->command, "ADDTORUS");
  EXPECT_RECT(w, MW_ADD_CUBE + 3, 155, 290, 245, 305);
  EXPECT_STREQ(data<ButtonData>(w, MW_DELETE_PART)->command, "DELETEELEMENT");

  // The size and light as the fields hold them; a field that does not hold a valid value
  // stops the reading.
  float size[3];
  uint8_t light = 7;
  widgetData<CheckBoxData>(w, MW_LIGHT)->ticked = 0;
  ASSERT_TRUE(meshWindowSize(w, size, light));
  EXPECT_FLOAT_EQ(size[2], 3);
  EXPECT_EQ(light, 0);
  std::strcpy(widgetData<EditFieldData>(w, MW_SIZE_X + 1)->text, "100.01");
  EXPECT_FALSE(meshWindowSize(w, size, light));
  EXPECT_FALSE(buildMeshWindow(w, g, 5, -1, {}));  // no such mesh
}

TEST(MeshEditorWindows, HookWindowShowsTheStoredPosition) {
  Mesh m;
  setMeshSize(m, 2, 2, 2);
  addHook(m, 1, -0.5f, 0);
  addHook(m, 0, 0, 0);
  GuiWindow w;
  ASSERT_TRUE(buildHookWindow(w, m, 0));
  expectWindow(w, "Hook 0", 106, {720, 60, 1030, 360});
  const EditFieldData* x = data<EditFieldData>(w, HW_X);
  EXPECT_STREQ(x->text, "0.50000");
  EXPECT_EQ(x->low, -101);
  EXPECT_EQ(x->high, 100);
  EXPECT_STREQ(data<EditFieldData>(w, HW_X + 1)->text, "-0.25000");
  EXPECT_RECT(w, HW_X + 2, 220, 20, 300, 35);
  EXPECT_STREQ(data<ButtonData>(w, HW_PREVIOUS)->caption, "<");
  EXPECT_STREQ(data<ButtonData>(w, HW_PREVIOUS)->command, "");
  EXPECT_STREQ(data<ButtonData>(w, HW_APPLY)->command, "APPLY");
  EXPECT_RECT(w, HW_DELETE, 210, 65, 280, 85);
  ASSERT_TRUE(buildHookWindow(w, m, 1));
  EXPECT_STREQ(w.title, "Hook 1");
  float pos[3];
  std::strcpy(widgetData<EditFieldData>(w, HW_X + 2)->text, "1.01");
  EXPECT_FALSE(hookWindowPosition(w, pos));  // outside -1.01..1.00
  std::strcpy(widgetData<EditFieldData>(w, HW_X + 2)->text, "-1.01");
  ASSERT_TRUE(hookWindowPosition(w, pos));
  EXPECT_FLOAT_EQ(pos[2], -1.01f);
  EXPECT_FALSE(buildHookWindow(w, m, 2));
}

}  // namespace
