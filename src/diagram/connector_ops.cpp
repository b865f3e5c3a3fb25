#include "diagram/connector_ops.h"

#include <algorithm>
#include <cmath>

#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/journal.h"
#include "diagram/node_ids.h"

namespace {

Connector* editableConnector(Diagram& d, int32_t slot) {
  Connector* c = liveConnector(d, slot);
  return c && c->editable ? c : nullptr;
}

// The connector about to change, noted for the undo history; null when there is none.
Connector* changing(Diagram& d, int32_t slot, bool editableOnly) {
  Connector* c = editableOnly ? editableConnector(d, slot) : liveConnector(d, slot);
  if (c) noteConnector(d, slot);
  return c;
}

bool anyNaN(const Vec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

// Inserts without the editability check (the connector tool's rules work on picks that are
// already limited to the current layer).
bool insertPoint(Connector& c, int32_t index, Vec3 p) {
  if (c.pointCount >= kMaxConnectorPoints || index < 0 || index > c.pointCount || anyNaN(p))
    return false;
  for (int32_t i = c.pointCount; i > index; --i) c.points[i] = c.points[i - 1];
  c.points[index] = {p.x, p.y, p.z, 0};
  ++c.pointCount;
  return true;
}

int32_t normalHook(const Element& e, int32_t hook) {
  return hook >= 0 && hook < e.hookCount ? hook : -1;
}

bool attachEnd(Diagram& d, const SceneLink* link, int32_t slot, int32_t element, int32_t hook,
               bool first) {
  Connector* c = changing(d, slot, false);
  const Element* e = liveElement(d, element);
  if (!c || !e) return false;
  int32_t& end = first ? c->end1 : c->end2;
  int32_t& endHook = first ? c->end1Hook : c->end2Hook;
  const int32_t other = first ? c->end2 : c->end1;
  if (end >= 0 || element == other) return false;
  if (!linkConnectorToElement(d, element, slot)) return false;
  end = element;
  endHook = normalHook(*e, hook);
  rebuildConnector(d, link, slot);
  return true;
}

// What a pick of the connector tool hit.
enum PickRole { kOther, kHook, kBody, kFreeStart, kFreeEnd };
struct Pick {
  PickRole role = kOther;
  int32_t slot = -1;
  int32_t hook = -1;  // kHook: the hook; kBody: -1 (the element's origin)
  bool element() const { return role == kHook || role == kBody; }
};

Pick classify(const Diagram& d, int32_t id) {
  Pick p;
  id = filterPick(d, id);  // outside the current layer: nothing
  if (isElementNode(id)) {
    const Element* e = liveElement(d, nodeSlot(id));
    if (!e) return p;
    p.slot = nodeSlot(id);
    if (isHookNode(id) && nodeHook(id) < e->hookCount) {
      p.role = kHook;
      p.hook = nodeHook(id);
    } else {
      p.role = kBody;
    }
  } else if (isPointHandleNode(id)) {
    const Connector* c = liveConnector(d, nodeSlot(id));
    const int32_t i = nodeIndex(id);
    if (!c || i >= c->pointCount) return p;
    p.slot = nodeSlot(id);
    if (i == 0 && c->end1 < 0) p.role = kFreeStart;
    else if (i == c->pointCount - 1 && c->end2 < 0) p.role = kFreeEnd;
  }
  return p;
}

int32_t result(bool ok, int32_t slot) { return ok ? slot : -1; }

int32_t addPointAt(Diagram& d, const SceneLink* link, int32_t slot, bool atStart, Vec3 p) {
  Connector* c = changing(d, slot, false);
  if (!c || !insertPoint(*c, atStart ? 0 : c->pointCount, p)) return -1;
  rebuildConnector(d, link, slot);
  return slot;
}

}  // namespace

void rebuildConnector(Diagram& d, const SceneLink* link, int32_t slot) {
  if (const Connector* c = liveConnector(d, slot)) linkConnector(link, d, *c, kConnectorBuilt);
}

// ---- Points ----

int32_t insertConnectorPoint(Diagram& d, const SceneLink* link, int32_t slot, int32_t index,
                             Vec3 point) {
  Connector* c = changing(d, slot, true);
  if (!c || !insertPoint(*c, index, point)) return -1;
  rebuildConnector(d, link, slot);
  return pointHandleNodeId(slot, index);
}

bool moveConnectorPoint(Diagram& d, const SceneLink* link, int32_t slot, int32_t index, float dx,
                        float dy) {
  Connector* c = changing(d, slot, true);
  if (!c || index < 0 || index >= c->pointCount) return false;
  const Vec3 v = turnXZ({dx, 0, dy}, -double(linkCameraYaw(link)));
  c->points[index].x += v.x;
  c->points[index].z += v.z;
  rebuildConnector(d, link, slot);
  return true;
}

bool liftConnectorPoint(Diagram& d, const SceneLink* link, int32_t slot, int32_t index,
                        float lift) {
  Connector* c = changing(d, slot, true);
  if (!c || index < 0 || index >= c->pointCount || !(c->points[index].y + lift >= 0)) return false;
  c->points[index].y += lift;
  rebuildConnector(d, link, slot);
  return true;
}

bool moveConnector(Diagram& d, const SceneLink* link, int32_t slot, float dx, float dy) {
  Connector* c = changing(d, slot, true);
  if (!c) return false;
  const Vec3 v = turnXZ({dx, 0, dy}, -double(linkCameraYaw(link)));
  for (int32_t i = 0; i < c->pointCount; ++i) {
    c->points[i].x += v.x;
    c->points[i].z += v.z;
  }
  rebuildConnector(d, link, slot);
  return true;
}

bool liftConnector(Diagram& d, const SceneLink* link, int32_t slot, float lift) {
  Connector* c = changing(d, slot, true);
  if (!c) return false;
  for (int32_t i = 0; i < c->pointCount; ++i)
    if (c->points[i].y + lift >= 0) c->points[i].y += lift;
  rebuildConnector(d, link, slot);
  return true;
}

// ---- Ends ----

bool attachEnd1(Diagram& d, const SceneLink* link, int32_t slot, int32_t element, int32_t hook) {
  return attachEnd(d, link, slot, element, hook, true);
}

bool attachEnd2(Diagram& d, const SceneLink* link, int32_t slot, int32_t element, int32_t hook) {
  return attachEnd(d, link, slot, element, hook, false);
}

bool setEndHook(Diagram& d, const SceneLink* link, int32_t slot, int32_t element, int32_t hook) {
  Connector* c = changing(d, slot, false);
  const Element* e = liveElement(d, element);
  if (!c || !e) return false;
  if (c->end1 == element) c->end1Hook = normalHook(*e, hook);
  else if (c->end2 == element) c->end2Hook = normalHook(*e, hook);
  else return false;
  rebuildConnector(d, link, slot);
  return true;
}

// ---- Look ----

bool setConnectorType(Diagram& d, const SceneLink* link, int32_t slot, int32_t type) {
  Connector* c = changing(d, slot, false);
  if (!c || type < 0 || type >= kConnectorTypeCount) return false;
  c->type = type;
  rebuildConnector(d, link, slot);
  return true;
}

bool setConnectorLook(Diagram& d, const SceneLink* link, int32_t slot, int32_t r, int32_t g,
                      int32_t b, float width) {
  Connector* c = changing(d, slot, false);
  if (!c) return false;
  c->colour[0] = r;
  c->colour[1] = g;
  c->colour[2] = b;
  c->width = width;
  rebuildConnector(d, link, slot);
  return true;
}

void highlightConnector(Diagram& d, const SceneLink* link, int32_t slot) {
  Connector* c = liveConnector(d, slot);
  if (!c) return;
  c->selected = 1;
  linkConnector(link, d, *c, kConnectorStateShown);
}

void unhighlightConnector(Diagram& d, const SceneLink* link, int32_t slot) {
  Connector* c = liveConnector(d, slot);
  if (!c) return;
  c->selected = 0;
  linkConnector(link, d, *c, kConnectorStateShown);
}

// ---- Joining ----

bool mergeConnectors(Diagram& d, const SceneLink* link, int32_t m, int32_t r, int32_t mEnd,
                     int32_t rEnd) {
  Connector* M = liveConnector(d, m);
  Connector* R = liveConnector(d, r);
  if (!M || !R || m == r || (mEnd != 0 && mEnd != 1) || (rEnd != 0 && rEnd != 1)) return false;
  const bool mFree = mEnd == 1 ? M->end2 < 0 : M->end1 < 0;
  const bool rFree = rEnd == 1 ? R->end2 < 0 : R->end1 < 0;
  if (!mFree || !rFree) return false;
  noteConnector(d, m);

  // r's points in the order they join m's path: when the meeting ends are alike (end to end,
  // start to start) r runs backwards.
  ConnectorPoint seq[kMaxConnectorPoints];
  const int32_t n = R->pointCount;
  const bool reversed = mEnd == rEnd;
  for (int32_t i = 0; i < n; ++i) {
    seq[i] = R->points[reversed ? n - 1 - i : i];
    seq[i].selected = 0;
  }
  const int32_t keep = std::min(n, kMaxConnectorPoints - M->pointCount);
  // r's far end, which m's joined end takes over.
  const int32_t far = rEnd == 1 ? R->end1 : R->end2;
  const int32_t farHook = rEnd == 1 ? R->end1Hook : R->end2Hook;

  if (mEnd == 1) {
    for (int32_t i = 0; i < keep; ++i) M->points[M->pointCount + i] = seq[i];
  } else {
    for (int32_t i = M->pointCount - 1; i >= 0; --i) M->points[i + keep] = M->points[i];
    for (int32_t i = 0; i < keep; ++i) M->points[i] = seq[i];
  }
  M->pointCount += keep;

  deleteConnector(d, r, link);
  if (far < 0 || !attachEnd(d, link, m, far, farHook, mEnd == 0)) rebuildConnector(d, link, m);
  return true;
}

int32_t addConnector(Diagram& d, const SceneLink* link, int32_t startPick, int32_t type,
                     int32_t endPick, Vec3 startPoint, Vec3 endPoint, const int32_t colour[3],
                     float width) {
  const Pick a = classify(d, startPick);
  const Pick b = classify(d, endPick);

  if (b.element()) {  // released on an element: its hook or its origin
    if (a.element())
      return newConnector(d, link, type, a.slot, a.hook, b.slot, b.hook, nullptr, 0, colour, width);
    if (a.role == kFreeStart) return result(attachEnd1(d, link, a.slot, b.slot, b.hook), a.slot);
    if (a.role == kFreeEnd) return result(attachEnd2(d, link, a.slot, b.slot, b.hook), a.slot);
    return newConnector(d, link, type, -1, -1, b.slot, b.hook, &startPoint, 1, colour, width);
  }
  if (b.role == kFreeEnd || b.role == kFreeStart) {  // released on a free end R of a connector
    const bool atEnd = b.role == kFreeEnd;
    if (a.element())
      return result(atEnd ? attachEnd2(d, link, b.slot, a.slot, a.hook)
                          : attachEnd1(d, link, b.slot, a.slot, a.hook),
                    b.slot);
    if (a.role == kFreeStart || a.role == kFreeEnd)
      return result(mergeConnectors(d, link, a.slot, b.slot, a.role == kFreeEnd ? 1 : 0,
                                    atEnd ? 1 : 0),
                    a.slot);
    return addPointAt(d, link, b.slot, !atEnd, startPoint);
  }
  // Released on anything else: a free point.
  if (a.element())
    return newConnector(d, link, type, a.slot, a.hook, -1, -1, &endPoint, 1, colour, width);
  if (a.role == kFreeStart) return addPointAt(d, link, a.slot, true, endPoint);
  if (a.role == kFreeEnd) return addPointAt(d, link, a.slot, false, endPoint);
  const Vec3 both[2] = {startPoint, endPoint};
  return newConnector(d, link, type, -1, -1, -1, -1, both, 2, colour, width);
}
