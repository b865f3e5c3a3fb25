#include "diagram/clipboard.h"

#include <algorithm>
#include <new>
#include <vector>

#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/list_room.h"
#include "diagram/node_ids.h"

void clearClipboard(Diagram& d) {
  d.clipboard.elements.clear();
  d.clipboard.connectors.clear();
}

int32_t copyElementToClipboard(Diagram& d, int32_t slot) {
  const Element* e = liveElement(d, slot);
  auto& list = d.clipboard.elements;
  if (!e || !roomForOneMore(list, kClipboardGrowth)) return -1;
  try {
    auto copy = std::make_unique<Element>();
    Element& c = *copy;
    c.inUse = 1;
    c.editable = 1;
    c.id = e->id;
    c.meshRef = e->meshRef;
    std::copy(std::begin(e->name), std::end(e->name), c.name);
    c.namePosition = kNameTop;
    c.position = e->position;
    c.rotation = e->rotation;
    c.scale = e->scale;
    std::copy(std::begin(e->colour), std::end(e->colour), c.colour);
    c.layer = e->layer;
    c.boundsMin = e->boundsMin;
    c.boundsMax = e->boundsMax;
    c.hookCount = e->hookCount;
    std::copy(std::begin(e->hooks), std::end(e->hooks), c.hooks);
    c.data = e->data;
    c.remoteAccess.defs = e->remoteAccess.defs;
    c.remoteAccess.element = &c;
    list.push_back(std::move(copy));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return int32_t(list.size()) - 1;
}

int32_t copyConnectorToClipboard(Diagram& d, int32_t slot, int32_t end1, int32_t end2) {
  const Connector* k = liveConnector(d, slot);
  auto& list = d.clipboard.connectors;
  const int32_t held = int32_t(d.clipboard.elements.size());
  if (!k || end1 >= held || end2 >= held || (end1 >= 0 && end1 == end2) ||
      !roomForOneMore(list, kClipboardGrowth))
    return -1;
  try {
    auto copy = std::make_unique<Connector>();
    Connector& c = *copy;
    c.inUse = 1;
    c.editable = 1;
    c.id = k->id;
    c.type = k->type;
    c.layer = k->layer;
    c.end1 = end1 < 0 ? -1 : end1;
    c.end2 = end2 < 0 ? -1 : end2;
    c.end1Hook = k->end1Hook;
    c.end2Hook = k->end2Hook;
    c.pointCount = k->pointCount;
    for (int32_t i = 0; i < k->pointCount; ++i) c.points[i] = {k->points[i].x, k->points[i].y, k->points[i].z, 0};
    std::copy(std::begin(k->colour), std::end(k->colour), c.colour);
    c.width = k->width;
    list.push_back(std::move(copy));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return int32_t(list.size()) - 1;
}

bool bindInClipboard(Diagram& d, int32_t a, int32_t b, int32_t hookA, int32_t hookB) {
  return linkBindingWithin(d.clipboard.elements, a, b, hookA, hookB);
}

bool clipboardUsesLibrary(const Diagram& d, int32_t groupIndex) {
  return std::any_of(d.clipboard.elements.begin(), d.clipboard.elements.end(),
                     [&](const auto& e) { return meshRefLibrary(e->meshRef) == groupIndex; });
}

int32_t copySelectionToClipboard(Diagram& d, const Selection& sel) {
  clearClipboard(d);
  // copied[i]: the diagram slot of clipboard element i.
  std::vector<int32_t> copied;
  const auto positionOf = [&](int32_t slot) -> int32_t {
    const auto at = std::find(copied.begin(), copied.end(), slot);
    return at == copied.end() ? -1 : int32_t(at - copied.begin());
  };
  const int32_t count = std::clamp(sel.selectedCount, 0, kMaxSelected);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = sel.selected[i];
    if (!isElementNode(id)) continue;
    const int32_t slot = nodeSlot(id);
    const Element* e = liveElement(d, slot);
    if (!e || positionOf(slot) != -1) continue;
    const int32_t here = copyElementToClipboard(d, slot);
    if (here < 0) break;  // out of memory: what was copied stays whole
    copied.push_back(slot);
    for (const Binding& b : e->bindings) {
      const int32_t other = positionOf(b.element);
      if (other >= 0 && other != here) bindInClipboard(d, here, other, b.ownHook, b.otherHook);
    }
    for (const int32_t k : e->connectors) {
      const Connector* c = liveConnector(d, k);
      if (!c) continue;
      const int32_t end1 = c->end1 == slot ? here : positionOf(c->end1);
      const int32_t end2 = c->end2 == slot ? here : positionOf(c->end2);
      if (end1 < 0 || end2 < 0 || end1 == end2) continue;
      copyConnectorToClipboard(d, k, end1, end2);
    }
  }
  return int32_t(copied.size());
}

int32_t pasteClipboard(Diagram& d, const SceneLink* link, Vec3 target) {
  const auto& held = d.clipboard.elements;
  if (held.empty()) return 0;
  double sumX = 0, sumZ = 0;
  float bottom = 10000;
  for (const auto& e : held) {
    sumX += e->position.x;
    sumZ += e->position.z;
    bottom = std::min(bottom, e->position.y + e->boundsMin.y * e->scale.y);
  }
  const float cx = float(sumX / double(held.size()));
  const float cz = float(sumZ / double(held.size()));
  const auto shifted = [&](Vec3 p) {
    return Vec3{p.x - cx + target.x, p.y - bottom + target.y, p.z - cz + target.z};
  };

  // made[i]: the slot of the element pasted for clipboard element i, -1 when it failed.
  std::vector<int32_t> made(held.size(), -1);
  int32_t pasted = 0;
  for (size_t i = 0; i < held.size(); ++i) {
    const Element& c = *held[i];
    const int32_t slot =
        addElement(d, link, shifted(c.position), c.rotation, c.scale, c.colour, c.meshRef);
    if (slot < 0) continue;
    made[i] = slot;
    ++pasted;
    Element& e = *d.elements[size_t(slot)];
    e.data = c.data;
    e.remoteAccess.defs = c.remoteAccess.defs;
    setElementName(d, link, slot, c.name);
    for (const Binding& b : c.bindings) {
      if (b.element < 0 || size_t(b.element) >= i || made[size_t(b.element)] < 0) continue;
      // bind refuses invalid hooks and loops, and moves the new element onto the other.
      bind(d, link, slot, made[size_t(b.element)], b.ownHook, b.otherHook);
    }
  }

  for (const auto& k : d.clipboard.connectors) {
    const Connector& c = *k;
    if (c.end1 < 0 || c.end2 < 0 || size_t(c.end1) >= made.size() ||
        size_t(c.end2) >= made.size())
      continue;
    const int32_t end1 = made[size_t(c.end1)], end2 = made[size_t(c.end2)];
    if (end1 < 0 || end2 < 0) continue;
    Vec3 points[kMaxConnectorPoints];
    const int32_t n = std::clamp(c.pointCount, 0, kMaxConnectorPoints);
    for (int32_t p = 0; p < n; ++p) {
      points[p] = shifted(Vec3{c.points[p].x, c.points[p].y, c.points[p].z});
      if (!(points[p].y >= 0)) points[p].y = 0;
    }
    newConnector(d, link, c.type, end1, c.end1Hook, end2, c.end2Hook, points, n, c.colour,
                 c.width);
  }
  return pasted;
}
