#pragma once
// The two forms the diagram's scene (diagram/diagram_scene.h) shows an item in, for the files it
// is made of: scene_nodes_form.cpp makes the nodes of an item being edited, and
// scene_batched_form.cpp draws everything else in the batches, names it with fixed labels and
// lists it for picking; diagram_scene.cpp decides which form an item takes, and
// scene_queries.cpp answers what the scene shows. Not for use outside them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <irrlicht.h>

#include "diagram/connector_geometry.h"
#include "diagram/diagram_scene.h"

namespace scene_forms {

inline irr::core::vector3df v3(Vec3 v) { return {v.x, v.y, v.z}; }
inline uint8_t channel(int32_t c) { return uint8_t(std::clamp(c, 0, 255)); }
inline irr::video::SColor colourOf(const int32_t c[3]) {
  return irr::video::SColor(255, channel(c[0]), channel(c[1]), channel(c[2]));
}
// The scene a render context's callbacks carry as their context.
inline DiagramScene& sceneOf(void* context) { return *static_cast<DiagramScene*>(context); }
template <typename T>
T& at(std::vector<T>& v, int32_t slot) {
  if (size_t(slot) >= v.size()) v.resize(size_t(slot) + 1);
  return v[size_t(slot)];
}

// The real size of a global shape, which the scales of its nodes carry along.
irr::core::vector3df shapeSize(const RenderContext& rc, int32_t shape);
// Lets go of a node the scene holds (and takes it out of the scene when fromScene).
void drop(irr::scene::ISceneNode*& node, bool fromScene);
// Latin-1: each byte is the code point of the same value. The characters.
size_t widenName(const char* name, wchar_t (&out)[kElementNameSize]);
bool pickable(const DiagramScene& s, int32_t slot);
// The scene's label batch, made with the first label.
irr::scene::CLabelBatch& labelsOf(DiagramScene& s);

// The shape a connector shows: its shape's entry and size, its segments, its point handles.
struct ConnectorShape {
  int32_t shape = 0;
  irr::core::vector3df shapeScale, handleScale;
  ConnectorSegment segments[kMaxConnectorPoints + 1];
  int32_t count = 0;
  size_t handles = 0;
};
ConnectorShape connectorShape(const RenderContext& rc, const Diagram& d, const Connector& c);

// ---- Nodes of its own (scene_nodes_form.cpp) ----
void removeElementNodes(DiagramScene& s, int32_t slot);
// All nodes of the element afresh; none for a mesh that is not loaded.
void buildElementNodes(DiagramScene& s, const Element& e);
// What a change does to the nodes the element has.
void changeElementNodes(DiagramScene& s, const Element& e, irr::scene::ISceneNode* body,
                        uint32_t change);
void clearConnectorNodes(DiagramScene& s, int32_t slot, bool fromScene);
void showConnectorState(DiagramScene& s, const Connector& c);
// The connector's nodes in their places, kept where its path keeps its shape.
void buildConnectorNodes(DiagramScene& s, const Diagram& d, const Connector& c,
                         const ConnectorShape& k);

// ---- In the batches (scene_batched_form.cpp) ----
// A scene reset took the batch nodes away: what the scene knew of them goes too.
void checkBatchNodes(DiagramScene& s);
void forgetBatched(DiagramScene& s, bool fromScene);
// The element in the batches as its body node would show it. False when its mesh has something
// the batches cannot draw (it then needs nodes); true for a mesh that is not loaded, which shows
// nothing in either form.
bool batchElement(DiagramScene& s, const Element& e);
void unbatchElement(DiagramScene& s, int32_t slot);
// What a change does to the element in the batches.
void changeBatchedElement(DiagramScene& s, const Element& e, uint32_t change);
// The connector in the batches as its nodes would show it, in place where its path keeps its
// shape; false when its shapes cannot be batched.
bool batchConnector(DiagramScene& s, const Diagram& d, const Connector& c,
                    const ConnectorShape& k);
void unbatchConnector(DiagramScene& s, int32_t slot);
// The render context's picker: the nearest batched item on the ray.
int32_t pickBatched(void* context, irr::core::line3df& ray, irr::core::vector3df& point);

}  // namespace scene_forms
