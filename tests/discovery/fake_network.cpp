#include "discovery/fake_network.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstring>

#include "data/address.h"
#include "discovery/discovery_scan.h"

namespace fake {

namespace {

uint32_t key(const uint8_t a[4]) {
  return uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3];
}

Arcs withIndex(const char* column, std::initializer_list<uint32_t> index) {
  Arcs a = arcs(column);
  a.insert(a.end(), index.begin(), index.end());
  return a;
}

Arcs withIndex(const char* column, const Arcs& index) {
  Arcs a = arcs(column);
  a.insert(a.end(), index.begin(), index.end());
  return a;
}

void fill(VarBind& vb, const Arcs& oid, const Value& v) {
  std::string t;
  for (uint32_t arc : oid) t += "." + std::to_string(arc);
  varBindSetOid(vb, t.c_str());
  vb.valueType = v.type;
  switch (v.type) {
    case kSnmpInteger:
      vb.valueLength = 4;
      std::memcpy(vb.value, &v.number, 4);
      break;
    case kSnmpIpAddress: {
      const uint8_t* b = reinterpret_cast<const uint8_t*>(v.bytes.data());
      uint32_t held = key(b);
      vb.valueLength = 4;
      std::memcpy(vb.value, &held, 4);
      break;
    }
    case kSnmpOctetString:
    case kSnmpObjectId:
      vb.valueLength = int32_t(v.bytes.size());
      std::memcpy(vb.value, v.bytes.data(), v.bytes.size());
      vb.value[v.bytes.size()] = 0;
      break;
    default:
      vb.valueType = kSnmpNull;
      vb.valueLength = 0;
      break;
  }
}

Arcs arcsOf(const uint8_t* oid, int length) {
  Arcs a;
  for (int p = 0;; ++p) {
    int64_t arc = oidArcAt(oid, length, p);
    if (arc < 0) break;
    a.push_back(uint32_t(arc));
  }
  return a;
}

Arcs arcsOf(const VarBind& vb) { return arcsOf(vb.oid, vb.oidLength); }

// An address as IP-MIB indexes it: type (1 IPv4, 2 IPv6), length, the bytes.
Arcs inetIndex(const std::string& address) {
  uint16_t groups[8];
  if (address.find(':') != std::string::npos && parseIPv6(address.c_str(), groups)) {
    Arcs a = {2, 16};
    for (uint16_t g : groups) {
      a.push_back(g >> 8);
      a.push_back(g & 0xFF);
    }
    return a;
  }
  auto v4 = ip(address.c_str());
  return {1, 4, v4[0], v4[1], v4[2], v4[3]};
}

Arcs inetIndex6(const std::array<uint16_t, 8>& groups) {
  Arcs a = {2, 16};
  for (uint16_t g : groups) {
    a.push_back(g >> 8);
    a.push_back(g & 0xFF);
  }
  return a;
}

// An ipAddressTable row: interface, unicast, preferred, and the pointer to its prefix's row.
void ipAddressRow(std::map<Arcs, Value>& mib, int32_t ifIndex, const Arcs& address,
                  const Arcs& prefix, int length) {
  mib[withIndex(".1.3.6.1.2.1.4.34.1.3", address)] = integer(ifIndex);
  mib[withIndex(".1.3.6.1.2.1.4.34.1.4", address)] = integer(1);
  std::string pointer = ".1.3.6.1.2.1.4.32.1.5." + std::to_string(ifIndex);
  for (uint32_t arc : prefix) pointer += "." + std::to_string(arc);
  pointer += "." + std::to_string(length);
  mib[withIndex(".1.3.6.1.2.1.4.34.1.5", address)] = objectId(pointer.c_str());
  mib[withIndex(".1.3.6.1.2.1.4.34.1.7", address)] = integer(1);
}

}  // namespace

Value integer(int32_t v) {
  Value x;
  x.type = kSnmpInteger;
  x.number = v;
  return x;
}

Value text(const std::string& s) {
  Value x;
  x.type = kSnmpOctetString;
  x.bytes = s;
  return x;
}

Value ipAddress(const uint8_t a[4]) {
  Value x;
  x.type = kSnmpIpAddress;
  x.bytes.assign(reinterpret_cast<const char*>(a), 4);
  return x;
}

Value objectId(const char* oidText) {
  Value x;
  x.type = kSnmpObjectId;
  uint8_t bytes[kOidMaxBytes];
  const int n = oidFromText(oidText, bytes, kOidMaxBytes);
  x.bytes.assign(reinterpret_cast<const char*>(bytes), size_t(n > 0 ? n : 0));
  return x;
}

std::array<uint8_t, 4> ip(const char* t) {
  std::array<uint8_t, 4> a{};
  int32_t mask = 32;
  parseIPv4(t, a.data(), mask);
  return a;
}

Arcs arcs(const char* oidText) {
  VarBind vb;
  varBindSetOid(vb, oidText);
  return arcsOf(vb);
}

std::shared_ptr<Agent> device(const std::string& community, const std::string& sysName,
                              const std::vector<Interface>& interfaces,
                              const std::vector<Arp>& arp, Tables tables) {
  auto agent = std::make_shared<Agent>();
  agent->community = community;
  auto& mib = agent->mib;
  mib[arcs(kOidSysName)] = text(sysName);
  for (const Interface& i : interfaces) {
    const uint32_t x = uint32_t(i.index);
    mib[withIndex(kOidIfIndex, {x})] = integer(i.index);
    mib[withIndex(kOidIfDescr, {x})] = text(i.name);
    mib[withIndex(kOidIfOperStatus, {x})] = integer(i.up ? 1 : 2);
    if (tables.ifXTable)
      mib[withIndex(kOidIfName, {x})] = text(i.ifName.empty() ? i.name : i.ifName);
    for (const auto& [address, mask] : i.ipv4) {
      auto a = ip(address.c_str());
      uint8_t netmask[4] = {};
      for (int b = 0; b < mask; ++b) netmask[b / 8] |= uint8_t(0x80 >> (b % 8));
      Arcs index = {a[0], a[1], a[2], a[3]};
      if (tables.ipAddrTable) {
        mib[withIndex(kOidIpAdEntAddr, index)] = ipAddress(a.data());
        mib[withIndex(kOidIpAdEntIfIndex, index)] = integer(i.index);
        mib[withIndex(kOidIpAdEntNetMask, index)] = ipAddress(netmask);
      }
      if (tables.ipAddressTable) {
        const Arcs prefix = {1, 4, uint32_t(a[0] & netmask[0]), uint32_t(a[1] & netmask[1]),
                             uint32_t(a[2] & netmask[2]), uint32_t(a[3] & netmask[3])};
        ipAddressRow(mib, i.index, inetIndex(address), prefix, mask);
      }
    }
    for (const auto& [groups, prefix] : i.ipv6) {
      if (tables.ipv6Mib) {
        Arcs index = {x};
        for (uint16_t g : groups) {
          index.push_back(g >> 8);
          index.push_back(g & 0xFF);
        }
        mib[withIndex(kOidIpv6AddrPfxLength, index)] = integer(prefix);
      }
      if (tables.ipAddressTable) {
        std::array<uint16_t, 8> part{};
        l3NetworkPart6(groups.data(), prefix, part.data());
        ipAddressRow(mib, i.index, inetIndex6(groups), inetIndex6(part), prefix);
      }
    }
  }
  for (const Arp& e : arp) {
    const bool v6 = e.address.find(':') != std::string::npos;
    if (tables.ipNetToMedia && !v6) {
      auto a = ip(e.address.c_str());
      Arcs index = {uint32_t(e.ifIndex), a[0], a[1], a[2], a[3]};
      mib[withIndex(kOidIpNetToMediaType, index)] = integer(e.type);
      mib[withIndex(kOidIpNetToMediaPhysAddress, index)] = text(e.mac);
    }
    if (tables.ipNetToPhysical) {
      Arcs index = {uint32_t(e.ifIndex)};
      const Arcs address = inetIndex(e.address);
      index.insert(index.end(), address.begin(), address.end());
      mib[withIndex(kOidIpNetToPhysicalType, index)] = integer(e.type);
      mib[withIndex(kOidIpNetToPhysicalPhysAddress, index)] = text(e.mac);
    }
  }
  return agent;
}

void Network::addAgent(std::shared_ptr<Agent> agent, const std::vector<std::string>& addresses) {
  std::lock_guard<std::mutex> l(m_);
  for (const std::string& a : addresses) agents_[key(ip(a.c_str()).data())] = agent;
}

void Network::addLive(const std::vector<std::string>& addresses) {
  std::lock_guard<std::mutex> l(m_);
  for (const std::string& a : addresses) live_.insert(key(ip(a.c_str()).data()));
}

std::vector<std::string> Network::swept() const {
  std::lock_guard<std::mutex> l(m_);
  return swept_;
}

void Network::hold(bool evenAfterCancel) {
  holdAfterCancel_ = evenAfterCancel;
  held_ = true;
}
void Network::open() { held_ = false; }

std::vector<std::string> Network::statuses() const {
  std::lock_guard<std::mutex> l(m_);
  return statuses_;
}

void Network::before() {
  for (;;) {
    DiscoveryJob* job = job_.load();
    if (!held_ || (!holdAfterCancel_ && job && job->cancel.load())) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  DiscoveryJob* job = job_.load();
  if (!job) return;
  char text[kDiscoveryStatusSize];
  discoveryPoll(*job, text, sizeof text);
  std::lock_guard<std::mutex> l(m_);
  if (statuses_.empty() || statuses_.back() != text) statuses_.push_back(text);
}

DiscoveryNet Network::net() {
  DiscoveryNet n;
  n.sweep = [this](PingList& list, const std::atomic<uint8_t>& cancel) {
    return sweep(list, cancel);
  };
  n.snmp = [this](const SnmpRequest& req, SnmpResponse& resp, const uint8_t addr[4], uint16_t,
                  const char* community) { return snmp(req, resp, addr, community); };
  return n;
}

bool Network::sweep(PingList& list, const std::atomic<uint8_t>& cancel) {
  before();
  ++sweeps;
  list.done = 0;
  list.error = 0;
  list.sent = 0;
  std::lock_guard<std::mutex> l(m_);
  if (pingError_) {
    list.error = pingError_;
    return false;
  }
  if (!list.entries.empty()) {
    char t[32];
    const PingEntry& e = list.entries.front();
    std::snprintf(t, sizeof t, "%u.%u.%u.%u/%u", e.address[0], e.address[1], e.address[2],
                  e.address[3], e.mask);
    swept_.push_back(t);
  }
  for (PingEntry& e : list.entries) {
    if (cancel.load()) {
      list.error = ECANCELED;
      return false;
    }
    e.reply = live_.count(key(e.address)) ? 1 : 0;
    ++list.sent;
  }
  list.done = 1;
  return true;
}

bool Network::snmp(const SnmpRequest& req, SnmpResponse& resp, const uint8_t addr[4],
                   const char* community) {
  before();
  if (onExchange_) onExchange_(addr);
  ++(req.pdu == SnmpPdu::Get ? gets : req.pdu == SnmpPdu::GetNext ? getNexts : getBulks);
  resp.bindings.clear();
  resp.errorStatus = 0;
  resp.errorIndex = 0;
  std::lock_guard<std::mutex> l(m_);
  auto it = agents_.find(key(addr));
  if (it == agents_.end() || it->second->community != community) return false;  // silence
  const Agent& agent = *it->second;
  const auto& mib = agent.mib;
  if (req.pdu == SnmpPdu::GetBulk && agent.bulkError) {
    resp.errorStatus = 5;  // genErr
    return true;
  }
  std::vector<Arcs> at;
  for (int k = 0; k < req.count; ++k) at.push_back(arcsOf(req.oids[k].bytes, req.oids[k].length));
  const int rounds = req.pdu == SnmpPdu::GetBulk
                         ? std::min(req.maxRepetitions, agent.maxRepetitions)
                         : 1;
  for (int r = 0; r < rounds; ++r) {
    for (Arcs& asked : at) {
      VarBind vb;
      if (req.pdu == SnmpPdu::Get) {
        auto v = mib.find(asked);
        fill(vb, asked, v == mib.end() ? Value{} : v->second);  // noSuchObject reads as NULL
      } else {
        auto v = mib.upper_bound(asked);
        if (v == mib.end()) {
          fill(vb, asked, Value{});  // endOfMibView: the same OID back, no value
        } else {
          fill(vb, v->first, v->second);
          asked = v->first;
        }
        ++nextBindings;
      }
      resp.bindings.push_back(vb);
    }
  }
  return true;
}

}  // namespace fake
