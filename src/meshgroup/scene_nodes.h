#pragma once
// Every scene node of both editors is made here, from loaded library entries: library and
// global-library nodes, the mesh editor's part nodes and frame, the floor, labels, 3D texts,
// and the placement preview (the ghost that follows the pointer while an element is placed).
// Nodes are found again by their scene-node ids.
//
// Mesh nodes never cull themselves, carry the entry's texture on layer 0 of every material,
// normalise normals with shininess 0, are unlit when the entry's light switch is 0, and have a
// triangle selector built from their mesh so picking finds them.
#include <cstdint>

#include <irrlicht.h>

#include "render/render_context.h"

constexpr int32_t kPlacementNodeId = 12;
constexpr int32_t kPlacementChildId = 13;
constexpr int32_t kFloorNodeId = 100;
constexpr int32_t kEditorFrameNodeId = 0x3000000;
constexpr int32_t kHookMarkerEntry = 6;  // global-library entry of the hook-placement parent

using irr::core::vector3df;

// An entry of a diagram library (or kSnmpLibraryIndex) without parent. False when the entry
// does not exist.
bool addLibraryNode(RenderContext& rc, int32_t entry, int32_t library, int32_t nodeId,
                    const vector3df& pos, const vector3df& rot, const vector3df& scale);
// An entry of the global library under the node with parentId (-1 or none found: the root).
bool addGlobalNode(RenderContext& rc, int32_t entry, int32_t parentId, int32_t nodeId,
                   const vector3df& pos, const vector3df& rot, const vector3df& scale);
// A mesh of the mesh editor under its frame (node kEditorFrameNodeId), scale 1; unlit when
// light is 0.
bool addPlainNode(RenderContext& rc, irr::scene::IMesh* mesh, int32_t nodeId,
                  irr::video::ITexture* texture, const vector3df& pos, const vector3df& rot,
                  uint8_t light);
// Global entry 0 as node 100 at the origin, scaled 100 x 1 x 100.
bool addFloorNode(RenderContext& rc);
// The mesh editor's frame: a wire-frame cube of edge 1 scaled to the mesh's global size.
bool addEditorFrame(RenderContext& rc, const vector3df& pos, const vector3df& rot,
                    float sx, float sy, float sz);
// A camera-facing text in font 0..5 (others: nothing), black, 0.1 wide per character and 0.2
// tall, under the node parentId or the root.
void addLabel(RenderContext& rc, int32_t font, const char* text, int32_t parentId,
              const vector3df& pos, int32_t nodeId);
// A flat 3D text (irr::scene::C3DText) in font 0..5 (others: nothing), black, cells 0.1 x 0.2,
// at most 1023 characters, under the node parentId or the root.
void add3DText(RenderContext& rc, const char* text, int32_t parentId, int32_t nodeId,
               int32_t font, const vector3df& pos, const vector3df& rot, const vector3df& scale);

// On: the highlight bitmap on texture layer 1 of every material, drawn as a light map; off:
// layer 1 cleared, solid again. False when no node has the id.
bool highlightNode(RenderContext& rc, int32_t nodeId, bool on);
// Gives the node a triangle selector from the entry's mesh, or takes it away.
bool setPickable(RenderContext& rc, int32_t nodeId, bool on, int32_t entry, int32_t library);
bool setGlobalPickable(RenderContext& rc, int32_t nodeId, bool on, int32_t entry);
// Removes the node with its children.
bool removeNode(RenderContext& rc, int32_t nodeId);
// Ambient and diffuse colour of every material (opaque), vertex colours no longer tracked.
bool colourNode(RenderContext& rc, int32_t nodeId, uint8_t r, uint8_t g, uint8_t b);

// The placement preview replaces the previous one: node kPlacementNodeId at (0, -100, 0) (out
// of sight until moved). It has no triangle selector, so picking looks through it.
bool showPlacementPreview(RenderContext& rc, int32_t entry, int32_t library);
// A global-library entry textured with the highlight bitmap.
bool showGlobalPlacementPreview(RenderContext& rc, int32_t entry);
// Placing by a hook: a ghost of the entry (additive and two-sided) with the given rotation and
// scale, and as its child (kPlacementChildId) the hook marker (global entry 6) on the hook
// (mesh units) at the marker's real size, as an element's markers are; out of sight until
// moved.
bool showHookPlacementPreview(RenderContext& rc, int32_t entry, int32_t library,
                              const vector3df& rot, const vector3df& scale, const vector3df& hook);
// Moves that ghost, turn and scale kept, so that its hook (the marker) stands exactly at `at`.
void moveHookPlacementNode(RenderContext& rc, const vector3df& at);
void movePlacementNode(RenderContext& rc, const vector3df& pos, const vector3df& rot,
                       const vector3df& scale);
void removePlacementNode(RenderContext& rc);

// How picking finds a node: by the triangles of its mesh, or not at all (the caller gives it a
// selector of its own).
enum NodePicking : int { PICK_MESH = 0, PICK_NONE = 1 };

// ---- The same operations on nodes in hand ----
// For callers that keep their nodes (the diagram's thousands of them): no search of the scene
// by id. The parent is given as a node (null: the root); the results are the new nodes, null
// when the entry does not exist or the engine made none. The nodes belong to the scene graph.
irr::scene::IMeshSceneNode* makeLibraryNode(RenderContext& rc, int32_t entry, int32_t library,
                                            int32_t nodeId, const vector3df& pos,
                                            const vector3df& rot, const vector3df& scale,
                                            NodePicking picking = PICK_MESH);
irr::scene::IMeshSceneNode* makeGlobalNode(RenderContext& rc, int32_t entry,
                                           irr::scene::ISceneNode* parent, int32_t nodeId,
                                           const vector3df& pos, const vector3df& rot,
                                           const vector3df& scale,
                                           NodePicking picking = PICK_MESH);
irr::scene::ISceneNode* makeLabel(RenderContext& rc, int32_t font, const char* text,
                                  irr::scene::ISceneNode* parent, const vector3df& pos,
                                  int32_t nodeId);
irr::scene::ISceneNode* make3DText(RenderContext& rc, const char* text,
                                   irr::scene::ISceneNode* parent, int32_t nodeId, int32_t font,
                                   const vector3df& pos, const vector3df& rot,
                                   const vector3df& scale);
void highlightSceneNode(RenderContext& rc, irr::scene::ISceneNode* node, bool on);
void colourSceneNode(irr::scene::ISceneNode* node, uint8_t r, uint8_t g, uint8_t b);

// ---- What a node draws with, for code that draws the same without a node ----
// Material index of a mesh node made here: the entry's texture on layer 0; material 0 also
// normalises normals, has shininess 0 and is unlit when light is 0.
void applyNodeMaterial(irr::video::SMaterial& m, irr::u32 index, irr::video::ITexture* texture,
                       uint8_t light);
// What colouring a node does to each of its materials.
void applyNodeColour(irr::video::SMaterial& m, uint8_t r, uint8_t g, uint8_t b);
// The absolute transformation of a node with this position, rotation (degrees) and scale under
// the scene's root, computed exactly as the engine computes it.
irr::core::matrix4 nodeTransform(const vector3df& pos, const vector3df& rot,
                                 const vector3df& scale);
// A triangle selector from mesh, or none when mesh is null.
void setNodeSelector(RenderContext& rc, irr::scene::ISceneNode* node, irr::scene::IMesh* mesh);
