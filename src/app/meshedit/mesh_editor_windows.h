#pragma once
// The windows of the mesh-group editor, built from the group with the GUI toolkit's window
// operations: "Mesh Group Properties" (name and the texture grid), "Mesh Group" (the mesh
// list), the mesh window (name, texture, size and light, parts, mesh type) and the hook window.
// Textures are shown by TextureView widgets holding the engine texture the caller made for each
// texture of the group (null shows nothing), so this file needs no engine.
#include <cstdint>
#include <vector>

#include "gui/window.h"
#include "app/meshedit/mesh_editor.h"
#include "meshgroup/mesh_group.h"

constexpr int32_t kGroupPropertiesWindowId = 103;
constexpr int32_t kMeshListWindowId = 104;
constexpr int32_t kMeshWindowId = 105;
constexpr int32_t kHookWindowId = 106;

// The editor's windows stand in two columns beside the view: the mesh list and the mesh window
// end at x 255, the part and hook windows begin at x 720; the toolbar band is above.
constexpr int32_t kLeftColumnRight = 255;
constexpr int32_t kRightColumnLeft = 720;
// What those columns leave free of a view of w x h pixels whose projection has the half-angle
// tangents tanX and tanY, measured from the view's centre to the nearest free edge. A view
// too narrow for the columns counts whole.
ViewOpening viewOpening(int32_t w, int32_t h, float tanX, float tanY);

// "Mesh Group Properties": edit 11 the group name, button 12 "Add Texture"; per texture i the
// image 256 + i, name edit 512 + i and the buttons "<" 768 + i, ">" 1024 + i, "X" 1280 + i.
enum GroupPropertiesWidget : int16_t {
  GP_NAME = 11,
  GP_ADD_TEXTURE = 12,
  GP_IMAGE = 256,
  GP_TEXTURE_NAME = 512,
  GP_MOVE_LEFT = 768,
  GP_MOVE_RIGHT = 1024,
  GP_REMOVE = 1280,
};
// "Mesh Group".
enum MeshListWidget : int16_t {
  ML_LIST = 10,
  ML_ADD = 11,
  ML_DELETE = 13,
  ML_UP = 14,
  ML_DOWN = 15,
  ML_DUPLICATE = 16,
};
// The mesh window.
enum MeshWindowWidget : int16_t {
  MW_NAME = 10,
  MW_TEXTURES = 11,
  MW_IMAGE = 12,
  MW_SIZE_X = 13,  // 13, 14, 15
  MW_APPLY = 16,
  MW_DELETE_PART = 17,
  MW_PARTS = 18,
  MW_ADD_CUBE = 19,  // 19..22: cube, sphere, cylinder, torus
  MW_TYPES = 23,
  MW_LIGHT = 24,
};
// The hook window.
enum HookWindowWidget : int16_t {
  HW_X = 10,  // 10, 11, 12
  HW_PREVIOUS = 13,
  HW_NEXT = 14,
  HW_APPLY = 15,
  HW_DELETE = 16,
};

// The grid cell of texture i in the properties window: 7 columns 121 wide, rows 100 high.
void textureCell(int32_t i, int32_t& bx, int32_t& by);

// Each builder clears w first. False when memory runs out (w left cleared).
bool buildGroupPropertiesWindow(GuiWindow& w, const MeshGroup& g,
                                const std::vector<void*>& textureViews);
bool buildMeshListWindow(GuiWindow& w, const MeshGroup& g, int32_t selected);
// partSelected: the part list's selection (-1 none).
bool buildMeshWindow(GuiWindow& w, const MeshGroup& g, int32_t meshIndex, int32_t partSelected,
                     const std::vector<void*>& textureViews);
bool buildHookWindow(GuiWindow& w, const Mesh& m, int32_t hook);

// Refills the mesh list of a "Mesh Group" window in place (focus and stack place unchanged).
bool refreshMeshList(GuiWindow& w, const MeshGroup& g, int32_t selected);
// Reads the three size fields and the light switch of a mesh window; false when a field does
// not hold a valid value.
bool meshWindowSize(GuiWindow& w, float size[3], uint8_t& light);
// Reads the three position fields of a hook window; false when one does not hold a valid value.
bool hookWindowPosition(GuiWindow& w, float pos[3]);
