// Layers, the pick filter, layer-3 records, removing mesh libraries and the accessors by slot.
#include <algorithm>

#include "diagram/clipboard.h"
#include "diagram/diagram.h"
#include "diagram/journal.h"
#include "diagram/node_ids.h"

namespace {

bool validLayer(Layer l) { return l >= 0 && l < kLayerCount; }

bool aboveLibrary(const Element& e, int32_t groupIndex) {
  const int32_t lib = meshRefLibrary(e.meshRef);
  return lib > groupIndex && lib != kSnmpMeshLibrary;
}

void renumberAbove(Element& e, int32_t groupIndex) {
  if (aboveLibrary(e, groupIndex))
    e.meshRef = makeMeshRef(meshRefLibrary(e.meshRef) - 1, meshRefEntry(e.meshRef));
}

}  // namespace

// ---- Layers ----

bool setCurrentLayer(Diagram& d, const SceneLink* link, Layer l) {
  if (!validLayer(l)) return false;
  const Layer old = d.currentLayer;
  if (l == old) return true;
  for (auto& p : d.elements) {
    Element& e = *p;
    if (!e.inUse || (e.layer != old && e.layer != l)) continue;
    e.editable = e.layer == l;
    linkElement(link, d, e, kElementStateShown);
  }
  for (auto& p : d.connectors) {
    Connector& c = *p;
    if (!c.inUse || (c.layer != old && c.layer != l)) continue;
    c.editable = c.layer == l;
    linkConnector(link, d, c, kConnectorBuilt);
  }
  d.currentLayer = l;
  return true;
}

bool setElementLayer(Diagram& d, const SceneLink* link, int32_t slot, Layer l) {
  Element* e = liveElement(d, slot);
  if (!e || !validLayer(l)) return false;
  noteElement(d, slot);
  e->layer = l;
  e->editable = l == d.currentLayer;
  linkElement(link, d, *e, kElementStateShown);
  return true;
}

bool setConnectorLayer(Diagram& d, const SceneLink* link, int32_t slot, Layer l) {
  Connector* c = liveConnector(d, slot);
  if (!c || !validLayer(l)) return false;
  noteConnector(d, slot);
  c->layer = l;
  c->editable = l == d.currentLayer;
  linkConnector(link, d, *c, kConnectorBuilt);
  return true;
}

int32_t filterPick(const Diagram& d, int32_t id) {
  if (isElementNode(id)) {
    const Element* e = liveElement(d, nodeSlot(id));
    return e && e->layer == d.currentLayer ? id : 0;
  }
  if (isConnectorNode(id)) {
    const Connector* c = liveConnector(d, nodeSlot(id));
    return c && c->layer == d.currentLayer ? id : 0;
  }
  return id;
}

// ---- Layer-3 records ----

bool setElementL3(Diagram& d, int32_t slot, int32_t kind, L3Network* network, L3Device* device) {
  Element* e = liveElement(d, slot);
  if (!e) return false;
  noteElement(d, slot);
  std::vector<int32_t> released;
  switch (kind) {
    case kL3None: removeElementL3(e->l3, &released); break;
    case kL3KindNetwork:
      if (!network) return false;
      setElementL3Network(e->l3, e, network, &released);
      break;
    case kL3KindDevice:
      if (!device) return false;
      setElementL3Device(e->l3, e, device, &released);
      break;
    default: return false;
  }
  dropReleasedInterfaces(d, released);
  return true;
}

bool setConnectorL3Interface(Diagram& d, int32_t slot, L3Interface* iface) {
  Connector* c = liveConnector(d, slot);
  if (!c) return false;
  noteConnector(d, slot);
  if (iface && iface->carrierId != 0 && iface->carrierId != c->id) {
    // Carried by another connector: that one lets go of it without freeing it.
    noteConnector(d, nodeSlot(iface->carrierId));
    Connector* other = connectorSlot(d, nodeSlot(iface->carrierId));
    if (other && other->id == iface->carrierId && other->l3Interface == iface)
      other->l3Interface = nullptr;
    iface->carrierId = 0;
  }
  return setConnectorL3Interface(c->l3Interface, c->id, iface);
}

void dropReleasedInterfaces(Diagram& d, const std::vector<int32_t>& connectorIds) {
  for (int32_t id : connectorIds) {
    Connector* c = connectorSlot(d, nodeSlot(id));
    // Only an interface that was let go of (it belongs to no device any more).
    if (c && c->id == id && c->l3Interface && c->l3Interface->carrierId == id &&
        !c->l3Interface->device) {
      noteConnector(d, nodeSlot(id));
      setConnectorL3Interface(c->l3Interface, id, nullptr);
    }
  }
}

// ---- Mesh libraries ----

bool libraryInUse(const Diagram& d, int32_t groupIndex) {
  return std::any_of(d.elements.begin(), d.elements.end(), [&](const auto& e) {
    return e->inUse && meshRefLibrary(e->meshRef) == groupIndex;
  });
}

bool removeMeshGroup(Diagram& d, int32_t groupIndex, const SceneLink* link) {
  if (groupIndex < 0 || groupIndex == kSnmpMeshLibrary) return false;
  if (libraryInUse(d, groupIndex)) return false;
  // Its image first, so that the removal can be taken back.
  std::vector<uint8_t> image;
  if (d.journal && !linkLibraryImage(link, groupIndex, image)) image.clear();
  if (link && link->removeLibrary && !link->removeLibrary(link->context, groupIndex)) return false;
  noteLibraryRemoved(d, groupIndex, std::move(image));
  for (int32_t slot = 0; slot < d.elementCapacity(); ++slot) {
    Element& e = *d.elements[size_t(slot)];
    if (!e.inUse || !aboveLibrary(e, groupIndex)) continue;
    noteElement(d, slot);
    renumberAbove(e, groupIndex);
  }
  clipboardLibraryRemoved(d, groupIndex);
  return true;
}

void clipboardLibraryRemoved(Diagram& d, int32_t index) {
  if (clipboardUsesLibrary(d, index)) clearClipboard(d);
  for (auto& e : d.clipboard.elements) renumberAbove(*e, index);
}

void clipboardLibraryInserted(Diagram& d, int32_t index) {
  for (auto& e : d.clipboard.elements) {
    const int32_t lib = meshRefLibrary(e->meshRef);
    if (lib >= index && lib != kSnmpMeshLibrary)
      e->meshRef = makeMeshRef(lib + 1, meshRefEntry(e->meshRef));
  }
}

// ---- Accessors ----

bool elementPosition(const Diagram& d, int32_t slot, Vec3& out) {
  const Element* e = liveElement(d, slot);
  if (e) out = e->position;
  return e != nullptr;
}
bool elementRotation(const Diagram& d, int32_t slot, Vec3& out) {
  const Element* e = liveElement(d, slot);
  if (e) out = e->rotation;
  return e != nullptr;
}
bool elementScale(const Diagram& d, int32_t slot, Vec3& out) {
  const Element* e = liveElement(d, slot);
  if (e) out = e->scale;
  return e != nullptr;
}
DataDef* elementData(Diagram& d, int32_t slot) {
  Element* e = liveElement(d, slot);
  return e ? &e->data : nullptr;
}
RemoteAccessList* elementRemoteAccess(Diagram& d, int32_t slot) {
  Element* e = liveElement(d, slot);
  return e ? &e->remoteAccess : nullptr;
}
int32_t elementL3Kind(const Diagram& d, int32_t slot) {
  const Element* e = liveElement(d, slot);
  return e ? e->l3.kind : -1;
}
L3Device* elementL3Device(Diagram& d, int32_t slot) {
  Element* e = liveElement(d, slot);
  return e && e->l3.kind == kL3KindDevice ? e->l3.device : nullptr;
}
L3Network* elementL3Network(Diagram& d, int32_t slot) {
  Element* e = liveElement(d, slot);
  return e && e->l3.kind == kL3KindNetwork ? e->l3.network : nullptr;
}
int32_t connectorEnd1(const Diagram& d, int32_t slot) {
  const Connector* c = liveConnector(d, slot);
  return c ? c->end1 : -1;
}
int32_t connectorEnd2(const Diagram& d, int32_t slot) {
  const Connector* c = liveConnector(d, slot);
  return c ? c->end2 : -1;
}
int32_t connectorPointCount(const Diagram& d, int32_t slot) {
  const Connector* c = liveConnector(d, slot);
  return c ? c->pointCount : -1;
}
bool connectorPoint(const Diagram& d, int32_t slot, int32_t p, Vec3& out) {
  const Connector* c = liveConnector(d, slot);
  if (!c || p < 0 || p >= c->pointCount) return false;
  out = {c->points[p].x, c->points[p].y, c->points[p].z};
  return true;
}
bool connectorLook(const Diagram& d, int32_t slot, int32_t colour[3], float& width) {
  const Connector* c = liveConnector(d, slot);
  if (!c) return false;
  for (int i = 0; i < 3; ++i) colour[i] = c->colour[i];
  width = c->width;
  return true;
}
DataDef* connectorData(Diagram& d, int32_t slot) {
  Connector* c = liveConnector(d, slot);
  return c ? &c->data : nullptr;
}
L3Interface* connectorL3Interface(Diagram& d, int32_t slot) {
  Connector* c = liveConnector(d, slot);
  return c ? c->l3Interface : nullptr;
}
