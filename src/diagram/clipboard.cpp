#include "diagram/clipboard.h"

#include <algorithm>
#include <cmath>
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
  d.clipboard.pastedAt.clear();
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

namespace {

// The middle of the clipboard's elements in x and z (what a paste centres on its place).
Vec3 clipboardCentre(const Diagram& d) {
  const auto& held = d.clipboard.elements;
  double sumX = 0, sumZ = 0;
  for (const auto& e : held) {
    sumX += e->position.x;
    sumZ += e->position.z;
  }
  const double n = held.empty() ? 1.0 : double(held.size());
  return {float(sumX / n), 0, float(sumZ / n)};
}

struct Extent {
  float lo = 0, hi = 0;
  bool any = false;
  void take(float v) {
    if (!std::isfinite(v)) return;
    lo = any ? std::min(lo, v) : v;
    hi = any ? std::max(hi, v) : v;
    any = true;
  }
};

}  // namespace

PasteFootprint clipboardFootprint(const Diagram& d) {
  Extent x, z;
  for (const auto& e : d.clipboard.elements)
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 local{corner & 1 ? e->boundsMax.x : e->boundsMin.x,
                       corner & 2 ? e->boundsMax.y : e->boundsMin.y,
                       corner & 4 ? e->boundsMax.z : e->boundsMin.z};
      const Vec3 w = elementPointInWorld(*e, local);
      x.take(w.x);
      z.take(w.z);
    }
  for (const auto& k : d.clipboard.connectors)
    for (int32_t p = 0; p < std::clamp(k->pointCount, 0, kMaxConnectorPoints); ++p) {
      x.take(k->points[p].x);
      z.take(k->points[p].z);
    }
  return {x.hi - x.lo, z.hi - z.lo};
}

Vec3 pasteCentre(const Diagram& d, Vec3 target) {
  if (d.clipboard.elements.empty()) return target;
  const PasteFootprint f = clipboardFootprint(d);
  const double stepX = double(f.width) + kPasteGap, stepZ = double(f.depth) + kPasteGap;
  // Taken places: the copied items themselves, and every earlier paste.
  const Vec3 copied = clipboardCentre(d);
  const auto apart = [&](double x, double z, const Vec3& t) {
    return std::fabs(x - t.x) >= stepX || std::fabs(z - t.z) >= stepZ;
  };
  const auto clear = [&](double x, double z) {
    if (!apart(x, z, copied)) return false;
    for (const Vec3& t : d.clipboard.pastedAt)
      if (!apart(x, z, t)) return false;
    return true;
  };
  // A taken place stops at most two of the places stepX apart along the row, so one of the
  // first 2n + 1 is free.
  const size_t tries = 2 * (d.clipboard.pastedAt.size() + 1) + 1;
  for (size_t k = 0; k < tries; ++k) {
    const double x = double(target.x) + double(k) * stepX;
    if (clear(x, target.z)) return {float(x), target.y, target.z};
  }
  return target;  // only where the numbers are no longer finite
}

int32_t pasteClipboard(Diagram& d, const SceneLink* link, Vec3 target) {
  const auto& held = d.clipboard.elements;
  if (held.empty()) return 0;
  float bottom = 10000;
  for (const auto& e : held) bottom = std::min(bottom, e->position.y + e->boundsMin.y * e->scale.y);
  const Vec3 from = clipboardCentre(d);
  const float cx = from.x, cz = from.z;
  const Vec3 at = pasteCentre(d, target);
  const auto shifted = [&](Vec3 p) {
    return Vec3{p.x - cx + at.x, p.y - bottom + at.y, p.z - cz + at.z};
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
  if (pasted > 0) {
    try {
      d.clipboard.pastedAt.push_back(at);
    } catch (const std::bad_alloc&) {
      // The copy is made; only the next paste may land on it.
    }
  }
  return pasted;
}
