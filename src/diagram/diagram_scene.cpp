#include "diagram/diagram_scene.h"

#include <algorithm>

#include "diagram/connector_geometry.h"
#include "diagram/connector_labels.h"
#include "diagram/element_ops.h"
#include "diagram/node_selectors.h"
#include "diagram/node_ids.h"
#include "meshgroup/mesh_library.h"
#include "meshgroup/scene_nodes.h"

using irr::core::matrix4;
using irr::core::vector3df;
using irr::scene::ISceneNode;

static_assert(kSnmpMeshLibrary == kSnmpLibraryIndex, "one number for the SNMP library");
static_assert(kMaxElementHooks == kMaxHooks, "an element holds every hook of its mesh");

namespace {

vector3df v3(Vec3 v) { return {v.x, v.y, v.z}; }

uint8_t channel(int32_t c) { return uint8_t(std::clamp(c, 0, 255)); }

irr::video::SColor colourOf(const int32_t c[3]) {
  return irr::video::SColor(255, channel(c[0]), channel(c[1]), channel(c[2]));
}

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

// Latin-1: each byte is the code point of the same value.
size_t widenName(const char* name, wchar_t (&out)[kElementNameSize]) {
  size_t n = 0;
  for (; n + 1 < kElementNameSize && name[n]; ++n) out[n] = wchar_t(uint8_t(name[n]));
  out[n] = 0;
  return n;
}

// ---- The batches and the label batch ----

void forgetBatched(DiagramScene& s, bool fromScene);

// A scene reset takes the batch nodes away with everything drawn in them: what the scene
// remembers of them goes too.
void checkBatchNodes(DiagramScene& s) {
  if ((s.batches && !s.batches->getParent()) || (s.labels && !s.labels->getParent()))
    forgetBatched(s, false);
}

irr::scene::CSceneBatches& batchesOf(DiagramScene& s) {
  if (!s.batches) s.batches = new irr::scene::CSceneBatches(s.rc->smgr);
  return *s.batches;
}

irr::scene::CLabelBatch& labelsOf(DiagramScene& s) {
  if (!s.labels) s.labels = new irr::scene::CLabelBatch(s.rc->smgr, s.rc->fonts[kNameLabelFont]);
  return *s.labels;
}

void dropNode(irr::scene::ISceneNode*& node, bool fromScene) {
  if (!node) return;
  if (fromScene) node->remove();
  node->drop();
  node = nullptr;
}

void forgetBatched(DiagramScene& s, bool fromScene) {
  for (BatchedElement& b : s.batched) b = BatchedElement{};
  for (ConnectorNodes& n : s.connectors) {
    n.batched = false;
    n.batchedShape = -1;
    n.pieces = -1;
    n.ids.clear();
    n.picks.clear();
    n.fixedEnds.clear();
    n.fixedLabels.clear();
  }
  s.picks.clear();
  irr::scene::ISceneNode* batches = s.batches;
  irr::scene::ISceneNode* labels = s.labels;
  dropNode(batches, fromScene);
  dropNode(labels, fromScene);
  s.batches = nullptr;
  s.labels = nullptr;
}

void dropPieces(DiagramScene& s, int32_t& first) {
  while (first != -1) first = s.batches->removePiece(first);
}

// Pieces of every buffer of mesh, drawn as a node of it would draw them (materials as
// applyNodeMaterial makes them, coloured when colour is given); linked before `next`. False
// (nothing added) when a buffer cannot be batched.
bool addMeshPieces(DiagramScene& s, irr::scene::IMesh* mesh, irr::video::ITexture* texture,
                   uint8_t light, const irr::video::SColor* colour, const matrix4& world,
                   int32_t& first) {
  irr::scene::CSceneBatches& b = batchesOf(s);
  int32_t added = first;
  // Last buffer first, so that the pieces run in buffer order from `first`.
  for (irr::u32 i = mesh->getMeshBufferCount(); i-- > 0;) {
    const irr::scene::IMeshBuffer* mb = mesh->getMeshBuffer(i);
    irr::video::SMaterial m = mb->getMaterial();
    applyNodeMaterial(m, i, texture, light);
    if (colour) applyNodeColour(m, colour->getRed(), colour->getGreen(), colour->getBlue());
    const int32_t p = b.addPiece(mb, m, world, colour ? *colour : irr::video::SColor(0), colour != nullptr, added);
    if (p < 0) {
      while (added != first) added = b.removePiece(added);
      return false;
    }
    added = p;
  }
  first = added;
  return true;
}

// Where a child at `local` of a node with transformation `parent` stands, as the engine
// computes the child's absolute position.
vector3df childPosition(const matrix4& parent, const vector3df& local) {
  matrix4 relative;
  relative.setRotationDegrees(vector3df(0, 0, 0));
  relative.setTranslation(local);
  return (parent * relative).getTranslation();
}

matrix4 bodyTransform(const Element& e) {
  return nodeTransform(v3(e.position), v3(e.rotation), v3(e.scale));
}

// ---- Elements with nodes of their own ----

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

// Handles and hook markers exist only while they are shown, and only shown ones can be picked.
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
  if (!on) body->setTriangleSelector(nullptr);
  else if (!body->getTriangleSelector())
    giveBodySelector(s, static_cast<irr::scene::IMeshSceneNode*>(body));
  showState(s, e, body);
}

// The name label, drawn by the scene's label batch; an empty name shows nothing and has none.
void makeNameLabel(DiagramScene& s, const Element& e, ISceneNode* body) {
  if (!e.name[0]) return;
  wchar_t text[kElementNameSize];
  const size_t n = widenName(e.name, text);
  auto* label = new irr::scene::CNameLabel(body, s.rc->smgr,
                                           elementNodeId(nodeSlot(e.id), kPartNameLabel),
                                           &labelsOf(s), text, v3(nameLabelPosition(e)),
                                           irr::core::dimension2df(0.1f * float(n), 0.2f));
  label->drop();  // the body holds it
}

void buildElementNodes(DiagramScene& s, const Element& e) {
  const int32_t slot = nodeSlot(e.id);
  removeElementNodes(s, slot);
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

// ---- Elements in the batches ----

void unbatchElement(DiagramScene& s, int32_t slot) {
  if (slot < 0 || size_t(slot) >= s.batched.size()) return;
  BatchedElement& b = s.batched[size_t(slot)];
  if (!b.batched) return;
  dropPieces(s, b.pieces);
  s.picks.remove(b.pick);
  if (b.label != -1) s.labels->removeFixed(b.label);
  b = BatchedElement{};
}

void addFixedLabel(DiagramScene& s, const Element& e, const matrix4& world, BatchedElement& b) {
  if (!e.name[0]) return;
  wchar_t text[kElementNameSize];
  const size_t n = widenName(e.name, text);
  b.label = labelsOf(s).addFixed(text, childPosition(world, v3(nameLabelPosition(e))),
                                 irr::core::dimension2df(0.1f * float(n), 0.2f));
}

// Draws the element in the batches, as its body node would show it. False when its mesh has
// something the batches cannot draw (it then needs nodes); true also for an element whose
// mesh is not loaded, which shows nothing in either form.
bool batchElement(DiagramScene& s, const Element& e) {
  const int32_t slot = nodeSlot(e.id);
  unbatchElement(s, slot);
  RenderContext& rc = *s.rc;
  const int32_t entry = meshRefEntry(e.meshRef), library = meshRefLibrary(e.meshRef);
  const MeshEntry* m = findEntry(rc, entry, library);
  if (!m || !m->mesh) return true;
  const matrix4 world = bodyTransform(e);
  const irr::video::SColor colour = colourOf(e.colour);
  int32_t pieces = -1;
  if (!addMeshPieces(s, m->mesh, entryTexture(rc, entry, library), m->light, &colour, world,
                     pieces))
    return false;
  BatchedElement& b = at(s.batched, slot);
  b.batched = true;
  b.pieces = pieces;
  b.pick = s.picks.add(e.id, m->mesh, false, world);
  addFixedLabel(s, e, world, b);
  return true;
}

// The element moved (or only its label, labelOnly).
void placeBatchedElement(DiagramScene& s, const Element& e, BatchedElement& b, bool labelOnly) {
  const matrix4 world = bodyTransform(e);
  if (!labelOnly) {
    for (int32_t p = b.pieces; p != -1; p = s.batches->nextPiece(p)) s.batches->placePiece(p, world);
    s.picks.move(b.pick, world);
  }
  if (b.label != -1) s.labels->moveFixed(b.label, childPosition(world, v3(nameLabelPosition(e))));
}

// ---- Either form ----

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
  const bool batchedNow = elementBatched(s, slot);
  // A change of form, or a new element: made afresh in the form it needs now.
  if ((change & kElementBuilt) || (!body && !batchedNow) ||
      (body != nullptr) != elementEdited(s, e)) {
    showElement(s, d, e);
    return;
  }
  if (body) {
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
    return;
  }
  BatchedElement& b = s.batched[size_t(slot)];
  if (change & (kElementPlaced | kElementLabelPlaced))
    placeBatchedElement(s, e, b, !(change & kElementPlaced));
  if (change & kElementRecoloured)
    for (int32_t p = b.pieces; p != -1; p = s.batches->nextPiece(p))
      s.batches->recolourPiece(p, colourOf(e.colour));
  if (change & kElementNamed) {
    if (b.label != -1 && e.name[0]) {
      wchar_t text[kElementNameSize];
      const size_t n = widenName(e.name, text);
      s.labels->relabelFixed(b.label, text, irr::core::dimension2df(0.1f * float(n), 0.2f));
      return;
    }
    if (b.label != -1) s.labels->removeFixed(b.label);
    b.label = -1;
    addFixedLabel(s, e, bodyTransform(e), b);
  }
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

void dropFixedEndLabels(DiagramScene& s, ConnectorNodes& n) {
  for (int32_t l : n.fixedLabels) s.labels->removeFixed(l);
  n.fixedEnds.clear();
  n.fixedLabels.clear();
}

void unbatchConnector(DiagramScene& s, int32_t slot) {
  if (slot < 0 || size_t(slot) >= s.connectors.size()) return;
  ConnectorNodes& n = s.connectors[size_t(slot)];
  if (!n.batched) return;
  dropPieces(s, n.pieces);
  dropFixedEndLabels(s, n);
  for (int32_t p : n.picks) s.picks.remove(p);
  n.ids.clear();
  n.picks.clear();
  n.batched = false;
  n.batchedShape = -1;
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

matrix4 segmentWorld(const ConnectorSegment& seg, float width, const vector3df& shapeScale) {
  const SegmentTransform t = segmentTransform(seg.from, seg.to, width);
  return nodeTransform(v3(t.position), v3(t.rotation), v3(t.scale) * shapeScale);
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
    widenName(wanted[i].text, text);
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
      const size_t chars = widenName(wanted[i].text, text);
      auto* label = new irr::scene::CNameLabel(
          s.rc->smgr->getRootSceneNode(), s.rc->smgr, endLabelNodeId(nodeSlot(c.id), wanted[i].end),
          &labelsOf(s), text, v3(wanted[i].position),
          irr::core::dimension2df(kEndLabelCharWidth * float(chars), kEndLabelHeight));
      n.labels.push_back(label);  // the scene holds it, and so do we
    }
  }
  for (int32_t i = 0; i < count; ++i) n.labels[size_t(i)]->setPosition(v3(wanted[i].position));
}

struct ConnectorShape {
  int32_t shape = 0;
  vector3df shapeScale, handleScale;
  ConnectorSegment segments[kMaxConnectorPoints + 1];
  int32_t count = 0;
  size_t handles = 0;
};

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

// A batched connector's port names as fixed labels: moved when their texts stay, made again
// when they change.
void placeFixedEndLabels(DiagramScene& s, const Diagram& d, const Connector& c,
                         ConnectorNodes& n) {
  ConnectorEndLabel wanted[2];
  const int32_t count = connectorEndLabels(d, c, wanted);
  bool same = n.fixedLabels.size() == size_t(count);
  wchar_t text[kElementNameSize];
  for (int32_t i = 0; same && i < count; ++i) {
    vector3df at;
    irr::core::stringw shown;
    irr::core::dimension2df size;
    widenName(wanted[i].text, text);
    same = n.fixedEnds[size_t(i)] == wanted[i].end &&
           s.labels->fixedLabel(n.fixedLabels[size_t(i)], at, shown, size) && shown == text;
  }
  if (!same) {
    if (s.labels) dropFixedEndLabels(s, n);
    for (int32_t i = 0; i < count; ++i) {
      const size_t chars = widenName(wanted[i].text, text);
      n.fixedEnds.push_back(wanted[i].end);
      n.fixedLabels.push_back(labelsOf(s).addFixed(
          text, v3(wanted[i].position),
          irr::core::dimension2df(kEndLabelCharWidth * float(chars), kEndLabelHeight)));
    }
    return;
  }
  for (int32_t i = 0; i < count; ++i)
    s.labels->moveFixed(n.fixedLabels[size_t(i)], v3(wanted[i].position));
}

void buildConnectorNodes(DiagramScene& s, const Diagram& d, const Connector& c,
                         const ConnectorShape& k) {
  const int32_t slot = nodeSlot(c.id);
  RenderContext& rc = *s.rc;
  ConnectorNodes& n = at(s.connectors, slot);
  if (!sameNodes(n, k.shape, k.segments, k.count, slot, k.handles)) {
    clearConnectorNodes(s, slot, true);
    n.shape = k.shape;
    for (int32_t i = 0; i < k.count; ++i) {
      ISceneNode* node = makeGlobalNode(rc, k.shape, nullptr,
                                        segmentNodeId(slot, k.segments[i].index),
                                        vector3df(0, 0, 0), vector3df(0, 0, 0),
                                        vector3df(1, 1, 1), PICK_NONE);
      if (!node) continue;
      giveBoxSelector(node);
      node->grab();
      n.segments.push_back(node);
    }
    n.handles.assign(k.handles, nullptr);
    for (size_t i = 0; i < k.handles; ++i) {
      ISceneNode* node = makeGlobalNode(rc, kPointHandleShape, nullptr,
                                        pointHandleNodeId(slot, int32_t(i)), vector3df(0, 0, 0),
                                        vector3df(0, 0, 0), k.handleScale, PICK_NONE);
      if (node) {
        giveBoxSelector(node);
        node->grab();
      }
      n.handles[i] = node;
    }
  }
  // The nodes in their places, with the connector's look (a box selector follows its node).
  for (size_t i = 0; i < n.segments.size() && i < size_t(k.count); ++i) {
    placeSegment(n.segments[i], k.segments[i], c.width, k.shapeScale);
    colourSceneNode(n.segments[i], channel(c.colour[0]), channel(c.colour[1]),
                    channel(c.colour[2]));
  }
  for (size_t i = 0; i < k.handles; ++i)
    if (n.handles[i]) n.handles[i]->setPosition({c.points[i].x, c.points[i].y, c.points[i].z});
  placeEndLabels(s, d, c, n);
  showConnectorState(s, c);
}

// The node ids of what the connector shows: its segments, then its point handles.
std::vector<int32_t> connectorIds(int32_t slot, const ConnectorShape& k) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < k.count; ++i) ids.push_back(segmentNodeId(slot, k.segments[i].index));
  for (size_t i = 0; i < k.handles; ++i) ids.push_back(pointHandleNodeId(slot, int32_t(i)));
  return ids;
}

// Draws the connector in the batches as its nodes would show it; false when its shapes cannot
// be batched (it then needs nodes).
bool batchConnector(DiagramScene& s, const Diagram& d, const Connector& c,
                    const ConnectorShape& k) {
  const int32_t slot = nodeSlot(c.id);
  RenderContext& rc = *s.rc;
  const MeshEntry* shape = findGlobalEntry(rc, k.shape);
  const MeshEntry* marker = findGlobalEntry(rc, kPointHandleShape);
  ConnectorNodes& n = at(s.connectors, slot);
  std::vector<int32_t> ids = connectorIds(slot, k);
  // The world transforms of the segments, then of the handles.
  std::vector<matrix4> worlds;
  for (int32_t i = 0; i < k.count; ++i)
    worlds.push_back(segmentWorld(k.segments[i], c.width, k.shapeScale));
  for (size_t i = 0; i < k.handles; ++i)
    worlds.push_back(nodeTransform({c.points[i].x, c.points[i].y, c.points[i].z},
                                   vector3df(0, 0, 0), k.handleScale));
  const irr::video::SColor colour = colourOf(c.colour);
  auto meshOf = [&](size_t i) { return i < size_t(k.count) ? shape : marker; };

  if (n.batched && n.batchedShape == k.shape && n.ids == ids) {
    // The same pieces in new places (and colour).
    int32_t p = n.pieces;
    for (size_t i = 0; i < ids.size(); ++i) {
      const MeshEntry* m = meshOf(i);
      for (irr::u32 b = 0; m && m->mesh && b < m->mesh->getMeshBufferCount() && p != -1; ++b) {
        s.batches->placePiece(p, worlds[i]);
        if (i < size_t(k.count)) s.batches->recolourPiece(p, colour);
        p = s.batches->nextPiece(p);
      }
      s.picks.move(n.picks[i], worlds[i]);
    }
    placeFixedEndLabels(s, d, c, n);
    return true;
  }
  unbatchConnector(s, slot);
  int32_t pieces = -1;
  std::vector<int32_t> picks;
  // Added from the last to the first, so that the pieces run in the order of the ids.
  for (size_t i = ids.size(); i-- > 0;) {
    const MeshEntry* m = meshOf(i);
    if (!m || !m->mesh) continue;
    const bool segment = i < size_t(k.count);
    if (!addMeshPieces(s, m->mesh, globalEntryTexture(rc, segment ? k.shape : kPointHandleShape),
                       m->light, segment ? &colour : nullptr, worlds[i], pieces)) {
      dropPieces(s, pieces);
      for (int32_t p : picks) s.picks.remove(p);
      return false;
    }
    picks.push_back(s.picks.add(ids[i], m->mesh, true, worlds[i]));
  }
  std::reverse(picks.begin(), picks.end());
  // A shape missing from the global library shows nothing, as its node would not exist.
  std::vector<int32_t> shown;
  for (size_t i = 0; i < ids.size(); ++i)
    if (meshOf(i) && meshOf(i)->mesh) shown.push_back(ids[i]);
  n.batched = true;
  n.batchedShape = k.shape;
  n.pieces = pieces;
  n.ids = shown.size() == ids.size() ? ids : shown;
  n.picks = std::move(picks);
  placeFixedEndLabels(s, d, c, n);
  return true;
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

// ---- The link ----

DiagramScene& sceneOf(void* context) { return *static_cast<DiagramScene*>(context); }

int32_t pickBatched(void* context, irr::core::line3df& ray, vector3df& point) {
  DiagramScene& s = sceneOf(context);
  checkBatchNodes(s);
  return s.picks.pick(ray, point);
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
