#include "diagram/diagram.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "diagram/bindings.h"
#include "diagram/journal.h"
#include "diagram/list_room.h"

namespace {

template <typename T>
T* slotIn(const std::vector<std::unique_ptr<T>>& table, int32_t slot) {
  if (slot < 0 || size_t(slot) >= table.size()) return nullptr;
  return table[size_t(slot)].get();
}

// Grows a table to capacity slots, new slots free with their ids; all or nothing.
template <typename T>
bool growTo(std::vector<std::unique_ptr<T>>& table, int32_t capacity, int32_t idBase) {
  const int32_t have = int32_t(table.size());
  if (capacity <= have) return true;
  if (capacity > kMaxDiagramSlots) return false;
  try {
    std::vector<std::unique_ptr<T>> fresh;
    fresh.reserve(size_t(capacity - have));
    for (int32_t slot = have; slot < capacity; ++slot) {
      fresh.push_back(std::make_unique<T>());
      fresh.back()->id = idBase + slot;
    }
    table.reserve(size_t(capacity));
    for (auto& p : fresh) table.push_back(std::move(p));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// Drops the slots past capacity when all of them are free.
template <typename T>
bool shrinkTo(std::vector<std::unique_ptr<T>>& table, int32_t capacity, int32_t& hint) {
  if (capacity < 0 || capacity >= int32_t(table.size())) return capacity >= 0;
  for (size_t slot = size_t(capacity); slot < table.size(); ++slot)
    if (table[slot]->inUse) return false;
  table.resize(size_t(capacity));
  hint = std::min(hint, capacity);
  return true;
}

template <typename T>
int32_t lowestFree(std::vector<std::unique_ptr<T>>& table, int32_t& hint, int32_t idBase) {
  const int32_t n = int32_t(table.size());
  for (int32_t slot = std::max(hint, 0); slot < n; ++slot) {
    if (!table[size_t(slot)]->inUse) {
      hint = slot;
      return slot;
    }
  }
  const int32_t grown = std::min(n + kDiagramSlotGrowth, kMaxDiagramSlots);
  if (grown <= n || !growTo(table, grown, idBase)) return -1;
  hint = n;
  return n;
}

bool anyNaN(const Vec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

void freedSlot(int32_t& hint, int32_t slot) { hint = std::min(hint, slot); }

}  // namespace

Diagram::Diagram() {
  if (!growTo(elements, kDiagramStartSlots, kElementIdBase) ||
      !growTo(connectors, kDiagramStartSlots, kConnectorIdBase))
    throw std::bad_alloc();
}

Diagram::~Diagram() {
  // Interfaces first: they are listed in the devices and networks of the elements.
  for (auto& c : connectors) setConnectorL3Interface(c->l3Interface, c->id, nullptr);
  for (auto& e : elements) removeElementL3(e->l3);
}

std::unique_ptr<Diagram> createDiagram() {
  try {
    return std::make_unique<Diagram>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// ---- Slots ----

Element* elementSlot(Diagram& d, int32_t slot) { return slotIn(d.elements, slot); }
const Element* elementSlot(const Diagram& d, int32_t slot) { return slotIn(d.elements, slot); }
Connector* connectorSlot(Diagram& d, int32_t slot) { return slotIn(d.connectors, slot); }
const Connector* connectorSlot(const Diagram& d, int32_t slot) {
  return slotIn(d.connectors, slot);
}

Element* liveElement(Diagram& d, int32_t slot) {
  Element* e = slotIn(d.elements, slot);
  return e && e->inUse ? e : nullptr;
}
const Element* liveElement(const Diagram& d, int32_t slot) {
  const Element* e = slotIn(d.elements, slot);
  return e && e->inUse ? e : nullptr;
}
Connector* liveConnector(Diagram& d, int32_t slot) {
  Connector* c = slotIn(d.connectors, slot);
  return c && c->inUse ? c : nullptr;
}
const Connector* liveConnector(const Diagram& d, int32_t slot) {
  const Connector* c = slotIn(d.connectors, slot);
  return c && c->inUse ? c : nullptr;
}

bool growElementTable(Diagram& d, int32_t capacity) {
  if (capacity > d.elementCapacity()) noteTables(d);
  return growTo(d.elements, capacity, kElementIdBase);
}
bool growConnectorTable(Diagram& d, int32_t capacity) {
  if (capacity > d.connectorCapacity()) noteTables(d);
  return growTo(d.connectors, capacity, kConnectorIdBase);
}
bool shrinkElementTable(Diagram& d, int32_t capacity) {
  return shrinkTo(d.elements, capacity, d.firstFreeElement);
}
bool shrinkConnectorTable(Diagram& d, int32_t capacity) {
  return shrinkTo(d.connectors, capacity, d.firstFreeConnector);
}

int32_t freeElementSlot(Diagram& d) {
  noteTables(d);  // the table may grow
  return lowestFree(d.elements, d.firstFreeElement, kElementIdBase);
}
int32_t freeConnectorSlot(Diagram& d) {
  noteTables(d);
  return lowestFree(d.connectors, d.firstFreeConnector, kConnectorIdBase);
}

// ---- Elements ----

int32_t addElement(Diagram& d, const SceneLink* link, Vec3 position, Vec3 rotation, Vec3 scale,
                   const int32_t colour[3], MeshRef meshRef) {
  if (anyNaN(position) || anyNaN(rotation) || anyNaN(scale)) return -1;
  MeshFacts facts;
  const bool known = linkMeshFacts(link, meshRef, facts);
  // Copies of the defaults first: once the slot is taken nothing can fail any more.
  DataDef data;
  std::vector<RemoteAccessDef> remote;
  try {
    if (known && facts.defaultData) data = *facts.defaultData;
    if (known && facts.defaultRemote) remote = facts.defaultRemote->defs;
  } catch (const std::bad_alloc&) {
    return -1;
  }
  const int32_t slot = freeElementSlot(d);
  if (slot < 0) return -1;
  noteElement(d, slot);
  Element& e = *d.elements[size_t(slot)];

  e.position = position;
  e.rotation = rotation;
  for (int i = 0; i < 3; ++i) e.colour[i] = colour ? colour[i] : 0;
  e.namePosition = kNameTop;
  e.inUse = 1;
  e.selected = 0;
  e.editable = 1;
  e.scale = (scale.x < 0 || scale.y < 0 || scale.z < 0) ? (known ? facts.size : Vec3{1, 1, 1})
                                                        : scale;
  e.boundsMin = known ? facts.boundsMin : Vec3{};
  e.boundsMax = known ? facts.boundsMax : Vec3{};
  e.meshRef = meshRef;
  e.id = kElementIdBase + slot;
  e.layer = d.currentLayer;
  e.hookCount = known ? std::clamp(facts.hookCount, 0, kMaxElementHooks) : 0;
  for (int32_t h = 0; h < e.hookCount; ++h) e.hooks[h] = facts.hooks[h];
  e.name[0] = 0;
  e.data = std::move(data);
  e.remoteAccess.defs = std::move(remote);
  e.remoteAccess.element = &e;
  e.bindings.clear();
  e.connectors.clear();
  e.hooksShown = 0;
  e.hasText = 0;
  e.text.clear();
  e.textOffset = Vec3{};
  e.textRotation = Vec3{};

  linkElement(link, d, e, kElementBuilt);
  return slot;
}

void deleteElement(Diagram& d, int32_t slot, const SceneLink* link) {
  Element* e = liveElement(d, slot);
  if (!e) return;
  noteElement(d, slot);
  // 1. Every attached connector goes completely (it leaves this list as it goes).
  while (!e->connectors.empty()) {
    const int32_t c = e->connectors.back();
    if (liveConnector(d, c)) deleteConnector(d, c, link);
    if (!e->connectors.empty() && e->connectors.back() == c) e->connectors.pop_back();
  }
  // 2. Bindings, both entries of each.
  unbindAll(d, slot);
  // 3. The layer-3 record; interfaces it let go of are dropped by their connectors.
  std::vector<int32_t> released;
  removeElementL3(e->l3, &released);
  dropReleasedInterfaces(d, released);
  // 4. The nodes (all children of the body).
  linkElement(link, d, *e, kElementRemoved);
  // 5. The text, and the slot becomes free.
  e->hasText = 0;
  e->text.clear();
  e->selected = 0;
  e->hooksShown = 0;
  e->inUse = 0;
  ++e->generation;
  freedSlot(d.firstFreeElement, slot);
}

// ---- Connectors ----

bool linkConnectorToElement(Diagram& d, int32_t element, int32_t connector) {
  Element* e = liveElement(d, element);
  if (!e) return false;
  if (std::find(e->connectors.begin(), e->connectors.end(), connector) != e->connectors.end())
    return true;
  if (!roomForOneMore(e->connectors, kElementListGrowth)) return false;
  noteElement(d, element);
  e->connectors.push_back(connector);
  return true;
}

void unlinkConnectorFromElement(Diagram& d, int32_t element, int32_t connector) {
  Element* e = elementSlot(d, element);
  if (!e) return;
  if (std::find(e->connectors.begin(), e->connectors.end(), connector) == e->connectors.end())
    return;
  noteElement(d, element);
  std::erase(e->connectors, connector);
}

int32_t newConnector(Diagram& d, const SceneLink* link, int32_t type, int32_t end1,
                     int32_t end1Hook, int32_t end2, int32_t end2Hook, const Vec3* points,
                     int32_t pointCount, const int32_t colour[3], float width) {
  if (type < 0 || type >= kConnectorTypeCount) return -1;
  if (pointCount < 0 || pointCount > kMaxConnectorPoints || (pointCount > 0 && !points)) return -1;
  if (end1 >= 0 && !liveElement(d, end1)) return -1;
  if (end2 >= 0 && !liveElement(d, end2)) return -1;
  if (end1 < 0) end1 = -1;
  if (end2 < 0) end2 = -1;
  if (end1 >= 0 && end1 == end2) return -1;
  const int32_t freeEnds = (end1 < 0) + (end2 < 0);
  if (pointCount < freeEnds) return -1;
  for (int32_t i = 0; i < pointCount; ++i)
    if (anyNaN(points[i])) return -1;
  // Room in both end elements' lists before anything changes.
  if (end1 >= 0 && !roomForOneMore(d.elements[size_t(end1)]->connectors, kElementListGrowth))
    return -1;
  if (end2 >= 0 && !roomForOneMore(d.elements[size_t(end2)]->connectors, kElementListGrowth))
    return -1;
  const int32_t slot = freeConnectorSlot(d);
  if (slot < 0) return -1;
  noteConnector(d, slot);
  Connector& c = *d.connectors[size_t(slot)];
  c.id = kConnectorIdBase + slot;
  c.type = type;
  c.layer = d.currentLayer;
  c.end1 = end1;
  c.end2 = end2;
  c.end1Hook = end1 >= 0 ? end1Hook : -1;
  c.end2Hook = end2 >= 0 ? end2Hook : -1;
  c.pointCount = pointCount;
  for (int32_t i = 0; i < pointCount; ++i) c.points[i] = {points[i].x, points[i].y, points[i].z, 0};
  c.inUse = 1;
  c.selected = 0;
  c.editable = 1;
  c.pointsShown = 1;
  for (int i = 0; i < 3; ++i) c.colour[i] = colour ? colour[i] : 0;
  c.width = width;
  c.data.fields.clear();
  setConnectorL3Interface(c.l3Interface, c.id, nullptr);
  if (end1 >= 0) linkConnectorToElement(d, end1, slot);
  if (end2 >= 0) linkConnectorToElement(d, end2, slot);
  linkConnector(link, d, c, kConnectorBuilt);
  return slot;
}

void deleteConnector(Diagram& d, int32_t slot, const SceneLink* link) {
  Connector* c = liveConnector(d, slot);
  if (!c) return;
  noteConnector(d, slot);
  linkConnector(link, d, *c, kConnectorRemoved);
  if (c->end1 >= 0) unlinkConnectorFromElement(d, c->end1, slot);
  if (c->end2 >= 0) unlinkConnectorFromElement(d, c->end2, slot);
  setConnectorL3Interface(c->l3Interface, c->id, nullptr);
  c->pointCount = 0;
  c->end1 = c->end2 = -1;
  c->end1Hook = c->end2Hook = -1;
  c->selected = 0;
  c->inUse = 0;
  freedSlot(d.firstFreeConnector, slot);
}

bool removeConnectorPoint(Diagram& d, int32_t slot, int32_t p, const SceneLink* link) {
  Connector* c = liveConnector(d, slot);
  if (!c || !c->editable || p < 0 || p >= c->pointCount) return false;
  if (c->end1 < 0 && p == 0 && c->pointCount < 3) return false;
  if (c->end2 < 0 && p == c->pointCount - 1 && c->pointCount < 3) return false;
  noteConnector(d, slot);
  for (int32_t i = p; i + 1 < c->pointCount; ++i) c->points[i] = c->points[i + 1];
  --c->pointCount;
  c->points[c->pointCount] = ConnectorPoint{};
  linkConnector(link, d, *c, kConnectorBuilt);
  return true;
}
