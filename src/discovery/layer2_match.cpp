#include "discovery/layer2_match.h"

#include <cstring>
#include <new>

namespace {

uint32_t key4(const uint8_t a[4]) {
  return uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3];
}

std::string key6(const uint16_t groups[8]) {
  std::string k(16, '\0');
  for (int g = 0; g < 8; ++g) {
    k[size_t(2 * g)] = char(groups[g] >> 8);
    k[size_t(2 * g + 1)] = char(groups[g] & 0xFF);
  }
  return k;
}

// The unmanaged devices made so far, by what they are known by.
struct UnmanagedIndex {
  std::map<std::string, int32_t> chassis;
  std::map<std::string, int32_t> names;

  // A neighbour with a chassis id is the device of that id; one without, or whose id is new,
  // the device of its system name when that device gave no id of its own.
  int32_t find(const L2Map& map, const L2Neighbour& n) const {
    if (!n.chassisId.empty()) {
      auto c = chassis.find(n.chassisId);
      if (c != chassis.end()) return c->second;
    }
    auto s = n.systemName.empty() ? names.end() : names.find(n.systemName);
    if (s == names.end()) return -1;
    const L2Unmanaged& u = map.unmanaged[size_t(s->second)];
    return u.chassisId.empty() || n.chassisId.empty() ? s->second : -1;
  }
  void add(int32_t u, const L2Neighbour& n) {
    if (!n.chassisId.empty()) chassis.emplace(n.chassisId, u);
    if (!n.systemName.empty()) names.emplace(n.systemName, u);
  }
};

// An end as one number: devices from 0, unmanaged devices after every possible device.
int64_t endKey(const L2End& e) {
  return e.device >= 0 ? int64_t(e.device) : (int64_t(1) << 32) + e.unmanaged;
}

// The links made so far, by the two ends they join (the smaller key first).
using LinkIndex = std::map<std::pair<int64_t, int64_t>, std::vector<int32_t>>;

std::pair<int64_t, int64_t> pairOf(const L2End& a, const L2End& b) {
  const int64_t x = endKey(a), y = endKey(b);
  return x < y ? std::make_pair(x, y) : std::make_pair(y, x);
}

// The link already made for a sighting from `from` to `to`: the same two ends and the same
// port at one of them. -1 when there is none.
int32_t findLink(const L2Map& map, const LinkIndex& index, const L2End& from, const L2End& to) {
  auto it = index.find(pairOf(from, to));
  if (it == index.end()) return -1;
  for (int32_t k : it->second) {
    const L2Link& l = map.links[size_t(k)];
    const bool forward = endKey(l.a) == endKey(from);
    const L2End& nearFrom = forward ? l.a : l.b;
    const L2End& nearTo = forward ? l.b : l.a;
    if (nearFrom.port == from.port || nearTo.port == to.port) return k;
  }
  return -1;
}

}  // namespace

void L2DeviceIndex::add(int32_t i, const L3Device& dev, const L2Device* l2) {
  if (l2 && !l2->chassisId.empty()) chassis.emplace(l2->chassisId, std::make_pair(i, l2->chassisSubtype));
  ipv4.emplace(key4(dev.mgmtIPv4), i);
  for (const L3Interface* iface : dev.interfaces) {
    for (const L3Addr4& a : iface->ipv4) ipv4.emplace(key4(a.addr), i);
    for (const L3Addr6& a : iface->ipv6) ipv6.emplace(key6(a.groups), i);
  }
  if (!dev.name.empty()) names.emplace(dev.name, i);
}

int32_t L2DeviceIndex::match(const L2Neighbour& n) const {
  if (!n.chassisId.empty()) {
    auto c = chassis.find(n.chassisId);
    if (c != chassis.end() &&
        (c->second.second == 0 || n.chassisSubtype == 0 || c->second.second == n.chassisSubtype))
      return c->second.first;
  }
  for (const L2Address& a : n.addresses) {
    if (a.family == 4) {
      auto f = ipv4.find(key4(a.bytes));
      if (f != ipv4.end()) return f->second;
    } else {
      auto f = ipv6.find(std::string(reinterpret_cast<const char*>(a.bytes), 16));
      if (f != ipv6.end()) return f->second;
    }
  }
  if (!n.systemName.empty()) {
    auto f = names.find(n.systemName);
    if (f != names.end()) return f->second;
  }
  return -1;
}

bool indexL2Devices(const std::vector<L3Device*>& devices,
                    const std::vector<const L2Device*>& tables, L2DeviceIndex& out) {
  out = L2DeviceIndex();
  try {
    for (size_t i = 0; i < devices.size(); ++i)
      out.add(int32_t(i), *devices[i], i < tables.size() ? tables[i] : nullptr);
  } catch (const std::bad_alloc&) {
    out = L2DeviceIndex();
    return false;
  }
  return true;
}

bool matchLayer2(const std::vector<L3Device*>& devices,
                 const std::vector<const L2Device*>& tables, L2Map& out) {
  out = L2Map();
  try {
    L2DeviceIndex known;
    if (!indexL2Devices(devices, tables, known)) return false;
    L2Map map;
    UnmanagedIndex unmanaged;
    LinkIndex links;
    for (size_t i = 0; i < devices.size() && i < tables.size(); ++i) {
      if (!tables[i]) continue;
      for (const L2Neighbour& n : tables[i]->neighbours) {
        L2End from{int32_t(i), -1, n.localPortName};
        L2End to{known.match(n), -1, n.portName};
        if (to.device == int32_t(i)) continue;  // a device that names itself
        if (to.device < 0) {
          to.unmanaged = unmanaged.find(map, n);
          if (to.unmanaged < 0) {
            L2Unmanaged u;
            u.name = l2NeighbourName(n);
            u.bridge = n.bridge;
            u.hangsOff = int32_t(i);
            u.chassisSubtype = n.chassisSubtype;
            u.chassisId = n.chassisId;
            u.systemName = n.systemName;
            u.description = n.description;
            for (const L2Address& a : n.addresses)
              if (a.family == 4 && !u.hasIPv4) {
                u.hasIPv4 = 1;
                std::memcpy(u.ipv4, a.bytes, 4);
              }
            to.unmanaged = int32_t(map.unmanaged.size());
            map.unmanaged.push_back(std::move(u));
          }
          unmanaged.add(to.unmanaged, n);
        }
        if (findLink(map, links, from, to) >= 0) continue;
        links[pairOf(from, to)].push_back(int32_t(map.links.size()));
        map.links.push_back(L2Link{std::move(from), std::move(to)});
      }
    }
    out = std::move(map);
  } catch (const std::bad_alloc&) {
    out = L2Map();
    return false;
  }
  return true;
}

const std::string& l2EndName(const std::vector<L3Device*>& devices, const L2Map& map,
                             const L2End& end) {
  static const std::string kNone;
  if (end.device >= 0 && size_t(end.device) < devices.size())
    return devices[size_t(end.device)]->name;
  if (end.unmanaged >= 0 && size_t(end.unmanaged) < map.unmanaged.size())
    return map.unmanaged[size_t(end.unmanaged)].name;
  return kNone;
}
