#include "discovery/layer2_scan.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <new>
#include <utility>

namespace {

bool isByte(uint32_t arc) { return arc <= 255; }
bool isNumber(uint32_t arc) { return arc <= uint32_t(INT32_MAX); }

// A cell that must be of a type when the row holds it. absent: the row does not hold it;
// wrong: it holds a value of another type (the row is not read).
enum class Cell : uint8_t { Absent, Ok, Wrong };

Cell cell(const SnmpTableRow& row, int column, uint8_t type) {
  if (!row.has[column] || row.cells[column].valueType == kSnmpNull) return Cell::Absent;
  return row.cells[column].valueType == type ? Cell::Ok : Cell::Wrong;
}

// An OCTET STRING cell's bytes (cut to kL2TextMax), or "" when absent. False when the cell
// holds another type.
bool octets(const SnmpTableRow& row, int column, std::string& out) {
  out.clear();
  const Cell c = cell(row, column, kSnmpOctetString);
  if (c == Cell::Wrong) return false;
  if (c == Cell::Ok) {
    const VarBind& vb = row.cells[column];
    out.assign(reinterpret_cast<const char*>(vb.value),
               std::min(size_t(vb.valueLength), kL2TextMax));
  }
  return true;
}

bool printableText(const SnmpTableRow& row, int column, std::string& out) {
  std::string raw;
  if (!octets(row, column, raw)) return false;
  out = l2Printable(reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
  return true;
}

// An INTEGER cell in 0..255 (an LLDP subtype), 0 when absent. False for another type.
bool subtype(const SnmpTableRow& row, int column, uint8_t& out) {
  out = 0;
  const Cell c = cell(row, column, kSnmpInteger);
  if (c == Cell::Wrong) return false;
  if (c == Cell::Ok) {
    const int32_t v = varBindInt(row.cells[column]);
    out = v >= 1 && v <= 255 ? uint8_t(v) : 0;
  }
  return true;
}

// An address that follows an index's first arcs: a family number, a length, the bytes.
// LLDP numbers families as IANA does (1 IPv4, 2 IPv6).
bool indexAddress(const std::vector<uint32_t>& index, size_t at, L2Address& out) {
  if (index.size() < at + 2) return false;
  const uint32_t family = index[at], length = index[at + 1];
  if (!((family == 1 && length == 4) || (family == 2 && length == 16))) return false;
  if (index.size() != at + 2 + length) return false;
  if (!std::all_of(index.begin() + long(at) + 2, index.end(), isByte)) return false;
  out.family = family == 1 ? 4 : 6;
  std::memset(out.bytes, 0, sizeof out.bytes);
  for (uint32_t k = 0; k < length; ++k) out.bytes[k] = uint8_t(index[at + 2 + k]);
  return true;
}

void addAddress(L2Neighbour& n, const L2Address& a) {
  if (n.addresses.size() >= kL2MaxAddresses) return;
  const size_t size = a.family == 4 ? 4 : 16;
  for (const L2Address& x : n.addresses)
    if (x.family == a.family && std::memcmp(x.bytes, a.bytes, size) == 0) return;
  n.addresses.push_back(a);
}

// One walk of a few columns, each row handed to onRow (false: stop, out of memory).
template <class OnRow>
ScanResult walk(const SnmpSend& send, bool& bulk, const std::atomic<uint8_t>* cancel,
                std::initializer_list<const char*> columns, OnRow&& onRow) {
  std::unique_ptr<SnmpTableWalk> w(new (std::nothrow) SnmpTableWalk());
  if (!w) return ScanResult::NoMemory;
  w->bulk = bulk;
  w->maxRows = kL2MaxRows;
  if (!snmpTableStart(*w, columns.begin(), int(columns.size()))) return ScanResult::Failed;
  for (;;) {
    const SnmpTableStep step = snmpTableNext(*w, send, cancel);
    bulk = w->bulk;
    switch (step) {
      case SnmpTableStep::Row:
        if (!onRow(w->row)) return ScanResult::NoMemory;
        break;
      case SnmpTableStep::End: return ScanResult::Done;
      case SnmpTableStep::Failed: return ScanResult::Failed;
      case SnmpTableStep::Cancelled: return ScanResult::Cancelled;
    }
  }
}

// The chassis id: one GET of its subtype and value. hasLldp tells whether the agent knows
// either (an agent without LLDP-MIB answers noSuchObject, or an error).
ScanResult readChassis(const SnmpSend& send, const std::atomic<uint8_t>* cancel, L2Device& out,
                       bool& hasLldp) {
  hasLldp = false;
  if (cancel && cancel->load()) return ScanResult::Cancelled;
  SnmpRequest req;
  req.pdu = SnmpPdu::Get;
  req.count = 2;
  req.oids[0].length = oidFromText(kOidLldpLocChassisIdSubtype, req.oids[0].bytes, kOidMaxBytes);
  req.oids[1].length = oidFromText(kOidLldpLocChassisId, req.oids[1].bytes, kOidMaxBytes);
  SnmpResponse resp;
  if (!send(req, resp)) return ScanResult::Failed;
  if (resp.errorStatus != 0 || resp.bindings.size() != 2) return ScanResult::Done;
  const VarBind& st = resp.bindings[0];
  const VarBind& id = resp.bindings[1];
  hasLldp = st.valueType != kSnmpNull || id.valueType != kSnmpNull;
  if (id.valueType == kSnmpOctetString && id.valueLength > 0) {
    out.chassisId.assign(reinterpret_cast<const char*>(id.value),
                         std::min(size_t(id.valueLength), kL2TextMax));
    const int32_t s = varBindInt(st);
    out.chassisSubtype = st.valueType == kSnmpInteger && s >= 1 && s <= 255 ? uint8_t(s) : 0;
  }
  return ScanResult::Done;
}

using NeighbourKey = std::pair<int32_t, int32_t>;  // local port, remote index

ScanResult readLldp(const SnmpSend& send, bool& bulk, const std::atomic<uint8_t>* cancel,
                    size_t room, L2Device& out) {
  std::map<int32_t, std::string> ports;
  ScanResult r = walk(send, bulk, cancel, {kOidLldpLocPortIdSubtype, kOidLldpLocPortId,
                                           kOidLldpLocPortDesc},
                      [&](const SnmpTableRow& row) {
                        int32_t port = 0;
                        std::string name;
                        if (readLldpLocPortRow(row, port, name)) ports.emplace(port, name);
                        return true;
                      });
  if (r != ScanResult::Done) return r;

  std::map<NeighbourKey, size_t> at;  // where each neighbour is in out.neighbours
  r = walk(send, bulk, cancel,
           {kOidLldpRemChassisIdSubtype, kOidLldpRemChassisId, kOidLldpRemPortIdSubtype,
            kOidLldpRemPortId, kOidLldpRemPortDesc, kOidLldpRemSysName, kOidLldpRemSysDesc,
            kOidLldpRemSysCapEnabled},
           [&](const SnmpTableRow& row) {
             L2Neighbour n;
             if (!readLldpRemRow(row, n) || out.neighbours.size() >= room) return true;
             // Agents list a neighbour once per time mark they keep: the first one counts.
             const NeighbourKey key{n.localPort, n.remoteIndex};
             if (at.count(key)) return true;
             auto port = ports.find(n.localPort);
             n.localPortName = port != ports.end() && !port->second.empty()
                                   ? port->second
                                   : "port " + std::to_string(n.localPort);
             at.emplace(key, out.neighbours.size());
             out.neighbours.push_back(std::move(n));
             return true;
           });
  if (r != ScanResult::Done) return r;
  if (at.empty()) return ScanResult::Done;
  r = walk(send, bulk, cancel, {kOidLldpRemManAddrIfSubtype}, [&](const SnmpTableRow& row) {
    int32_t port = 0, remote = 0;
    L2Address a;
    if (!readLldpManAddrRow(row, port, remote, a)) return true;
    auto n = at.find({port, remote});
    if (n != at.end()) addAddress(out.neighbours[n->second], a);
    return true;
  });
  // By port, whatever time marks the agent listed them under.
  std::stable_sort(out.neighbours.begin(), out.neighbours.end(),
                   [](const L2Neighbour& x, const L2Neighbour& y) {
                     return std::make_pair(x.localPort, x.remoteIndex) <
                            std::make_pair(y.localPort, y.remoteIndex);
                   });
  return r;
}

ScanResult readCdp(const SnmpSend& send, bool& bulk, const std::atomic<uint8_t>* cancel,
                   size_t room, L2Device& out) {
  const size_t first = out.neighbours.size();
  std::map<NeighbourKey, size_t> at;
  ScanResult r = walk(send, bulk, cancel,
                      {kOidCdpCacheAddressType, kOidCdpCacheAddress, kOidCdpCacheDeviceId,
                       kOidCdpCacheDevicePort, kOidCdpCachePlatform, kOidCdpCacheCapabilities},
                      [&](const SnmpTableRow& row) {
                        L2Neighbour n;
                        if (!readCdpRow(row, n) || out.neighbours.size() >= room) return true;
                        const NeighbourKey key{n.localPort, n.remoteIndex};
                        if (at.count(key)) return true;
                        at.emplace(key, out.neighbours.size());
                        out.neighbours.push_back(std::move(n));
                        return true;
                      });
  if (r != ScanResult::Done || at.empty()) return r;
  // The local ports are interfaces: their names come from the interface table.
  std::map<int32_t, std::string> names;
  r = walk(send, bulk, cancel, {kOidIfName, kOidIfDescr}, [&](const SnmpTableRow& row) {
    if (row.index.size() != 1 || !isNumber(row.index[0])) return true;
    std::string ifName, ifDescr;
    const bool a = printableText(row, 0, ifName), b = printableText(row, 1, ifDescr);
    const std::string& name = a && !ifName.empty() ? ifName : ifDescr;
    if ((a || b) && !name.empty()) names.emplace(int32_t(row.index[0]), name);
    return true;
  });
  for (size_t k = first; k < out.neighbours.size(); ++k) {
    L2Neighbour& n = out.neighbours[k];
    auto name = names.find(n.localPort);
    n.localPortName = name != names.end() ? name->second : "port " + std::to_string(n.localPort);
  }
  return r;
}

}  // namespace

bool readLldpLocPortRow(const SnmpTableRow& row, int32_t& port, std::string& name) {
  if (row.index.size() != 1 || row.index[0] == 0 || !isNumber(row.index[0])) return false;
  uint8_t st = 0;
  std::string id, desc;
  if (!subtype(row, kLocPortSubtype, st) || !octets(row, kLocPortId, id) ||
      !octets(row, kLocPortDesc, desc))
    return false;
  port = int32_t(row.index[0]);
  name = l2PortName(st, id, desc);
  return true;
}

bool readLldpRemRow(const SnmpTableRow& row, L2Neighbour& out) {
  const std::vector<uint32_t>& index = row.index;
  if (index.size() != 3 || !isNumber(index[1]) || !isNumber(index[2]) || index[1] == 0)
    return false;
  L2Neighbour n;
  n.source = L2Source::Lldp;
  n.localPort = int32_t(index[1]);
  n.remoteIndex = int32_t(index[2]);
  uint8_t portSubtype = 0;
  std::string portId, portDesc, caps;
  if (!subtype(row, kRemChassisSubtype, n.chassisSubtype) ||
      !octets(row, kRemChassisId, n.chassisId) || !subtype(row, kRemPortSubtype, portSubtype) ||
      !octets(row, kRemPortId, portId) || !octets(row, kRemPortDesc, portDesc) ||
      !printableText(row, kRemSysName, n.systemName) ||
      !printableText(row, kRemSysDesc, n.description) || !octets(row, kRemSysCap, caps))
    return false;
  if (n.chassisId.empty() && n.systemName.empty()) return false;  // nothing to know it by
  if (n.chassisId.empty()) n.chassisSubtype = 0;
  n.portName = l2PortName(portSubtype, portId, portDesc);
  // LldpSystemCapabilitiesMap: bit 2 bridge, bit 4 router, counted from the first byte's top.
  const uint8_t first = caps.empty() ? 0 : uint8_t(caps[0]);
  n.bridge = (first & 0x20) && !(first & 0x08) ? 1 : 0;
  out = std::move(n);
  return true;
}

bool readLldpManAddrRow(const SnmpTableRow& row, int32_t& localPort, int32_t& remoteIndex,
                        L2Address& out) {
  const std::vector<uint32_t>& index = row.index;
  if (index.size() < 5 || !isNumber(index[1]) || !isNumber(index[2])) return false;
  L2Address a;
  if (!indexAddress(index, 3, a)) return false;
  localPort = int32_t(index[1]);
  remoteIndex = int32_t(index[2]);
  out = a;
  return true;
}

bool readCdpRow(const SnmpTableRow& row, L2Neighbour& out) {
  const std::vector<uint32_t>& index = row.index;
  if (index.size() != 2 || index[0] == 0 || !isNumber(index[0]) || !isNumber(index[1]))
    return false;
  L2Neighbour n;
  n.source = L2Source::Cdp;
  n.localPort = int32_t(index[0]);
  n.remoteIndex = int32_t(index[1]);
  std::string address, caps;
  if (cell(row, kCdpAddressType, kSnmpInteger) == Cell::Wrong ||
      !octets(row, kCdpAddress, address) || !printableText(row, kCdpDeviceId, n.systemName) ||
      !printableText(row, kCdpDevicePort, n.portName) ||
      !printableText(row, kCdpPlatform, n.description) || !octets(row, kCdpCapabilities, caps))
    return false;
  if (n.systemName.empty()) return false;  // CDP knows a neighbour by its device id
  // CiscoNetworkProtocol: ip (1) with four bytes, ipv6 (20) with sixteen.
  const int32_t type = row.has[kCdpAddressType] ? varBindInt(row.cells[kCdpAddressType]) : 0;
  if ((type == 1 && address.size() == 4) || (type == 20 && address.size() == 16)) {
    L2Address a;
    a.family = type == 1 ? 4 : 6;
    std::memcpy(a.bytes, address.data(), address.size());
    n.addresses.push_back(a);
  }
  // The capabilities are CDP's 32-bit field, most significant byte first: 0x01 router,
  // 0x02 and 0x04 bridges, 0x08 switch.
  uint32_t bits = 0;
  for (size_t k = 0; k < caps.size() && k < 4; ++k) bits = bits << 8 | uint8_t(caps[k]);
  n.bridge = (bits & 0x0E) && !(bits & 0x01) ? 1 : 0;
  out = std::move(n);
  return true;
}

ScanResult readDiscoveryLayer2(const SnmpSend& send, bool& bulk,
                               const std::atomic<uint8_t>* cancel, size_t room, L2Device& out) {
  out = L2Device();
  room = std::min(room, kL2MaxNeighbours);
  try {
    bool hasLldp = false;
    ScanResult r = readChassis(send, cancel, out, hasLldp);
    if (r == ScanResult::Done && hasLldp) r = readLldp(send, bulk, cancel, room, out);
    if (r == ScanResult::Done) r = readCdp(send, bulk, cancel, room, out);
    return r;
  } catch (const std::bad_alloc&) {
    return ScanResult::NoMemory;
  }
}
