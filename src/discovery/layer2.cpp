#include "discovery/layer2.h"

#include <algorithm>

#include "common/address.h"

namespace {

bool printable(uint8_t c) { return (c >= 0x20 && c < 0x7F) || c >= 0xA0; }

bool allPrintable(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(),
                                   [](char c) { return printable(uint8_t(c)); });
}

const uint8_t* bytesOf(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

// A network address as LLDP carries it: an IANA address family (1 IPv4, 2 IPv6), then the
// address. "" for any other form.
std::string networkAddressText(const std::string& id) {
  const uint8_t* b = bytesOf(id);
  char out[64] = "";
  if (id.size() == 5 && b[0] == 1) {
    formatIPv4(b + 1, -1, out, sizeof out);
    return out;
  }
  if (id.size() == 17 && b[0] == 2) {
    uint16_t groups[8];
    for (int g = 0; g < 8; ++g) groups[g] = uint16_t(b[1 + 2 * g] << 8 | b[2 + 2 * g]);
    formatIPv6(groups, -1, out, sizeof out);
    return out;
  }
  return "";
}

std::string idText(bool mac, bool network, const std::string& id) {
  if (mac && id.size() == 6) return l2HexText(bytesOf(id), id.size());
  if (network) {
    std::string s = networkAddressText(id);
    if (!s.empty()) return s;
  }
  if (allPrintable(id)) return id.substr(0, kL2TextMax);
  return l2HexText(bytesOf(id), std::min(id.size(), kL2TextMax / 3));
}

}  // namespace

std::string l2Printable(const uint8_t* bytes, size_t n) {
  std::string s;
  n = std::min(n, kL2TextMax);
  s.reserve(n);
  for (size_t k = 0; k < n; ++k) s += printable(bytes[k]) ? char(bytes[k]) : '?';
  return s;
}

std::string l2HexText(const uint8_t* bytes, size_t n) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  for (size_t k = 0; k < n; ++k) {
    if (k) s += ':';
    s += kHex[bytes[k] >> 4];
    s += kHex[bytes[k] & 15];
  }
  return s;
}

std::string l2ChassisText(uint8_t subtype, const std::string& id) {
  return idText(subtype == kLldpChassisMac, subtype == kLldpChassisNetwork, id);
}

std::string l2PortIdText(uint8_t subtype, const std::string& id) {
  return idText(subtype == kLldpPortMac, subtype == kLldpPortNetwork, id);
}

std::string l2PortName(uint8_t subtype, const std::string& id, const std::string& description) {
  if ((subtype == kLldpPortName || subtype == kLldpPortLocal) && !id.empty())
    return l2Printable(bytesOf(id), id.size());
  if (!description.empty()) return l2Printable(bytesOf(description), description.size());
  return l2PortIdText(subtype, id);
}

std::string l2NeighbourName(const L2Neighbour& n) {
  if (!n.systemName.empty()) return n.systemName;
  return l2ChassisText(n.chassisSubtype, n.chassisId);
}
