#include "files/diagram_records.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

#include "data/data_def_io.h"
#include "data/l3_io.h"
#include "data/remote_access_io.h"
#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "gui/window.h"
#include "gui/window_store.h"

namespace {

constexpr size_t kHookBytes = 12;
constexpr size_t kBindingBytes = 12;
constexpr size_t kPointBytes = 12;
constexpr size_t kPlacementBytes = 24;
constexpr int32_t kLastNamePosition = kNameFrontRight;

int32_t slotOfId(int32_t id) { return int32_t(uint32_t(id) & 0xFFFF); }

// Three 4-byte floats, as the file stores a point (common/byte_io.h: little-endian machines).
static_assert(sizeof(Vec3) == 12 && std::is_trivially_copyable_v<Vec3>);

void writeVec(ByteWriter& out, const Vec3& v) { std::memcpy(out.grow(sizeof v), &v, sizeof v); }

Vec3 readVec(ByteReader& in) {
  Vec3 v;
  if (!in.bytes(&v, sizeof v)) v = Vec3{};
  return v;
}

// The device and the network a connector's interface joins, in either order of its ends.
bool interfaceEnds(const Diagram& d, const Connector& c, L3Device*& device, L3Network*& network) {
  const Element* a = liveElement(d, c.end1);
  const Element* b = liveElement(d, c.end2);
  if (!a || !b) return false;
  if (a->l3.kind == kL3KindNetwork) std::swap(a, b);
  if (a->l3.kind != kL3KindDevice || !a->l3.device || b->l3.kind != kL3KindNetwork ||
      !b->l3.network)
    return false;
  device = a->l3.device;
  network = b->l3.network;
  return true;
}

bool validLayer(int32_t layer) { return layer >= 0 && layer < kLayerCount; }

bool validEndHook(const Element& e, int32_t hook) { return hook >= -1 && hook < e.hookCount; }

// The writer refuses what its own reader would refuse, so a saved file always opens again.
bool elementWritable(const Element& e) {
  return e.hookCount >= 0 && e.hookCount <= kMaxElementHooks &&
         e.namePosition <= kLastNamePosition && validLayer(e.layer);
}

bool connectorWritable(const Diagram& d, const Connector& c) {
  const Element* a = liveElement(d, c.end1);
  const Element* b = liveElement(d, c.end2);
  return c.pointCount >= 0 && c.pointCount <= kMaxConnectorPoints && c.type >= 0 &&
         c.type < kConnectorTypeCount && validLayer(c.layer) && (!a || a != b) &&
         (!a || validEndHook(*a, c.end1Hook)) && (!b || validEndHook(*b, c.end2Hook));
}

// A binding entry the file keeps: the other element has a lower slot and is live.
bool storedBinding(const Diagram& d, const Binding& b, int32_t slot) {
  return b.element < slot && liveElement(d, b.element) != nullptr;
}

int32_t storedL3Kind(const Element& e) {
  if (e.l3.kind == kL3KindDevice && e.l3.device) return kL3KindDevice;
  if (e.l3.kind == kL3KindNetwork && e.l3.network) return kL3KindNetwork;
  return kL3None;
}

// ---- Reading pieces of an element ----

bool readElementL3(ByteReader& in, Element& e) {
  const int32_t kind = in.i32();
  if (!in.ok()) return false;
  switch (kind) {
    case kL3None: return true;
    case kL3KindNetwork: {
      L3Network* net = newL3Network();
      if (!net) return false;
      setElementL3Network(e.l3, &e, net);
      return true;
    }
    case kL3KindDevice: {
      L3Device* dev = newL3Device();
      if (!dev) return false;
      setElementL3Device(e.l3, &e, dev);  // owned from here on, freed with the diagram
      return readL3Device(in, *dev);
    }
    default: return false;
  }
}

// Entries name lower slots only, each at most once, so a count above the slot is damage.
bool readBindings(ByteReader& in, Diagram& d, int32_t slot) {
  const int32_t count = in.i32();
  if (!in.ok() || count < 0 || count > slot || size_t(count) > in.remaining() / kBindingBytes)
    return false;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t other = slotOfId(in.i32());
    const int32_t ownHook = in.i32();
    const int32_t otherHook = in.i32();
    // linkBinding refuses a slot that is not live (a higher one is not read yet), an invalid
    // hook on either side, and an entry that closes a loop or repeats one.
    if (!in.ok() || other >= slot || !linkBinding(d, slot, other, ownHook, otherHook))
      return false;
  }
  return true;
}

bool readText(ByteReader& in, Element& e) {
  const int32_t length = in.i32();
  if (!in.ok() || length < 0 || size_t(length) > in.remaining()) return false;
  if (length == 0) return true;
  const char* text = reinterpret_cast<const char*>(in.peek(size_t(length)));
  if (!text || text[length - 1] != 0 || size_t(length) + kPlacementBytes > in.remaining())
    return false;
  e.text.assign(text);
  e.hasText = 1;
  in.skip(size_t(length));
  e.textOffset = readVec(in);
  e.textRotation = readVec(in);
  return in.ok();
}

// The window an old file keeps in place of the data; its 3D-text area, the last one when there
// are several, gives the element its text. Connectors pass no element: the window is skipped.
bool readOldWindow(ByteReader& in, Element* e) {
  const uint8_t present = in.u8();
  if (!in.ok()) return false;
  if (present != 1) return true;
  auto w = std::make_unique<GuiWindow>();
  if (!readWindow(in, *w, nullptr)) return false;
  if (!e) return true;
  for (const GuiWidget& widget : w->widgets) {
    const TextAreaData* area = widget.kind == WK_TEXTAREA ? payloadAs<TextAreaData>(&widget)
                                                          : nullptr;
    if (!area || !area->is3DText) continue;
    e->text.assign(area->text());
    e->hasText = 1;
    e->textOffset = {area->values[0], area->values[1], area->values[2]};
    e->textRotation = {area->values[3], area->values[4], area->values[5]};
  }
  return true;
}

// Numbers that are not numbers put the element where it can be seen and picked.
void repairNaN(Element& e) {
  if (std::isnan(e.position.x)) e.position.x = 0;
  if (std::isnan(e.position.y)) e.position.y = 0.1f;
  if (std::isnan(e.position.z)) e.position.z = 0;
  for (float* f : {&e.rotation.x, &e.rotation.y, &e.rotation.z})
    if (std::isnan(*f)) *f = 0;
  for (float* f : {&e.scale.x, &e.scale.y, &e.scale.z})
    if (std::isnan(*f)) *f = 1;
}

// ---- Reading pieces of a connector ----

bool readEnd(ByteReader& in, const Diagram& d, int32_t& end, int32_t& hook) {
  end = -1;
  hook = -1;
  const uint8_t present = in.u8();
  if (present != 1) return in.ok();
  const int32_t slot = slotOfId(in.i32());
  const int32_t h = in.i32();
  const Element* e = liveElement(d, slot);
  if (!in.ok() || !e || !validEndHook(*e, h)) return false;
  end = slot;
  hook = h;
  return true;
}

bool readInterface(ByteReader& in, Diagram& d, Connector& c) {
  const uint8_t present = in.u8();
  if (!in.ok()) return false;
  if (present != 1) return true;
  L3Device* device = nullptr;
  L3Network* network = nullptr;
  if (!interfaceEnds(d, c, device, network)) return false;
  std::unique_ptr<L3Interface> iface(new (std::nothrow) L3Interface());
  if (!iface || !readL3Interface(in, *iface) || !linkL3Interface(*device, iface.get()))
    return false;
  // Listed in the device from here on: freed with it should anything below fail.
  L3Interface* listed = iface.release();
  return attachL3InterfaceToNetwork(*listed, network) &&
         setConnectorL3Interface(c.l3Interface, c.id, listed);
}

}  // namespace

// ---- Writing ----

bool writeElementRecord(ByteWriter& out, const Diagram& d, int32_t slot) {
  const Element* e = liveElement(d, slot);
  if (!e) {
    out.u8(0);
    return true;
  }
  if (!elementWritable(*e)) return false;
  out.u8(1);
  out.i32(e->meshRef);
  out.text(e->name, kElementNameSize);
  out.u8(e->namePosition);
  writeVec(out, e->position);
  writeVec(out, e->rotation);
  writeVec(out, e->scale);
  for (int32_t c : e->colour) out.i32(c);
  out.i32(kElementIdBase + slot);
  out.i32(e->layer);
  writeVec(out, e->boundsMin);
  writeVec(out, e->boundsMax);
  out.i32(e->hookCount);
  for (int32_t h = 0; h < e->hookCount; ++h) writeVec(out, e->hooks[h]);

  const int32_t kind = storedL3Kind(*e);
  out.i32(kind);
  if (kind == kL3KindDevice) writeL3Device(out, *e->l3.device);

  int32_t lower = 0;
  for (const Binding& b : e->bindings) lower += storedBinding(d, b, slot);
  out.i32(lower);
  for (const Binding& b : e->bindings) {
    if (!storedBinding(d, b, slot)) continue;
    out.i32(kElementIdBase + b.element);
    out.i32(b.ownHook);
    out.i32(b.otherHook);
  }

  writeDataDef(out, e->data);
  writeRemoteAccessList(out, e->remoteAccess);
  if (!e->hasText) {
    out.i32(0);
    return true;
  }
  const size_t length = std::strlen(e->text.c_str());
  out.i32(int32_t(length + 1));
  out.bytes(e->text.c_str(), length + 1);
  writeVec(out, e->textOffset);
  writeVec(out, e->textRotation);
  return true;
}

bool writeConnectorRecord(ByteWriter& out, const Diagram& d, int32_t slot) {
  const Connector* c = liveConnector(d, slot);
  if (!c) {
    out.u8(0);
    return true;
  }
  if (!connectorWritable(d, *c)) return false;
  out.u8(1);
  out.i32(kConnectorIdBase + slot);
  out.i32(c->type);
  out.i32(c->layer);
  for (auto [end, hook] : {std::pair{c->end1, c->end1Hook}, std::pair{c->end2, c->end2Hook}}) {
    const bool present = liveElement(d, end) != nullptr;
    out.u8(present ? 1 : 0);
    if (!present) continue;
    out.i32(kElementIdBase + end);
    out.i32(hook);
  }
  out.i32(c->pointCount);
  for (int32_t p = 0; p < c->pointCount; ++p) {
    out.f32(c->points[p].x);
    out.f32(c->points[p].y);
    out.f32(c->points[p].z);
  }
  for (int32_t v : c->colour) out.i32(v);
  out.f32(c->width);
  writeDataDef(out, c->data);
  // The file keeps an interface only between a device and a network, where the reader puts it
  // back; anywhere else it could not be read again.
  L3Device* device = nullptr;
  L3Network* network = nullptr;
  const bool carried = c->l3Interface && interfaceEnds(d, *c, device, network);
  out.u8(carried ? 1 : 0);
  if (carried) writeL3Interface(out, *c->l3Interface);
  return true;
}

// ---- Reading ----

bool readElementRecord(ByteReader& in, int32_t version, Diagram& d, int32_t slot) {
  Element* slotRecord = elementSlot(d, slot);
  if (!slotRecord || slotRecord->inUse) return false;
  Element& e = *slotRecord;
  const uint8_t inUse = in.u8();
  if (!in.ok() || inUse > 1) return false;
  if (inUse == 0) return true;

  e.meshRef = in.i32();
  if (!in.text(e.name)) return false;
  e.namePosition = in.u8();
  e.position = readVec(in);
  e.rotation = readVec(in);
  e.scale = readVec(in);
  for (int32_t& c : e.colour) c = in.i32();
  in.i32();  // the stored id: the slot decides
  e.layer = in.i32();
  e.boundsMin = readVec(in);
  e.boundsMax = readVec(in);
  e.hookCount = in.i32();
  if (!in.ok() || e.namePosition > kLastNamePosition || !validLayer(e.layer) ||
      e.hookCount < 0 || e.hookCount > kMaxElementHooks ||
      size_t(e.hookCount) * kHookBytes > in.remaining())
    return false;
  for (int32_t h = 0; h < e.hookCount; ++h) e.hooks[h] = readVec(in);

  e.id = kElementIdBase + slot;
  e.inUse = 1;
  e.selected = 0;
  e.hooksShown = 0;
  e.editable = e.layer == d.currentLayer;
  e.remoteAccess.element = &e;

  if (version >= kDiagramVersion && !readElementL3(in, e)) return false;
  if (!readBindings(in, d, slot)) return false;
  const bool rest = version >= kDiagramVersion
                        ? readDataDef(in, e.data) && readRemoteAccessList(in, e.remoteAccess) &&
                              readText(in, e)
                        : readOldWindow(in, &e);
  if (!rest) return false;
  repairNaN(e);
  return true;
}

bool readConnectorRecord(ByteReader& in, int32_t version, Diagram& d, int32_t slot) {
  Connector* slotRecord = connectorSlot(d, slot);
  if (!slotRecord || slotRecord->inUse) return false;
  Connector& c = *slotRecord;
  c.pointCount = 0;
  c.selected = 0;
  c.pointsShown = 1;
  const uint8_t inUse = in.u8();
  if (!in.ok() || inUse > 1) return false;
  if (inUse == 0) return true;

  in.i32();  // the stored id: the slot decides
  c.type = in.i32();
  c.layer = in.i32();
  if (!in.ok() || c.type < 0 || c.type >= kConnectorTypeCount || !validLayer(c.layer))
    return false;
  if (!readEnd(in, d, c.end1, c.end1Hook) || !readEnd(in, d, c.end2, c.end2Hook)) return false;
  if (c.end1 >= 0 && c.end1 == c.end2) return false;
  const int32_t points = in.i32();
  if (!in.ok() || points < 0 || points > kMaxConnectorPoints ||
      size_t(points) * kPointBytes > in.remaining())
    return false;
  for (int32_t p = 0; p < points; ++p) {
    const Vec3 v = readVec(in);
    c.points[p] = {v.x, v.y, v.z, 0};
  }
  c.pointCount = points;
  for (int32_t& v : c.colour) v = in.i32();
  c.width = in.f32();
  if (!in.ok()) return false;

  c.id = kConnectorIdBase + slot;
  c.inUse = 1;
  c.editable = c.layer == d.currentLayer;
  if ((c.end1 >= 0 && !linkConnectorToElement(d, c.end1, slot)) ||
      (c.end2 >= 0 && !linkConnectorToElement(d, c.end2, slot)))
    return false;

  if (version < kDiagramVersion) return readOldWindow(in, nullptr);
  return readDataDef(in, c.data) && readInterface(in, d, c);
}
