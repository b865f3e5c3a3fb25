#include "discovery/discovery_scan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>

#include "common/fixed_text.h"
#include "discovery/layer2_scan.h"
#include "discovery/snmp_table.h"
#include "discovery/special_networks.h"

namespace {

// The agent a scan talks to, and the job whose cancel byte stops it between exchanges.
struct Agent {
  DiscoveryJob& job;
  const uint8_t* address;
  uint16_t port;
  const char* community;
  bool bulk = true;  // cleared once the agent answered a GETBULK with an error
};

enum class Exchange : uint8_t { Ok, Failed, Cancelled };

// One request with the agent's credential: a community, or an SNMPv3 profile ("v3:NAME").
bool ask(const Agent& a, const SnmpRequest& req, SnmpResponse& resp) {
  if (const char* profile = snmpV3ProfileOf(a.community)) {
    resp = SnmpResponse();
    return a.job.net.snmpV3 &&
           a.job.net.snmpV3(a.job.v3, profile, req, resp, a.address, a.port);
  }
  return a.job.net.snmp(req, resp, a.address, a.port, a.community);
}

// A GET of one object; an error status counts as no answer. *refusal, when given, receives
// why an SNMPv3 agent refused the request.
Exchange get(const Agent& a, const char* oidText, VarBind& out,
             SnmpRefusal* refusal = nullptr) {
  if (a.job.cancel.load()) return Exchange::Cancelled;
  SnmpRequest req;
  req.pdu = SnmpPdu::Get;
  req.count = 1;
  req.oids[0].length = oidFromText(oidText, req.oids[0].bytes, kOidMaxBytes);
  SnmpResponse resp;
  const bool answered = ask(a, req, resp);
  if (refusal) *refusal = resp.refusal;
  if (!answered || resp.errorStatus != 0 || resp.bindings.size() != 1) return Exchange::Failed;
  out = resp.bindings[0];
  return Exchange::Ok;
}

// What the status says when an SNMPv3 agent refused a profile.
void noteRefusal(DiscoveryJob& job, const uint8_t* m, const char* credential,
                 SnmpRefusal refusal) {
  const char* reason = nullptr;
  switch (refusal) {
    case SnmpRefusal::UnknownUser: reason = "wrong user"; break;
    case SnmpRefusal::WrongPassword: reason = "wrong password"; break;
    case SnmpRefusal::UnsupportedLevel: reason = "unsupported security level"; break;
    case SnmpRefusal::Other: reason = "refused"; break;
    case SnmpRefusal::None: return;
  }
  char text[kDiscoveryStatusSize];
  std::snprintf(text, sizeof text, "Device %i.%i.%i.%i, SNMPv3 profile %s: %s.", m[0], m[1],
                m[2], m[3], snmpV3ProfileOf(credential), reason);
  setDiscoveryStatus(job, "%s", text);
  if (!job.refusal[0]) copyFixed(job.refusal, text);
}

// One table read with the columns it needs in each request (see snmp_table.h).
struct Table {
  std::unique_ptr<SnmpTableWalk> walk;
  const SnmpTableRow& row() const { return walk->row; }
};

// False when no memory is left for the walk.
bool tableStart(const Agent& a, Table& t, std::initializer_list<const char*> columns) {
  t.walk.reset(new (std::nothrow) SnmpTableWalk());
  if (!t.walk) return false;
  t.walk->bulk = a.bulk;
  t.walk->maxRows = kDiscoveryMaxRows;
  return snmpTableStart(*t.walk, columns.begin(), int(columns.size()));
}

// Requests to the agent, as a table walk sends them (with the agent's credential).
SnmpSend sendTo(const Agent& a) {
  return [&a](const SnmpRequest& req, SnmpResponse& resp) { return ask(a, req, resp); };
}

// The next row of a table; false at its end, with the scan's result so far in `result`.
bool nextRow(Agent& a, Table& t, ScanResult& result) {
  const SnmpSend send = sendTo(a);
  const SnmpTableStep step = snmpTableNext(*t.walk, send, &a.job.cancel);
  a.bulk = t.walk->bulk;  // an agent that refused GETBULK once is asked row by row from then on
  switch (step) {
    case SnmpTableStep::Row: return true;
    case SnmpTableStep::End: result = ScanResult::Done; return false;
    case SnmpTableStep::Failed: result = ScanResult::Failed; return false;
    case SnmpTableStep::Cancelled: result = ScanResult::Cancelled; return false;
  }
  return false;
}

bool isByte(uint32_t arc) { return arc <= 255; }

// An index that is an interface index (0..2^31-1) followed by `bytes` address bytes.
bool interfaceAndBytes(const std::vector<uint32_t>& index, size_t bytes) {
  if (index.size() != 1 + bytes || index[0] > uint32_t(INT32_MAX)) return false;
  return std::all_of(index.begin() + 1, index.end(), isByte);
}

// An address as IP-MIB indexes it (InetAddressType, then the InetAddress with its length)
// starting at `at`, ending the index: IPv4 (type 1, 4 bytes), IPv6 (2, 16 bytes), or either
// with a zone (3, 8 bytes; 4, 20 bytes: the zone index follows the address and is ignored).
// Gives the family (4 or 6) and the address bytes; false for any other form.
bool inetAddress(const std::vector<uint32_t>& index, size_t at, int& family, uint8_t out[16]) {
  if (index.size() < at + 2) return false;
  const uint32_t type = index[at], length = index[at + 1];
  size_t bytes = 0;
  switch (type) {
    case 1: family = 4; bytes = 4; break;
    case 2: family = 6; bytes = 16; break;
    case 3: family = 4; bytes = 8; break;
    case 4: family = 6; bytes = 20; break;
    default: return false;
  }
  if (length != bytes || index.size() != at + 2 + bytes) return false;
  if (!std::all_of(index.begin() + long(at) + 2, index.end(), isByte)) return false;
  for (size_t k = 0; k < (family == 4 ? 4u : 16u); ++k) out[k] = uint8_t(index[at + 2 + k]);
  return true;
}

void groupsOf(const uint8_t bytes[16], uint16_t groups[8]) {
  for (int g = 0; g < 8; ++g) groups[g] = uint16_t(bytes[2 * g] << 8 | bytes[2 * g + 1]);
}

// The interface's name: ifName when the agent gives one, else ifDescr, cut to a DisplayString
// and made unique among the names this scan has given (`taken`): "Ethernet", "Ethernet #3".
std::string interfaceName(const std::unordered_set<std::string>& taken, const char* given,
                          int32_t index) {
  std::string base(given, strnlen(given, kDiscoveryInterfaceNameMax));
  if (!taken.count(base)) return base;
  const std::string numbered = base + " #" + std::to_string(index);
  std::string name = numbered;
  for (int k = 2; taken.count(name); ++k) name = numbered + "." + std::to_string(k);
  return name;
}

// Step: the interface table with ifXTable's names. Interfaces that are up are added, or found
// by their index, and marked.
ScanResult readInterfaces(Agent& a, L3Device& dev) {
  enum { kIndex, kDescr, kOper, kName };
  Table t;
  if (!tableStart(a, t, {kOidIfIndex, kOidIfDescr, kOidIfOperStatus, kOidIfName}))
    return ScanResult::NoMemory;
  std::unordered_set<std::string> names;
  ScanResult result = ScanResult::Done;
  while (nextRow(a, t, result)) {
    const SnmpTableRow& row = t.row();
    if (row.has[kIndex] && row.cells[kIndex].valueType != kSnmpInteger) return ScanResult::Failed;
    if (row.index.size() != 1 || row.index[0] > uint32_t(INT32_MAX)) continue;
    const int32_t index = int32_t(row.index[0]);
    const bool hasDescr = row.has[kDescr] != 0;
    if (hasDescr && row.cells[kDescr].valueType != kSnmpOctetString) return ScanResult::Failed;
    if (!row.has[kOper] || varBindInt(row.cells[kOper]) != 1) continue;  // not up
    const VarBind& ifName = row.cells[kName];
    const bool hasName = row.has[kName] && ifName.valueType == kSnmpOctetString &&
                         ifName.valueLength > 0 && ifName.value[0] != 0;
    if (!hasName && !hasDescr) return ScanResult::Failed;  // an interface without a name
    const VarBind& given = hasName ? ifName : row.cells[kDescr];
    int32_t pos = -1;
    try {
      const std::string name =
          interfaceName(names, reinterpret_cast<const char*>(given.value), index);
      names.insert(name);
      pos = findL3InterfaceByIndex(dev, index);
      if (pos >= 0)
        setL3InterfaceName(*dev.interfaces[size_t(pos)], name.c_str());
      else
        pos = appendL3Interface(dev, name.c_str(), index);
    } catch (const std::bad_alloc&) {
      return ScanResult::NoMemory;
    }
    if (pos < 0) return ScanResult::NoMemory;
    dev.interfaces[size_t(pos)]->seen = 1;
  }
  return result;
}

// Records an address read by SNMP on the interface of that index, unless it is one that is
// never recorded. False when memory runs out.
bool recordAddress(L3Device& dev, int32_t ifIndex, int family, const uint8_t* address,
                   int32_t length) {
  const int32_t pos = findL3InterfaceByIndex(dev, ifIndex);
  if (pos < 0) return true;
  L3Interface& iface = *dev.interfaces[size_t(pos)];
  if (family == 4) {
    if (inReservedIPv4(address, length)) return true;
    return addL3InterfaceIPv4(iface, address, length) >= 0;
  }
  uint16_t groups[8];
  groupsOf(address, groups);
  if (inExcludedIPv6(groups, length)) return true;
  return addL3InterfaceIPv6(iface, groups, length) >= 0;
}

// Step: the old IPv4 address table. Each address (its row's index) goes to the interface of
// its index.
ScanResult readIPv4(Agent& a, L3Device& dev) {
  enum { kIfIndex, kMask };
  Table t;
  if (!tableStart(a, t, {kOidIpAdEntIfIndex, kOidIpAdEntNetMask})) return ScanResult::NoMemory;
  ScanResult result = ScanResult::Done;
  while (nextRow(a, t, result)) {
    const SnmpTableRow& row = t.row();
    if (row.index.size() != 4 || !std::all_of(row.index.begin(), row.index.end(), isByte))
      continue;
    uint8_t address[4], netmask[4];
    for (int k = 0; k < 4; ++k) address[k] = uint8_t(row.index[size_t(k)]);
    if (!row.has[kMask] || !varBindIPv4(row.cells[kMask], netmask)) return ScanResult::Failed;
    if (!row.has[kIfIndex] || row.cells[kIfIndex].valueType != kSnmpInteger)
      return ScanResult::Failed;
    if (!recordAddress(dev, varBindInt(row.cells[kIfIndex]), 4, address, maskLengthOf(netmask)))
      return ScanResult::NoMemory;
  }
  return result;
}

// The prefix length an ipAddressPrefix value points at: the last arc of a row of
// ipAddressPrefixTable (interface, address type and prefix as in inetAddress, then the
// length) for the same family. -1 for anything else (zeroDotZero: not known).
int32_t pointedPrefix(const VarBind& pointer, int family) {
  if (pointer.valueType != kSnmpObjectId) return -1;
  uint8_t entry[16];
  const int entryLength = oidFromText(kOidIpAddressPrefixEntry, entry, sizeof entry);
  if (oidCompareColumn(entry, entryLength, pointer.value, pointer.valueLength) != 2) return -1;
  std::vector<uint32_t> index;  // column, interface, type, length, prefix bytes, prefix length
  if (!oidSubIdentifiers(pointer.value + entryLength, pointer.valueLength - entryLength, index) ||
      index.size() < 3)
    return -1;
  const uint32_t length = index.back();
  index.pop_back();
  int prefixFamily = 0;
  uint8_t prefix[16];
  if (!inetAddress(index, 2, prefixFamily, prefix) || prefixFamily != family) return -1;
  if (length > (family == 4 ? 32u : 128u)) return -1;
  return int32_t(length);
}

// Step: IP-MIB's address table, both families. Rows that are not a usable unicast address
// of an interface, or whose prefix is not known, are passed over; found[0] and found[1] count
// the IPv4 and IPv6 rows taken.
ScanResult readIpAddressTable(Agent& a, L3Device& dev, int found[2]) {
  enum { kIfIndex, kType, kPrefix, kStatus };
  Table t;
  if (!tableStart(a, t,
                  {kOidIpAddressIfIndex, kOidIpAddressType, kOidIpAddressPrefix,
                   kOidIpAddressStatus}))
    return ScanResult::NoMemory;
  ScanResult result = ScanResult::Done;
  while (nextRow(a, t, result)) {
    const SnmpTableRow& row = t.row();
    int family = 0;
    uint8_t address[16];
    if (!inetAddress(row.index, 0, family, address)) continue;
    if (!row.has[kIfIndex] || row.cells[kIfIndex].valueType != kSnmpInteger) continue;
    if (row.has[kType] && varBindInt(row.cells[kType]) != 1) continue;  // unicast only
    // invalid (3), inaccessible (4) and duplicate (7) addresses are not the device's to use
    const int32_t status = row.has[kStatus] ? varBindInt(row.cells[kStatus]) : 1;
    if (status == 3 || status == 4 || status == 7) continue;
    const int32_t prefix = row.has[kPrefix] ? pointedPrefix(row.cells[kPrefix], family) : -1;
    if (prefix < 0) continue;
    ++found[family == 4 ? 0 : 1];
    if (!recordAddress(dev, varBindInt(row.cells[kIfIndex]), family, address, prefix))
      return ScanResult::NoMemory;
  }
  return result;
}

// Step: the old IPV6-MIB address table, indexed by the interface and the 16 address bytes.
ScanResult readIPv6(Agent& a, L3Device& dev) {
  Table t;
  if (!tableStart(a, t, {kOidIpv6AddrPfxLength})) return ScanResult::NoMemory;
  ScanResult result = ScanResult::Done;
  while (nextRow(a, t, result)) {
    const SnmpTableRow& row = t.row();
    if (row.cells[0].valueType != kSnmpInteger) return ScanResult::Failed;
    if (!interfaceAndBytes(row.index, 16)) continue;
    const int32_t prefix = varBindInt(row.cells[0]);
    if (prefix < 0 || prefix > 128) continue;
    uint8_t address[16];
    for (int k = 0; k < 16; ++k) address[k] = uint8_t(row.index[size_t(1 + k)]);
    if (!recordAddress(dev, int32_t(row.index[0]), 6, address, prefix))
      return ScanResult::NoMemory;
  }
  return result;
}

bool sameNeighbour(const L3ArpEntry& e, int32_t ifIndex, const uint8_t address[16], size_t n) {
  return e.ifIndex == ifIndex && std::memcmp(e.address, address, n) == 0;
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

namespace {

// Step: the old ARP table, IPv4 only.
ScanResult readArpTable(Agent& a, L3Device& dev) {
  enum { kPhys, kType };
  Table t;
  if (!tableStart(a, t, {kOidIpNetToMediaPhysAddress, kOidIpNetToMediaType}))
    return ScanResult::NoMemory;
  ScanResult result = ScanResult::Done;
  while (nextRow(a, t, result)) {
    const SnmpTableRow& row = t.row();
    if (!row.has[kType] || row.cells[kType].valueType != kSnmpInteger ||
        varBindInt(row.cells[kType]) != 3)
      continue;  // dynamic only
    if (!interfaceAndBytes(row.index, 4)) continue;
    const VarBind& phys = row.cells[kPhys];
    if (!row.has[kPhys] || phys.valueType != kSnmpOctetString) return ScanResult::Failed;
    if (phys.valueLength > 6) continue;  // not an Ethernet address: no room for it
    uint8_t address[16] = {uint8_t(row.index[1]), uint8_t(row.index[2]), uint8_t(row.index[3]),
                           uint8_t(row.index[4])};
    uint8_t physical[6] = {};
    std::memcpy(physical, phys.value, size_t(phys.valueLength));
    if (!addL3ArpEntry(dev, 3, address, physical, int32_t(row.index[0])))
      return ScanResult::NoMemory;
  }
  return result;
}

// Step: IP-MIB's neighbour table of both families: the IPv4 rows the old table did not have,
// and the IPv6 neighbours. Rows of an unexpected form are passed over.
ScanResult readNeighbourTable(Agent& a, L3Device& dev) {
  enum { kPhys, kType };
  Table t;
  if (!tableStart(a, t, {kOidIpNetToPhysicalPhysAddress, kOidIpNetToPhysicalType}))
    return ScanResult::NoMemory;
  ScanResult result = ScanResult::Done;
  while (nextRow(a, t, result)) {
    const SnmpTableRow& row = t.row();
    int family = 0;
    uint8_t address[16] = {};
    if (row.index.empty() || row.index[0] > uint32_t(INT32_MAX) ||
        !inetAddress(row.index, 1, family, address))
      continue;
    if (!row.has[kType] || varBindInt(row.cells[kType]) != 3) continue;  // dynamic only
    const VarBind& phys = row.cells[kPhys];
    if (!row.has[kPhys] || phys.valueType != kSnmpOctetString || phys.valueLength > 6) continue;
    const int32_t ifIndex = int32_t(row.index[0]);
    std::vector<L3ArpEntry>& list = family == 4 ? dev.arp : dev.neighbours6;
    const size_t n = family == 4 ? 4 : 16;
    if (std::any_of(list.begin(), list.end(), [&](const L3ArpEntry& e) {
          return sameNeighbour(e, ifIndex, address, n);
        }))
      continue;
    L3ArpEntry e;
    e.type = 3;
    std::memcpy(e.address, address, 16);
    std::memcpy(e.physical, phys.value, size_t(phys.valueLength));
    e.ifIndex = ifIndex;
    try {
      list.push_back(e);
    } catch (const std::bad_alloc&) {
      return ScanResult::NoMemory;
    }
  }
  return result;
}

// Step: the neighbour tables (see readDiscoveryArp).
ScanResult readArp(Agent& a, L3Device& dev) {
  dev.arp.clear();
  dev.neighbours6.clear();
  const ScanResult r = readArpTable(a, dev);
  return r == ScanResult::Done ? readNeighbourTable(a, dev) : r;
}

}  // namespace

namespace {

// Step: the neighbours cabled to the device's ports. Extra knowledge: when the tables cannot
// be read, the scan goes on without them.
ScanResult readLayer2(Agent& a, const L3Device& dev) {
  DiscoveryJob& job = a.job;
  auto old = job.layer2.find(&dev);
  if (old != job.layer2.end()) {
    job.layer2Neighbours -= old->second.neighbours.size();
    job.layer2.erase(old);
  }
  const size_t room = kL2MaxRunNeighbours - std::min(job.layer2Neighbours, kL2MaxRunNeighbours);
  L2Device l2;
  const ScanResult r = readDiscoveryLayer2(sendTo(a), a.bulk, &job.cancel, room, l2);
  if (r == ScanResult::Cancelled || r == ScanResult::NoMemory) return r;
  try {
    job.layer2Neighbours += l2.neighbours.size();
    job.layer2.emplace(&dev, std::move(l2));
  } catch (const std::bad_alloc&) {
    return ScanResult::NoMemory;
  }
  return ScanResult::Done;
}

}  // namespace

ScanResult readDiscoveryArp(DiscoveryJob& job, L3Device& dev, const char* community) {
  Agent a{job, dev.mgmtIPv4, dev.snmpPort, community};
  return readArp(a, dev);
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
    Exchange e = get(a, kOidSysName, name);
    if (e == Exchange::Cancelled) return ScanResult::Cancelled;
    answered = e == Exchange::Ok;
  }
  job.refusal[0] = 0;
  for (size_t c = 0; !answered && c < job.communities.size(); ++c) {
    a.community = job.communities[c].c_str();
    SnmpRefusal refusal = SnmpRefusal::None;
    Exchange e = get(a, kOidSysName, name, &refusal);
    if (e == Exchange::Cancelled) return ScanResult::Cancelled;
    if (e == Exchange::Ok) {
      setL3DeviceCommunity(dev, job.communities[c].c_str());
      answered = true;
    } else {
      noteRefusal(job, m, a.community, refusal);
    }
  }
  dev.answered = answered ? 1 : -1;
  if (!answered) return job.refusal[0] ? ScanResult::Refused : ScanResult::NoAnswer;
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
    // IP-MIB's address table first; the older tables it replaces only for a family it did not
    // give (agents before it). Some agents answer the old IPv4 table slowly, row by row.
    int found[2] = {0, 0};
    ScanResult r = readInterfaces(a, dev);
    if (r == ScanResult::Done) r = readIpAddressTable(a, dev, found);
    if (r == ScanResult::Done && found[0] == 0) r = readIPv4(a, dev);
    if (r == ScanResult::Done && found[1] == 0) r = readIPv6(a, dev);
    if (r != ScanResult::Done) return r;
    dropUnseenL3Interfaces(dev);
    dropEmptyL3Interfaces(dev);
  }
  ScanResult r = readArp(a, dev);
  if (r == ScanResult::Done && job.readLayer2) r = readLayer2(a, dev);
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
