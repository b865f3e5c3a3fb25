#pragma once
// The layer-3 windows: "SNMP Config of %s" and "Interfaces of %s" of an element that is an L3
// Device, and "Interface %s Data" of a connector that carries an interface. They work on the
// layer-3 records themselves; the caller finds the record again for every click (the window
// keeps no pointer to it) and deletes the window when it is gone.
//
// Widget ids:
//   SNMP:        21 ListBox "Version 2c", 20 "SNMP Community" (shown masked), 22 "MGMT IP"
//                (IPv4), 10 "OK", 12 "APPLY", 11 "CANCEL"
//   Interfaces:  20 ListBox of the interface names; 21 ListBox of the chosen one's IPv4
//                addresses or the Label "No IPv4 Data"; 22 likewise for IPv6
//   Interface:   20 "Interface Name"; 21 ListBox of the IPv4 addresses or "No IPv4 Data", 24
//                its "DEL"; 25 IPv6 list or "No IPv6 Data", 28 its "DEL"; 22 "New IPv4" with
//                23 "ADD"; 26 "New IPv6" with 27 "ADD"; 10 "OK", 12 "APPLY", 11 "CANCEL"
//   all:         5 captions
#include <cstdint>

#include "data/element_window.h"
#include "data/l3.h"

struct GuiWindow;

constexpr int32_t kSnmpWindowRight = 700, kSnmpWindowBottom = 245;
constexpr int32_t kInterfacesWindowRight = 700, kInterfacesWindowBottom = 500;
constexpr int32_t kInterfaceWindowRight = 750, kInterfaceWindowBottom = 400;

enum SnmpWindowWidget : int16_t {
  kSnmpCommunity = 20,
  kSnmpVersion = 21,
  kSnmpAddress = 22,
};

enum InterfacesWindowWidget : int16_t {
  kIfsList = 20,
  kIfsIPv4 = 21,
  kIfsIPv6 = 22,
};

enum InterfaceWindowWidget : int16_t {
  kIfName = 20,
  kIfIPv4List = 21,
  kIfNewIPv4 = 22,
  kIfAddIPv4 = 23,
  kIfDelIPv4 = 24,
  kIfIPv6List = 25,
  kIfNewIPv6 = 26,
  kIfAddIPv6 = 27,
  kIfDelIPv6 = 28,
};

// A message a click asks the caller to show (title, text, "OK", error icon); the window stays.
struct WindowMessage {
  const char* title = nullptr;
  const char* text = nullptr;
};

constexpr const char* kInterfaceNameTakenTitle = "Error naming L3 Interface";
constexpr const char* kInterfaceNameTaken = "The devices has another interface with that name";
constexpr const char* kBadIPv4Title = "Error IPv4";
constexpr const char* kBadIPv6Title = "Error IPv6";

// ---- "SNMP Config of %s" ----
// Creates w with the device's community (masked: never shown as it is), and its management
// IPv4 address without mask.
bool openSnmpWindow(GuiWindow& w, int32_t elementIndex, const char* elementName,
                    const L3Device& dev);
// "OK" and "APPLY": only with a valid "MGMT IP", the community, the management address (a
// "/m" is dropped) and the IPv4 family are stored; "OK" then asks to close. "CANCEL" asks to
// close. An invalid address stores nothing and keeps the window.
ElementWindowOutcome snmpWindowClick(GuiWindow& w, uint16_t focusedId, L3Device& dev);

// ---- "Interfaces of %s" ----
bool openInterfacesWindow(GuiWindow& w, int32_t elementIndex, const char* elementName,
                          const L3Device& dev);
// A click on the interface list shows the addresses of the interface now chosen.
ElementWindowOutcome interfacesWindowClick(GuiWindow& w, uint16_t focusedId, const L3Device& dev);

// ---- "Interface %s Data" ----
bool openInterfaceWindow(GuiWindow& w, int32_t connectorIndex, const L3Interface& iface);
// Renames (refusing a name another interface of the device has), adds and deletes addresses.
// Nothing happens unless the interface belongs to a device and is attached to a network. A
// refusal fills msg and returns kWindowUnchanged.
ElementWindowOutcome interfaceWindowClick(GuiWindow& w, uint16_t focusedId, L3Interface& iface,
                                          WindowMessage& msg);
