#include "discovery/discovery_records.h"

#include "common/address.h"

namespace records {

namespace {

std::string entries(const std::vector<L3Addr4>& v4, const std::vector<L3Addr6>& v6) {
  std::string out;
  char t[64];
  for (const L3Addr4& a : v4) {
    formatIPv4(a.addr, a.mask, t, sizeof t);
    out += (out.empty() ? "" : " ") + std::string(t);
  }
  for (const L3Addr6& a : v6) {
    formatIPv6(a.groups, a.prefix, t, sizeof t);
    out += (out.empty() ? "" : " ") + std::string(t);
  }
  return out;
}

std::string firstEntry(const L3Network& net) {
  char t[64] = "";
  if (!net.ipv4.empty()) formatIPv4(net.ipv4[0].addr, net.ipv4[0].mask, t, sizeof t);
  else if (!net.ipv6.empty()) formatIPv6(net.ipv6[0].groups, net.ipv6[0].prefix, t, sizeof t);
  return t;
}

}  // namespace

std::string interfaceText(const L3Interface& iface) {
  std::string out = iface.name;
  std::string a = entries(iface.ipv4, iface.ipv6);
  if (!a.empty()) out += " " + a;
  out += " @" + (iface.network ? firstEntry(*iface.network) : std::string("-"));
  return out;
}

std::string deviceText(const L3Device& dev) {
  std::string out = dev.name;
  for (const L3Interface* iface : dev.interfaces) out += " | " + interfaceText(*iface);
  return out;
}

std::string networkText(const L3Network& net) {
  std::string out = entries(net.ipv4, net.ipv6) + " [";
  for (size_t i = 0; i < net.interfaces.size(); ++i) {
    const L3Interface* iface = net.interfaces[i];
    out += (i ? " " : "") + (iface->device ? iface->device->name : std::string("?")) + ":" +
           iface->name;
  }
  return out + "]";
}

std::vector<std::string> devices(const std::vector<L3Device*>& list) {
  std::vector<std::string> out;
  for (const L3Device* d : list) out.push_back(deviceText(*d));
  return out;
}

std::vector<std::string> networks(const std::vector<L3Network*>& list) {
  std::vector<std::string> out;
  for (const L3Network* n : list) out.push_back(networkText(*n));
  return out;
}

}  // namespace records
