#include "diagram/connector_labels.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "diagram/scene_forms.h"
#include "meshgroup/mesh_library.h"
#include "meshgroup/scene_nodes.h"

using irr::core::matrix4;
using irr::core::vector3df;

namespace scene_forms {

namespace {

irr::scene::CSceneBatches& batchesOf(DiagramScene& s) {
  if (!s.batches) s.batches = new irr::scene::CSceneBatches(s.rc->smgr);
  return *s.batches;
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

void addFixedLabel(DiagramScene& s, const Element& e, const matrix4& world, BatchedElement& b) {
  if (!e.name[0]) return;
  wchar_t text[kElementNameSize];
  const size_t n = widenName(e.name, text);
  b.label = labelsOf(s).addFixed(text, childPosition(world, v3(nameLabelPosition(e))),
                                 irr::core::dimension2df(0.1f * float(n), 0.2f));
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

void dropFixedEndLabels(DiagramScene& s, ConnectorNodes& n) {
  for (int32_t l : n.fixedLabels) s.labels->removeFixed(l);
  n.fixedEnds.clear();
  n.fixedLabels.clear();
}

matrix4 segmentWorld(const ConnectorSegment& seg, float width, const vector3df& shapeScale) {
  const SegmentTransform t = segmentTransform(seg.from, seg.to, width);
  return nodeTransform(v3(t.position), v3(t.rotation), v3(t.scale) * shapeScale);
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

// The node ids of what the connector shows: its segments, then its point handles.
std::vector<int32_t> connectorIds(int32_t slot, const ConnectorShape& k) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < k.count; ++i) ids.push_back(segmentNodeId(slot, k.segments[i].index));
  for (size_t i = 0; i < k.handles; ++i) ids.push_back(pointHandleNodeId(slot, int32_t(i)));
  return ids;
}

}  // namespace

// A scene reset takes the batch nodes away with everything drawn in them: what the scene
// remembers of them goes too.
void checkBatchNodes(DiagramScene& s) {
  if ((s.batches && !s.batches->getParent()) || (s.labels && !s.labels->getParent()))
    forgetBatched(s, false);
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
  drop(batches, fromScene);
  drop(labels, fromScene);
  s.batches = nullptr;
  s.labels = nullptr;
}

void unbatchElement(DiagramScene& s, int32_t slot) {
  if (slot < 0 || size_t(slot) >= s.batched.size()) return;
  BatchedElement& b = s.batched[size_t(slot)];
  if (!b.batched) return;
  dropPieces(s, b.pieces);
  s.picks.remove(b.pick);
  if (b.label != -1) s.labels->removeFixed(b.label);
  b = BatchedElement{};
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

void changeBatchedElement(DiagramScene& s, const Element& e, uint32_t change) {
  BatchedElement& b = s.batched[size_t(nodeSlot(e.id))];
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

int32_t pickBatched(void* context, irr::core::line3df& ray, vector3df& point) {
  DiagramScene& s = sceneOf(context);
  checkBatchNodes(s);
  return s.picks.pick(ray, point);
}

}  // namespace scene_forms
