#pragma once
// The steps every discovery mode is made of: finding the device for an address, reading a
// device's name, interfaces, addresses and ARP table over SNMP, and giving a device that
// cannot be read the address where it was found.
#include <cstdint>

#include "discovery/discovery_job.h"

// Object identifiers read by a scan.
constexpr const char* kOidSysName = ".1.3.6.1.2.1.1.5.0";
// IF-MIB: ifTable, and ifName of ifXTable (same index).
constexpr const char* kOidIfIndex = ".1.3.6.1.2.1.2.2.1.1";
constexpr const char* kOidIfDescr = ".1.3.6.1.2.1.2.2.1.2";
constexpr const char* kOidIfOperStatus = ".1.3.6.1.2.1.2.2.1.8";
constexpr const char* kOidIfName = ".1.3.6.1.2.1.31.1.1.1.1";
// The old IPv4 address table (ipAddrTable), indexed by the address.
constexpr const char* kOidIpAdEntAddr = ".1.3.6.1.2.1.4.20.1.1";
constexpr const char* kOidIpAdEntIfIndex = ".1.3.6.1.2.1.4.20.1.2";
constexpr const char* kOidIpAdEntNetMask = ".1.3.6.1.2.1.4.20.1.3";
// IP-MIB's ipAddressTable, both families, indexed by address type and address.
constexpr const char* kOidIpAddressIfIndex = ".1.3.6.1.2.1.4.34.1.3";
constexpr const char* kOidIpAddressType = ".1.3.6.1.2.1.4.34.1.4";
constexpr const char* kOidIpAddressPrefix = ".1.3.6.1.2.1.4.34.1.5";  // into ipAddressPrefixTable
constexpr const char* kOidIpAddressStatus = ".1.3.6.1.2.1.4.34.1.7";
constexpr const char* kOidIpAddressPrefixEntry = ".1.3.6.1.2.1.4.32.1";
// The old IPV6-MIB address table, indexed by interface and address.
constexpr const char* kOidIpv6AddrPfxLength = ".1.3.6.1.2.1.55.1.8.1.2";
// The old ARP table (ipNetToMediaTable), indexed by interface and IPv4 address.
constexpr const char* kOidIpNetToMediaPhysAddress = ".1.3.6.1.2.1.4.22.1.2";
constexpr const char* kOidIpNetToMediaType = ".1.3.6.1.2.1.4.22.1.4";
// IP-MIB's ipNetToPhysicalTable, both families, indexed by interface, address type and address.
constexpr const char* kOidIpNetToPhysicalPhysAddress = ".1.3.6.1.2.1.4.35.1.4";
constexpr const char* kOidIpNetToPhysicalType = ".1.3.6.1.2.1.4.35.1.6";

// The longest interface name kept (IF-MIB's DisplayString).
constexpr size_t kDiscoveryInterfaceNameMax = 255;

enum class ScanResult : uint8_t {
  Done,       // name, tables and networks read; the device is marked scanned
  NoAnswer,   // no community answered
  Refused,    // no credential answered, and an SNMPv3 agent refused a profile: the job's
              // refusal text says which and why
  Failed,     // an exchange failed or a value had the wrong type; what was read stays
  Cancelled,  // the cancel byte was seen between two exchanges
  NoMemory,   // a record could not be stored
};

// The last device of the job whose interfaces hold the address (mask ignored), or a new one
// appended with the defaults (SNMP port 161, management IPv4 = address, named after it).
// Null when memory runs out.
L3Device* findDiscoveryDevice(DiscoveryJob& job, const uint8_t address[4]);

// Reads the device over SNMP (name, interfaces that are up with their IPv4 and IPv6 addresses,
// the dynamic rows of its neighbour tables, and, when the job reads layer 2, its LLDP and CDP
// neighbours into job.layer2: a failure there is no failure of the scan) and attaches its interfaces to the job's networks.
// Interfaces are keyed by their index: one whose name another interface already has is named
// "name #index". Each table is read with GETBULK (GETNEXT when the agent answers GETBULK with
// an error), all the columns it needs in each request.
ScanResult scanDiscoveryDevice(DiscoveryJob& job, L3Device& dev);

// Reads the device's neighbour tables again: its IPv4 ARP entries (ipNetToMediaTable, then
// the IPv4 rows of ipNetToPhysicalTable not already there) and its IPv6 neighbours are
// replaced. Used by the scan.
ScanResult readDiscoveryArp(DiscoveryJob& job, L3Device& dev, const char* community);

// Gives a device that could not be scanned the address where it was found, on an interface
// named "ping" attached to the job network of that address. False when memory runs out.
bool giveDiscoveryPingInterface(DiscoveryJob& job, L3Device& dev, const uint8_t address[4],
                                int32_t mask);

// Attaches the interface to the first job network holding the network part of one of its
// addresses (local networks never match), or to a new job network. False when memory runs out.
bool attachToDiscoveryNetwork(DiscoveryJob& job, L3Interface& iface);
