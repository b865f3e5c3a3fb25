#include "data/mesh_defaults.h"

#include <string>

#include "data/data_def.h"
#include "data/remote_access.h"

namespace {

enum MeshTypeCode : int32_t {
  kFurniture = 0,
  kL3Device = 1,
  kPhysicalDevice = 2,
  kGenericServer = 3,
  kLan = 4,
  kWebServer = 5,
  kBladeCenter = 6,
  kBlade = 7,
  kChassis = 8,
  kChassisPic = 9,
  kPowerSupply = 10,
  kHdd = 11,
  kRack = 12,
};

bool text(DataDef& d, const char* label) { return addTextField(d, label, "", false, "1"); }
bool description(DataDef& d) { return addTextField(d, "Description", "", true, "4"); }
bool integer(DataDef& d, const char* label, const char* high) {
  return addIntegerField(d, label, "0", "0", high);
}

struct RaDefault {
  const char* name;
  uint8_t protocol;
  uint16_t port;
};

// Definitions whose names end in "IPv6" take the IPv6 field, the others the IPv4 field.
bool addRemote(RemoteAccessList& r, const RaDefault* list, int n, int32_t v4Id, int32_t v6Id) {
  for (int i = 0; i < n; ++i) {
    const RaDefault& d = list[i];
    const bool v6 = d.name[std::char_traits<char>::length(d.name) - 1] == '6';
    const bool web = d.protocol == kRaHTTP || d.protocol == kRaHTTPS;
    if (!addRemoteAccess(r, d.name, d.protocol, kRaFromDataField, v6 ? v6Id : v4Id, "", "",
                         d.port, web ? "/" : ""))
      return false;
  }
  return true;
}

}  // namespace

bool applyMeshTypeDefaults(int32_t meshType, DataDef& data, RemoteAccessList& remote) {
  static const RaDefault kDevice[] = {
      {"SSH MGMT IPv4", kRaSSH, 22},     {"TELNET MGMT IPv4", kRaTelnet, 23},
      {"HTTP MGMT IPv4", kRaHTTP, 80},   {"HTTPS MGMT IPv4", kRaHTTPS, 443},
      {"SSH MGMT IPv6", kRaSSH, 22},     {"TELNET MGMT IPv6", kRaTelnet, 23},
      {"HTTP MGMT IPv6", kRaHTTP, 80},   {"HTTPS MGMT IPv6", kRaHTTPS, 443}};
  static const RaDefault kServer[] = {{"SSH MGMT IPv4", kRaSSH, 22},
                                      {"RDP MGMT IPv4", kRaRDP, 3389},
                                      {"SSH MGMT IPv6", kRaSSH, 22},
                                      {"RDP MGMT IPv6", kRaRDP, 3389}};
  static const RaDefault kWeb[] = {
      {"SSH MGMT IPv4", kRaSSH, 22},   {"RDP MGMT IPv4", kRaRDP, 3389},
      {"HTTP MGMT IPv4", kRaHTTP, 80}, {"SSH MGMT IPv6", kRaSSH, 22},
      {"RDP MGMT IPv6", kRaRDP, 3389}, {"HTTP MGMT IPv6", kRaHTTP, 80}};
  static const RaDefault kLanRemote[] = {{"SSH MGMT IPv4", kRaSSH, 22},
                                         {"SSH MGMT IPv6", kRaSSH, 22}};

  data = DataDef();
  DataDef& d = data;
  switch (meshType) {
    case kL3Device:
    case kGenericServer:
    case kWebServer: {
      if (!addIPv4Field(d, "MGMT IPv4", "127.0.0.1") || !addIPv6Field(d, "MGMT IPv6", "::1") ||
          !text(d, "Serial Number") || !description(d))
        return false;
      if (meshType == kL3Device) return addRemote(remote, kDevice, 8, 1, 2);
      if (meshType == kGenericServer) return addRemote(remote, kServer, 4, 1, 2);
      return addRemote(remote, kWeb, 6, 1, 2);
    }
    case kLan:
      return text(d, "Switch") && text(d, "VLAN") && addIPv4Field(d, "MGMT IPv4", "127.0.0.1") &&
             addIPv6Field(d, "MGMT IPv6", "::1") && description(d) &&
             addRemote(remote, kLanRemote, 2, 3, 4);
    case kPhysicalDevice:
    case kBlade:
    case kChassis:
    case kChassisPic:
    case kPowerSupply:
      return text(d, "Vendor") && text(d, "Model") && text(d, "Serial Number") && description(d);
    case kBladeCenter:
      return text(d, "Vendor") && text(d, "Model") && text(d, "Serial Number") &&
             integer(d, "Number of Blades", "256") && description(d);
    case kHdd:
      return text(d, "Vendor") && text(d, "Serial Number") && integer(d, "Size (GB)", "100000") &&
             integer(d, "SPEED (RPM)", "100000") && description(d);
    case kRack:
      return text(d, "Location") && description(d);
    default:
      return description(d);
  }
}
