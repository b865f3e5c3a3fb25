#pragma once
// The input of the command builder's fuzz target, shared with the test that keeps its seeds
// valid: one byte n, the element's name (n bytes), a stored remote-access definition (its fixed
// 1036 bytes), a stored data definition, then optionally a stored layer-3 device followed by
// its stored interfaces.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/byte_io.h"
#include "data/data_def_io.h"
#include "data/l3_io.h"
#include "data/remote_access_io.h"

struct L3DeviceDelete {
  void operator()(L3Device* d) const { destroyL3Device(d); }
};

struct CommandFuzzInput {
  std::string name;
  RemoteAccessDef def;
  DataDef data;
  std::unique_ptr<L3Device, L3DeviceDelete> device;
};

inline bool readCommandFuzzInput(const uint8_t* bytes, size_t size, CommandFuzzInput& in) {
  if (size < 1 || size - 1 < bytes[0]) return false;
  const size_t n = bytes[0];
  in.name.assign(reinterpret_cast<const char*>(bytes + 1), n);
  in.name = in.name.c_str();  // the element's name is a C text: it ends at a zero byte
  ByteReader r(bytes + 1 + n, size - 1 - n);
  if (!readRemoteAccessDef(r, in.def) || !readDataDef(r, in.data)) return false;
  if (r.remaining() == 0) return true;
  in.device.reset(newL3Device());
  if (!in.device || !readL3Device(r, *in.device)) return false;
  while (r.remaining() > 0) {
    L3Interface stored;
    if (!readL3Interface(r, stored)) return false;
    const int32_t pos = addL3Interface(*in.device, stored.name.c_str(), stored.ifIndex);
    if (pos < 0) return false;
    L3Interface& iface = *in.device->interfaces[size_t(pos)];
    for (const L3Addr4& a : stored.ipv4) addL3InterfaceIPv4(iface, a.addr, a.mask);
    for (const L3Addr6& a : stored.ipv6) addL3InterfaceIPv6(iface, a.groups, a.prefix);
  }
  return true;
}

inline void writeCommandFuzzInput(ByteWriter& w, const std::string& name,
                                  const RemoteAccessDef& def, const DataDef& data,
                                  const L3Device* device) {
  w.u8(uint8_t(name.size()));
  for (char c : name) w.u8(uint8_t(c));
  writeRemoteAccessDef(w, def);
  writeDataDef(w, data);
  if (!device) return;
  writeL3Device(w, *device);
  for (const L3Interface* iface : device->interfaces) writeL3Interface(w, *iface);
}
