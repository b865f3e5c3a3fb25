#include "discovery/discovery_draw.h"

#include <cmath>
#include <numbers>

#include "common/fixed_text.h"
#include "data/address.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/journal.h"
#include "discovery/discovery_layout.h"
#include "discovery/special_networks.h"

namespace {

constexpr int32_t kWhite[3] = {255, 255, 255};
constexpr int32_t kBlack[3] = {0, 0, 0};
constexpr Vec3 kMeshSize{-1, -1, -1};  // a negative scale: the mesh's own size
constexpr float kAboveFloor = 0.01f;

// An element of the mesh whose lowest point stands just above height y.
int32_t standingElement(Diagram& d, const SceneLink* link, MeshRef mesh, float x, float y,
                        float z) {
  MeshFacts f;
  const float lift = linkMeshFacts(link, mesh, f) ? -f.boundsMin.y * f.size.y : 0.0f;
  return addElement(d, link, {x, y + lift + kAboveFloor, z}, {}, kMeshSize, kWhite, mesh);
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

}  // namespace

bool drawDiscovery(Diagram& d, const SceneLink* link, DiscoveryJob& job,
                   const DiscoveredData& data, float rootX) {
  if (data.drawDevice.size() != job.devices.size() ||
      data.drawNetwork.size() != job.networks.size())
    return false;
  DiscoveryLayout layout;
  if (!layoutDiscovery(job.devices, job.networks, rootX, layout)) return false;

  for (size_t n = 0; n < job.networks.size(); ++n) {
    if (!data.drawNetwork[n]) continue;
    LayoutNode& node = layout.nodes[n];
    const int32_t slot = standingElement(d, link, kDiscoveredNetworkMesh, node.position.x,
                                         node.position.y, node.position.z);
    if (slot < 0) continue;
    node.element = slot;
    L3Network* net = job.networks[n];
    if (!net->ipv4.empty()) {
      char name[64];
      formatIPv4(net->ipv4[0].addr, net->ipv4[0].mask, name, sizeof name);
      setElementName(d, link, slot, name);
    }
    setElementL3(d, slot, kL3KindNetwork, net, nullptr);
  }

  for (size_t i = 0; i < job.devices.size(); ++i) {
    if (!data.drawDevice[i]) continue;
    L3Device* dev = job.devices[i];
    const LayoutPoint& at = layout.devices[i];
    const int32_t slot = standingElement(d, link, kDiscoveredDeviceMesh, at.x, at.y, at.z);
    if (slot < 0) continue;
    setElementName(d, link, slot, dev->name.c_str());
    setElementL3(d, slot, kL3KindDevice, nullptr, dev);
    // The list is copied: nothing below changes it, but the records are the diagram's now.
    const std::vector<L3Interface*> interfaces = dev->interfaces;
    for (L3Interface* iface : interfaces) {
      const int32_t n = indexOf(job.networks, iface->network);
      if (n < 0 || !data.drawNetwork[size_t(n)] || layout.nodes[size_t(n)].element < 0) continue;
      carryingLine(d, link, slot, layout.nodes[size_t(n)].element, iface);
    }
  }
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
  return true;
}
