#pragma once
// The mesh-group editor's own state and rules, without the engine: the group being edited, the
// chosen mesh, part window and hook, the orbit camera, the editor's modes, the scene-node ids of
// the editor view and what that view shows of a mesh. The application turns these into windows,
// scene nodes and camera moves.
#include <cstdint>
#include <memory>
#include <vector>

#include "meshgroup/geometry.h"
#include "meshgroup/mesh_group.h"

enum MeshEditorMode : int {
  ME_GROUP = 50,        // group properties: name and textures
  ME_MESHES = 51,       // meshes and their parts
  ME_DATA = 52,         // the data-window templates of the selected mesh
  ME_HOOKS = 53,        // hooks, added and chosen by picking
  ME_DRAG_MESHES = 54,  // a camera drag that started in mode 51
  ME_DRAG_HOOKS = 55,   // a camera drag that started in mode 53
};

struct MeshEditor {
  std::unique_ptr<MeshGroup> group = std::make_unique<MeshGroup>();
  int32_t selectedMesh = -1;
  int32_t openPart = -1;      // the part whose parameter window is shown
  int32_t selectedHook = -1;
  float camera[3] = {1, 1, -2};  // the camera always looks at the origin
};

Mesh* selectedMesh(MeshEditor& ed);

// --- the orbit camera ---
// A drag by (dx, dy) pixels: turned about the vertical axis by t = -dx / 50 radians
// (single-precision sine and cosine), raised by dy / 50.
void orbitCamera(float camera[3], int32_t dx, int32_t dy);
// A wheel step: all three coordinates times 1.1 for a positive wheel value, 0.9 otherwise.
void zoomCamera(float camera[3], float wheel);
// --- framing the mesh ---
// The part of the view left free to show the mesh, around the view's centre where the camera
// looks: the tangents of the half-angles from the centre to the nearest free edge across and
// up (the whole default perspective is 0.7 by 0.45).
struct ViewOpening {
  float tanX = 0.7f, tanY = 0.45f;
};
// The box (minimum x, y, z, maximum x, y, z) of what the view shows of a mesh, at its size:
// the parts that build and the frame of the mesh's size.
void meshViewBounds(const Mesh& m, float bounds[6]);
// Moves the camera along its line from the origin to the nearest distance at which all of the
// box is within the opening, with a little room around it. A camera at the origin takes the
// starting direction (1, 1, -2). Nothing for a box without finite extent.
void fitCamera(float camera[3], const float bounds[6], const ViewOpening& o);
// Where a new editor's camera starts: from (1, 1, -2), as far as shows a mesh of size 1 that
// fills every place a part may stand (-1..1 on each axis).
void startCamera(float camera[3], const ViewOpening& o);

// The drag mode a left press starts in a view mode (51 or 53), and the mode a release returns
// to from a drag mode; -1 where there is none.
int dragModeOf(int mode);
int modeAfterDrag(int mode);

// --- scene-node ids of the editor view (kind = id / 2^24) ---
constexpr int32_t kPartNodeKind = 4;
constexpr int32_t kHookMarkerKind = 5;
constexpr int32_t partNodeId(int32_t part) { return kPartWindowBit | part; }
constexpr int32_t hookMarkerId(int32_t meshIndex, int32_t hook) {
  return hook + 65536 * (meshIndex | 0x500);
}
// Named apart from the diagram's node-id helpers: both sets are inline functions of the whole
// program, and two different bodies under one name would let the linker keep either.
constexpr int32_t editorNodeKind(int32_t id) { return id / (1 << 24); }
constexpr int32_t editorNodeIndex(int32_t id) { return id & 0xFFFF; }

// What the view shows of a mesh: the frame scaled to its size, a node per part that builds
// (others show nothing), a marker per hook that keeps its own size under the scaled frame:
// scaled by markerSize (the marker entry's own global size) over the mesh size.
struct EditorPartNode {
  int32_t id = 0;
  int32_t part = 0;
  PartGeometry geometry;
  float pos[3] = {};
  float rot[3] = {};
};
struct EditorHookNode {
  int32_t id = 0;
  float pos[3] = {};
  float scale[3] = {1, 1, 1};
  bool highlighted = false;
};
struct EditorView {
  float frameScale[3] = {1, 1, 1};
  int32_t textureIndex = -1;
  uint8_t light = 1;
  std::vector<EditorPartNode> parts;
  std::vector<EditorHookNode> hooks;
};
void planEditorView(const Mesh& m, int32_t meshIndex, int32_t selectedHook,
                    const float markerSize[3], EditorView& out);

// --- edits that move the selection along (false: nothing changed) ---
// Chooses another mesh: no part window, no hook.
bool chooseMesh(MeshEditor& ed, int32_t mesh);
// A new mesh, or a copy of the selected one, becomes the selected mesh.
bool addMeshAndChoose(MeshEditor& ed);
bool duplicateChosenMesh(MeshEditor& ed);
// Deletes the selected mesh; nothing stays selected.
bool deleteChosenMesh(MeshEditor& ed);
// Moves the selected mesh one place up (step -1) or down (+1); it stays selected. Nothing at
// the ends.
bool moveChosenMesh(MeshEditor& ed, int32_t step);
// A part of a kind added to the selected mesh (at most 32).
bool addPartToChosen(MeshEditor& ed, int32_t kind);
// Removes a part of the selected mesh; no part window stays open.
bool removePartOfChosen(MeshEditor& ed, int32_t part);
// A hook at a point of the sized mesh (stored divided by the size; at most 64).
bool addHookToChosen(MeshEditor& ed, float x, float y, float z);
// Swaps the selected hook with the previous (step -1) or next (+1) one and follows it.
bool moveChosenHook(MeshEditor& ed, int32_t step);
// Removes the selected hook; no hook stays selected.
bool removeChosenHook(MeshEditor& ed);
