#include "discovery/discovery_scan.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "discovery/special_networks.h"

namespace {

// The agent a scan talks to, and the job whose cancel byte stops it between exchanges.
struct Agent {
  DiscoveryJob& job;
  const uint8_t* address;
  uint16_t port;
  const char* community;
};

enum class Exchange : uint8_t { Ok, Failed, Cancelled };

Exchange exchange(const Agent& a, bool next, VarBind& vb) {
  if (a.job.cancel.load()) return Exchange::Cancelled;
  return a.job.net.snmp(next, vb, a.address, a.port, a.community) ? Exchange::Ok
                                                                    : Exchange::Failed;
}

ScanResult failureOf(Exchange e) {
  return e == Exchange::Cancelled ? ScanResult::Cancelled : ScanResult::Failed;
}

// The number of arcs of an OID (the first two share a byte).
int arcCount(const VarBind& vb) {
  int n = 0;
  while (varBindArcAt(vb, n) >= 0) ++n;
  return n;
}

// One column read row by row with GETNEXT. It ends at the first row outside the column, at a
// row that does not come after the last one (an agent going in circles or backwards), and
// after kDiscoveryMaxRows rows.
struct Walk {
  VarBind column;
  VarBind row;
  int columnArcs = 0;
  int32_t rows = 0;
};

enum class Step : uint8_t { Row, End, Failed, Cancelled };

void walkStart(Walk& w, const char* columnOid) {
  varBindSetOid(w.column, columnOid);
  w.row = w.column;
  w.columnArcs = arcCount(w.column);
  w.rows = 0;
}

Step walkNext(const Agent& a, Walk& w) {
  if (w.rows >= kDiscoveryMaxRows) return Step::End;
  uint8_t last[kOidMaxBytes];
  const int lastLength = w.row.oidLength;
  std::memcpy(last, w.row.oid, size_t(lastLength));
  Exchange e = exchange(a, true, w.row);
  if (e != Exchange::Ok) return e == Exchange::Cancelled ? Step::Cancelled : Step::Failed;
  if (oidCompareColumn(w.column.oid, w.column.oidLength, w.row.oid, w.row.oidLength) != 2)
    return Step::End;
  if (oidOrder(w.row.oid, w.row.oidLength, last, lastLength) <= 0) return Step::End;
  ++w.rows;
  return Step::Row;
}

// The row index after the column: exactly `count` arcs, the first at most `firstMax`, the
// others bytes (0..255). False for any other shape, so that no arc is ever cut to a byte.
bool rowIndex(const Walk& w, int count, int64_t firstMax, int64_t* out) {
  if (arcCount(w.row) != w.columnArcs + count) return false;
  for (int k = 0; k < count; ++k) {
    int64_t arc = varBindArcAt(w.row, w.columnArcs + k);
    if (arc < 0 || arc > (k == 0 ? firstMax : 255)) return false;
    out[k] = arc;
  }
  return true;
}

// The next row of a walk; false at its end, with the scan's result so far in `result`.
bool nextRow(const Agent& a, Walk& w, ScanResult& result) {
  switch (walkNext(a, w)) {
    case Step::Row: return true;
    case Step::End: result = ScanResult::Done; return false;
    case Step::Failed: result = ScanResult::Failed; return false;
    case Step::Cancelled: result = ScanResult::Cancelled; return false;
  }
  return false;
}

// A GET of column.arcs...
Exchange getIndexed(const Agent& a, VarBind& vb, const char* column, const int64_t* arcs,
                    int count) {
  varBindSetOid(vb, column);
  for (int k = 0; k < count; ++k)
    if (!varBindAppendArc(vb, uint32_t(arcs[k]))) return Exchange::Failed;
  return exchange(a, false, vb);
}

// Step: the interface table. Interfaces that are up are added (or found by name) and marked.
ScanResult readInterfaces(const Agent& a, L3Device& dev) {
  Walk w;
  walkStart(w, kOidIfIndex);
  VarBind vb;
  ScanResult result = ScanResult::Done;
  while (nextRow(a, w, result)) {
    if (w.row.valueType != kSnmpInteger) return ScanResult::Failed;
    const int32_t index = varBindInt(w.row);
    if (index < 0) continue;  // not an index that can name a row
    const int64_t arc = index;
    Exchange e = getIndexed(a, vb, kOidIfDescr, &arc, 1);
    if (e != Exchange::Ok) return failureOf(e);
    if (vb.valueType != kSnmpOctetString) return ScanResult::Failed;
    char name[kVarBindValueMax + 1];
    std::memcpy(name, vb.value, size_t(vb.valueLength));
    name[vb.valueLength] = 0;
    e = getIndexed(a, vb, kOidIfOperStatus, &arc, 1);
    if (e != Exchange::Ok) return failureOf(e);
    if (vb.valueType != kSnmpInteger || varBindInt(vb) != 1) continue;  // not up
    const int32_t pos = addL3Interface(dev, name, index);
    if (pos < 0) return ScanResult::NoMemory;
    dev.interfaces[size_t(pos)]->seen = 1;
  }
  return result;
}

// Step: the IPv4 address table. Each address goes to the interface of its index.
ScanResult readIPv4(const Agent& a, L3Device& dev) {
  Walk w;
  walkStart(w, kOidIpAdEntAddr);
  VarBind vb;
  ScanResult result = ScanResult::Done;
  while (nextRow(a, w, result)) {
    uint8_t address[4];
    if (!varBindIPv4(w.row, address)) return ScanResult::Failed;
    const int64_t arcs[4] = {address[0], address[1], address[2], address[3]};
    Exchange e = getIndexed(a, vb, kOidIpAdEntNetMask, arcs, 4);
    if (e != Exchange::Ok) return failureOf(e);
    uint8_t netmask[4];
    if (!varBindIPv4(vb, netmask)) return ScanResult::Failed;
    e = getIndexed(a, vb, kOidIpAdEntIfIndex, arcs, 4);
    if (e != Exchange::Ok) return failureOf(e);
    if (vb.valueType != kSnmpInteger) return ScanResult::Failed;
    const int32_t mask = maskLengthOf(netmask);
    const int32_t pos = findL3InterfaceByIndex(dev, varBindInt(vb));
    if (pos < 0 || inReservedIPv4(address, mask)) continue;
    if (addL3InterfaceIPv4(*dev.interfaces[size_t(pos)], address, mask) < 0)
      return ScanResult::NoMemory;
  }
  return result;
}

// Step: the IPv6 address table, indexed by the interface and the 16 address bytes.
ScanResult readIPv6(const Agent& a, L3Device& dev) {
  Walk w;
  walkStart(w, kOidIpv6AddrPfxLength);
  ScanResult result = ScanResult::Done;
  while (nextRow(a, w, result)) {
    if (w.row.valueType != kSnmpInteger) return ScanResult::Failed;
    int64_t index[17];
    if (!rowIndex(w, 17, INT32_MAX, index)) continue;
    const int32_t prefix = varBindInt(w.row);
    if (prefix < 0 || prefix > 128) continue;
    uint16_t groups[8];
    for (int g = 0; g < 8; ++g) groups[g] = uint16_t(index[1 + 2 * g] << 8 | index[2 + 2 * g]);
    const int32_t pos = findL3InterfaceByIndex(dev, int32_t(index[0]));
    if (pos < 0 || inExcludedIPv6(groups, prefix)) continue;
    if (addL3InterfaceIPv6(*dev.interfaces[size_t(pos)], groups, prefix) < 0)
      return ScanResult::NoMemory;
  }
  return result;
}

L3Network* appendNetwork(DiscoveryJob& job) {
  L3Network* net = newL3Network();
  if (!net) return nullptr;
  try {
    job.networks.push_back(net);
  } catch (const std::bad_alloc&) {
    destroyL3Network(net);
    return nullptr;
  }
  return net;
}

}  // namespace

L3Device* findDiscoveryDevice(DiscoveryJob& job, const uint8_t address[4]) {
  for (size_t i = job.devices.size(); i-- > 0;)
    if (l3DeviceHoldsIPv4(*job.devices[i], address)) return job.devices[i];
  L3Device* dev = newL3Device();
  if (!dev) return nullptr;
  std::memcpy(dev->mgmtIPv4, address, 4);
  dev->mgmtFamily = 1;
  dev->snmpPort = 161;
  char name[16];
  std::snprintf(name, sizeof name, "%i.%i.%i.%i", address[0], address[1], address[2],
                address[3]);
  try {
    setL3DeviceName(*dev, name);
    job.devices.push_back(dev);
  } catch (const std::bad_alloc&) {
    destroyL3Device(dev);
    return nullptr;
  }
  return dev;
}

ScanResult readDiscoveryArp(DiscoveryJob& job, L3Device& dev, const char* community) {
  const Agent a{job, dev.mgmtIPv4, dev.snmpPort, community};
  dev.arp.clear();
  Walk w;
  walkStart(w, kOidIpNetToMediaType);
  VarBind vb;
  ScanResult result = ScanResult::Done;
  while (nextRow(a, w, result)) {
    if (w.row.valueType != kSnmpInteger || varBindInt(w.row) != 3) continue;  // dynamic only
    int64_t index[5];
    if (!rowIndex(w, 5, INT32_MAX, index)) continue;
    Exchange e = getIndexed(a, vb, kOidIpNetToMediaPhysAddress, index, 5);
    if (e != Exchange::Ok) return failureOf(e);
    if (vb.valueType != kSnmpOctetString) return ScanResult::Failed;
    if (vb.valueLength > 6) continue;  // not an Ethernet address: no room for it
    uint8_t address[16] = {uint8_t(index[1]), uint8_t(index[2]), uint8_t(index[3]),
                           uint8_t(index[4])};
    uint8_t physical[6] = {};
    std::memcpy(physical, vb.value, size_t(vb.valueLength));
    if (!addL3ArpEntry(dev, 3, address, physical, int32_t(index[0]))) return ScanResult::NoMemory;
  }
  return result;
}

bool attachToDiscoveryNetwork(DiscoveryJob& job, L3Interface& iface) {
  for (const L3Addr4& a : iface.ipv4) {
    uint8_t part[4];
    l3NetworkPart4(a.addr, a.mask, part);
    if (inLocalIPv4(part, a.mask)) continue;
    for (L3Network* net : job.networks)
      if (findL3NetworkIPv4(*net, a.addr, a.mask) >= 0) return attachL3InterfaceToNetwork(iface, net);
  }
  for (const L3Addr6& a : iface.ipv6) {
    uint16_t part[8];
    l3NetworkPart6(a.groups, a.prefix, part);
    if (inLocalIPv6(part, a.prefix)) continue;
    for (L3Network* net : job.networks)
      if (findL3NetworkIPv6(*net, a.groups, a.prefix) >= 0)
        return attachL3InterfaceToNetwork(iface, net);
  }
  L3Network* net = appendNetwork(job);
  return net && attachL3InterfaceToNetwork(iface, net);
}

ScanResult scanDiscoveryDevice(DiscoveryJob& job, L3Device& dev) {
  const uint8_t* m = dev.mgmtIPv4;
  setDiscoveryStatus(job, "Scanning device %i.%i.%i.%i.", m[0], m[1], m[2], m[3]);
  Agent a{job, dev.mgmtIPv4, dev.snmpPort, nullptr};
  VarBind name;
  bool answered = false;
  // A device an earlier scan of this run got an answer from: its community first. When it
  // still answers, the scan goes on and reads the device again.
  if (!dev.community.empty()) {
    a.community = dev.community.c_str();
    varBindSetOid(name, kOidSysName);
    Exchange e = exchange(a, false, name);
    if (e == Exchange::Cancelled) return ScanResult::Cancelled;
    answered = e == Exchange::Ok;
  }
  for (size_t c = 0; !answered && c < job.communities.size(); ++c) {
    a.community = job.communities[c].c_str();
    varBindSetOid(name, kOidSysName);
    Exchange e = exchange(a, false, name);
    if (e == Exchange::Cancelled) return ScanResult::Cancelled;
    if (e == Exchange::Ok) {
      setL3DeviceCommunity(dev, job.communities[c].c_str());
      answered = true;
    }
  }
  dev.answered = answered ? 1 : -1;
  if (!answered) return ScanResult::NoAnswer;
  const std::string community = dev.community;
  a.community = community.c_str();

  // The name: the answer to the GET that found the community.
  if (name.valueType != kSnmpOctetString) return ScanResult::Failed;
  setL3DeviceName(dev, reinterpret_cast<const char*>(name.value));

  if (dev.mgmtFamily == 1) {
    for (L3Interface* iface : dev.interfaces) {
      iface->seen = 0;
      for (L3Addr4& x : iface->ipv4) x.seen = 0;
      for (L3Addr6& x : iface->ipv6) x.seen = 0;
    }
    dev.scanned = 1;
    ScanResult r = readInterfaces(a, dev);
    if (r == ScanResult::Done) r = readIPv4(a, dev);
    if (r == ScanResult::Done) r = readIPv6(a, dev);
    if (r != ScanResult::Done) return r;
    dropUnseenL3Interfaces(dev);
    dropEmptyL3Interfaces(dev);
  }
  ScanResult r = readDiscoveryArp(job, dev, community.c_str());
  if (r != ScanResult::Done) return r;
  for (L3Interface* iface : dev.interfaces) {
    if (iface->ipv4.empty() && iface->ipv6.empty()) continue;
    if (!attachToDiscoveryNetwork(job, *iface)) return ScanResult::NoMemory;
  }
  dev.scanned = 1;
  return ScanResult::Done;
}

bool giveDiscoveryPingInterface(DiscoveryJob& job, L3Device& dev, const uint8_t address[4],
                                int32_t mask) {
  if (l3DeviceHoldsIPv4(dev, address)) return true;
  const int32_t pos = addL3Interface(dev, "ping", -1);
  if (pos < 0) return false;
  L3Interface& iface = *dev.interfaces[size_t(pos)];
  if (addL3InterfaceIPv4(iface, address, mask) < 0) return false;
  uint8_t part[4];
  l3NetworkPart4(address, mask, part);
  if (!inLocalIPv4(part, mask)) {
    for (L3Network* net : job.networks)
      if (findL3NetworkIPv4(*net, address, mask) >= 0)
        return attachL3InterfaceToNetwork(iface, net);
  }
  L3Network* net = appendNetwork(job);
  return net && attachL3InterfaceToNetwork(iface, net);
}
