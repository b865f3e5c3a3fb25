#include "discovery/discovery_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "common/fixed_text.h"
#include "common/address.h"
#include "data/data_def.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/journal.h"
#include "discovery/discovery_layout.h"
#include "discovery/layer2_draw.h"
#include "discovery/layout_space.h"
#include "discovery/special_networks.h"

namespace {

constexpr int32_t kWhite[3] = {255, 255, 255};
constexpr int32_t kBlack[3] = {0, 0, 0};
constexpr Vec3 kMeshSize{-1, -1, -1};  // a negative scale: the mesh's own size
constexpr float kAboveFloor = 0.01f;

// Half the width of a mesh's shape on the floor, or the fallback when the scene has no facts.
float meshRadius(const SceneLink* link, MeshRef mesh, float fallback) {
  MeshFacts f;
  if (!linkMeshFacts(link, mesh, f)) return fallback;
  const float x = std::max(std::abs(f.boundsMin.x), std::abs(f.boundsMax.x)) * std::abs(f.size.x);
  const float z = std::max(std::abs(f.boundsMin.z), std::abs(f.boundsMax.z)) * std::abs(f.size.z);
  const float r = std::max(x, z);
  return r > 0 && std::isfinite(r) ? r : fallback;
}

// The device's first IPv6 address that names it beyond its own link (not link-local, not
// loopback): on the interface holding its management IPv4 address if it has one there, else
// on any interface. False when it has none.
bool managementIPv6(const L3Device& dev, uint16_t out[8]) {
  for (int pass = 0; pass < 2; ++pass)
    for (const L3Interface* iface : dev.interfaces) {
      bool holdsV4 = false;
      for (const L3Addr4& a : iface->ipv4) holdsV4 = holdsV4 || std::memcmp(a.addr, dev.mgmtIPv4, 4) == 0;
      if (pass == 0 && !holdsV4) continue;
      for (const L3Addr6& a : iface->ipv6) {
        if (inLocalIPv6(a.groups, 128) || inExcludedIPv6(a.groups, 128)) continue;
        std::memcpy(out, a.groups, sizeof a.groups);
        return true;
      }
    }
  return false;
}

// The first field of that label and kind, or -1.
int32_t fieldNamed(const DataDef& def, const char* label, int32_t kind) {
  for (size_t i = 0; i < def.fields.size(); ++i)
    if (def.fields[i].kind == kind && std::strcmp(def.fields[i].label, label) == 0)
      return int32_t(i);
  return -1;
}

// The element's "MGMT IPv4" (and "MGMT IPv6", when the device has such an address) take the
// device's management addresses, so that its remote-access commands reach the device.
void giveManagementAddresses(Diagram& d, int32_t slot, L3Device& dev) {
  Element* e = liveElement(d, slot);
  if (!e) return;
  char text[64];
  formatIPv4(dev.mgmtIPv4, 32, text, sizeof text);
  const int32_t v4 = fieldNamed(e->data, "MGMT IPv4", kDataIPv4);
  if (v4 >= 0) setIPv4Value(e->data, v4, text);
  uint16_t groups[8];
  if (!managementIPv6(dev, groups)) return;
  std::memcpy(dev.mgmtIPv6, groups, sizeof groups);
  formatIPv6(groups, -1, text, sizeof text);
  const int32_t v6 = fieldNamed(e->data, "MGMT IPv6", kDataIPv6);
  if (v6 >= 0) setIPv6Value(e->data, v6, text);
}

int32_t placedElement(Diagram& d, const SceneLink* link, MeshRef mesh, Vec3 at) {
  return addElement(d, link, at, {}, kMeshSize, kWhite, mesh);
}

// A black line from the device element to the network element carrying the interface; -1
// when the connector cannot be made (the interface then stays with the job).
int32_t carryingLine(Diagram& d, const SceneLink* link, int32_t device, int32_t network,
                     L3Interface* iface) {
  const int32_t c = newConnector(d, link, kConnectorLine, device, -1, network, -1, nullptr, 0,
                                 kBlack, kDiscoveredLineWidth);
  if (c >= 0 && !setConnectorL3Interface(d, c, iface)) {
    deleteConnector(d, c, link);
    return -1;
  }
  return c;
}

int32_t indexOf(const std::vector<L3Network*>& networks, const L3Network* net) {
  for (size_t i = 0; i < networks.size(); ++i)
    if (networks[i] == net) return int32_t(i);
  return -1;
}

// The element's name is set whatever layer it is on: the merge may come back while another
// layer is the current one.
void nameElement(Diagram& d, const SceneLink* link, int32_t slot, const char* name) {
  Element* e = liveElement(d, slot);
  if (!e) return;
  noteElement(d, slot);
  copyFixed(e->name, name);
  linkElement(link, d, *e, kElementNamed);
}

// The first network element (in slot order) whose network holds the network part of one of
// the interface's IPv4 addresses, else of one of its IPv6 addresses; local networks never
// match. -1 when none does.
int32_t networkElementOf(Diagram& d, const L3Interface& iface) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t slot = 0; slot < d.elementCapacity(); ++slot) {
      const L3Network* net = elementL3Network(d, slot);
      if (!net) continue;
      if (pass == 0) {
        for (const L3Addr4& a : iface.ipv4) {
          uint8_t part[4];
          l3NetworkPart4(a.addr, a.mask, part);
          if (!inLocalIPv4(part, a.mask) && findL3NetworkIPv4(*net, a.addr, a.mask) >= 0)
            return slot;
        }
      } else {
        for (const L3Addr6& a : iface.ipv6) {
          uint16_t part[8];
          l3NetworkPart6(a.groups, a.prefix, part);
          if (!inLocalIPv6(part, a.prefix) && findL3NetworkIPv6(*net, a.groups, a.prefix) >= 0)
            return slot;
        }
      }
    }
  }
  return -1;
}

// The area drawn takes in a footprint (x, z, radius).
void widenArea(DrawnArea* area, float x, float z, float r) {
  if (!area) return;
  if (!area->any) {
    area->any = true;
    area->low = area->high = Vec3{x, 0, z};
  }
  area->low = Vec3{std::min(area->low.x, x - r), 0, std::min(area->low.z, z - r)};
  area->high = Vec3{std::max(area->high.x, x + r), 0, std::max(area->high.z, z + r)};
}

// The layer-2 links, the unmanaged devices placed clear of everything the layout placed.
void drawLayer2(Diagram& d, const SceneLink* link, const DiscoveryJob& job,
                const DiscoveryLayout& layout, const std::vector<int32_t>& deviceSlots,
                DrawnArea* drawn) {
  try {
    float largest = 1;
    for (const LayoutNode& n : layout.nodes) largest = std::max(largest, n.footprint);
    for (float r : layout.deviceFootprints) largest = std::max(largest, r);
    LayoutSpace space(kLayoutGap, largest);
    for (const LayoutNode& n : layout.nodes)
      if (n.element >= 0) space.add(n.position.x, n.position.z, n.footprint);
    for (size_t i = 0; i < deviceSlots.size() && i < layout.devices.size(); ++i)
      if (deviceSlots[i] >= 0)
        space.add(layout.devices[i].x, layout.devices[i].z, layout.deviceFootprints[i]);
    const auto widen = [](void* context, float x, float z, float r) {
      widenArea(static_cast<DrawnArea*>(context), x, z, r);
    };
    drawDiscoveredLayer2(d, link, job, deviceSlots, space, widen, drawn);
  } catch (const std::bad_alloc&) {
    // Without room to place them the links are left out; the rest is drawn.
  }
}

}  // namespace

int32_t standingDiscoveryElement(Diagram& d, const SceneLink* link, MeshRef mesh, float x,
                                 float y, float z) {
  MeshFacts f;
  const float lift = linkMeshFacts(link, mesh, f) ? -f.boundsMin.y * f.size.y : 0.0f;
  return addElement(d, link, {x, y + lift + kAboveFloor, z}, {}, kMeshSize, kWhite, mesh);
}

bool drawDiscovery(Diagram& d, const SceneLink* link, DiscoveryJob& job,
                   const DiscoveredData& data, float rootX, DrawnArea* drawn) {
  if (data.drawDevice.size() != job.devices.size() ||
      data.drawNetwork.size() != job.networks.size())
    return false;
  LayoutSizes sizes;
  sizes.networkRadius = meshRadius(link, kDiscoveredNetworkMesh, sizes.networkRadius);
  sizes.deviceRadius = meshRadius(link, kDiscoveredDeviceMesh, sizes.deviceRadius);
  DiscoveryLayout layout;
  if (!layoutDiscovery(job.devices, job.networks, data.drawDevice, data.drawNetwork, rootX,
                       layout, sizes))
    return false;
  if (drawn) *drawn = DrawnArea{};
  const auto cover = [&](const LayoutPoint& p, float r) { widenArea(drawn, p.x, p.z, r); };

  for (size_t n = 0; n < job.networks.size(); ++n) {
    if (!data.drawNetwork[n]) continue;
    LayoutNode& node = layout.nodes[n];
    const int32_t slot = standingDiscoveryElement(d, link, kDiscoveredNetworkMesh, node.position.x,
                                         node.position.y, node.position.z);
    if (slot < 0) continue;
    node.element = slot;
    cover(node.position, node.footprint);
    L3Network* net = job.networks[n];
    if (!net->ipv4.empty()) {
      char name[64];
      formatIPv4(net->ipv4[0].addr, net->ipv4[0].mask, name, sizeof name);
      setElementName(d, link, slot, name);
    }
    setElementL3(d, slot, kL3KindNetwork, net, nullptr);
  }

  std::vector<int32_t> deviceSlots(job.devices.size(), -1);
  for (size_t i = 0; i < job.devices.size(); ++i) {
    if (!data.drawDevice[i]) continue;
    L3Device* dev = job.devices[i];
    const LayoutPoint& at = layout.devices[i];
    const int32_t slot = standingDiscoveryElement(d, link, kDiscoveredDeviceMesh, at.x, at.y, at.z);
    if (slot < 0) continue;
    deviceSlots[i] = slot;
    cover(at, layout.deviceFootprints[i]);
    setElementName(d, link, slot, dev->name.c_str());
    setElementL3(d, slot, kL3KindDevice, nullptr, dev);
    giveManagementAddresses(d, slot, *dev);
    // The list is copied: nothing below changes it, but the records are the diagram's now.
    const std::vector<L3Interface*> interfaces = dev->interfaces;
    for (L3Interface* iface : interfaces) {
      const int32_t n = indexOf(job.networks, iface->network);
      if (n < 0 || !data.drawNetwork[size_t(n)] || layout.nodes[size_t(n)].element < 0) continue;
      carryingLine(d, link, slot, layout.nodes[size_t(n)].element, iface);
    }
  }
  if (data.drawLayer2) drawLayer2(d, link, job, layout, deviceSlots, drawn);
  return true;
}

bool mergeDiscoveredDevice(Diagram& d, const SceneLink* link, DiscoveryJob& job,
                           const DiscoveredData& data, int32_t slot) {
  if (elementL3Kind(d, slot) != kL3KindDevice || job.devices.size() != 1 ||
      data.drawNetwork.size() != job.networks.size())
    return false;
  L3Device* dev = job.devices[0];

  // 1. The lines carrying the element's old interfaces go, and those interfaces with them.
  const L3Device* old = elementL3Device(d, slot);
  for (int32_t c = 0; c < d.connectorCapacity(); ++c) {
    const L3Interface* carried = connectorL3Interface(d, c);
    if (carried && carried->device == old) deleteConnector(d, c, link);
  }
  // 2. The found device replaces the old one; the element takes its name.
  setElementL3(d, slot, kL3KindDevice, nullptr, dev);
  nameElement(d, link, slot, dev->name.c_str());
  giveManagementAddresses(d, slot, *dev);

  // 3. Each interface joins a network element already drawn, or a new one beside the device.
  Vec3 at;
  elementPosition(d, slot, at);
  const std::vector<L3Interface*> interfaces = dev->interfaces;
  const double count = double(interfaces.size());
  for (size_t i = 0; i < interfaces.size(); ++i) {
    L3Interface* iface = interfaces[i];
    const int32_t existing = networkElementOf(d, *iface);
    if (existing >= 0) {
      if (carryingLine(d, link, slot, existing, iface) >= 0)
        attachL3InterfaceToNetwork(*iface, elementL3Network(d, existing));
      continue;
    }
    const int32_t n = indexOf(job.networks, iface->network);
    if (n < 0 || !data.drawNetwork[size_t(n)]) continue;
    const double t = double(i) * 2 * std::numbers::pi / count;
    const Vec3 where{at.x + kMergedNetworkDistance * float(std::sin(t)),
                     at.y + kMergedNetworkLift, at.z + kMergedNetworkDistance * float(std::cos(t))};
    const int32_t net = placedElement(d, link, kDiscoveredNetworkMesh, where);
    if (net < 0) continue;
    L3Network* record = job.networks[size_t(n)];
    setElementL3(d, net, kL3KindNetwork, record, nullptr);
    carryingLine(d, link, slot, net, iface);
    char name[64];
    discoveredNetworkText(*record, name, sizeof name);
    setElementName(d, link, net, name);
  }
  if (data.drawLayer2) mergeDiscoveredLayer2(d, link, job, slot);
  return true;
}
