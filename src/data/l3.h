#pragma once
// Layer-3 data: an element can stand for a device (router, server...) or a network (subnet), a
// connector between the two for the device's interface on that network.
//
// Lifetimes: an element owns its device or network; a device lists its interfaces; a network
// only refers to the interfaces attached to it; a connector carries at most one interface.
// Destroying any of them unlinks it from the others, so no record is ever left pointing at a
// freed one. The records keep plain back references to their element, which this module stores
// but never follows.
//
// A carried interface knows its connector by the connector's id only, never by an address, so
// connector records may move (their table grows) without leaving anything stale. Only the
// connector frees the interface it carries (setConnectorL3Interface). When the device's or the
// network's side lets go of a carried interface, the interface is detached from both and stays
// with its connector; the connector's id is reported in `released` so that the owner of the
// connectors can make it drop the interface (the diagram does so at once).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Element;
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

// A number no other interface made by this process has: what the diagram's undo history knows
// an interface by, since its place in its device's list moves when an earlier one goes.
uint64_t newL3InterfaceKey();

struct L3Interface {
  uint64_t key = newL3InterfaceKey();
  std::string name;
  int32_t ifIndex = -1;  // SNMP interface index; -1 when not discovered
  std::vector<L3Addr4> ipv4;
  std::vector<L3Addr6> ipv6;
  L3Network* network = nullptr;  // not owned
  L3Device* device = nullptr;    // the device that lists it
  uint8_t seen = 0;
  // The id of the connector that carries it (0x02000000 + the connector's slot); 0 when none.
  int32_t carrierId = 0;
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
  std::vector<L3ArpEntry> arp;  // IPv4 neighbours (the address in its first 4 bytes)
  // IPv6 neighbours (all 16 bytes) as the last scan read them. Kept in memory only: the stored
  // device record has room for IPv4 ARP entries alone.
  std::vector<L3ArpEntry> neighbours6;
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
// Every `released` below, when given, receives the ids of the connectors whose interface the
// operation let go of (detached from its device and network, still carried).
//
// Destroys a device: interfaces no connector carries are destroyed, carried ones let go.
void destroyL3Device(L3Device* dev, std::vector<int32_t>* released = nullptr);
// Destroys a network: every attached interface loses its network reference.
void destroyL3Network(L3Network* net);
// Destroys an interface that no connector carries: detached from its network, unlinked from
// its device. False (nothing done) for a carried one: only its connector frees that.
bool destroyL3Interface(L3Interface* iface);

// ---- Element side ----
// Removes the element's current layer-3 data, then gives it the record (kind 1 or 2) and sets
// the record's back reference. A null record leaves the element with kind 0.
void setElementL3Network(ElementL3& l3, Element* element, L3Network* net,
                         std::vector<int32_t>* released = nullptr);
void setElementL3Device(ElementL3& l3, Element* element, L3Device* dev,
                        std::vector<int32_t>* released = nullptr);
// Kind 1: every interface attached to the network is destroyed (a carried one let go), then
// the network. Kind 2: the same for every interface of the device, then the device. The
// element ends with kind 0.
void removeElementL3(ElementL3& l3, std::vector<int32_t>* released = nullptr);

// ---- Connector side ----
// slot is the field of connector connectorId that holds its interface. Destroys the interface
// the slot carried before (unless it is the same one), then the slot carries iface (which may
// be null). False, and nothing changes, when iface is carried by another connector (that one
// must drop it first) or connectorId is 0.
bool setConnectorL3Interface(L3Interface*& slot, int32_t connectorId, L3Interface* iface);

// ---- L3Device ----
void setL3DeviceName(L3Device& dev, const char* name);
void setL3DeviceCommunity(L3Device& dev, const char* community);
// A name other than "newint" that already exists marks that interface seen, gives it ifIndex
// and returns its position; otherwise a new interface is appended. -1 on failure.
int32_t addL3Interface(L3Device& dev, const char* name, int32_t ifIndex);
// Appends a new interface whatever the names already there. -1 on failure.
int32_t appendL3Interface(L3Device& dev, const char* name, int32_t ifIndex);
int32_t findL3InterfaceByName(const L3Device& dev, const char* name);
int32_t findL3InterfaceByIndex(const L3Device& dev, int32_t ifIndex);
// Adds an existing interface to the device's list (taking it over from any other device).
bool linkL3Interface(L3Device& dev, L3Interface* iface);
// Removes the interface from the device's list without destroying it.
void unlinkL3Interface(L3Device& dev, L3Interface* iface);
bool l3DeviceHoldsIPv4(const L3Device& dev, const uint8_t addr[4]);
// Destroys every interface not marked seen (a carried one let go); in the others drops every
// address not seen.
void dropUnseenL3Interfaces(L3Device& dev, std::vector<int32_t>* released = nullptr);
// Destroys every interface with neither IPv4 nor IPv6 addresses (a carried one let go).
void dropEmptyL3Interfaces(L3Device& dev, std::vector<int32_t>* released = nullptr);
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
