#pragma once
// Reading a device's layer-2 neighbours: LLDP-MIB's local chassis id and port table, its
// remote table with the remote management addresses, and CISCO-CDP-MIB's cache table.
//
// The row readers take one row of a walk (snmp_table.h) and check it whole: the index form,
// each value's type and length. A row that does not fit is passed over, never cut into
// something else.
#include <atomic>
#include <cstdint>
#include <string>

#include "discovery/discovery_scan.h"
#include "discovery/layer2.h"
#include "discovery/snmp_table.h"

// LLDP-MIB (IEEE 802.1AB).
constexpr const char* kOidLldpLocChassisIdSubtype = ".1.0.8802.1.1.2.1.3.1.0";
constexpr const char* kOidLldpLocChassisId = ".1.0.8802.1.1.2.1.3.2.0";
constexpr const char* kOidLldpLocPortIdSubtype = ".1.0.8802.1.1.2.1.3.7.1.2";
constexpr const char* kOidLldpLocPortId = ".1.0.8802.1.1.2.1.3.7.1.3";
constexpr const char* kOidLldpLocPortDesc = ".1.0.8802.1.1.2.1.3.7.1.4";
// lldpRemTable, index timeMark.localPortNum.remIndex.
constexpr const char* kOidLldpRemChassisIdSubtype = ".1.0.8802.1.1.2.1.4.1.1.4";
constexpr const char* kOidLldpRemChassisId = ".1.0.8802.1.1.2.1.4.1.1.5";
constexpr const char* kOidLldpRemPortIdSubtype = ".1.0.8802.1.1.2.1.4.1.1.6";
constexpr const char* kOidLldpRemPortId = ".1.0.8802.1.1.2.1.4.1.1.7";
constexpr const char* kOidLldpRemPortDesc = ".1.0.8802.1.1.2.1.4.1.1.8";
constexpr const char* kOidLldpRemSysName = ".1.0.8802.1.1.2.1.4.1.1.9";
constexpr const char* kOidLldpRemSysDesc = ".1.0.8802.1.1.2.1.4.1.1.10";
constexpr const char* kOidLldpRemSysCapEnabled = ".1.0.8802.1.1.2.1.4.1.1.12";
// lldpRemManAddrTable: the address is in the index, after the remote table's index.
constexpr const char* kOidLldpRemManAddrIfSubtype = ".1.0.8802.1.1.2.1.4.2.1.3";
// CISCO-CDP-MIB cdpCacheTable, index ifIndex.deviceIndex.
constexpr const char* kOidCdpCacheAddressType = ".1.3.6.1.4.1.9.9.23.1.2.1.1.3";
constexpr const char* kOidCdpCacheAddress = ".1.3.6.1.4.1.9.9.23.1.2.1.1.4";
constexpr const char* kOidCdpCacheDeviceId = ".1.3.6.1.4.1.9.9.23.1.2.1.1.6";
constexpr const char* kOidCdpCacheDevicePort = ".1.3.6.1.4.1.9.9.23.1.2.1.1.7";
constexpr const char* kOidCdpCachePlatform = ".1.3.6.1.4.1.9.9.23.1.2.1.1.8";
constexpr const char* kOidCdpCacheCapabilities = ".1.3.6.1.4.1.9.9.23.1.2.1.1.9";

// ---- Row readers: the columns of each walk in the order given ----

// lldpLocPortTable: subtype, id, description. The port number and its name.
enum : int { kLocPortSubtype, kLocPortId, kLocPortDesc, kLocPortColumns };
bool readLldpLocPortRow(const SnmpTableRow& row, int32_t& port, std::string& name);

// lldpRemTable: the columns below. A neighbour without its local port's name.
enum : int {
  kRemChassisSubtype,
  kRemChassisId,
  kRemPortSubtype,
  kRemPortId,
  kRemPortDesc,
  kRemSysName,
  kRemSysDesc,
  kRemSysCap,
  kRemColumns
};
bool readLldpRemRow(const SnmpTableRow& row, L2Neighbour& out);

// lldpRemManAddrTable (one column): the neighbour it belongs to and the address, IPv4 or IPv6.
bool readLldpManAddrRow(const SnmpTableRow& row, int32_t& localPort, int32_t& remoteIndex,
                        L2Address& out);

// cdpCacheTable: the columns below. A neighbour without its local port's name.
enum : int {
  kCdpAddressType,
  kCdpAddress,
  kCdpDeviceId,
  kCdpDevicePort,
  kCdpPlatform,
  kCdpCapabilities,
  kCdpColumns
};
bool readCdpRow(const SnmpTableRow& row, L2Neighbour& out);

// ---- The whole read ----

// Reads the device's chassis id and its LLDP and CDP neighbours into out (which is emptied
// first), each neighbour with its local port's name: LLDP's from the local port table, CDP's
// from the interface table (ifName, else ifDescr); a port with neither is "port N".
// Requests go through send; `bulk` is the scan's choice of GETBULK, cleared when the agent
// refuses one. At most `room` neighbours are kept (and never more than kL2MaxNeighbours).
// Done also when the agent knows none of these tables; Failed when an exchange failed (what
// was read stays in out); Cancelled when *cancel was seen before a request; NoMemory.
ScanResult readDiscoveryLayer2(const SnmpSend& send, bool& bulk,
                               const std::atomic<uint8_t>* cancel, size_t room, L2Device& out);
