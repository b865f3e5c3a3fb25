#include "diagram/diagram_scene.h"

#include <algorithm>

#include "diagram/connector_geometry.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "meshgroup/mesh_library.h"
#include "meshgroup/scene_nodes.h"

using irr::core::vector3df;
using irr::scene::ISceneNode;

static_assert(kSnmpMeshLibrary == kSnmpLibraryIndex, "one number for the SNMP library");
static_assert(kMaxElementHooks == kMaxHooks, "an element holds every hook of its mesh");

namespace {

vector3df v3(Vec3 v) { return {v.x, v.y, v.z}; }

uint8_t channel(int32_t c) { return uint8_t(std::clamp(c, 0, 255)); }

// The global shapes are stored like every library mesh: geometry in mesh units and the real
// size as the mesh's global size. Handles, markers and connector shapes are sized in world
// units, so their node scales carry that size along.
vector3df shapeSize(const RenderContext& rc, int32_t shape) {
  const MeshEntry* e = findGlobalEntry(rc, shape);
  return e ? vector3df(e->size[0], e->size[1], e->size[2]) : vector3df(1, 1, 1);
}

void drop(ISceneNode*& node, bool fromScene) {
  if (!node) return;
  if (fromScene) node->remove();
  node->drop();
  node = nullptr;
}

// The selection's light map: a warm tint the selected item's own texture shows through.
irr::video::ITexture* selectionTexture(DiagramScene& s) {
  if (s.selectionTexture || !s.rc->driver) return s.selectionTexture;
  irr::video::IImage* img =
      s.rc->driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(8, 8));
  if (!img) return nullptr;
  img->fill(irr::video::SColor(255, 255, 200, 90));
  s.selectionTexture = s.rc->driver->addTexture(nextTextureName(*s.rc).c_str(), img);
  img->drop();
  return s.selectionTexture;
}

// On: every material draws through the selection texture as its light map; off: solid again.
void highlight(DiagramScene& s, ISceneNode* node, bool on) {
  if (!node) return;
  irr::video::ITexture* tex = on ? selectionTexture(s) : nullptr;
  for (irr::u32 i = 0; i < node->getMaterialCount(); ++i) {
    irr::video::SMaterial& m = node->getMaterial(i);
    m.setTexture(1, tex);
    m.MaterialType = on && tex ? irr::video::EMT_LIGHTMAP : irr::video::EMT_SOLID;
  }
}

template <typename T>
T& at(std::vector<T>& v, int32_t slot) {
  if (size_t(slot) >= v.size()) v.resize(size_t(slot) + 1);
  return v[size_t(slot)];
}

// ---- Elements ----

void removeElementNodes(DiagramScene& s, int32_t slot) {
  if (slot >= 0 && size_t(slot) < s.bodies.size()) drop(s.bodies[size_t(slot)], true);
}

bool isHandle(int32_t part) { return part >= kPartScaleHandle && part <= kPartRotateHandle; }

int32_t handleShape(int32_t part) {
  return part == kPartScaleHandle ? kScaleHandleShape
         : part == kPartHeightHandle ? kHeightHandleShape
                                     : kRotateHandleShape;
}

Vec3 handlePosition(const Element& e, int32_t part) {
  return part == kPartScaleHandle ? scaleHandlePosition(e)
         : part == kPartHeightHandle ? heightHandlePosition(e)
                                     : rotateHandlePosition(e);
}

// The children's place and scale follow the record.
void placeChildren(const RenderContext& rc, const Element& e, ISceneNode* body) {
  const vector3df inverse = v3(inverseScale(e));
  for (ISceneNode* child : body->getChildren()) {
    const int32_t part = nodePart(child->getID());
    if (isHandle(part)) {
      child->setPosition(v3(handlePosition(e, part)));
      child->setScale(inverse * shapeSize(rc, handleShape(part)));
    } else if (part == kPartNameLabel) {
      child->setPosition(v3(nameLabelPosition(e)));
    } else if (part == kPartText) {
      child->setScale(v3(textScale(e)));
    } else if (part >= kPartFirstHook) {
      child->setScale(inverse * shapeSize(rc, kHookMarkerShape));
    }
  }
}

void showState(DiagramScene& s, const Element& e, ISceneNode* body) {
  highlight(s, body, e.selected);
  const bool handles = e.selected && e.editable;
  const bool hooks = e.hooksShown && e.editable;
  for (ISceneNode* child : body->getChildren()) {
    const int32_t part = nodePart(child->getID());
    if (isHandle(part)) child->setVisible(handles);
    else if (part >= kPartFirstHook) child->setVisible(hooks);
  }
}

void setElementSelectors(DiagramScene& s, const Element& e, ISceneNode* body, bool on) {
  RenderContext& rc = *s.rc;
  if (!on) {
    body->setTriangleSelector(nullptr);
  } else if (!body->getTriangleSelector()) {
    const MeshEntry* entry = findEntry(rc, meshRefEntry(e.meshRef), meshRefLibrary(e.meshRef));
    if (entry) setNodeSelector(rc, body, entry->mesh);
  }
  for (ISceneNode* child : body->getChildren()) {
    const int32_t part = nodePart(child->getID());
    int32_t shape = -1;
    if (isHandle(part)) shape = handleShape(part);
    else if (part >= kPartFirstHook) shape = kHookMarkerShape;
    if (shape < 0) continue;
    const MeshEntry* entry = on ? findGlobalEntry(rc, shape) : nullptr;
    setNodeSelector(rc, child, entry ? entry->mesh : nullptr);
  }
}

void buildElement(DiagramScene& s, const Element& e) {
  const int32_t slot = nodeSlot(e.id);
  removeElementNodes(s, slot);
  if (!e.inUse) return;
  RenderContext& rc = *s.rc;
  // An element of a library that is not loaded has no nodes at all.
  ISceneNode* body = makeLibraryNode(rc, meshRefEntry(e.meshRef), meshRefLibrary(e.meshRef), e.id,
                                     v3(e.position), v3(e.rotation), v3(e.scale));
  if (!body) return;
  body->grab();
  at(s.bodies, slot) = body;
  colourSceneNode(body, channel(e.colour[0]), channel(e.colour[1]), channel(e.colour[2]));

  makeLabel(rc, kNameLabelFont, e.name, body, v3(nameLabelPosition(e)),
            elementNodeId(slot, kPartNameLabel));
  if (e.hasText)
    make3DText(rc, e.text.c_str(), body, elementNodeId(slot, kPartText), kTextFont,
               v3(e.textOffset), v3(e.textRotation), v3(textScale(e)));
  const vector3df inverse = v3(inverseScale(e));
  for (int32_t part : {kPartScaleHandle, kPartHeightHandle, kPartRotateHandle})
    makeGlobalNode(rc, handleShape(part), body, elementNodeId(slot, part),
                   v3(handlePosition(e, part)), vector3df(0, 0, 0),
                   inverse * shapeSize(rc, handleShape(part)));
  const vector3df marker = inverse * shapeSize(rc, kHookMarkerShape);
  for (int32_t h = 0; h < e.hookCount && h < kMaxElementHooks; ++h)
    makeGlobalNode(rc, kHookMarkerShape, body, hookNodeId(slot, h), v3(e.hooks[h]),
                   vector3df(0, 0, 0), marker);
  showState(s, e, body);
}

void elementChanged(DiagramScene& s, const Element& e, uint32_t change) {
  const int32_t slot = nodeSlot(e.id);
  if (change & kElementRemoved) {
    removeElementNodes(s, slot);
    return;
  }
  if (change & kElementBuilt) {
    buildElement(s, e);
    return;
  }
  ISceneNode* body = elementBody(s, slot);
  if (!body) return;
  if (change & kElementPlaced) {
    body->setPosition(v3(e.position));
    body->setRotation(v3(e.rotation));
    body->setScale(v3(e.scale));
    placeChildren(*s.rc, e, body);
  }
  if (change & kElementLabelPlaced) placeChildren(*s.rc, e, body);
  if (change & kElementRecoloured)
    colourSceneNode(body, channel(e.colour[0]), channel(e.colour[1]), channel(e.colour[2]));
  if (change & kElementStateShown) showState(s, e, body);
  if (change & kElementPickableOn) setElementSelectors(s, e, body, true);
  if (change & kElementPickableOff) setElementSelectors(s, e, body, false);
}

// ---- Connectors ----

void clearConnectorNodes(DiagramScene& s, int32_t slot, bool fromScene) {
  if (slot < 0 || size_t(slot) >= s.connectors.size()) return;
  ConnectorNodes& n = s.connectors[size_t(slot)];
  for (ISceneNode*& node : n.segments) drop(node, fromScene);
  for (ISceneNode*& node : n.handles) drop(node, fromScene);
  n.segments.clear();
  n.handles.clear();
}

void showConnectorState(DiagramScene& s, const Connector& c) {
  const int32_t slot = nodeSlot(c.id);
  if (size_t(slot) >= s.connectors.size()) return;
  ConnectorNodes& n = s.connectors[size_t(slot)];
  for (ISceneNode* node : n.segments) highlight(s, node, c.selected);
  for (size_t i = 0; i < n.handles.size() && i < size_t(c.pointCount); ++i)
    highlight(s, n.handles[i], c.points[i].selected);
}

void buildConnector(DiagramScene& s, const Diagram& d, const Connector& c) {
  const int32_t slot = nodeSlot(c.id);
  clearConnectorNodes(s, slot, true);
  if (!c.inUse) return;
  RenderContext& rc = *s.rc;
  ConnectorNodes& n = at(s.connectors, slot);
  const int32_t shape = kConnectorShapes[c.type >= 0 && c.type < kConnectorTypeCount ? c.type : 0];
  const vector3df shapeScale = shapeSize(rc, shape);
  ConnectorSegment segments[kMaxConnectorPoints + 1];
  const int32_t count = connectorSegments(d, c, segments);
  for (int32_t i = 0; i < count; ++i) {
    const SegmentTransform t = segmentTransform(segments[i].from, segments[i].to, c.width);
    ISceneNode* node = makeGlobalNode(rc, shape, nullptr, segmentNodeId(slot, segments[i].index),
                                      v3(t.position), v3(t.rotation), v3(t.scale) * shapeScale);
    if (!node) continue;
    node->grab();
    n.segments.push_back(node);
    colourSceneNode(node, channel(c.colour[0]), channel(c.colour[1]), channel(c.colour[2]));
  }
  if (c.editable && c.pointsShown) {
    n.handles.assign(size_t(std::clamp(c.pointCount, 0, kMaxConnectorPoints)), nullptr);
    const vector3df handleScale = shapeSize(rc, kPointHandleShape) * kPointHandleScale;
    for (size_t i = 0; i < n.handles.size(); ++i) {
      const ConnectorPoint& p = c.points[i];
      ISceneNode* node = makeGlobalNode(rc, kPointHandleShape, nullptr,
                                        pointHandleNodeId(slot, int32_t(i)), {p.x, p.y, p.z},
                                        vector3df(0, 0, 0), handleScale);
      if (node) node->grab();
      n.handles[i] = node;
    }
  }
  showConnectorState(s, c);
}

// ---- The link ----

DiagramScene& sceneOf(void* context) { return *static_cast<DiagramScene*>(context); }

}  // namespace

DiagramScene::~DiagramScene() { forgetDiagramNodes(*this); }

bool meshFactsOf(const RenderContext& rc, MeshRef ref, MeshFacts& out) {
  const MeshEntry* e = findEntry(rc, meshRefEntry(ref), meshRefLibrary(ref));
  if (!e) return false;
  out.boundsMin = {e->bounds[0], e->bounds[1], e->bounds[2]};
  out.boundsMax = {e->bounds[3], e->bounds[4], e->bounds[5]};
  out.size = {e->size[0], e->size[1], e->size[2]};
  out.hookCount = std::clamp(e->hookCount, 0, kMaxElementHooks);
  for (int32_t h = 0; h < out.hookCount; ++h) out.hooks[h] = {e->hooks[h].x, e->hooks[h].y, e->hooks[h].z};
  out.defaultData = &e->defaultData;
  out.defaultRemote = &e->defaultRemote;
  return true;
}

SceneLink sceneLinkOf(DiagramScene& scene) {
  SceneLink l;
  l.context = &scene;
  l.meshFacts = [](void* c, MeshRef ref, MeshFacts& out) {
    return sceneOf(c).rc && meshFactsOf(*sceneOf(c).rc, ref, out);
  };
  l.cameraYaw = [](void* c) {
    RenderContext* rc = sceneOf(c).rc;
    irr::scene::ICameraSceneNode* cam = rc && rc->smgr ? rc->smgr->getActiveCamera() : nullptr;
    return cam ? cam->getRotation().Y : 0.0f;
  };
  l.elementChanged = [](void* c, const Diagram&, const Element& e, uint32_t change) {
    if (sceneOf(c).rc) elementChanged(sceneOf(c), e, change);
  };
  l.connectorChanged = [](void* c, const Diagram& d, const Connector& k, uint32_t change) {
    DiagramScene& s = sceneOf(c);
    if (!s.rc) return;
    if (change & kConnectorRemoved) clearConnectorNodes(s, nodeSlot(k.id), true);
    else if (change & kConnectorBuilt) buildConnector(s, d, k);
    else if (change & kConnectorStateShown) showConnectorState(s, k);
  };
  l.removeLibrary = [](void* c, int32_t index) {
    return sceneOf(c).rc && removeLibrary(*sceneOf(c).rc, index);
  };
  return l;
}

void buildDiagramNodes(DiagramScene& scene, const Diagram& d) {
  if (!scene.rc) return;
  for (const auto& e : d.elements)
    if (e->inUse) buildElement(scene, *e);
  for (const auto& c : d.connectors)
    if (c->inUse) buildConnector(scene, d, *c);
}

void removeDiagramNodes(DiagramScene& scene) {
  for (ISceneNode*& body : scene.bodies) drop(body, true);
  for (int32_t slot = 0; slot < int32_t(scene.connectors.size()); ++slot)
    clearConnectorNodes(scene, slot, true);
  scene.bodies.clear();
  scene.connectors.clear();
}

void forgetDiagramNodes(DiagramScene& scene) {
  for (ISceneNode*& body : scene.bodies) drop(body, false);
  for (int32_t slot = 0; slot < int32_t(scene.connectors.size()); ++slot)
    clearConnectorNodes(scene, slot, false);
  scene.bodies.clear();
  scene.connectors.clear();
}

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
