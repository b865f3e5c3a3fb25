#include "discovery/layer2_follow.h"

#include <cstring>
#include <new>
#include <set>

#include "discovery/special_networks.h"

namespace {

uint32_t key4(const uint8_t a[4]) {
  return uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3];
}

// An address a neighbour may be scanned at: IPv4, and neither local nor reserved.
bool followable(const L2Address& a) {
  return a.family == 4 && !inLocalIPv4(a.bytes, 32) && !inReservedIPv4(a.bytes, 32);
}

// Drops the device the last findDiscoveryDevice appended.
void dropLastDevice(DiscoveryJob& job) {
  L3Device* dev = job.devices.back();
  job.devices.pop_back();
  auto it = job.layer2.find(dev);
  if (it != job.layer2.end()) {
    job.layer2Neighbours -= it->second.neighbours.size();
    job.layer2.erase(it);
  }
  destroyL3Device(dev);
}

enum class Tried : uint8_t { Found, NotFound, Cancelled, NoMemory };

// Scans a neighbour at one address: Found when a device now stands for it.
Tried tryAddress(DiscoveryJob& job, const uint8_t address[4]) {
  const size_t before = job.devices.size();
  L3Device* dev = findDiscoveryDevice(job, address);
  if (!dev) return Tried::NoMemory;
  const bool fresh = job.devices.size() > before;
  if (!fresh) return Tried::Found;  // some device holds the address after all
  const ScanResult r = scanDiscoveryDevice(job, *dev);
  switch (r) {
    case ScanResult::Done: return Tried::Found;
    case ScanResult::Cancelled: dropLastDevice(job); return Tried::Cancelled;
    case ScanResult::NoMemory: return Tried::NoMemory;
    case ScanResult::NoAnswer: dropLastDevice(job); return Tried::NotFound;
    // An agent that refused our credentials or broke off still stands at the address.
    case ScanResult::Refused:
    case ScanResult::Failed: break;
  }
  return giveDiscoveryPingInterface(job, *dev, address, 32) ? Tried::Found : Tried::NoMemory;
}

ScanResult follow(DiscoveryJob& job, uint8_t at[4]) {
  L2DeviceIndex known;
  if (!indexL2Devices(job.devices, discoveryLayer2Tables(job), known)) return ScanResult::NoMemory;
  std::vector<int32_t> hop(job.devices.size(), 0);
  size_t indexed = job.devices.size();
  std::set<uint32_t> tried;
  for (size_t q = 0; q < job.devices.size(); ++q) {
    if (hop[q] >= job.layer2Hops) continue;
    auto table = job.layer2.find(job.devices[q]);
    if (table == job.layer2.end()) continue;
    // The list is copied: scans below add records to job.layer2.
    const std::vector<L2Neighbour> neighbours = table->second.neighbours;
    for (const L2Neighbour& n : neighbours) {
      if (known.match(n) >= 0) continue;
      for (const L2Address& a : n.addresses) {
        if (!followable(a) || !tried.insert(key4(a.bytes)).second) continue;
        if (job.cancel.load()) return ScanResult::Cancelled;
        if (job.devices.size() >= kL2MaxDevices) return ScanResult::Done;
        std::memcpy(at, a.bytes, 4);
        const Tried t = tryAddress(job, a.bytes);
        if (t == Tried::Cancelled) return ScanResult::Cancelled;
        if (t == Tried::NoMemory) return ScanResult::NoMemory;
        if (t == Tried::NotFound) continue;
        hop.resize(job.devices.size(), hop[q] + 1);
        for (; indexed < job.devices.size(); ++indexed) {
          auto l2 = job.layer2.find(job.devices[indexed]);
          known.add(int32_t(indexed), *job.devices[indexed],
                    l2 == job.layer2.end() ? nullptr : &l2->second);
        }
        break;
      }
    }
  }
  return ScanResult::Done;
}

}  // namespace

std::vector<const L2Device*> discoveryLayer2Tables(const DiscoveryJob& job) {
  std::vector<const L2Device*> tables(job.devices.size(), nullptr);
  for (size_t i = 0; i < job.devices.size(); ++i) {
    auto it = job.layer2.find(job.devices[i]);
    if (it != job.layer2.end()) tables[i] = &it->second;
  }
  return tables;
}

ScanResult followDiscoveryNeighbours(DiscoveryJob& job, uint8_t at[4]) {
  try {
    return follow(job, at);
  } catch (const std::bad_alloc&) {
    return ScanResult::NoMemory;
  }
}

bool matchDiscoveryLayer2(DiscoveryJob& job) {
  try {
    const std::vector<const L2Device*> tables = discoveryLayer2Tables(job);
    if (!matchLayer2(job.devices, tables, job.links)) return false;
    L2DeviceIndex known;
    if (!indexL2Devices(job.devices, tables, known)) return false;
    std::vector<uint8_t> named(job.devices.size(), 0);
    for (const L2Device* t : tables) {
      if (!t) continue;
      for (const L2Neighbour& n : t->neighbours) {
        const int32_t d = known.match(n);
        if (d < 0 || named[size_t(d)] || n.systemName.empty()) continue;
        named[size_t(d)] = 1;
        if (job.devices[size_t(d)]->answered != 1)
          setL3DeviceName(*job.devices[size_t(d)], n.systemName.c_str());
      }
    }
  } catch (const std::bad_alloc&) {
    job.links = L2Map();
    return false;
  }
  return true;
}
