#include "diagram/diagram_scene.h"

#include "diagram/node_ids.h"

using irr::core::matrix4;
using irr::core::vector3df;
using irr::scene::ISceneNode;

ISceneNode* elementBody(const DiagramScene& scene, int32_t slot) {
  if (slot < 0 || size_t(slot) >= scene.bodies.size()) return nullptr;
  return scene.bodies[size_t(slot)];
}

ISceneNode* elementChild(const DiagramScene& scene, int32_t slot, int32_t nodeId) {
  ISceneNode* body = elementBody(scene, slot);
  if (!body) return nullptr;
  for (ISceneNode* child : body->getChildren())
    if (child->getID() == nodeId) return child;
  return nullptr;
}

bool elementBatched(const DiagramScene& scene, int32_t slot) {
  return slot >= 0 && size_t(slot) < scene.batched.size() && scene.batched[size_t(slot)].batched &&
         scene.batched[size_t(slot)].pieces != -1;
}

bool connectorBatched(const DiagramScene& scene, int32_t slot) {
  return slot >= 0 && size_t(slot) < scene.connectors.size() && scene.connectors[size_t(slot)].batched;
}

bool elementLabelShown(const DiagramScene& scene, int32_t slot, vector3df& at,
                       irr::core::stringw& text) {
  if (ISceneNode* body = elementBody(scene, slot)) {
    ISceneNode* label = elementChild(scene, slot, elementNodeId(slot, kPartNameLabel));
    if (!label) return false;
    body->updateAbsolutePosition();
    label->updateAbsolutePosition();
    at = label->getAbsolutePosition();
    text = static_cast<irr::scene::CNameLabel*>(label)->getText();
    return true;
  }
  if (!elementBatched(scene, slot) || scene.batched[size_t(slot)].label == -1) return false;
  irr::core::dimension2df size;
  return scene.labels->fixedLabel(scene.batched[size_t(slot)].label, at, text, size);
}

namespace {

// The node with this id among the scene's own nodes of the item, or null.
ISceneNode* nodeOf(const DiagramScene& scene, int32_t nodeId) {
  const int32_t slot = nodeSlot(nodeId);
  if (isElementNode(nodeId))
    return nodePart(nodeId) == kPartBody ? elementBody(scene, slot)
                                         : elementChild(scene, slot, nodeId);
  if (!isConnectorNode(nodeId) || size_t(slot) >= scene.connectors.size()) return nullptr;
  const ConnectorNodes& n = scene.connectors[size_t(slot)];
  for (ISceneNode* node : n.segments)
    if (node && node->getID() == nodeId) return node;
  for (ISceneNode* node : n.handles)
    if (node && node->getID() == nodeId) return node;
  for (ISceneNode* node : n.labels)
    if (node && node->getID() == nodeId) return node;
  return nullptr;
}

// The pick item of a batched item with this id, or -1.
int32_t batchedPick(const DiagramScene& scene, int32_t nodeId) {
  const int32_t slot = nodeSlot(nodeId);
  if (isElementNode(nodeId))
    return nodePart(nodeId) == kPartBody && elementBatched(scene, slot)
               ? scene.batched[size_t(slot)].pick
               : -1;
  if (!connectorBatched(scene, slot)) return -1;
  const ConnectorNodes& n = scene.connectors[size_t(slot)];
  for (size_t i = 0; i < n.ids.size() && i < n.picks.size(); ++i)
    if (n.ids[i] == nodeId) return n.picks[i];
  return -1;
}

}  // namespace

bool itemShown(const DiagramScene& scene, int32_t nodeId) {
  if (nodeOf(scene, nodeId) || batchedPick(scene, nodeId) != -1) return true;
  vector3df at;
  irr::core::stringw text;
  irr::core::dimension2df size;
  const int32_t part = nodePart(nodeId);
  if (isConnectorNode(nodeId) && part > kPartEndLabel && part <= kPartEndLabel + 2)
    return connectorEndLabelShown(scene, nodeSlot(nodeId), part - kPartEndLabel, at, text, size);
  return isElementNode(nodeId) && part == kPartNameLabel &&
         elementLabelShown(scene, nodeSlot(nodeId), at, text);
}

bool connectorEndLabelShown(const DiagramScene& scene, int32_t slot, int32_t end,
                            vector3df& at, irr::core::stringw& text,
                            irr::core::dimension2df& size) {
  if (slot < 0 || size_t(slot) >= scene.connectors.size()) return false;
  const ConnectorNodes& n = scene.connectors[size_t(slot)];
  for (irr::scene::CNameLabel* label : n.labels)
    if (label->getID() == endLabelNodeId(slot, end)) {
      label->updateAbsolutePosition();
      at = label->getAbsolutePosition();
      text = label->getText();
      size = label->getSize();
      return true;
    }
  for (size_t i = 0; i < n.fixedEnds.size(); ++i)
    if (n.fixedEnds[i] == end) return scene.labels->fixedLabel(n.fixedLabels[i], at, text, size);
  return false;
}

namespace {
// The node brought up to date, parents first (a child's place follows its body's).
ISceneNode* placedNode(const DiagramScene& scene, int32_t nodeId) {
  ISceneNode* node = nodeOf(scene, nodeId);
  std::vector<ISceneNode*> chain;
  for (ISceneNode* n = node; n; n = n->getParent()) chain.push_back(n);
  for (auto n = chain.rbegin(); n != chain.rend(); ++n) (*n)->updateAbsolutePosition();
  return node;
}
}  // namespace

bool itemBounds(const DiagramScene& scene, int32_t nodeId, irr::core::aabbox3df& out) {
  if (ISceneNode* node = placedNode(scene, nodeId)) {
    out = node->getTransformedBoundingBox();
    return true;
  }
  return scene.picks.bounds(batchedPick(scene, nodeId), out);
}

bool itemTransform(const DiagramScene& scene, int32_t nodeId, matrix4& out) {
  if (ISceneNode* node = placedNode(scene, nodeId)) {
    out = node->getAbsoluteTransformation();
    return true;
  }
  return scene.picks.transform(batchedPick(scene, nodeId), out);
}

irr::scene::IMesh* itemMesh(const DiagramScene& scene, int32_t nodeId) {
  if (ISceneNode* node = nodeOf(scene, nodeId))
    return node->getType() == irr::scene::ESNT_MESH
               ? static_cast<irr::scene::IMeshSceneNode*>(node)->getMesh()
               : nullptr;
  return scene.picks.mesh(batchedPick(scene, nodeId));
}
