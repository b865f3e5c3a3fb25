#include "data/l3.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace {

// Compares pointers, not contents; -1 means the list does not hold this very record.
template <typename T>
int32_t indexOf(const std::vector<T*>& v, const T* p) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == p) return static_cast<int32_t>(i);
  return -1;
}

// Removes every occurrence of p and keeps the order of the rest, whose positions move down. The
// record itself is not freed, and a pointer that is not listed changes nothing.
template <typename T>
void eraseValue(std::vector<T*>& v, const T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

bool carried(const L3Interface* iface) { return iface->carrierId != 0; }

// Detaches the interface from its network and device; the caller frees it or leaves it to its
// connector.
void unlinkEverywhere(L3Interface* iface) {
  // Both lists are reached through the interface's own pointers, so those are cleared only after
  // the erasing.
  if (iface->network) eraseValue(iface->network->interfaces, iface);
  if (iface->device) eraseValue(iface->device->interfaces, iface);
  iface->network = nullptr;
  iface->device = nullptr;
}

// The device's or network's side is done with the interface: freed, or let go to its connector.
void letGo(L3Interface* iface, std::vector<int32_t>* released) {
  // Unlinking comes before the delete, or the two lists would keep a pointer to freed memory.
  unlinkEverywhere(iface);
  if (!carried(iface)) {
    delete iface;
    return;
  }
  if (released) {
    try {
      released->push_back(iface->carrierId);
    } catch (const std::bad_alloc&) {
      // The connector then keeps an interface of no device until it drops it; nothing dangles.
    }
  }
}

bool same4(const uint8_t a[4], const uint8_t b[4]) { return std::memcmp(a, b, 4) == 0; }
bool same6(const uint16_t a[8], const uint16_t b[8]) {
  return std::memcmp(a, b, 8 * sizeof(uint16_t)) == 0;
}

}  // namespace

// ---- Creating and destroying ----

uint64_t newL3InterfaceKey() {
  // Discovery workers make interfaces too.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

L3Device* newL3Device() { return new (std::nothrow) L3Device(); }
L3Network* newL3Network() { return new (std::nothrow) L3Network(); }

bool destroyL3Interface(L3Interface* iface) {
  if (!iface || carried(iface)) return false;
  unlinkEverywhere(iface);
  delete iface;
  return true;
}

void destroyL3Device(L3Device* dev, std::vector<int32_t>* released) {
  if (!dev) return;
  // Iterates over a copy, because letGo erases from dev->interfaces and would invalidate a loop
  // over it.
  const std::vector<L3Interface*> list = dev->interfaces;
  for (L3Interface* iface : list)
    if (iface->device == dev) letGo(iface, released);
  delete dev;
}

void destroyL3Network(L3Network* net) {
  if (!net) return;
  // The interfaces survive with their addresses and device. Their entries in this list need no
  // erasing, since the list goes with the network.
  for (L3Interface* iface : net->interfaces)
    if (iface->network == net) iface->network = nullptr;
  delete net;
}

// ---- Element side ----

void removeElementL3(ElementL3& l3, std::vector<int32_t>* released) {
  if (l3.network) {
    // Each pass must shorten the list. letGo does so through iface->network, which the check has
    // shown to be this network; a stale entry would be erased from some other list and stay at the
    // back here.
    while (!l3.network->interfaces.empty()) {
      L3Interface* iface = l3.network->interfaces.back();
      if (iface->network != l3.network) {  // a stale entry: just drop it
        l3.network->interfaces.pop_back();
        continue;
      }
      letGo(iface, released);
    }
    destroyL3Network(l3.network);
  }
  if (l3.device) destroyL3Device(l3.device, released);
  l3.network = nullptr;
  l3.device = nullptr;
  l3.kind = kL3None;
}

void setElementL3Network(ElementL3& l3, Element* element, L3Network* net,
                         std::vector<int32_t>* released) {
  // Setting the record already held has to stop here: removeElementL3 would destroy it and the
  // freed pointer would then be stored.
  if (net && l3.network == net) return;
  removeElementL3(l3, released);
  if (!net) return;
  l3.kind = kL3KindNetwork;
  l3.network = net;
  net->element = element;
}

void setElementL3Device(ElementL3& l3, Element* element, L3Device* dev,
                        std::vector<int32_t>* released) {
  // The same guard as for networks: the device must not be destroyed and then stored again.
  if (dev && l3.device == dev) return;
  removeElementL3(l3, released);
  if (!dev) return;
  l3.kind = kL3KindDevice;
  l3.device = dev;
  dev->element = element;
}

// ---- Connector side ----

bool setConnectorL3Interface(L3Interface*& slot, int32_t connectorId, L3Interface* iface) {
  // An interface is accepted when it is free or already carried by this connector: for connector
  // 7, carrier 0 or 7 passes and 9 is refused. A null iface passes with any id, which is how a
  // slot is emptied.
  if (iface && (connectorId == 0 || (iface->carrierId != 0 && iface->carrierId != connectorId)))
    return false;
  if (slot && slot != iface) {
    // destroyL3Interface refuses a carried interface, so the id is cleared first. The call then
    // also takes the old interface out of its device's and network's lists.
    slot->carrierId = 0;
    destroyL3Interface(slot);
  }
  if (iface) iface->carrierId = connectorId;
  slot = iface;
  return true;
}

// ---- L3Device ----

void setL3DeviceName(L3Device& dev, const char* name) { dev.name = name ? name : ""; }
void setL3DeviceCommunity(L3Device& dev, const char* community) {
  dev.community = community ? community : "";
}

int32_t addL3Interface(L3Device& dev, const char* name, int32_t ifIndex) {
  if (!name) name = "";
  if (std::strcmp(name, "newint") != 0) {
    const int32_t pos = findL3InterfaceByName(dev, name);
    if (pos >= 0) {
      dev.interfaces[pos]->seen = 1;
      dev.interfaces[pos]->ifIndex = ifIndex;
      return pos;
    }
  }
  return appendL3Interface(dev, name, ifIndex);
}

int32_t appendL3Interface(L3Device& dev, const char* name, int32_t ifIndex) {
  if (!name) name = "";
  L3Interface* iface = new (std::nothrow) L3Interface();
  if (!iface) return -1;
  try {
    iface->name = name;
    dev.interfaces.push_back(iface);
  } catch (const std::bad_alloc&) {
    delete iface;
    return -1;
  }
  iface->ifIndex = ifIndex;
  iface->device = &dev;
  return static_cast<int32_t>(dev.interfaces.size() - 1);
}

int32_t findL3InterfaceByName(const L3Device& dev, const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < dev.interfaces.size(); ++i)
    if (dev.interfaces[i]->name == name) return static_cast<int32_t>(i);
  return -1;
}

// Returns the first match. Interfaces never given an index hold -1, so searching for -1 finds the
// first of those.
int32_t findL3InterfaceByIndex(const L3Device& dev, int32_t ifIndex) {
  for (size_t i = 0; i < dev.interfaces.size(); ++i)
    if (dev.interfaces[i]->ifIndex == ifIndex) return static_cast<int32_t>(i);
  return -1;
}

bool linkL3Interface(L3Device& dev, L3Interface* iface) {
  if (!iface) return false;
  if (indexOf(dev.interfaces, iface) >= 0) {
    iface->device = &dev;
    return true;
  }
  // Joins the new list before leaving the old one, so when memory runs out the interface still
  // belongs to its former device.
  try {
    dev.interfaces.push_back(iface);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (iface->device && iface->device != &dev) eraseValue(iface->device->interfaces, iface);
  iface->device = &dev;
  return true;
}

// The back pointer is cleared only while it names this device; an interface that another device
// has taken over keeps its new owner. The network and the carrier id are left alone.
void unlinkL3Interface(L3Device& dev, L3Interface* iface) {
  eraseValue(dev.interfaces, iface);
  if (iface && iface->device == &dev) iface->device = nullptr;
}

// Only the four address bytes are compared; the mask plays no part.
bool l3DeviceHoldsIPv4(const L3Device& dev, const uint8_t addr[4]) {
  for (const L3Interface* iface : dev.interfaces)
    for (const L3Addr4& a : iface->ipv4)
      if (same4(a.addr, addr)) return true;
  return false;
}

void dropUnseenL3Interfaces(L3Device& dev, std::vector<int32_t>* released) {
  // A copy again, since letGo shortens the device's own list. The seen flags are only read here,
  // not reset for another round.
  const std::vector<L3Interface*> list = dev.interfaces;
  for (L3Interface* iface : list) {
    if (!iface->seen) {
      letGo(iface, released);
      // The interface may have been freed just now, so its address lists must not be touched.
      continue;
    }
    std::erase_if(iface->ipv4, [](const L3Addr4& a) { return !a.seen; });
    std::erase_if(iface->ipv6, [](const L3Addr6& a) { return !a.seen; });
  }
}

// Run after dropUnseenL3Interfaces, this also removes interfaces that lost their last address
// there.
void dropEmptyL3Interfaces(L3Device& dev, std::vector<int32_t>* released) {
  const std::vector<L3Interface*> list = dev.interfaces;
  for (L3Interface* iface : list)
    if (iface->ipv4.empty() && iface->ipv6.empty()) letGo(iface, released);
}

// A null address or physical leaves that field all zero. A given address must have 16 readable
// bytes even for IPv4, as all of them are copied. Duplicates are not looked for.
bool addL3ArpEntry(L3Device& dev, int32_t type, const uint8_t address[16],
                   const uint8_t physical[6], int32_t ifIndex) {
  L3ArpEntry e;
  e.type = type;
  if (address) std::memcpy(e.address, address, 16);
  if (physical) std::memcpy(e.physical, physical, 6);
  e.ifIndex = ifIndex;
  try {
    dev.arp.push_back(e);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// ---- L3Interface ----

void setL3InterfaceName(L3Interface& iface, const char* name) { iface.name = name ? name : ""; }

int32_t addL3InterfaceIPv4(L3Interface& iface, const uint8_t addr[4], int32_t mask) {
  if (mask < 0 || mask > 32) return -1;
  int32_t pos = -1;
  for (size_t i = 0; i < iface.ipv4.size(); ++i)
    if (same4(iface.ipv4[i].addr, addr)) pos = static_cast<int32_t>(i);
  if (pos < 0) {
    L3Addr4 a;
    std::memcpy(a.addr, addr, 4);
    try {
      iface.ipv4.push_back(a);
    } catch (const std::bad_alloc&) {
      return -1;
    }
    pos = static_cast<int32_t>(iface.ipv4.size() - 1);
  }
  iface.ipv4[pos].mask = static_cast<uint8_t>(mask);
  iface.ipv4[pos].seen = 1;
  if (iface.network) addL3NetworkIPv4(*iface.network, addr, mask);
  return pos;
}

int32_t addL3InterfaceIPv6(L3Interface& iface, const uint16_t groups[8], int32_t prefix) {
  if (prefix < 0 || prefix > 128) return -1;
  int32_t pos = -1;
  // As for IPv4, the groups alone identify an entry, and a new prefix replaces the old one.
  for (size_t i = 0; i < iface.ipv6.size(); ++i)
    if (same6(iface.ipv6[i].groups, groups)) pos = static_cast<int32_t>(i);
  if (pos < 0) {
    L3Addr6 a;
    std::memcpy(a.groups, groups, sizeof a.groups);
    try {
      iface.ipv6.push_back(a);
    } catch (const std::bad_alloc&) {
      return -1;
    }
    pos = static_cast<int32_t>(iface.ipv6.size() - 1);
  }
  iface.ipv6[pos].prefix = static_cast<uint8_t>(prefix);
  iface.ipv6[pos].seen = 1;
  if (iface.network) addL3NetworkIPv6(*iface.network, groups, prefix);
  return pos;
}

// On false, addr and mask are left as they were, so the caller must test the result before using
// them.
bool l3InterfaceIPv4At(const L3Interface& iface, int32_t pos, uint8_t addr[4], int32_t& mask) {
  if (pos < 0 || static_cast<size_t>(pos) >= iface.ipv4.size()) return false;
  std::memcpy(addr, iface.ipv4[pos].addr, 4);
  mask = iface.ipv4[pos].mask;
  return true;
}

bool l3InterfaceIPv6At(const L3Interface& iface, int32_t pos, uint16_t groups[8],
                       int32_t& prefix) {
  if (pos < 0 || static_cast<size_t>(pos) >= iface.ipv6.size()) return false;
  std::memcpy(groups, iface.ipv6[pos].groups, 8 * sizeof(uint16_t));
  prefix = iface.ipv6[pos].prefix;
  return true;
}

// A position outside the list is ignored. Later entries move down by one, so positions obtained
// earlier no longer fit.
void removeL3InterfaceIPv4At(L3Interface& iface, int32_t pos) {
  if (pos >= 0 && static_cast<size_t>(pos) < iface.ipv4.size())
    iface.ipv4.erase(iface.ipv4.begin() + pos);
}

void removeL3InterfaceIPv6At(L3Interface& iface, int32_t pos) {
  if (pos >= 0 && static_cast<size_t>(pos) < iface.ipv6.size())
    iface.ipv6.erase(iface.ipv6.begin() + pos);
}

bool attachL3InterfaceToNetwork(L3Interface& iface, L3Network* net) {
  // Counts as attached only when the pointer and the network's list agree; if the list lacks the
  // interface, it is detached and attached afresh.
  if (iface.network == net && (!net || indexOf(net->interfaces, &iface) >= 0)) return true;
  if (iface.network) {
    detachL3NetworkInterface(*iface.network, &iface);
    iface.network = nullptr;
  }
  if (!net) return true;
  // The pointer is set only once the network lists the interface. On failure the interface ends
  // with no network, not with its former one.
  if (attachL3NetworkInterface(*net, &iface) < 0) return false;
  iface.network = net;
  return true;
}

// ---- L3Network ----

void l3NetworkPart4(const uint8_t addr[4], int32_t mask, uint8_t out[4]) {
  for (int j = 0; j < 4; ++j) {
    if (mask >= 8 * (j + 1))
      out[j] = addr[j];
    else if (mask <= 8 * j)
      out[j] = 0;
    else
      out[j] = static_cast<uint8_t>(addr[j] & (0xFFu << (8 - (mask - 8 * j))));
  }
}

void l3NetworkPart6(const uint16_t groups[8], int32_t prefix, uint16_t out[8]) {
  // The same in steps of 16 bits: with prefix 52, groups 0 to 2 are copied, group 3 keeps its top
  // 4 bits (0x1234 becomes 0x1000) and the rest are 0.
  for (int j = 0; j < 8; ++j) {
    if (prefix >= 16 * (j + 1))
      out[j] = groups[j];
    else if (prefix <= 16 * j)
      out[j] = 0;
    else
      out[j] = static_cast<uint16_t>(groups[j] & (0xFFFFu << (16 - (prefix - 16 * j))));
  }
}

int32_t findL3NetworkIPv4(const L3Network& net, const uint8_t addr[4], int32_t mask) {
  uint8_t part[4];
  l3NetworkPart4(addr, mask, part);
  for (size_t i = 0; i < net.ipv4.size(); ++i)
    if (net.ipv4[i].mask == mask && same4(net.ipv4[i].addr, part)) return static_cast<int32_t>(i);
  return -1;
}

int32_t findL3NetworkIPv6(const L3Network& net, const uint16_t groups[8], int32_t prefix) {
  uint16_t part[8];
  l3NetworkPart6(groups, prefix, part);
  for (size_t i = 0; i < net.ipv6.size(); ++i)
    if (net.ipv6[i].prefix == prefix && same6(net.ipv6[i].groups, part))
      return static_cast<int32_t>(i);
  return -1;
}

int32_t addL3NetworkIPv4(L3Network& net, const uint8_t addr[4], int32_t mask) {
  if (mask < 0 || mask > 32) return -1;
  // Searching first keeps each pair of part and mask single, so interfaces on one subnet share an
  // entry.
  const int32_t found = findL3NetworkIPv4(net, addr, mask);
  if (found >= 0) return found;
  L3Addr4 e;
  l3NetworkPart4(addr, mask, e.addr);
  e.mask = static_cast<uint8_t>(mask);
  try {
    net.ipv4.push_back(e);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<int32_t>(net.ipv4.size() - 1);
}

int32_t addL3NetworkIPv6(L3Network& net, const uint16_t groups[8], int32_t prefix) {
  if (prefix < 0 || prefix > 128) return -1;
  const int32_t found = findL3NetworkIPv6(net, groups, prefix);
  if (found >= 0) return found;
  L3Addr6 e;
  l3NetworkPart6(groups, prefix, e.groups);
  e.prefix = static_cast<uint8_t>(prefix);
  try {
    net.ipv6.push_back(e);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<int32_t>(net.ipv6.size() - 1);
}

int32_t attachL3NetworkInterface(L3Network& net, L3Interface* iface) {
  if (!iface) return -1;
  // An interface already listed returns at once, without bringing its addresses again.
  const int32_t found = indexOf(net.interfaces, iface);
  if (found >= 0) return found;
  try {
    net.interfaces.push_back(iface);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // Results are ignored: if memory runs out here, the interface stays attached while some network
  // parts are absent.
  for (const L3Addr4& a : iface->ipv4) addL3NetworkIPv4(net, a.addr, a.mask);
  for (const L3Addr6& a : iface->ipv6) addL3NetworkIPv6(net, a.groups, a.prefix);
  return static_cast<int32_t>(net.interfaces.size() - 1);
}

void detachL3NetworkInterface(L3Network& net, L3Interface* iface) {
  // iface->network still names this network afterwards; attachL3InterfaceToNetwork clears it
  // itself after this call.
  eraseValue(net.interfaces, iface);
}
