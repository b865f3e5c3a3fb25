#pragma once
// The diagram in the engine's scene. The model (diagram/diagram.h and the operations next to
// it) reports each change through the SceneLink this makes, and the scene shows every element
// and connector in one of two forms:
//
// - Being edited: nodes of its own, made with the scene-node operations of
//   meshgroup/scene_nodes.h. An element as its body node with the children that follow it
//   (three handles, name label, 3D text, hook markers), a connector as one stretched shape per
//   segment, a marker per point and the port names of its ends (diagram/connector_labels.h).
//   An element has them while it is selected, shows its hooks, is not pickable (being dragged)
//   or carries a 3D text; a connector while it or one of its points is selected, or an element
//   at one of its ends has nodes.
// - Everything else: drawn in the scene's batches (diagram/scene_batches.h) exactly as its
//   nodes would draw it, its name and port names as the label batch's fixed labels
//   (diagram/label_batch.h), and listed in the pick index (diagram/pick_index.h) under the node
//   ids its nodes would have, which the render context's picker (and so pickAt) consults.
//
// So picking finds bodies by the triangles of their meshes, the small built-in shapes
// (handles, hook markers, segments, point handles) by their bounding boxes, hidden ones not at
// all, whichever form an item has. Handles and hook markers exist only while shown. The scene
// keeps each element's body and each connector's nodes by slot (holding a reference on them),
// so changes never search the scene graph; a connector whose path keeps its shape is updated
// in place, in either form.
#include <cstdint>
#include <vector>

#include <irrlicht.h>

#include "diagram/label_batch.h"
#include "diagram/pick_index.h"
#include "diagram/records.h"
#include "diagram/scene_batches.h"
#include "diagram/scene_link.h"
#include "render/render_context.h"

// Global-library entries of the element's child nodes.
constexpr int32_t kHeightHandleShape = 1;
constexpr int32_t kScaleHandleShape = 2;
constexpr int32_t kRotateHandleShape = 3;
constexpr int32_t kHookMarkerShape = 6;
constexpr int32_t kNameLabelFont = FONT_LUCIDA;
constexpr int32_t kTextFont = FONT_LUCIDA;

struct ConnectorNodes {
  std::vector<irr::scene::ISceneNode*> segments;
  std::vector<irr::scene::ISceneNode*> handles;  // by point index; null where none
  std::vector<irr::scene::CNameLabel*> labels;   // its port names, drawn by the label batch
  int32_t shape = -1;                            // the global shape of the segments
  // In the batches instead: the shape, the first of its pieces (segments, then point handles),
  // the node id and pick item of each segment and handle, and its port names' fixed labels
  // (the end, 1 or 2, and the label of each).
  bool batched = false;
  int32_t batchedShape = -1;
  int32_t pieces = -1;
  std::vector<int32_t> ids, picks;
  std::vector<int32_t> fixedEnds, fixedLabels;
};

// An element drawn in the batches.
struct BatchedElement {
  bool batched = false;
  int32_t pieces = -1;  // its mesh buffers
  int32_t pick = -1;    // its pick item
  int32_t label = -1;   // its fixed label; -1 without a name
};

struct DiagramScene {
  RenderContext* rc = nullptr;
  std::vector<irr::scene::ISceneNode*> bodies;  // by element slot; null: no nodes
  // By element slot: picking passes through it (cleared when its element is removed).
  std::vector<uint8_t> unpickable;
  std::vector<BatchedElement> batched;          // by element slot
  std::vector<ConnectorNodes> connectors;       // by connector slot
  // What a selected item is drawn through (a light map that tints it); made on first use.
  irr::video::ITexture* selectionTexture = nullptr;
  // Draws every name label (diagram/label_batch.h); made with the first label.
  irr::scene::CLabelBatch* labels = nullptr;
  // Draws what is not being edited; made with the first such item.
  irr::scene::CSceneBatches* batches = nullptr;
  PickIndex picks;

  DiagramScene() = default;
  explicit DiagramScene(RenderContext& r);
  ~DiagramScene();
  DiagramScene(const DiagramScene&) = delete;
  DiagramScene& operator=(const DiagramScene&) = delete;
};

// The scene works on this render context, whose picker then finds its batched items.
void attachDiagramScene(DiagramScene& scene, RenderContext& rc);

// The link the model reports through: nodes of this scene, mesh facts of the render context's
// libraries, the active camera's y rotation, unloading a library.
SceneLink sceneLinkOf(DiagramScene& scene);

// Shows every live element, then every live connector (after a diagram was read from a file).
void buildDiagramNodes(DiagramScene& scene, const Diagram& d);
// Removes the diagram's nodes and batches from the scene and forgets them.
void removeDiagramNodes(DiagramScene& scene);
// Forgets them without touching the scene (after the scene manager was cleared).
void forgetDiagramNodes(DiagramScene& scene);

// What the render context knows of a mesh, as the model reads it.
bool meshFactsOf(const RenderContext& rc, MeshRef ref, MeshFacts& out);

// The nodes the scene keeps for a slot (null when none: not being edited, or nothing shown).
irr::scene::ISceneNode* elementBody(const DiagramScene& scene, int32_t slot);
// A child of an element's body by its node id (label, handles, text, hook markers).
irr::scene::ISceneNode* elementChild(const DiagramScene& scene, int32_t slot, int32_t nodeId);
// Whether something with this node id shows, in either form (an element's body, a child of a
// body with nodes, its name label, a connector's segment or point handle), and where in the
// world its bounding box lies.
bool itemShown(const DiagramScene& scene, int32_t nodeId);
bool itemBounds(const DiagramScene& scene, int32_t nodeId, irr::core::aabbox3df& out);
// The transformation it is drawn with and the mesh it shows (null: none, or not a mesh).
bool itemTransform(const DiagramScene& scene, int32_t nodeId, irr::core::matrix4& out);
irr::scene::IMesh* itemMesh(const DiagramScene& scene, int32_t nodeId);
// Whether the element or connector is drawn in the batches.
bool elementBatched(const DiagramScene& scene, int32_t slot);
bool connectorBatched(const DiagramScene& scene, int32_t slot);
// Where the element's name label is drawn and what it says, in either form; false without one.
bool elementLabelShown(const DiagramScene& scene, int32_t slot, irr::core::vector3df& at,
                       irr::core::stringw& text);
// The same for the port name at a connector's end (1 or 2), with its width and height.
bool connectorEndLabelShown(const DiagramScene& scene, int32_t slot, int32_t end,
                            irr::core::vector3df& at, irr::core::stringw& text,
                            irr::core::dimension2df& size);
