#include "diagram/l3_image.h"

#include <algorithm>
#include <memory>
#include <new>
#include <unordered_map>

#include "diagram/diagram.h"
#include "diagram/node_ids.h"

namespace {

// How an image names an interface: by the slot of its device's element and its key, by the
// connector that carries it when no device lists it, or not at all.
constexpr int32_t kRefCarrier = -2;
constexpr int32_t kRefNone = -3;
// A connector's interface that no device lists is held whole.
constexpr int32_t kRefWhole = -1;

// The slot of an element record of d, or -1 for one that is not d's.
int32_t slotOf(const Diagram& d, const Element* e) {
  if (!e) return -1;
  const int32_t slot = nodeSlot(e->id);
  return elementSlot(d, slot) == e ? slot : -1;
}

int32_t carrierSlot(const Diagram& d, const L3Interface& iface) {
  if (iface.carrierId == 0) return -1;
  const int32_t slot = nodeSlot(iface.carrierId);
  const Connector* c = connectorSlot(d, slot);
  return c && c->id == iface.carrierId && c->l3Interface == &iface ? slot : -1;
}

int32_t deviceSlot(const Diagram& d, const L3Interface& iface) {
  return iface.device ? slotOf(d, iface.device->element) : -1;
}

int32_t networkSlot(const Diagram& d, const L3Interface& iface) {
  return iface.network ? slotOf(d, iface.network->element) : -1;
}

// The address entries of an interface or a network.
void writeAddresses(ByteWriter& out, const std::vector<L3Addr4>& ipv4,
                    const std::vector<L3Addr6>& ipv6) {
  out.u32(uint32_t(ipv4.size()));
  for (const L3Addr4& a : ipv4) {
    out.bytes(a.addr, 4);
    out.u8(a.mask);
    out.u8(a.seen);
  }
  out.u32(uint32_t(ipv6.size()));
  for (const L3Addr6& a : ipv6) {
    for (uint16_t g : a.groups) out.u16(g);
    out.u8(a.prefix);
    out.u8(a.seen);
  }
}

bool readCount(ByteReader& in, size_t each, uint32_t& n) {
  n = in.u32();
  return in.ok() && size_t(n) <= in.remaining() / each;
}

bool readAddresses(ByteReader& in, std::vector<L3Addr4>& ipv4, std::vector<L3Addr6>& ipv6) {
  uint32_t n = 0;
  if (!readCount(in, 6, n)) return false;
  ipv4.resize(n);
  for (L3Addr4& a : ipv4) {
    in.bytes(a.addr, 4);
    a.mask = in.u8();
    a.seen = in.u8();
  }
  if (!readCount(in, 18, n)) return false;
  ipv6.resize(n);
  for (L3Addr6& a : ipv6) {
    for (uint16_t& g : a.groups) g = in.u16();
    a.prefix = in.u8();
    a.seen = in.u8();
  }
  return in.ok();
}

void writeInterface(ByteWriter& out, const L3Interface& i) {
  out.u64(i.key);
  writeImageString(out, i.name);
  out.i32(i.ifIndex);
  writeAddresses(out, i.ipv4, i.ipv6);
  out.u8(i.seen);
}

bool readInterface(ByteReader& in, L3Interface& i) {
  i.key = in.u64();
  if (!readImageString(in, i.name)) return false;
  i.ifIndex = in.i32();
  if (!readAddresses(in, i.ipv4, i.ipv6)) return false;
  i.seen = in.u8();
  return in.ok();
}

void writeRef(ByteWriter& out, const Diagram& d, const L3Interface& i) {
  const int32_t device = deviceSlot(d, i);
  if (device >= 0) {
    out.i32(device);
    out.u64(i.key);
    return;
  }
  const int32_t carrier = carrierSlot(d, i);
  out.i32(carrier >= 0 ? kRefCarrier : kRefNone);
  if (carrier >= 0) out.i32(carrier);
}

void writeDevice(ByteWriter& out, const L3Device& dev) {
  writeImageString(out, dev.name);
  writeImageString(out, dev.community);
  out.bytes(dev.mgmtIPv4, 4);
  for (uint16_t g : dev.mgmtIPv6) out.u16(g);
  out.u16(dev.snmpPort);
  out.u8(dev.mgmtFamily);
  out.i32(dev.answered);
  out.u8(dev.scanned);
  for (const std::vector<L3ArpEntry>* list : {&dev.arp, &dev.neighbours6}) {
    out.u32(uint32_t(list->size()));
    for (const L3ArpEntry& a : *list) {
      out.i32(a.type);
      out.bytes(a.address, 16);
      out.bytes(a.physical, 6);
      out.i32(a.ifIndex);
    }
  }
  out.u32(uint32_t(dev.interfaces.size()));
  for (const L3Interface* i : dev.interfaces) writeInterface(out, *i);
}

bool readDevice(ByteReader& in, L3Device& dev) {
  if (!readImageString(in, dev.name) || !readImageString(in, dev.community)) return false;
  in.bytes(dev.mgmtIPv4, 4);
  for (uint16_t& g : dev.mgmtIPv6) g = in.u16();
  dev.snmpPort = in.u16();
  dev.mgmtFamily = in.u8();
  dev.answered = in.i32();
  dev.scanned = in.u8();
  uint32_t n = 0;
  for (std::vector<L3ArpEntry>* list : {&dev.arp, &dev.neighbours6}) {
    if (!readCount(in, 30, n)) return false;
    list->resize(n);
    for (L3ArpEntry& a : *list) {
      a.type = in.i32();
      in.bytes(a.address, 16);
      in.bytes(a.physical, 6);
      a.ifIndex = in.i32();
    }
  }
  if (!readCount(in, 19, n)) return false;
  for (uint32_t k = 0; k < n; ++k) {
    auto iface = std::make_unique<L3Interface>();
    if (!readInterface(in, *iface)) return false;
    iface->device = &dev;
    dev.interfaces.push_back(iface.release());
  }
  return in.ok();
}

void writeNetwork(ByteWriter& out, const Diagram& d, const L3Network& net) {
  writeAddresses(out, net.ipv4, net.ipv6);
  out.u32(uint32_t(net.interfaces.size()));
  for (const L3Interface* i : net.interfaces) writeRef(out, d, *i);
}

// A reference read from an image.
struct Ref {
  int32_t tag = kRefNone;  // a device's element slot, kRefCarrier or kRefNone
  uint64_t key = 0;
  int32_t carrier = -1;
};

bool readRef(ByteReader& in, Ref& r) {
  r.tag = in.i32();
  if (r.tag >= 0) r.key = in.u64();
  else if (r.tag == kRefCarrier) r.carrier = in.i32();
  return in.ok();
}

// An element's records as its image has them, made but not yet linked.
struct NewRecords {
  int32_t slot = -1;
  int32_t kind = kL3None;
  std::unique_ptr<L3Device> device;
  std::unique_ptr<L3Network> network;
  std::vector<Ref> attached;  // the network's interfaces

  NewRecords() = default;
  NewRecords(NewRecords&&) = default;
  ~NewRecords() {
    if (device)
      for (L3Interface* i : device->interfaces) delete i;
  }
};

bool readNetwork(ByteReader& in, L3Network& net, std::vector<Ref>& attached) {
  uint32_t n = 0;
  if (!readAddresses(in, net.ipv4, net.ipv6) || !readCount(in, 4, n)) return false;
  attached.resize(n);
  for (Ref& r : attached)
    if (!readRef(in, r)) return false;
  return true;
}

bool readElementImage(const L3Target& t, NewRecords& out) {
  ByteReader in(t.image, t.size);
  out.slot = t.slot;
  out.kind = in.i32();
  const uint8_t has = in.u8();
  if (!in.ok()) return false;
  if (!has) return true;
  if (out.kind == kL3KindDevice) {
    out.device = std::make_unique<L3Device>();
    return readDevice(in, *out.device);
  }
  out.network = std::make_unique<L3Network>();
  return readNetwork(in, *out.network, out.attached);
}

// A connector's interface as its image has it.
struct NewCarried {
  int32_t slot = -1;
  bool present = false;
  Ref ref;
  std::unique_ptr<L3Interface> whole;  // an interface no device lists
};

bool readConnectorImage(const L3Target& t, NewCarried& out) {
  ByteReader in(t.image, t.size);
  out.slot = t.slot;
  out.present = in.u8() != 0;
  if (!in.ok() || !out.present) return in.ok();
  out.ref.tag = in.i32();
  if (out.ref.tag == kRefWhole) {
    out.whole = std::make_unique<L3Interface>();
    return readInterface(in, *out.whole);
  }
  if (out.ref.tag >= 0) out.ref.key = in.u64();
  return in.ok();
}

L3Interface* findKey(L3Device* dev, uint64_t key) {
  if (!dev) return nullptr;
  for (L3Interface* i : dev->interfaces)
    if (i->key == key) return i;
  return nullptr;
}

void replaceIn(std::vector<L3Interface*>& list, L3Interface* from, L3Interface* to) {
  for (L3Interface*& p : list)
    if (p == from) p = to;
  std::erase(list, nullptr);
}

}  // namespace

void writeElementL3Image(ByteWriter& out, const Diagram& d, int32_t slot) {
  const Element* e = elementSlot(d, slot);
  const ElementL3 l3 = e ? e->l3 : ElementL3{};
  out.i32(l3.kind);
  if (l3.kind == kL3KindDevice && l3.device) {
    out.u8(1);
    writeDevice(out, *l3.device);
  } else if (l3.kind == kL3KindNetwork && l3.network) {
    out.u8(1);
    writeNetwork(out, d, *l3.network);
  } else {
    out.u8(0);
  }
}

void writeConnectorL3Image(ByteWriter& out, const Diagram& d, int32_t slot) {
  const Connector* c = connectorSlot(d, slot);
  const L3Interface* i = c ? c->l3Interface : nullptr;
  out.u8(i ? 1 : 0);
  if (!i) return;
  const int32_t device = deviceSlot(d, *i);
  out.i32(device >= 0 ? device : kRefWhole);
  if (device >= 0) out.u64(i->key);
  else writeInterface(out, *i);
}

void l3Neighbours(const Diagram& d, SlotKind kind, int32_t slot, L3Neighbours& out) {
  auto interfaceEnds = [&](const L3Interface& i, bool device, bool network, bool carrier) {
    if (device && deviceSlot(d, i) >= 0) out.elements.push_back(deviceSlot(d, i));
    if (network && networkSlot(d, i) >= 0) out.elements.push_back(networkSlot(d, i));
    if (carrier && carrierSlot(d, i) >= 0) out.connectors.push_back(carrierSlot(d, i));
  };
  if (kind == kSlotConnector) {
    const Connector* c = connectorSlot(d, slot);
    if (c && c->l3Interface) interfaceEnds(*c->l3Interface, true, true, false);
    return;
  }
  const Element* e = elementSlot(d, slot);
  if (!e) return;
  if (e->l3.device)
    for (const L3Interface* i : e->l3.device->interfaces) interfaceEnds(*i, false, true, true);
  if (e->l3.network)
    for (const L3Interface* i : e->l3.network->interfaces) interfaceEnds(*i, true, false, true);
}

bool restoreL3(Diagram& d, const std::vector<L3Target>& elements,
               const std::vector<L3Target>& connectors) {
  // 1. The new records, read before anything changes.
  std::vector<NewRecords> made;
  std::vector<NewCarried> carried;
  try {
    made.resize(elements.size());
    carried.resize(connectors.size());
    for (size_t k = 0; k < elements.size(); ++k)
      if (!elementSlot(d, elements[k].slot) || !readElementImage(elements[k], made[k]))
        return false;
    for (size_t k = 0; k < connectors.size(); ++k)
      if (!connectorSlot(d, connectors[k].slot) || !readConnectorImage(connectors[k], carried[k]))
        return false;
  } catch (const std::bad_alloc&) {
    return false;
  }

  std::unordered_map<int32_t, NewRecords*> byElement;
  std::unordered_map<int32_t, NewCarried*> byConnector;
  for (NewRecords& r : made) byElement[r.slot] = &r;
  for (NewCarried& c : carried) byConnector[c.slot] = &c;
  // The records each slot will have: the new ones of the listed slots, the others' own.
  auto deviceOf = [&](int32_t slot) -> L3Device* {
    const auto at = byElement.find(slot);
    if (at != byElement.end()) return at->second->device.get();
    return elementL3Device(d, slot);
  };
  // The old records of the listed elements, which go.
  std::vector<L3Device*> oldDevices;
  std::vector<L3Network*> oldNetworks;
  for (const NewRecords& r : made) {
    Element& e = *elementSlot(d, r.slot);
    if (e.l3.device) oldDevices.push_back(e.l3.device);
    if (e.l3.network) oldNetworks.push_back(e.l3.network);
  }
  auto goes = [&](const L3Network* net) {
    return std::find(oldNetworks.begin(), oldNetworks.end(), net) != oldNetworks.end();
  };

  // 2. Each old interface of a listed device and the new one of the same key (or none).
  std::unordered_map<L3Interface*, L3Interface*> renewed;
  for (L3Device* old : oldDevices) {
    L3Device* fresh = deviceOf(slotOf(d, old->element));
    for (L3Interface* i : old->interfaces) renewed[i] = findKey(fresh, i->key);
  }

  // 3. Networks and connectors of other slots keep their links, now to the new interfaces.
  for (auto [old, fresh] : renewed) {
    if (old->network && !goes(old->network)) {
      replaceIn(old->network->interfaces, old, fresh);
      if (fresh) fresh->network = old->network;
    }
    const int32_t c = carrierSlot(d, *old);
    if (c >= 0 && !byConnector.count(c)) {
      Connector& k = *connectorSlot(d, c);
      k.l3Interface = fresh;
      if (fresh) fresh->carrierId = k.id;
    }
  }
  // Interfaces of other devices let go of the networks that go.
  for (L3Network* net : oldNetworks)
    for (L3Interface* i : net->interfaces)
      if (!renewed.count(i) && i->network == net) i->network = nullptr;

  // 4. The listed connectors carry what their images name.
  for (NewCarried& nc : carried) {
    Connector& c = *connectorSlot(d, nc.slot);
    L3Interface* now = nullptr;
    if (nc.present) {
      if (nc.whole) now = nc.whole.release();
      else if (nc.ref.tag >= 0) now = findKey(deviceOf(nc.ref.tag), nc.ref.key);
    }
    L3Interface* old = c.l3Interface;
    if (old && old != now && !renewed.count(old)) {
      if (!old->device) {
        if (old->network && !goes(old->network)) std::erase(old->network->interfaces, old);
        delete old;
      } else if (old->carrierId == c.id) {
        old->carrierId = 0;
      }
    }
    if (now && now->carrierId != 0 && now->carrierId != c.id) {
      // Carried elsewhere until now: that connector lets go of it.
      const int32_t other = carrierSlot(d, *now);
      if (other >= 0) connectorSlot(d, other)->l3Interface = nullptr;
    }
    c.l3Interface = now;
    if (now) now->carrierId = c.id;
  }

  // 5. The listed networks with the interfaces their images name.
  for (NewRecords& r : made) {
    if (!r.network) continue;
    L3Network* net = r.network.get();
    for (const Ref& ref : r.attached) {
      L3Interface* i = nullptr;
      if (ref.tag >= 0) {
        i = findKey(deviceOf(ref.tag), ref.key);
      } else if (ref.tag == kRefCarrier) {
        if (const Connector* c = connectorSlot(d, ref.carrier)) i = c->l3Interface;
      }
      if (!i || std::find(net->interfaces.begin(), net->interfaces.end(), i) != net->interfaces.end())
        continue;
      if (i->network && i->network != net && !goes(i->network))
        std::erase(i->network->interfaces, i);
      net->interfaces.push_back(i);
      i->network = net;
    }
  }

  // 6. The old records go; nothing refers to them any more.
  for (L3Device* old : oldDevices) {
    for (L3Interface* i : old->interfaces) delete i;
    delete old;
  }
  for (L3Network* old : oldNetworks) delete old;

  // 7. The elements take their new records.
  for (NewRecords& r : made) {
    Element& e = *elementSlot(d, r.slot);
    e.l3 = ElementL3{};
    e.l3.kind = r.kind;
    if (r.device) {
      e.l3.device = r.device.release();
      e.l3.device->element = &e;
    }
    if (r.network) {
      e.l3.network = r.network.release();
      e.l3.network->element = &e;
    }
  }
  return true;
}
