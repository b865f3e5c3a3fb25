#include "discovery/fake_network.h"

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

Arcs arcsOf(const VarBind& vb) {
  Arcs a;
  for (int p = 0;; ++p) {
    int64_t arc = varBindArcAt(vb, p);
    if (arc < 0) break;
    a.push_back(uint32_t(arc));
  }
  return a;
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
                              const std::vector<Arp>& arp) {
  auto agent = std::make_shared<Agent>();
  agent->community = community;
  auto& mib = agent->mib;
  mib[arcs(kOidSysName)] = text(sysName);
  for (const Interface& i : interfaces) {
    const uint32_t x = uint32_t(i.index);
    mib[withIndex(kOidIfIndex, {x})] = integer(i.index);
    mib[withIndex(kOidIfDescr, {x})] = text(i.name);
    mib[withIndex(kOidIfOperStatus, {x})] = integer(i.up ? 1 : 2);
    for (const auto& [address, mask] : i.ipv4) {
      auto a = ip(address.c_str());
      uint8_t netmask[4] = {};
      for (int b = 0; b < mask; ++b) netmask[b / 8] |= uint8_t(0x80 >> (b % 8));
      Arcs index = {a[0], a[1], a[2], a[3]};
      mib[withIndex(kOidIpAdEntAddr, index)] = ipAddress(a.data());
      mib[withIndex(kOidIpAdEntIfIndex, index)] = integer(i.index);
      mib[withIndex(kOidIpAdEntNetMask, index)] = ipAddress(netmask);
    }
    for (const auto& [groups, prefix] : i.ipv6) {
      Arcs index = {x};
      for (uint16_t g : groups) {
        index.push_back(g >> 8);
        index.push_back(g & 0xFF);
      }
      mib[withIndex(kOidIpv6AddrPfxLength, index)] = integer(prefix);
    }
  }
  for (const Arp& e : arp) {
    auto a = ip(e.address.c_str());
    Arcs index = {uint32_t(e.ifIndex), a[0], a[1], a[2], a[3]};
    mib[withIndex(kOidIpNetToMediaType, index)] = integer(e.type);
    mib[withIndex(kOidIpNetToMediaPhysAddress, index)] = text(e.mac);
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
  n.snmp = [this](bool next, VarBind& vb, const uint8_t addr[4], uint16_t,
                  const char* community) { return snmp(next, vb, addr, community); };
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

bool Network::snmp(bool next, VarBind& vb, const uint8_t addr[4], const char* community) {
  before();
  if (onExchange_) onExchange_(addr);
  ++(next ? getNexts : gets);
  std::lock_guard<std::mutex> l(m_);
  auto it = agents_.find(key(addr));
  if (it == agents_.end() || it->second->community != community) return false;  // silence
  const auto& mib = it->second->mib;
  const Arcs asked = arcsOf(vb);
  if (!next) {
    auto v = mib.find(asked);
    fill(vb, asked, v == mib.end() ? Value{} : v->second);  // noSuchObject reads as NULL
    return true;
  }
  auto v = mib.upper_bound(asked);
  if (v == mib.end()) {
    fill(vb, asked, Value{});  // endOfMibView: the same OID back, no value
    return true;
  }
  fill(vb, v->first, v->second);
  return true;
}

}  // namespace fake
