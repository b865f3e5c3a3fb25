#pragma once
// Layer-2 neighbours: what a device's LLDP and CDP tables say is cabled to each of its ports,
// and the texts a person reads for the identifiers they carry.
//
// Everything here comes from an agent's replies: texts are cut to kL2TextMax bytes and made
// printable, lists are bounded, and addresses are kept only in the two families discovery
// knows (IPv4, IPv6).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kL2TextMax = 255;          // LLDP's identifiers and names are at most 255 bytes
constexpr int32_t kL2MaxRows = 10000;       // rows one neighbour table walk reads
constexpr size_t kL2MaxNeighbours = 1024;   // neighbours kept for one device
constexpr size_t kL2MaxAddresses = 8;       // management addresses kept for one neighbour
constexpr size_t kL2MaxRunNeighbours = 50000;  // neighbours kept in one run, all devices
// Following neighbours: hops from the devices a run found by itself, and the most devices a
// run may hold before it follows no more.
constexpr int32_t kL2MaxHops = 8;
constexpr int32_t kL2DefaultHops = 2;
constexpr size_t kL2MaxDevices = 1000;

// LLDP-MIB identifier subtypes that decide how an identifier reads.
enum : uint8_t {
  kLldpChassisMac = 4,      // LldpChassisIdSubtype macAddress
  kLldpChassisNetwork = 5,  // networkAddress: an IANA address family byte, then the address
  kLldpPortMac = 3,         // LldpPortIdSubtype macAddress
  kLldpPortNetwork = 4,
  kLldpPortName = 5,        // interfaceName
  kLldpPortLocal = 7,       // local
};

enum class L2Source : uint8_t { Lldp, Cdp };

struct L2Address {
  uint8_t family = 4;  // 4 or 6
  uint8_t bytes[16] = {};
};

struct L2Neighbour {
  L2Source source = L2Source::Lldp;
  int32_t localPort = 0;  // LLDP's local port number, or the ifIndex of a CDP row
  int32_t remoteIndex = 0;
  std::string localPortName;
  uint8_t chassisSubtype = 0;  // 0: none given (CDP)
  std::string chassisId;       // raw bytes
  std::string portName;        // the remote port as it reads
  std::string systemName;      // LLDP's system name, CDP's device id
  std::string description;     // LLDP's system description, CDP's platform
  uint8_t bridge = 0;          // it says it switches or bridges, and does not route
  std::vector<L2Address> addresses;  // management addresses, at most kL2MaxAddresses
};

// What one device's tables said.
struct L2Device {
  uint8_t chassisSubtype = 0;
  std::string chassisId;  // lldpLocChassisId; empty when the device gave none
  std::vector<L2Neighbour> neighbours;
};

// A text from an agent as it is kept: cut to kL2TextMax bytes, each byte that is no printable
// Latin-1 character replaced by '?'.
std::string l2Printable(const uint8_t* bytes, size_t n);

// "aa:bb:cc:dd:ee:ff" for six bytes; every other length gives bytes in the same form.
std::string l2HexText(const uint8_t* bytes, size_t n);

// How an identifier reads: a MAC address (chassis subtype 4, port subtype 3) of six bytes as
// "aa:bb:cc:dd:ee:ff"; a network address (chassis 5, port 4) of IPv4 or IPv6 as its address;
// anything else as printable text when every byte is printable, else in hex.
std::string l2ChassisText(uint8_t subtype, const std::string& id);
std::string l2PortIdText(uint8_t subtype, const std::string& id);

// A port's name: its id when the subtype is 5 (interfaceName) or 7 (local), else its
// description, else its id as it reads.
std::string l2PortName(uint8_t subtype, const std::string& id, const std::string& description);

// The name an unmanaged neighbour is drawn with: its system name, else its chassis id.
std::string l2NeighbourName(const L2Neighbour& n);
