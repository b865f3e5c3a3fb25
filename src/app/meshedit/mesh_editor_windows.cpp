#include "app/meshedit/mesh_editor_windows.h"

#include <cmath>
#include <cstdio>

#include "gui/layout.h"
#include "meshgroup/geometry.h"

namespace {

constexpr int16_t kLabel = 5;
constexpr int32_t kColumns = 7;
constexpr int32_t kCellWidth = 121, kCellHeight = 100;
// GUI bitmaps shown before list entries.
constexpr uint8_t kIconMesh = 31, kIconTexture = 28, kIconOtherPart = 27;
constexpr uint8_t kNoIcon = 0xFF;

uint8_t partIcon(int32_t kind) {
  switch (kind) {
    case PK_CUBE: return 32;
    case PK_SPHERE: return 33;
    case PK_CYLINDER: return 34;
    case PK_TORUS: return 35;
    default: return kIconOtherPart;
  }
}

void* viewOf(const std::vector<void*>& views, int32_t i) {
  return i >= 0 && size_t(i) < views.size() ? views[size_t(i)] : nullptr;
}

std::vector<uint8_t> meshItems(const MeshGroup& g) {
  std::vector<uint8_t> items;
  for (int32_t j = 0; j < g.meshCount; ++j) listAppendItem(items, kIconMesh, g.meshes[j]->name);
  return items;
}

bool addList(GuiWindow& w, int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
             int32_t count, int32_t selected, const std::vector<uint8_t>& items) {
  return w.addListBox(id, x1, y1, x2, y2, count, selected, items.data(), items.size());
}

bool addNumberField(GuiWindow& w, int16_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    const char* format, float value, int32_t low, int32_t high) {
  char text[64];
  std::snprintf(text, sizeof text, format, double(value));
  return w.addEditField(id, x1, y1, x2, y2, text, EV_DECIMAL, low, high);
}

bool readDecimal(GuiWindow& w, int16_t id, float& value) {
  const char* text = w.widgetText(id);  // null unless the field holds a valid value
  return text && parseDecimalText(text, value);
}

bool textureTile(GuiWindow& w, int32_t i, const char* name, void* view) {
  int32_t bx, by;
  textureCell(i, bx, by);
  const int16_t k = int16_t(i);
  return w.addGroupBox(10, bx + 26, by + 85, bx + 145, by + 198, "") &&
         w.addTextureView(int16_t(GP_IMAGE + k), bx + 55, by + 105, bx + 119, by + 169, view) &&
         w.addEditField(int16_t(GP_TEXTURE_NAME + k), bx + 35, by + 170, bx + 135, by + 185,
                        name, EV_TEXT, 0, 0) &&
         w.addButton(int16_t(GP_MOVE_LEFT + k), bx + 27, by + 140, bx + 37, by + 150, "MOVELEFT",
                     "<") &&
         w.addButton(int16_t(GP_MOVE_RIGHT + k), bx + 134, by + 140, bx + 144, by + 150,
                     "MOVERIGHT", ">") &&
         w.addButton(int16_t(GP_REMOVE + k), bx + 134, by + 101, bx + 144, by + 111, "REMOVE",
                     "X");
}

bool fail(GuiWindow& w) {
  w.clear();
  return false;
}

}  // namespace

void textureCell(int32_t i, int32_t& bx, int32_t& by) {
  bx = (i % kColumns) * kCellWidth;
  by = (i / kColumns) * kCellHeight;
}

bool buildGroupPropertiesWindow(GuiWindow& w, const MeshGroup& g,
                                const std::vector<void*>& textureViews) {
  w.clear();
  bool ok = w.create("Mesh Group Properties", kGroupPropertiesWindowId, 50, 60, 950, 690) &&
            w.addLabel(10, 20, 15, 220, 30, "Mesh Group Name") &&
            w.addEditField(GP_NAME, 20, 30, 220, 45, g.name, EV_TEXT, 0, 0) &&
            w.addGroupBox(10, 20, 70, 880, 610, "Textures");
  for (int32_t i = 0; ok && i < g.textureCount; ++i)
    ok = textureTile(w, i, g.textureNames[i], viewOf(textureViews, i));
  if (ok && g.textureCount < kMaxTextures) {
    // "Add Texture" stands in the next free cell; with every slot taken there is none.
    int32_t bx, by;
    textureCell(g.textureCount, bx, by);
    ok = w.addButton(GP_ADD_TEXTURE, bx + 30, by + 140, bx + 141, by + 160, "ADDBITMAP",
                     "Add Texture");
  }
  return ok || fail(w);
}

bool buildMeshListWindow(GuiWindow& w, const MeshGroup& g, int32_t selected) {
  w.clear();
  bool ok = w.create("Mesh Group", kMeshListWindowId, 5, 60, kLeftColumnRight, 170) &&
            w.addLabel(kLabel, 5, 10, 200, 25, "Meshes:") &&
            addList(w, ML_LIST, 5, 25, 140, 90, g.meshCount, selected, meshItems(g)) &&
            w.addButton(ML_DUPLICATE, 145, 20, 180, 40, "DUPLICATE", "DUP") &&
            w.addButton(ML_UP, 185, 20, 215, 40, "UPMESH", "UP") &&
            w.addButton(ML_DOWN, 215, 20, 245, 40, "DWMESH", "DW") &&
            w.addButton(ML_ADD, 145, 45, 245, 65, "ADDMESH", "ADD") &&
            w.addButton(ML_DELETE, 145, 70, 245, 90, "DELMESH", "DELETE");
  return ok || fail(w);
}

bool refreshMeshList(GuiWindow& w, const MeshGroup& g, int32_t selected) {
  if (!w.created) return false;
  const bool focused = w.focusedWidgetId() == ML_LIST;
  w.removeWidget(ML_LIST);
  if (!addList(w, ML_LIST, 5, 25, 140, 90, g.meshCount, selected, meshItems(g))) return false;
  if (focused) w.focused = int32_t(w.widgets.size()) - 1;  // the list, added last
  return true;
}

bool buildMeshWindow(GuiWindow& w, const MeshGroup& g, int32_t meshIndex, int32_t partSelected,
                     const std::vector<void*>& textureViews) {
  w.clear();
  const Mesh* m = mesh(g, meshIndex);
  if (!m) return false;
  bool ok = w.create(m->name, kMeshWindowId, 5, 170, kLeftColumnRight, 650) &&
            w.addLabel(kLabel, 5, 10, 45, 25, "Name:") &&
            w.addEditField(MW_NAME, 45, 10, 200, 25, m->name, EV_TEXT, 0, 0) &&
            w.addLabel(kLabel, 5, 30, 200, 45, "Texture:");
  if (ok && g.textureCount > 0) {
    std::vector<uint8_t> items;
    for (int32_t t = 0; t < g.textureCount; ++t)
      listAppendItem(items, kIconTexture, g.textureNames[t]);
    ok = addList(w, MW_TEXTURES, 5, 45, 150, 140, g.textureCount, m->textureIndex, items);
    if (ok && m->textureIndex >= 0)
      ok = w.addTextureView(MW_IMAGE, 160, 52, 240, 132, viewOf(textureViews, m->textureIndex));
  }
  const float size[3] = {m->sizeX, m->sizeY, m->sizeZ};
  static const char* const axes[3] = {"X", "Y", "Z"};
  static const int32_t labelX[3] = {15, 92, 167}, fieldX[3][2] = {{25, 85}, {102, 162}, {177, 237}};
  ok = ok && w.addGroupBox(kLabel, 5, 145, 245, 210, "Global Size & Lighting");
  for (int k = 0; ok && k < 3; ++k)
    ok = w.addLabel(kLabel, labelX[k], 165, labelX[k] + 10, 180, axes[k]) &&
         addNumberField(w, int16_t(MW_SIZE_X + k), fieldX[k][0], 165, fieldX[k][1], 180, "%.4f",
                        size[k], 1, 10000);
  ok = ok && w.addCheckBox(MW_LIGHT, 13, 185, 145, 200, m->light ? 1 : 0, "Light") &&
       w.addButton(MW_APPLY, 155, 185, 235, 205, "APPLYSYZE", "Apply") &&
       w.addLabel(kLabel, 10, 215, 100, 230, "Elements:");
  if (ok && m->partCount > 0) {
    std::vector<uint8_t> items;
    for (int32_t p = 0; p < m->partCount; ++p)
      listAppendItem(items, partIcon(m->parts[p]->kind), "");
    const int32_t sel = partSelected >= 0 && partSelected < m->partCount ? partSelected : -1;
    ok = addList(w, MW_PARTS, 5, 230, 150, 330, m->partCount, sel, items) &&
         w.addButton(MW_DELETE_PART, 47, 335, 108, 355, "DELETEELEMENT", "DELETE");
  }
  static const char* const captions[4] = {"+ CUBE", "+ SPHERE", "+ CYLINDER", "+ TORUS"};
  static const char* const commands[4] = {"ADDCUBE", "ADDSPHERE", "ADDCYLINDER", "ADDTORUS"};
  for (int k = 0; ok && k < 4; ++k)
    ok = w.addButton(int16_t(MW_ADD_CUBE + k), 155, 230 + 20 * k, 245, 245 + 20 * k, commands[k],
                     captions[k]);
  if (ok) {
    std::vector<uint8_t> types;
    for (int32_t t = 0; t < kMeshTypeCount; ++t) listAppendItem(types, kNoIcon, meshTypeText(t));
    const int32_t sel = m->meshType >= 0 && m->meshType < kMeshTypeCount ? m->meshType : -1;
    ok = w.addLabel(kLabel, 5, 355, 100, 370, "Mesh Type") &&
         addList(w, MW_TYPES, 5, 370, 245, 460, kMeshTypeCount, sel, types);
  }
  return ok || fail(w);
}

bool buildHookWindow(GuiWindow& w, const Mesh& m, int32_t hook) {
  w.clear();
  if (hook < 0 || hook >= m.hookCount) return false;
  char title[32], index[16];
  std::snprintf(title, sizeof title, "Hook %i", int(hook));
  std::snprintf(index, sizeof index, "%i", int(hook));
  const float pos[3] = {m.hooks[hook].x, m.hooks[hook].y, m.hooks[hook].z};
  static const char* const axes[3] = {"X", "Y", "Z"};
  bool ok = w.create(title, kHookWindowId, kRightColumnLeft, 60, 1030, 360) &&
            w.addLabel(kLabel, 10, 5, 100, 20, "Position:");
  for (int k = 0; ok && k < 3; ++k)
    ok = w.addLabel(kLabel, 10 + 100 * k, 20, 20 + 100 * k, 35, axes[k]) &&
         addNumberField(w, int16_t(HW_X + k), 20 + 100 * k, 20, 100 + 100 * k, 35, "%.5f", pos[k],
                        -101, 100);
  ok = ok && w.addLabel(kLabel, 10, 40, 100, 60, "Index") &&
       w.addLabel(kLabel, 140, 43, 170, 60, index) &&
       w.addButton(HW_PREVIOUS, 110, 40, 130, 60, "", "<") &&
       w.addButton(HW_NEXT, 170, 40, 190, 60, "", ">") &&
       w.addButton(HW_APPLY, 10, 65, 80, 85, "APPLY", "APPLY") &&
       w.addButton(HW_DELETE, 210, 65, 280, 85, "DELETE", "DELETE");
  return ok || fail(w);
}

bool meshWindowSize(GuiWindow& w, float size[3], uint8_t& light) {
  for (int k = 0; k < 3; ++k)
    if (!readDecimal(w, int16_t(MW_SIZE_X + k), size[k])) return false;
  const auto* c = widgetData<CheckBoxData>(w, MW_LIGHT);
  light = c && c->ticked ? 1 : 0;
  return true;
}

bool hookWindowPosition(GuiWindow& w, float pos[3]) {
  for (int k = 0; k < 3; ++k)
    if (!readDecimal(w, int16_t(HW_X + k), pos[k])) return false;
  return true;
}

ViewOpening viewOpening(int32_t w, int32_t h, float tanX, float tanY) {
  ViewOpening o{tanX, tanY};
  const float cx = float(w) / 2, cy = float(h) / 2;
  const float across = std::fmin(cx - float(kLeftColumnRight), float(kRightColumnLeft) - cx);
  const float down = cy - float(kToolbarBottom);
  if (cx > 0 && across > 0) o.tanX = tanX * across / cx;
  if (cy > 0 && down > 0) o.tanY = tanY * down / cy;
  return o;
}
