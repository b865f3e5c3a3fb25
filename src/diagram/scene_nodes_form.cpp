/*
 * Makes, updates and removes the engine nodes of items shown in node form. An element is one body
 * node held in s.bodies, with its label, text, handles and hook markers as children that are told
 * apart by the part in their node id. buildElementNodes replaces the body and changeElementNodes
 * later applies change bits to it; both leave highlight, handles and hook markers to showState. A
 * connector keeps lists of segments, point handles and end labels in s.connectors, and
 * buildConnectorNodes reuses them while the path keeps its shape. The scene's tables hold
 * references of their own to these nodes, which drop gives back.
 */
#include "diagram/connector_labels.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "diagram/node_selectors.h"
#include "diagram/scene_forms.h"
#include "meshgroup/mesh_library.h"
#include "meshgroup/scene_nodes.h"

using irr::core::vector3df;
using irr::scene::ISceneNode;

namespace scene_forms {

namespace {

// A small shape is picked by its bounding box.
void giveBoxSelector(ISceneNode* node) {
  if (!node) return;
  auto* sel = new irr::scene::CBoxSelector(node);
  node->setTriangleSelector(sel);
  // The node took its own reference in setTriangleSelector, so giving up the one from new leaves
  // the node as holder: the selector goes when the node does, or when it is given another or null.
  sel->drop();
}

// The selection's light map: a warm tint the selected item's own texture shows through.
irr::video::ITexture* selectionTexture(DiagramScene& s) {
  // Made on first use and shared by every highlighted node. Without a driver, or when the image or
  // texture cannot be made, the result is null and a later call tries again.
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
  // Null both for off and for a texture that could not be made; the material then stays solid
  // instead of asking for a light map that is not there.
  irr::video::ITexture* tex = on ? selectionTexture(s) : nullptr;
  for (irr::u32 i = 0; i < node->getMaterialCount(); ++i) {
    irr::video::SMaterial& m = node->getMaterial(i);
    m.setTexture(1, tex);
    m.MaterialType = on && tex ? irr::video::EMT_LIGHTMAP : irr::video::EMT_SOLID;
  }
}

// A range test: the height handle is covered because its part number lies between the other two,
// so the three must stay together when parts are renumbered.
bool isHandle(int32_t part) { return part >= kPartScaleHandle && part <= kPartRotateHandle; }

// Any part that is neither the scale nor the height handle counts as the rotate handle, here and
// in handlePosition, so callers pass handle parts only.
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
  // Children inherit the body's scale, so handles and hook markers are multiplied by its inverse
  // to keep their size. With an inverse of 0.5 for a body scaled by 2, a handle of size 1 gets the
  // relative scale 0.5 and still shows at size 1.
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
      // Only the scale is renewed: a marker's position is relative to the body and moves with it.
      child->setScale(inverse * shapeSize(rc, kHookMarkerShape));
    }
  }
}

// Handles and hook markers exist only while they are shown, and only shown ones can be picked.
void showState(DiagramScene& s, const Element& e, ISceneNode* body) {
  // Brings the children in line with the record in one pass: unwanted ones go, kept ones gain or
  // lose their selector, and missing sets are made. Calling it again with nothing changed makes no
  // new nodes.
  highlight(s, body, e.selected);
  RenderContext& rc = *s.rc;
  const int32_t slot = nodeSlot(e.id);
  const bool handles = e.selected && e.editable;
  const bool hooks = e.hooksShown && e.editable;
  const bool picks = pickable(s, slot);
  // What is there now.
  bool haveHandles = false, haveHooks = false;
  // Collected first and removed after the loop, because remove() takes the child out of the very
  // list the loop is walking.
  std::vector<ISceneNode*> gone;
  for (ISceneNode* child : body->getChildren()) {
    const int32_t part = nodePart(child->getID());
    const bool handle = isHandle(part), hook = part >= kPartFirstHook;
    if ((handle && !handles) || (hook && !hooks)) {
      gone.push_back(child);
      continue;
    }
    // One surviving handle or marker stands for its whole set, since a set is made and removed
    // together.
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
      // Made with PICK_NONE and given a selector only if the element can be picked;
      // giveBoxSelector ignores a node that could not be made.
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

// Only the body follows `on`; showState asks pickable() for the handles and markers, so the
// scene's own record must already agree when this is called. The cast relies on the body being the
// mesh node that buildElementNodes made.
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
  // The label's size grows with the text: 0.1 per character at a height of 0.2, so a name of 4
  // characters gets 0.4 by 0.2.
  auto* label = new irr::scene::CNameLabel(body, s.rc->smgr,
                                           elementNodeId(nodeSlot(e.id), kPartNameLabel),
                                           &labelsOf(s), text, v3(nameLabelPosition(e)),
                                           irr::core::dimension2df(0.1f * float(n), 0.2f));
  label->drop();  // the body holds it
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
  // Equal counts are not enough: if segments with index 0 and 1 become 0 and 2, there are still
  // two, but the second id differs and the nodes are made again.
  for (int32_t i = 0; i < count; ++i)
    if (n.segments[size_t(i)]->getID() != segmentNodeId(slot, segs[i].index)) return false;
  // A handle that could not be made counts as a difference, so the next build tries it again.
  for (ISceneNode* h : n.handles)
    if (!h) return false;
  return true;
}

// The connector's port labels: moved when their texts stay, made again when they change.
void placeEndLabels(DiagramScene& s, const Diagram& d, const Connector& c, ConnectorNodes& n) {
  ConnectorEndLabel wanted[2];
  const int32_t count = connectorEndLabels(d, c, wanted);
  // The comparison stops at the first label whose end or text differs; one difference replaces all
  // the labels of the connector.
  bool same = n.labels.size() == size_t(count);
  wchar_t text[kElementNameSize];
  for (int32_t i = 0; same && i < count; ++i) {
    widenName(wanted[i].text, text);
    same = n.labels[size_t(i)]->getID() == endLabelNodeId(nodeSlot(c.id), wanted[i].end) &&
           n.labels[size_t(i)]->getText() == text;
  }
  if (!same) {
    for (irr::scene::CNameLabel* label : n.labels) {
      // drop takes a reference to a base class pointer, so it works on this copy; the list keeps
      // its old pointers until it is cleared below.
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

}  // namespace

void removeElementNodes(DiagramScene& s, int32_t slot) {
  if (slot >= 0 && size_t(slot) < s.bodies.size()) drop(s.bodies[size_t(slot)], true);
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
  // The scene graph holds the node already; this second reference is for s.bodies and keeps the
  // pointer valid even if the engine takes the node out of the scene.
  body->grab();
  // at() grows the table as needed: slot 7 in a table of 5 entries makes it 8 long.
  at(s.bodies, slot) = body;
  colourSceneNode(body, channel(e.colour[0]), channel(e.colour[1]), channel(e.colour[2]));
  if (pickable(s, slot)) giveBodySelector(s, body);
  makeNameLabel(s, e, body);
  if (e.hasText)
    make3DText(rc, e.text.c_str(), body, elementNodeId(slot, kPartText), kTextFont,
               v3(e.textOffset), v3(e.textRotation), v3(textScale(e)));
  // A fresh body has no handles or markers yet, so this makes those the record asks for.
  showState(s, e, body);
}

// The bits are independent and several may come in one call. Building and removing are not handled
// here: those bits are for the caller to act on.
void changeElementNodes(DiagramScene& s, const Element& e, ISceneNode* body, uint32_t change) {
  const int32_t slot = nodeSlot(e.id);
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
    // An element whose name was empty has no label to remove, and one whose name is now empty gets
    // no new one.
    if (ISceneNode* label = elementChild(s, slot, elementNodeId(slot, kPartNameLabel)))
      label->remove();
    makeNameLabel(s, e, body);
  }
  if (change & kElementStateShown) showState(s, e, body);
  if (change & kElementPickableOn) setElementPicking(s, e, body, true);
  if (change & kElementPickableOff) setElementPicking(s, e, body, false);
}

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
  // With -1, sameNodes finds a difference from any shape numbered 0 or above, so the next build
  // makes the nodes afresh.
  n.shape = -1;
}

void showConnectorState(DiagramScene& s, const Connector& c) {
  const int32_t slot = nodeSlot(c.id);
  // This also turns away a negative slot, which becomes a huge number as size_t.
  if (size_t(slot) >= s.connectors.size()) return;
  ConnectorNodes& n = s.connectors[size_t(slot)];
  for (ISceneNode* node : n.segments) highlight(s, node, c.selected);
  // Bounded by both counts, as a connector may show fewer handles than it has points, or none.
  for (size_t i = 0; i < n.handles.size() && i < size_t(c.pointCount); ++i)
    highlight(s, n.handles[i], c.points[i].selected);
}

void buildConnectorNodes(DiagramScene& s, const Diagram& d, const Connector& c,
                         const ConnectorShape& k) {
  const int32_t slot = nodeSlot(c.id);
  RenderContext& rc = *s.rc;
  // at() may move the whole table, so references to other entries taken earlier no longer hold;
  // nothing below resizes it, so n stays valid.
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
    // Every handle has an entry, null if its node cannot be made, so that n.handles[i] keeps
    // belonging to c.points[i].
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
  // Comes after the nodes are made, so that new segments and handles get their highlight too.
  showConnectorState(s, c);
}

}  // namespace scene_forms
