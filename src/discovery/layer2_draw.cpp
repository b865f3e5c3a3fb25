#include "discovery/layer2_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <string>

#include "common/address.h"
#include "data/data_def.h"
#include "diagram/connector_labels.h"
#include "diagram/connector_ops.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "discovery/discovery_draw.h"
#include "discovery/discovery_layout.h"

namespace {

constexpr float kLineWidth = 0.5f;
constexpr float kUnmanagedShapeRadius = 0.45f;  // the wider of the two shapes

float reachOf(const Diagram& d, int32_t slot) {
  const Element* e = liveElement(d, slot);
  return e ? elementFloorReach(*e) : 0;
}

float footprintOf(const std::string& name) {
  const float label = 0.5f * kLabelCharWidth * float(std::min<size_t>(name.size(), 127));
  return std::max(kUnmanagedShapeRadius, label);
}

// The k-th of n devices around the element at host: on a circle beyond it, from its front
// round, at the first free place near there.
LayoutCircle around(const Diagram& d, int32_t host, int32_t k, int32_t n, float r,
                    const LayoutSpace& space) {
  Vec3 at;
  elementPosition(d, host, at);
  const double t = -std::numbers::pi / 2 + double(k) * 2 * std::numbers::pi / double(std::max(n, 1));
  const float distance = reachOf(d, host) + kUnmanagedDistance + r;
  return space.nearestFree(at.x + distance * float(std::cos(t)), at.z + distance * float(std::sin(t)), r);
}

// An unmanaged device's element at (x, z), standing on the floor, with its management address
// and description in its data. -1 when it cannot be made.
int32_t unmanagedElement(Diagram& d, const SceneLink* link, const L2Unmanaged& u, float x,
                         float z) {
  const MeshRef mesh = u.bridge ? kDiscoveredSwitchMesh : kDiscoveredUnmanagedMesh;
  const int32_t slot = standingDiscoveryElement(d, link, mesh, x, kLayoutHeight, z);
  if (slot < 0) return -1;
  setElementName(d, link, slot, u.name.c_str());
  DataDef* data = elementData(d, slot);
  if (!data) return slot;
  char text[32];
  formatIPv4(u.ipv4, 32, text, sizeof text);
  for (int32_t f = 0; f < data->count(); ++f) {
    const int32_t kind = fieldKind(*data, f);
    if (u.hasIPv4 && kind == kDataIPv4 && std::strcmp(fieldLabel(*data, f), "MGMT IPv4") == 0)
      setIPv4Value(*data, f, text);
    if (kind == kDataText && std::strcmp(fieldLabel(*data, f), "Description") == 0)
      setTextValue(*data, f, u.description.c_str());
  }
  return slot;
}

// A blue line from a to b with the port names in its data. -1 when it cannot be made.
int32_t layer2Line(Diagram& d, const SceneLink* link, int32_t a, int32_t b, const L2Link& l) {
  const int32_t c = newConnector(d, link, kConnectorLine, a, -1, b, -1, nullptr, 0,
                                 kLayer2LineColour, kLineWidth);
  if (c < 0) return -1;
  DataDef* data = connectorData(d, c);
  if (!data || !addTextField(*data, kEndLabelFieldA, l.a.port.c_str(), false, "1") ||
      !addTextField(*data, kEndLabelFieldB, l.b.port.c_str(), false, "1")) {
    deleteConnector(d, c, link);
    return -1;
  }
  rebuildConnector(d, link, c);  // the scene shows the port names it now holds
  return c;
}

// Whether a line between a and b already names these ports (either way round).
bool alreadyJoined(const Diagram& d, int32_t a, int32_t b, const L2Link& l) {
  for (int32_t c = 0; c < d.connectorCapacity(); ++c) {
    const Connector* k = liveConnector(d, c);
    if (!k) continue;
    const char* x = connectorEndText(*k, kEndLabelFieldA);
    const char* y = connectorEndText(*k, kEndLabelFieldB);
    if (!x || !y) continue;
    if (k->end1 == a && k->end2 == b && l.a.port == x && l.b.port == y) return true;
    if (k->end1 == b && k->end2 == a && l.b.port == x && l.a.port == y) return true;
  }
  return false;
}

// The drawn device an unmanaged device hangs off: the one that saw it first, else the first
// drawn device of its links. -1 when none of its links reaches a drawn device.
int32_t hostOf(const DiscoveryJob& job, const std::vector<int32_t>& deviceSlots, int32_t u) {
  auto drawn = [&](int32_t dev) {
    return dev >= 0 && size_t(dev) < deviceSlots.size() && deviceSlots[size_t(dev)] >= 0;
  };
  const int32_t first = job.links.unmanaged[size_t(u)].hangsOff;
  if (drawn(first)) return deviceSlots[size_t(first)];
  for (const L2Link& l : job.links.links) {
    if (l.b.unmanaged == u && drawn(l.a.device)) return deviceSlots[size_t(l.a.device)];
    if (l.a.unmanaged == u && drawn(l.b.device)) return deviceSlots[size_t(l.b.device)];
  }
  return -1;
}

int32_t endSlot(const L2End& e, const std::vector<int32_t>& deviceSlots,
                const std::vector<int32_t>& unmanagedSlots) {
  if (e.device >= 0) return size_t(e.device) < deviceSlots.size() ? deviceSlots[size_t(e.device)] : -1;
  if (e.unmanaged >= 0 && size_t(e.unmanaged) < unmanagedSlots.size())
    return unmanagedSlots[size_t(e.unmanaged)];
  return -1;
}

// The element already standing for an unmanaged device: a device element holding its address
// or named after its system name, else a switch or unmanaged shape of its name.
int32_t standingFor(Diagram& d, const L2Unmanaged& u, int32_t except) {
  for (int32_t pass = 0; pass < 2; ++pass)
    for (int32_t s = 0; s < d.elementCapacity(); ++s) {
      const Element* e = liveElement(d, s);
      if (!e || s == except) continue;
      if (pass == 0) {
        const L3Device* dev = elementL3Device(d, s);
        if (!dev) continue;
        if (u.hasIPv4 && (std::memcmp(dev->mgmtIPv4, u.ipv4, 4) == 0 || l3DeviceHoldsIPv4(*dev, u.ipv4)))
          return s;
        if (!u.systemName.empty() && dev->name == u.systemName) return s;
      } else if ((e->meshRef == kDiscoveredSwitchMesh || e->meshRef == kDiscoveredUnmanagedMesh) &&
                 u.name.compare(0, kElementNameSize - 1, e->name) == 0) {
        return s;
      }
    }
  return -1;
}

}  // namespace

int32_t drawDiscoveredLayer2(Diagram& d, const SceneLink* link, const DiscoveryJob& job,
                             const std::vector<int32_t>& deviceSlots, LayoutSpace& space,
                             void (*place)(void* context, float x, float z, float r),
                             void* context) {
  const L2Map& map = job.links;
  std::vector<int32_t> unmanagedSlots(map.unmanaged.size(), -1);
  std::vector<int32_t> hosts(map.unmanaged.size(), -1), placed;
  try {
    // How many unmanaged devices each element has around it, to spread them.
    for (size_t u = 0; u < map.unmanaged.size(); ++u) hosts[u] = hostOf(job, deviceSlots, int32_t(u));
    std::vector<int32_t> taken(size_t(d.elementCapacity()), 0), count(size_t(d.elementCapacity()), 0);
    for (int32_t h : hosts)
      if (h >= 0 && size_t(h) < count.size()) ++count[size_t(h)];
    for (size_t u = 0; u < map.unmanaged.size(); ++u) {
      const int32_t h = hosts[u];
      if (h < 0 || size_t(h) >= count.size()) continue;
      const float r = footprintOf(map.unmanaged[u].name);
      const LayoutCircle c = around(d, h, taken[size_t(h)]++, count[size_t(h)], r, space);
      const int32_t slot = unmanagedElement(d, link, map.unmanaged[u], c.x, c.z);
      if (slot < 0) continue;
      unmanagedSlots[u] = slot;
      space.add(c.x, c.z, r);
      if (place) place(context, c.x, c.z, r);
    }
  } catch (const std::bad_alloc&) {
    // What could not be placed is not drawn; the lines to what was go on below.
  }
  int32_t lines = 0;
  for (const L2Link& l : map.links) {
    const int32_t a = endSlot(l.a, deviceSlots, unmanagedSlots);
    const int32_t b = endSlot(l.b, deviceSlots, unmanagedSlots);
    if (a < 0 || b < 0 || a == b) continue;
    if (layer2Line(d, link, a, b, l) >= 0) ++lines;
  }
  return lines;
}

int32_t mergeDiscoveredLayer2(Diagram& d, const SceneLink* link, const DiscoveryJob& job,
                              int32_t slot) {
  const L2Map& map = job.links;
  if (!liveElement(d, slot) || job.devices.size() != 1) return 0;
  int32_t lines = 0;
  try {
    LayoutSpace space(kLayoutGap, 4.0f);
    for (int32_t s = 0; s < d.elementCapacity(); ++s) {
      Vec3 at;
      if (liveElement(d, s) && elementPosition(d, s, at)) space.add(at.x, at.z, reachOf(d, s));
    }
    std::vector<int32_t> unmanagedSlots(map.unmanaged.size(), -1);
    int32_t fresh = 0;
    for (size_t u = 0; u < map.unmanaged.size(); ++u) {
      unmanagedSlots[u] = standingFor(d, map.unmanaged[u], slot);
      if (unmanagedSlots[u] < 0) ++fresh;
    }
    int32_t k = 0;
    for (size_t u = 0; u < map.unmanaged.size(); ++u) {
      if (unmanagedSlots[u] >= 0) continue;
      const float r = footprintOf(map.unmanaged[u].name);
      const LayoutCircle c = around(d, slot, k++, fresh, r, space);
      unmanagedSlots[u] = unmanagedElement(d, link, map.unmanaged[u], c.x, c.z);
      if (unmanagedSlots[u] >= 0) space.add(c.x, c.z, r);
    }
    const std::vector<int32_t> deviceSlots = {slot};
    for (const L2Link& l : map.links) {
      const int32_t a = endSlot(l.a, deviceSlots, unmanagedSlots);
      const int32_t b = endSlot(l.b, deviceSlots, unmanagedSlots);
      if (a < 0 || b < 0 || a == b || alreadyJoined(d, a, b, l)) continue;
      if (layer2Line(d, link, a, b, l) >= 0) ++lines;
    }
  } catch (const std::bad_alloc&) {
    // The lines drawn so far stay.
  }
  return lines;
}
