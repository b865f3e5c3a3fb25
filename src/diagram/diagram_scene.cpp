#include "diagram/diagram_scene.h"

#include <algorithm>

#include "diagram/connector_geometry.h"
#include "diagram/connector_labels.h"
#include "diagram/element_ops.h"
#include "diagram/node_selectors.h"
#include "diagram/node_ids.h"
#include "meshgroup/library_io.h"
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

// A small shape is picked by its bounding box.
void giveBoxSelector(ISceneNode* node) {
  if (!node) return;
  auto* sel = new irr::scene::CBoxSelector(node);
  node->setTriangleSelector(sel);
  sel->drop();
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

bool pickable(const DiagramScene& s, int32_t slot) {
  return size_t(slot) >= s.unpickable.size() || !s.unpickable[size_t(slot)];
}

// Handles and hook markers are shown by the element's state; only shown ones can be picked.
// Handles and hook markers exist only while they are shown (so the thousands of elements that
// are not selected cost the scene nothing for them), and only shown ones can be picked.
void showState(DiagramScene& s, const Element& e, ISceneNode* body) {
  highlight(s, body, e.selected);
  RenderContext& rc = *s.rc;
  const int32_t slot = nodeSlot(e.id);
  const bool handles = e.selected && e.editable;
  const bool hooks = e.hooksShown && e.editable;
  const bool picks = pickable(s, slot);
  // What is there now.
  bool haveHandles = false, haveHooks = false;
  std::vector<ISceneNode*> gone;
  for (ISceneNode* child : body->getChildren()) {
    const int32_t part = nodePart(child->getID());
    const bool handle = isHandle(part), hook = part >= kPartFirstHook;
    if ((handle && !handles) || (hook && !hooks)) {
      gone.push_back(child);
      continue;
    }
    haveHandles |= handle;
    haveHooks |= hook;
    if (handle || hook) {
      if (!picks) child->setTriangleSelector(nullptr);
      else if (!child->getTriangleSelector()) giveBoxSelector(child);
    }
  }
  for (ISceneNode* child : gone) child->remove();
  const vector3df inverse = v3(inverseScale(e));
  if (handles && !haveHandles)
    for (int32_t part : {kPartScaleHandle, kPartHeightHandle, kPartRotateHandle}) {
      ISceneNode* n = makeGlobalNode(rc, handleShape(part), body, elementNodeId(slot, part),
                                     v3(handlePosition(e, part)), vector3df(0, 0, 0),
                                     inverse * shapeSize(rc, handleShape(part)), PICK_NONE);
      if (picks) giveBoxSelector(n);
    }
  if (hooks && !haveHooks) {
    const vector3df marker = inverse * shapeSize(rc, kHookMarkerShape);
    for (int32_t h = 0; h < e.hookCount && h < kMaxElementHooks; ++h) {
      ISceneNode* n = makeGlobalNode(rc, kHookMarkerShape, body, hookNodeId(slot, h),
                                     v3(e.hooks[h]), vector3df(0, 0, 0), marker, PICK_NONE);
      if (picks) giveBoxSelector(n);
    }
  }
}

// A body is picked by the triangles of its mesh, copied when a pick first comes near it.
void giveBodySelector(DiagramScene& s, irr::scene::IMeshSceneNode* body) {
  auto* sel = new irr::scene::CLazyMeshSelector(s.rc->smgr, body->getMesh(), body);
  body->setTriangleSelector(sel);
  sel->drop();
}

void setElementPicking(DiagramScene& s, const Element& e, ISceneNode* body, bool on) {
  at(s.unpickable, nodeSlot(e.id)) = !on;
  if (!on) body->setTriangleSelector(nullptr);
  else if (!body->getTriangleSelector())
    giveBodySelector(s, static_cast<irr::scene::IMeshSceneNode*>(body));
  showState(s, e, body);
}

// The scene's label batch, made with the first label.
irr::scene::CLabelBatch* labelBatch(DiagramScene& s) {
  RenderContext& rc = *s.rc;
  if (s.labels && !s.labels->getParent()) {  // left behind by a cleared scene
    s.labels->drop();
    s.labels = nullptr;
  }
  if (!s.labels) s.labels = new irr::scene::CLabelBatch(rc.smgr, rc.fonts[kNameLabelFont]);
  return s.labels;
}

// Latin-1: each byte is the code point of the same value. Returns the characters.
size_t wideText(const char* in, wchar_t (&out)[kElementNameSize]) {
  size_t n = 0;
  for (; n + 1 < kElementNameSize && in[n]; ++n) out[n] = wchar_t(uint8_t(in[n]));
  out[n] = 0;
  return n;
}

// The name label, drawn by the scene's label batch; an empty name shows nothing and has none.
void makeNameLabel(DiagramScene& s, const Element& e, ISceneNode* body) {
  if (!e.name[0]) return;
  wchar_t text[kElementNameSize];
  const size_t n = wideText(e.name, text);
  auto* label = new irr::scene::CNameLabel(body, s.rc->smgr, elementNodeId(nodeSlot(e.id), kPartNameLabel),
                                           labelBatch(s), text, v3(nameLabelPosition(e)),
                                           irr::core::dimension2df(0.1f * float(n), 0.2f));
  label->drop();  // the body holds it
}

void dropLabelBatch(DiagramScene& s, bool fromScene) {
  if (!s.labels) return;
  if (fromScene) s.labels->remove();
  s.labels->drop();
  s.labels = nullptr;
}

void buildElement(DiagramScene& s, const Element& e) {
  const int32_t slot = nodeSlot(e.id);
  removeElementNodes(s, slot);
  if (!e.inUse) return;
  RenderContext& rc = *s.rc;
  // An element of a library that is not loaded has no nodes at all.
  irr::scene::IMeshSceneNode* body =
      makeLibraryNode(rc, meshRefEntry(e.meshRef), meshRefLibrary(e.meshRef), e.id,
                      v3(e.position), v3(e.rotation), v3(e.scale), PICK_NONE);
  if (!body) return;
  body->grab();
  at(s.bodies, slot) = body;
  colourSceneNode(body, channel(e.colour[0]), channel(e.colour[1]), channel(e.colour[2]));
  if (pickable(s, slot)) giveBodySelector(s, body);
  makeNameLabel(s, e, body);
  if (e.hasText)
    make3DText(rc, e.text.c_str(), body, elementNodeId(slot, kPartText), kTextFont,
               v3(e.textOffset), v3(e.textRotation), v3(textScale(e)));
  showState(s, e, body);
}

void elementChanged(DiagramScene& s, const Element& e, uint32_t change) {
  const int32_t slot = nodeSlot(e.id);
  if (change & kElementRemoved) {
    // The slot's scene state goes with the element: the next element there starts afresh.
    removeElementNodes(s, slot);
    if (slot >= 0 && size_t(slot) < s.unpickable.size()) s.unpickable[size_t(slot)] = 0;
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
  if (change & kElementNamed) {
    if (ISceneNode* label = elementChild(s, slot, elementNodeId(slot, kPartNameLabel)))
      label->remove();
    makeNameLabel(s, e, body);
  }
  if (change & kElementStateShown) showState(s, e, body);
  if (change & kElementPickableOn) setElementPicking(s, e, body, true);
  if (change & kElementPickableOff) setElementPicking(s, e, body, false);
}

// ---- Connectors ----

void clearConnectorNodes(DiagramScene& s, int32_t slot, bool fromScene) {
  if (slot < 0 || size_t(slot) >= s.connectors.size()) return;
  ConnectorNodes& n = s.connectors[size_t(slot)];
  for (ISceneNode*& node : n.segments) drop(node, fromScene);
  for (ISceneNode*& node : n.handles) drop(node, fromScene);
  for (irr::scene::CNameLabel* label : n.labels) {
    ISceneNode* node = label;
    drop(node, fromScene);
  }
  n.segments.clear();
  n.handles.clear();
  n.labels.clear();
  n.shape = -1;
}

void showConnectorState(DiagramScene& s, const Connector& c) {
  const int32_t slot = nodeSlot(c.id);
  if (size_t(slot) >= s.connectors.size()) return;
  ConnectorNodes& n = s.connectors[size_t(slot)];
  for (ISceneNode* node : n.segments) highlight(s, node, c.selected);
  for (size_t i = 0; i < n.handles.size() && i < size_t(c.pointCount); ++i)
    highlight(s, n.handles[i], c.points[i].selected);
}

void placeSegment(ISceneNode* node, const ConnectorSegment& seg, float width,
                  const vector3df& shapeScale) {
  const SegmentTransform t = segmentTransform(seg.from, seg.to, width);
  node->setPosition(v3(t.position));
  node->setRotation(v3(t.rotation));
  node->setScale(v3(t.scale) * shapeScale);
}

// Whether the connector's nodes can stay: the same shape, the same segments (by id) and as
// many point handles as it shows now.
bool sameNodes(const ConnectorNodes& n, int32_t shape, const ConnectorSegment* segs,
               int32_t count, int32_t slot, size_t handles) {
  if (n.shape != shape || n.segments.size() != size_t(count) || n.handles.size() != handles)
    return false;
  for (int32_t i = 0; i < count; ++i)
    if (n.segments[size_t(i)]->getID() != segmentNodeId(slot, segs[i].index)) return false;
  for (ISceneNode* h : n.handles)
    if (!h) return false;
  return true;
}

// The connector's port labels: moved when their texts stay, made again when they change.
void placeEndLabels(DiagramScene& s, const Diagram& d, const Connector& c, ConnectorNodes& n) {
  ConnectorEndLabel wanted[2];
  const int32_t count = connectorEndLabels(d, c, wanted);
  bool same = n.labels.size() == size_t(count);
  wchar_t text[kElementNameSize];
  for (int32_t i = 0; same && i < count; ++i) {
    wideText(wanted[i].text, text);
    same = n.labels[size_t(i)]->getID() == endLabelNodeId(nodeSlot(c.id), wanted[i].end) &&
           n.labels[size_t(i)]->getText() == text;
  }
  if (!same) {
    for (irr::scene::CNameLabel* label : n.labels) {
      ISceneNode* node = label;
      drop(node, true);
    }
    n.labels.clear();
    for (int32_t i = 0; i < count; ++i) {
      const size_t chars = wideText(wanted[i].text, text);
      auto* label = new irr::scene::CNameLabel(
          s.rc->smgr->getRootSceneNode(), s.rc->smgr, endLabelNodeId(nodeSlot(c.id), wanted[i].end),
          labelBatch(s), text, v3(wanted[i].position),
          irr::core::dimension2df(kEndLabelCharWidth * float(chars), kEndLabelHeight));
      n.labels.push_back(label);  // the scene holds it, and so do we
    }
  }
  for (int32_t i = 0; i < count; ++i) n.labels[size_t(i)]->setPosition(v3(wanted[i].position));
}

void buildConnector(DiagramScene& s, const Diagram& d, const Connector& c) {
  const int32_t slot = nodeSlot(c.id);
  if (!c.inUse) {
    clearConnectorNodes(s, slot, true);
    return;
  }
  RenderContext& rc = *s.rc;
  ConnectorNodes& n = at(s.connectors, slot);
  const int32_t shape = kConnectorShapes[c.type >= 0 && c.type < kConnectorTypeCount ? c.type : 0];
  const vector3df shapeScale = shapeSize(rc, shape);
  ConnectorSegment segments[kMaxConnectorPoints + 1];
  const int32_t count = connectorSegments(d, c, segments);
  const size_t handles =
      c.editable && c.pointsShown ? size_t(std::clamp(c.pointCount, 0, kMaxConnectorPoints)) : 0;

  if (!sameNodes(n, shape, segments, count, slot, handles)) {
    clearConnectorNodes(s, slot, true);
    n.shape = shape;
    for (int32_t i = 0; i < count; ++i) {
      ISceneNode* node = makeGlobalNode(rc, shape, nullptr, segmentNodeId(slot, segments[i].index),
                                        vector3df(0, 0, 0), vector3df(0, 0, 0),
                                        vector3df(1, 1, 1), PICK_NONE);
      if (!node) continue;
      giveBoxSelector(node);
      node->grab();
      n.segments.push_back(node);
    }
    const vector3df handleScale = shapeSize(rc, kPointHandleShape) * kPointHandleScale;
    n.handles.assign(handles, nullptr);
    for (size_t i = 0; i < handles; ++i) {
      ISceneNode* node = makeGlobalNode(rc, kPointHandleShape, nullptr,
                                        pointHandleNodeId(slot, int32_t(i)), vector3df(0, 0, 0),
                                        vector3df(0, 0, 0), handleScale, PICK_NONE);
      if (node) {
        giveBoxSelector(node);
        node->grab();
      }
      n.handles[i] = node;
    }
  }
  // The nodes in their places, with the connector's look (a box selector follows its node).
  for (size_t i = 0; i < n.segments.size() && i < size_t(count); ++i) {
    placeSegment(n.segments[i], segments[i], c.width, shapeScale);
    colourSceneNode(n.segments[i], channel(c.colour[0]), channel(c.colour[1]),
                    channel(c.colour[2]));
  }
  for (size_t i = 0; i < handles; ++i)
    if (n.handles[i]) n.handles[i]->setPosition({c.points[i].x, c.points[i].y, c.points[i].z});
  placeEndLabels(s, d, c, n);
  showConnectorState(s, c);
}

// ---- The link ----

DiagramScene& sceneOf(void* context) { return *static_cast<DiagramScene*>(context); }

}  // namespace

DiagramScene::~DiagramScene() { forgetDiagramNodes(*this); }

bool meshFactsOf(const RenderContext& rc, MeshRef ref, MeshFacts& out) {
  const MeshEntry* e = findEntry(rc, meshRefEntry(ref), meshRefLibrary(ref));
  if (!e || !e->mesh) return false;  // an entry without geometry shows nothing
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
  l.libraryImage = [](void* c, int32_t index, std::vector<uint8_t>& out) {
    return sceneOf(c).rc && loadedLibraryImage(*sceneOf(c).rc, index, out);
  };
  l.insertLibrary = [](void* c, int32_t index, const std::vector<uint8_t>& image) {
    return sceneOf(c).rc && insertLibraryImage(*sceneOf(c).rc, index, image);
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
  scene.unpickable.clear();
  dropLabelBatch(scene, true);
  for (ISceneNode*& body : scene.bodies) drop(body, true);
  for (int32_t slot = 0; slot < int32_t(scene.connectors.size()); ++slot)
    clearConnectorNodes(scene, slot, true);
  scene.bodies.clear();
  scene.connectors.clear();
}

void forgetDiagramNodes(DiagramScene& scene) {
  scene.unpickable.clear();
  dropLabelBatch(scene, false);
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
