#pragma once
// The diagram in the engine's scene: every element as its body node with the children that
// follow it (three handles, name label, 3D text, hook markers), every connector as one
// stretched shape per segment, a marker per point and the port names of its ends
// (diagram/connector_labels.h). The model (diagram/diagram.h and the
// operations next to it) reports each change through the SceneLink this makes; the nodes are
// made and changed with the scene-node operations of meshgroup/scene_nodes.h.
//
// Name labels (and connectors' port labels) are nodes of their own drawn together by one batch
// node (diagram/label_batch.h); an element without a name has none, and handles and hook markers exist only while shown.
// Nodes carry the ids of diagram/node_ids.h, so picking finds them: bodies by the triangles of
// their meshes, the small built-in shapes (handles, hook markers, segments, point handles) by
// their bounding boxes, and hidden ones not at all. The scene keeps each element's body and
// each connector's nodes by slot (holding a reference on them), so changes never search the
// scene graph; a connector whose path keeps its shape is updated in place.
#include <cstdint>
#include <vector>

#include <irrlicht.h>

#include "diagram/label_batch.h"
#include "diagram/records.h"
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
};

struct DiagramScene {
  RenderContext* rc = nullptr;
  std::vector<irr::scene::ISceneNode*> bodies;  // by element slot; null: no nodes
  // By element slot: picking passes through it (cleared when its element is removed).
  std::vector<uint8_t> unpickable;
  std::vector<ConnectorNodes> connectors;       // by connector slot
  // What a selected item is drawn through (a light map that tints it); made on first use.
  irr::video::ITexture* selectionTexture = nullptr;
  // Draws every name label (diagram/label_batch.h); made with the first label.
  irr::scene::CLabelBatch* labels = nullptr;

  DiagramScene() = default;
  explicit DiagramScene(RenderContext& r) : rc(&r) {}
  ~DiagramScene();
  DiagramScene(const DiagramScene&) = delete;
  DiagramScene& operator=(const DiagramScene&) = delete;
};

// The link the model reports through: nodes of this scene, mesh facts of the render context's
// libraries, the active camera's y rotation, unloading a library.
SceneLink sceneLinkOf(DiagramScene& scene);

// Makes the nodes of every live element, then of every live connector (after a diagram was
// read from a file).
void buildDiagramNodes(DiagramScene& scene, const Diagram& d);
// Removes the diagram's nodes from the scene and forgets them.
void removeDiagramNodes(DiagramScene& scene);
// Forgets the nodes without touching the scene (after the scene manager was cleared).
void forgetDiagramNodes(DiagramScene& scene);

// What the render context knows of a mesh, as the model reads it.
bool meshFactsOf(const RenderContext& rc, MeshRef ref, MeshFacts& out);

// The nodes the scene keeps for a slot (null when none).
irr::scene::ISceneNode* elementBody(const DiagramScene& scene, int32_t slot);
// A child of an element's body by its node id (label, handles, text, hook markers).
irr::scene::ISceneNode* elementChild(const DiagramScene& scene, int32_t slot, int32_t nodeId);
