#include "discovery/fake_network.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstring>

#include "common/address.h"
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

std::string mac(const char* t) {
  std::string out;
  unsigned b[6] = {};
  if (std::sscanf(t, "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) == 6)
    for (unsigned x : b) out += char(x);
  return out;
}

void addLldp(Agent& agent, int32_t chassisSubtype, const std::string& chassisId,
             const std::vector<LldpPort>& ports, const std::vector<LldpNeighbour>& neighbours) {
  auto& mib = agent.mib;
  mib[arcs(".1.0.8802.1.1.2.1.3.1.0")] = integer(chassisSubtype);
  mib[arcs(".1.0.8802.1.1.2.1.3.2.0")] = text(chassisId);
  for (const LldpPort& p : ports) {
    const uint32_t n = uint32_t(p.number);
    mib[withIndex(".1.0.8802.1.1.2.1.3.7.1.2", {n})] = integer(p.subtype);
    mib[withIndex(".1.0.8802.1.1.2.1.3.7.1.3", {n})] = text(p.id);
    mib[withIndex(".1.0.8802.1.1.2.1.3.7.1.4", {n})] = text(p.description);
  }
  for (const LldpNeighbour& r : neighbours) {
    const Arcs index = {uint32_t(r.timeMark), uint32_t(r.localPort), uint32_t(r.remIndex)};
    auto column = [&](int c) {
      return withIndex((".1.0.8802.1.1.2.1.4.1.1." + std::to_string(c)).c_str(), index);
    };
    mib[column(4)] = integer(r.chassisSubtype);
    mib[column(5)] = text(r.chassisId);
    mib[column(6)] = integer(r.portSubtype);
    mib[column(7)] = text(r.portId);
    mib[column(8)] = text(r.portDescription);
    mib[column(9)] = text(r.sysName);
    mib[column(10)] = text("a test device");
    mib[column(11)] = text(r.caps);
    mib[column(12)] = text(r.caps);
    for (const std::string& a : r.addresses) {
      Arcs at = index;
      Arcs inet = inetIndex(a);  // type, length, bytes: as LLDP's family, length, bytes
      at.insert(at.end(), inet.begin(), inet.end());
      mib[withIndex(".1.0.8802.1.1.2.1.4.2.1.3", at)] = integer(2);  // ifIndex
    }
  }
}

void addCdp(Agent& agent, const std::vector<CdpNeighbour>& neighbours) {
  auto& mib = agent.mib;
  for (const CdpNeighbour& r : neighbours) {
    const Arcs index = {uint32_t(r.ifIndex), uint32_t(r.deviceIndex)};
    auto column = [&](int c) {
      return withIndex((".1.3.6.1.4.1.9.9.23.1.2.1.1." + std::to_string(c)).c_str(), index);
    };
    if (!r.address.empty()) {
      auto a = ip(r.address.c_str());
      mib[column(3)] = integer(1);
      mib[column(4)] = text(std::string(a.begin(), a.end()));
    }
    mib[column(5)] = text("version 1");
    mib[column(6)] = text(r.deviceId);
    mib[column(7)] = text(r.port);
    mib[column(8)] = text(r.platform);
    mib[column(9)] = text(r.caps);
  }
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
  n.snmpV3 = [this](SnmpV3Session&, const char* profile, const SnmpRequest& req,
                    SnmpResponse& resp, const uint8_t addr[4],
                    uint16_t) { return snmpV3(profile, req, resp, addr); };
  return n;
}

bool Network::snmpV3(const char* profile, const SnmpRequest& req, SnmpResponse& resp,
                     const uint8_t addr[4]) {
  before();
  ++v3Requests;
  std::string community;
  {
    std::lock_guard<std::mutex> l(m_);
    auto it = agents_.find(key(addr));
    if (it == agents_.end()) return false;
    const Agent& agent = *it->second;
    if (agent.v3Profile != profile) {
      auto refusal = agent.v3Refusals.find(profile);
      resp = SnmpResponse();
      if (refusal != agent.v3Refusals.end()) resp.refusal = refusal->second;
      return false;
    }
    community = agent.community;
  }
  return snmp(req, resp, addr, community.c_str());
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
  if (it == agents_.end() && make_) {
    auto made = make_({addr[0], addr[1], addr[2], addr[3]});
    if (made) it = agents_.emplace(key(addr), made).first;
  }
  if (it == agents_.end() || it->second->community != community) return false;  // silence
  const Agent& agent = *it->second;
  const auto& mib = agent.mib;
  if (req.pdu == SnmpPdu::GetBulk && agent.bulkError) {
    resp.errorStatus = 5;  // genErr
    return true;
  }
  std::vector<Arcs> at;
  for (int k = 0; k < req.count; ++k) at.push_back(arcsOf(req.oids[k].bytes, req.oids[k].length));
  for (const Arcs& prefix : agent.silentUnder)
    if (!at.empty() && at[0].size() >= prefix.size() &&
        std::equal(prefix.begin(), prefix.end(), at[0].begin()))
      return false;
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
        Arcs made;
        Value value;
        auto v = mib.upper_bound(asked);
        if (agent.next && agent.next(asked, made, value)) {
          fill(vb, made, value);
          asked = made;
        } else if (v == mib.end()) {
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

bool runToEnd(DiscoveryJob& job, Network& net, int32_t mode, const char* address,
              const std::vector<std::string>& communities, std::string& status,
              const SnmpProfiles* profiles) {
  job.net = net.net();
  net.watch(&job);
  auto a = ip(address);
  if (discoveryStart(job, mode, a.data(), communities, profiles) != DiscoveryStart::Started) {
    status = "the run did not start";
    return false;
  }
  char text[kDiscoveryStatusSize] = "";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (discoveryPoll(job, text, sizeof text)) {
    if (std::chrono::steady_clock::now() > deadline) {
      status = std::string("the run did not end; last status: ") + text;
      discoveryRelease(job);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!discoveryEnded(job)) {
    status = "the worker had not ended";
    return false;
  }
  discoveryPoll(job, text, sizeof text);
  status = text;
  return true;
}

}  // namespace fake
