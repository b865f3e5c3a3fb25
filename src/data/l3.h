#pragma once
// Layer-3 data: an element can stand for a device (router, server...) or a network (subnet), a
// connector between the two for the device's interface on that network.
//
// Lifetimes: an element owns its device or network; a device lists its interfaces; a network
// only refers to the interfaces attached to it; a connector carries at most one interface.
// Destroying any of them unlinks it from the others, so no record is ever left pointing at a
// freed one. The records keep plain back references to their element or connector, which this
// module stores but never follows. The one pointer it does follow is the connector's slot that
// holds a carried interface (so destroying the interface from the device's side empties it):
// that slot must stay at its address while it carries an interface, or be re-registered with
// relinkL3Carrier after the record holding it has moved.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Element;
struct Connector;
struct L3Device;
struct L3Network;

enum L3Kind : int32_t {
  kL3None = 0,
  kL3KindNetwork = 1,
  kL3KindDevice = 2,
};

struct L3Addr4 {
  uint8_t addr[4] = {};  // text order
  uint8_t mask = 0;      // 0..32
  uint8_t seen = 0;      // for a network entry: its flag, 0 when added
};

struct L3Addr6 {
  uint16_t groups[8] = {};  // text order
  uint8_t prefix = 0;       // 0..128
  uint8_t seen = 0;
};

struct L3ArpEntry {
  int32_t type = 0;           // discovery keeps dynamic entries only (3)
  uint8_t address[16] = {};   // an IPv4 address in the first 4 bytes
  uint8_t physical[6] = {};
  int32_t ifIndex = 0;
};

struct L3Interface {
  std::string name;
  int32_t ifIndex = -1;  // SNMP interface index; -1 when not discovered
  std::vector<L3Addr4> ipv4;
  std::vector<L3Addr6> ipv6;
  L3Network* network = nullptr;  // not owned
  L3Device* device = nullptr;    // the device that lists it
  uint8_t seen = 0;
  Connector* connector = nullptr;     // back reference to the connector that carries it
  L3Interface** carrier = nullptr;    // that connector's slot holding this interface
};

struct L3Device {
  std::string name;
  std::string community;  // empty when never set
  uint8_t mgmtIPv4[4] = {};
  uint16_t mgmtIPv6[8] = {};
  uint16_t snmpPort = 161;
  uint8_t mgmtFamily = 1;  // 1: the IPv4 address is the management address; 0: IPv6
  int32_t answered = 0;    // 0 never asked, 1 answered, -1 failed
  uint8_t scanned = 0;
  std::vector<L3Interface*> interfaces;
  std::vector<L3ArpEntry> arp;
  Element* element = nullptr;
};

struct L3Network {
  std::vector<L3Addr4> ipv4;  // network parts of the attached interfaces' addresses
  std::vector<L3Addr6> ipv6;
  std::vector<L3Interface*> interfaces;  // not owned
  Element* element = nullptr;
};

// What an element holds: its kind and the one record of that kind.
struct ElementL3 {
  int32_t kind = kL3None;
  L3Network* network = nullptr;
  L3Device* device = nullptr;
};

// ---- Creating and destroying ----
L3Device* newL3Device();    // null when memory runs out; SNMP port 161, management family 1
L3Network* newL3Network();
// Destroys a device: interfaces no connector carries are destroyed, carried ones are unlinked
// (their connector keeps them until it drops them).
void destroyL3Device(L3Device* dev);
// Destroys a network: every attached interface loses its network reference.
void destroyL3Network(L3Network* net);
// Destroys an interface: detached from its network, unlinked from its device, and its
// connector (if any) carries none afterwards.
void destroyL3Interface(L3Interface* iface);

// ---- Element side ----
// Removes the element's current layer-3 data, then gives it the record (kind 1 or 2) and sets
// the record's back reference. A null record leaves the element with kind 0.
void setElementL3Network(ElementL3& l3, Element* element, L3Network* net);
void setElementL3Device(ElementL3& l3, Element* element, L3Device* dev);
// Kind 1: every interface attached to the network is destroyed (its connector carries none),
// then the network. Kind 2: the same for every interface of the device, then the device.
// The element ends with kind 0.
void removeElementL3(ElementL3& l3);

// ---- Connector side ----
// Destroys the interface the slot carried before (unless it is the same one), then the slot
// carries iface, whose back references are set. iface may be null.
void setConnectorL3Interface(L3Interface*& slot, Connector* connector, L3Interface* iface);
// After the record holding slot has moved, points the carried interface at the new slot.
void relinkL3Carrier(L3Interface*& slot, Connector* connector);

// ---- L3Device ----
void setL3DeviceName(L3Device& dev, const char* name);
void setL3DeviceCommunity(L3Device& dev, const char* community);
// A name other than "newint" that already exists marks that interface seen, gives it ifIndex
// and returns its position; otherwise a new interface is appended. -1 on failure.
int32_t addL3Interface(L3Device& dev, const char* name, int32_t ifIndex);
int32_t findL3InterfaceByName(const L3Device& dev, const char* name);
int32_t findL3InterfaceByIndex(const L3Device& dev, int32_t ifIndex);
// Adds an existing interface to the device's list (taking it over from any other device).
bool linkL3Interface(L3Device& dev, L3Interface* iface);
// Removes the interface from the device's list without destroying it.
void unlinkL3Interface(L3Device& dev, L3Interface* iface);
bool l3DeviceHoldsIPv4(const L3Device& dev, const uint8_t addr[4]);
// Destroys every interface not marked seen; in the others drops every address not seen.
void dropUnseenL3Interfaces(L3Device& dev);
// Destroys every interface with neither IPv4 nor IPv6 addresses.
void dropEmptyL3Interfaces(L3Device& dev);
bool addL3ArpEntry(L3Device& dev, int32_t type, const uint8_t address[16],
                   const uint8_t physical[6], int32_t ifIndex);

// ---- L3Interface ----
void setL3InterfaceName(L3Interface& iface, const char* name);
// An entry with the same address takes the new mask (prefix) and is marked seen; otherwise a
// new entry is appended, marked seen. Its network part is added to the attached network.
// -1 on failure (mask above 32, prefix above 128, no memory), else the entry's position.
int32_t addL3InterfaceIPv4(L3Interface& iface, const uint8_t addr[4], int32_t mask);
int32_t addL3InterfaceIPv6(L3Interface& iface, const uint16_t groups[8], int32_t prefix);
bool l3InterfaceIPv4At(const L3Interface& iface, int32_t pos, uint8_t addr[4], int32_t& mask);
bool l3InterfaceIPv6At(const L3Interface& iface, int32_t pos, uint16_t groups[8],
                       int32_t& prefix);
void removeL3InterfaceIPv4At(L3Interface& iface, int32_t pos);
void removeL3InterfaceIPv6At(L3Interface& iface, int32_t pos);
// Detaches from the current network (if any), then attaches to net (which may be null).
bool attachL3InterfaceToNetwork(L3Interface& iface, L3Network* net);

// ---- L3Network ----
// The address is cut to its network part; the position of an equal entry, or of a new one
// (flag 0). -1 on failure.
int32_t addL3NetworkIPv4(L3Network& net, const uint8_t addr[4], int32_t mask);
int32_t addL3NetworkIPv6(L3Network& net, const uint16_t groups[8], int32_t prefix);
int32_t findL3NetworkIPv4(const L3Network& net, const uint8_t addr[4], int32_t mask);
int32_t findL3NetworkIPv6(const L3Network& net, const uint16_t groups[8], int32_t prefix);
// Position of the interface in the list; a newly attached one brings the network parts of
// all its addresses. Does not change iface.network (attachL3InterfaceToNetwork does).
int32_t attachL3NetworkInterface(L3Network& net, L3Interface* iface);
void detachL3NetworkInterface(L3Network& net, L3Interface* iface);  // address entries stay

// Network part: the bits past the mask (prefix) cleared.
void l3NetworkPart4(const uint8_t addr[4], int32_t mask, uint8_t out[4]);
void l3NetworkPart6(const uint16_t groups[8], int32_t prefix, uint16_t out[8]);
