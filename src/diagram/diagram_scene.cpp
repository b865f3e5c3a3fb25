#include "diagram/diagram_scene.h"

#include "diagram/node_ids.h"
#include "diagram/scene_forms.h"
#include "meshgroup/library_io.h"
#include "meshgroup/mesh_library.h"

using irr::core::vector3df;
using irr::scene::ISceneNode;
using namespace scene_forms;

static_assert(kSnmpMeshLibrary == kSnmpLibraryIndex, "one number for the SNMP library");
static_assert(kMaxElementHooks == kMaxHooks, "an element holds every hook of its mesh");

namespace scene_forms {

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

// Latin-1: each byte is the code point of the same value.
size_t widenName(const char* name, wchar_t (&out)[kElementNameSize]) {
  size_t n = 0;
  for (; n + 1 < kElementNameSize && name[n]; ++n) out[n] = wchar_t(uint8_t(name[n]));
  out[n] = 0;
  return n;
}

bool pickable(const DiagramScene& s, int32_t slot) {
  return size_t(slot) >= s.unpickable.size() || !s.unpickable[size_t(slot)];
}

irr::scene::CLabelBatch& labelsOf(DiagramScene& s) {
  if (!s.labels) s.labels = new irr::scene::CLabelBatch(s.rc->smgr, s.rc->fonts[kNameLabelFont]);
  return *s.labels;
}

ConnectorShape connectorShape(const RenderContext& rc, const Diagram& d, const Connector& c) {
  ConnectorShape k;
  k.shape = kConnectorShapes[c.type >= 0 && c.type < kConnectorTypeCount ? c.type : 0];
  k.shapeScale = shapeSize(rc, k.shape);
  k.handleScale = shapeSize(rc, kPointHandleShape) * kPointHandleScale;
  k.count = connectorSegments(d, c, k.segments);
  k.handles =
      c.editable && c.pointsShown ? size_t(std::clamp(c.pointCount, 0, kMaxConnectorPoints)) : 0;
  return k;
}

}  // namespace scene_forms

namespace {

// ---- Which form ----

// Whether the element needs nodes of its own: what only nodes show (highlight, handles, hook
// markers, a 3D text) or do (stop being picked while dragged).
bool elementEdited(const DiagramScene& s, const Element& e) {
  return e.selected || (e.hooksShown && e.editable) || !pickable(s, nodeSlot(e.id)) || e.hasText;
}

void showConnector(DiagramScene& s, const Diagram& d, const Connector& c);

// The element in the form its state asks for, made afresh; connectors at it follow a change of
// form (those at an element with nodes have nodes too).
void showElement(DiagramScene& s, const Diagram& d, const Element& e) {
  const int32_t slot = nodeSlot(e.id);
  const bool hadNodes = elementBody(s, slot) != nullptr;
  removeElementNodes(s, slot);
  unbatchElement(s, slot);
  if (!e.inUse) return;
  if (elementEdited(s, e) || !batchElement(s, e)) buildElementNodes(s, e);
  if (hadNodes == (elementBody(s, slot) != nullptr)) return;
  for (int32_t k : e.connectors)
    if (k >= 0 && size_t(k) < d.connectors.size() && d.connectors[size_t(k)]->inUse)
      showConnector(s, d, *d.connectors[size_t(k)]);
}

void elementChanged(DiagramScene& s, const Diagram& d, const Element& e, uint32_t change) {
  const int32_t slot = nodeSlot(e.id);
  checkBatchNodes(s);
  if (change & kElementRemoved) {
    // The slot's scene state goes with the element: the next element there starts afresh.
    removeElementNodes(s, slot);
    unbatchElement(s, slot);
    if (slot >= 0 && size_t(slot) < s.unpickable.size()) s.unpickable[size_t(slot)] = 0;
    return;
  }
  if (change & kElementPickableOn) at(s.unpickable, slot) = 0;
  if (change & kElementPickableOff) at(s.unpickable, slot) = 1;
  ISceneNode* body = elementBody(s, slot);
  // A change of form, or a new element: made afresh in the form it needs now.
  if ((change & kElementBuilt) || (!body && !elementBatched(s, slot)) ||
      (body != nullptr) != elementEdited(s, e)) {
    showElement(s, d, e);
    return;
  }
  if (body) changeElementNodes(s, e, body, change);
  else changeBatchedElement(s, e, change);
}

bool elementHasNodes(const DiagramScene& s, int32_t slot) { return elementBody(s, slot) != nullptr; }

// Whether the connector needs nodes of its own: selected (highlights), or an element at one of
// its ends has nodes (it is being edited, and so are its connectors).
bool connectorEdited(const DiagramScene& s, const Connector& c) {
  if (c.selected) return true;
  for (int32_t i = 0; i < c.pointCount && i < kMaxConnectorPoints; ++i)
    if (c.points[i].selected) return true;
  return (c.end1 >= 0 && elementHasNodes(s, c.end1)) || (c.end2 >= 0 && elementHasNodes(s, c.end2));
}

void showConnector(DiagramScene& s, const Diagram& d, const Connector& c) {
  const int32_t slot = nodeSlot(c.id);
  if (!c.inUse) {
    clearConnectorNodes(s, slot, true);
    unbatchConnector(s, slot);
    return;
  }
  const ConnectorShape k = connectorShape(*s.rc, d, c);
  if (!connectorEdited(s, c)) {
    clearConnectorNodes(s, slot, true);
    if (batchConnector(s, d, c, k)) return;
  }
  unbatchConnector(s, slot);
  buildConnectorNodes(s, d, c, k);
}

void connectorChanged(DiagramScene& s, const Diagram& d, const Connector& c, uint32_t change) {
  const int32_t slot = nodeSlot(c.id);
  checkBatchNodes(s);
  if (change & kConnectorRemoved) {
    clearConnectorNodes(s, slot, true);
    unbatchConnector(s, slot);
    return;
  }
  const bool hasNodes = size_t(slot) < s.connectors.size() &&
                        (!s.connectors[size_t(slot)].segments.empty() ||
                         !s.connectors[size_t(slot)].handles.empty());
  if ((change & kConnectorBuilt) || hasNodes != connectorEdited(s, c)) showConnector(s, d, c);
  else if (change & kConnectorStateShown) showConnectorState(s, c);
}

}  // namespace

DiagramScene::DiagramScene(RenderContext& r) { attachDiagramScene(*this, r); }

DiagramScene::~DiagramScene() {
  forgetDiagramNodes(*this);
  if (rc && rc->picker.context == this) rc->picker = ScenePicker{};
}

void attachDiagramScene(DiagramScene& scene, RenderContext& rc) {
  scene.rc = &rc;
  rc.picker.context = &scene;
  rc.picker.pick = pickBatched;
}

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
  l.elementChanged = [](void* c, const Diagram& d, const Element& e, uint32_t change) {
    if (sceneOf(c).rc) elementChanged(sceneOf(c), d, e, change);
  };
  l.connectorChanged = [](void* c, const Diagram& d, const Connector& k, uint32_t change) {
    if (sceneOf(c).rc) connectorChanged(sceneOf(c), d, k, change);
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
  checkBatchNodes(scene);
  for (const auto& e : d.elements)
    if (e->inUse) showElement(scene, d, *e);
  for (const auto& c : d.connectors)
    if (c->inUse) showConnector(scene, d, *c);
}

void removeDiagramNodes(DiagramScene& scene) {
  scene.unpickable.clear();
  forgetBatched(scene, true);
  for (ISceneNode*& body : scene.bodies) drop(body, true);
  for (int32_t slot = 0; slot < int32_t(scene.connectors.size()); ++slot)
    clearConnectorNodes(scene, slot, true);
  scene.bodies.clear();
  scene.batched.clear();
  scene.connectors.clear();
}

void forgetDiagramNodes(DiagramScene& scene) {
  scene.unpickable.clear();
  forgetBatched(scene, false);
  for (ISceneNode*& body : scene.bodies) drop(body, false);
  for (int32_t slot = 0; slot < int32_t(scene.connectors.size()); ++slot)
    clearConnectorNodes(scene, slot, false);
  scene.bodies.clear();
  scene.batched.clear();
  scene.connectors.clear();
}

