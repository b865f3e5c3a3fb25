#include "diagram/clipboard.h"

#include <algorithm>
#include <new>

#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/list_room.h"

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
