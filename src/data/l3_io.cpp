#include "data/l3_io.h"

#include <cstring>
#include <new>

namespace {

void writeString(ByteWriter& w, const std::string& s) {
  // A text ends at its first zero, as it does when read back.
  const size_t len = std::strlen(s.c_str());
  w.i32(static_cast<int32_t>(len + 1));
  w.bytes(s.c_str(), len);
  w.u8(0);
}

bool readString(ByteReader& r, std::string& out) {
  const int32_t n = r.i32();
  if (!r.ok() || n < 1 || static_cast<size_t>(n) > r.remaining()) return false;
  const char* p = reinterpret_cast<const char*>(r.peek(static_cast<size_t>(n)));
  if (!p || p[n - 1] != 0) return false;
  try {
    out.assign(p);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return r.skip(static_cast<size_t>(n));
}

constexpr size_t kArpEntryBytes = 32;
constexpr size_t kAddr4Bytes = 6;
constexpr size_t kAddr6Bytes = 18;

}  // namespace

void writeL3Device(ByteWriter& w, const L3Device& dev) {
  writeString(w, dev.name);
  writeString(w, dev.community);
  w.bytes(dev.mgmtIPv4, 4);
  for (uint16_t g : dev.mgmtIPv6) w.u16(g);
  w.u16(dev.snmpPort);
  w.u8(dev.mgmtFamily);
  w.i32(dev.answered);
  w.i32(static_cast<int32_t>(dev.arp.size()));
  for (const L3ArpEntry& e : dev.arp) {
    w.i32(e.type);
    w.bytes(e.address, 16);
    w.bytes(e.physical, 6);
    w.zeros(2);
    w.i32(e.ifIndex);
  }
}

void writeL3Interface(ByteWriter& w, const L3Interface& iface) {
  writeString(w, iface.name);
  w.i32(iface.ifIndex);
  w.i32(static_cast<int32_t>(iface.ipv4.size()));
  for (const L3Addr4& a : iface.ipv4) {
    w.bytes(a.addr, 4);
    w.u8(a.mask);
    w.u8(a.seen);
  }
  w.i32(static_cast<int32_t>(iface.ipv6.size()));
  for (const L3Addr6& a : iface.ipv6) {
    for (uint16_t g : a.groups) w.u16(g);
    w.u8(a.prefix);
    w.u8(a.seen);
  }
}

bool readL3Device(ByteReader& r, L3Device& dev) {
  dev.name.clear();
  dev.community.clear();
  dev.arp.clear();
  std::string name, community;
  std::vector<L3ArpEntry> arp;
  uint8_t v4[4];
  uint16_t v6[8];
  bool ok = readString(r, name) && readString(r, community);
  r.bytes(v4, 4);
  for (uint16_t& g : v6) g = r.u16();
  const uint16_t port = r.u16();
  const uint8_t family = r.u8();
  const int32_t answered = r.i32();
  const int32_t count = r.i32();
  ok = ok && r.ok() && family <= 1 && answered >= -1 && answered <= 1 && count >= 0 &&
       static_cast<size_t>(count) <= r.remaining() / kArpEntryBytes;
  if (ok) {
    try {
      arp.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  for (size_t i = 0; ok && i < arp.size(); ++i) {
    L3ArpEntry& e = arp[i];
    e.type = r.i32();
    r.bytes(e.address, 16);
    r.bytes(e.physical, 6);
    r.skip(2);
    e.ifIndex = r.i32();
    ok = r.ok();
  }
  if (!ok) {
    r.failed = true;
    return false;
  }
  dev.name.swap(name);
  dev.community.swap(community);
  std::memcpy(dev.mgmtIPv4, v4, 4);
  std::memcpy(dev.mgmtIPv6, v6, sizeof v6);
  dev.snmpPort = port;
  dev.mgmtFamily = family;
  dev.answered = answered;
  dev.arp.swap(arp);
  return true;
}

bool readL3Interface(ByteReader& r, L3Interface& iface) {
  iface.name.clear();
  iface.ipv4.clear();
  iface.ipv6.clear();
  std::string name;
  std::vector<L3Addr4> v4;
  std::vector<L3Addr6> v6;
  bool ok = readString(r, name);
  const int32_t index = r.i32();
  const int32_t n4 = r.i32();
  ok = ok && r.ok() && n4 >= 0 && static_cast<size_t>(n4) <= r.remaining() / kAddr4Bytes;
  try {
    if (ok) v4.resize(static_cast<size_t>(n4));
    for (size_t i = 0; ok && i < v4.size(); ++i) {
      r.bytes(v4[i].addr, 4);
      v4[i].mask = r.u8();
      v4[i].seen = r.u8();
      ok = r.ok() && v4[i].mask <= 32;
    }
    const int32_t n6 = ok ? r.i32() : 0;
    ok = ok && r.ok() && n6 >= 0 && static_cast<size_t>(n6) <= r.remaining() / kAddr6Bytes;
    if (ok) v6.resize(static_cast<size_t>(n6));
    for (size_t i = 0; ok && i < v6.size(); ++i) {
      for (uint16_t& g : v6[i].groups) g = r.u16();
      v6[i].prefix = r.u8();
      v6[i].seen = r.u8();
      ok = r.ok() && v6[i].prefix <= 128;
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) {
    r.failed = true;
    return false;
  }
  iface.name.swap(name);
  iface.ifIndex = index;
  iface.ipv4.swap(v4);
  iface.ipv6.swap(v6);
  return true;
}
