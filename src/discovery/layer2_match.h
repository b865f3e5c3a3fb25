#pragma once
// From what each device's neighbour tables said to the cables between them: each neighbour is
// matched to a device of the run, or else becomes an unmanaged device; a cable seen from both
// of its ends is one link.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/l3.h"
#include "discovery/layer2.h"

// One end of a link: a device of the run (its index) or an unmanaged device (its index), and
// the name of the port at that end.
struct L2End {
  int32_t device = -1;
  int32_t unmanaged = -1;
  std::string port;
};

struct L2Link {
  L2End a;  // the end whose tables saw the link first
  L2End b;
};

// A neighbour that is none of the run's devices.
struct L2Unmanaged {
  std::string name;     // its system name, else its chassis id
  uint8_t bridge = 0;   // it says it is a switch or a bridge
  int32_t hangsOff = -1;  // the device that saw it first
  // What it is known by, so that sightings from several devices make one device.
  uint8_t chassisSubtype = 0;
  std::string chassisId;
  std::string systemName;
  std::string description;  // LLDP's system description, CDP's platform
  uint8_t hasIPv4 = 0;  // its first IPv4 management address, when it gave one
  uint8_t ipv4[4] = {};
};

struct L2Map {
  std::vector<L2Link> links;
  std::vector<L2Unmanaged> unmanaged;
};

// What devices are known by, for matching neighbours to them.
struct L2DeviceIndex {
  std::map<std::string, std::pair<int32_t, uint8_t>> chassis;  // id: device, subtype
  std::map<uint32_t, int32_t> ipv4;
  std::map<std::string, int32_t> ipv6;  // the 16 bytes
  std::map<std::string, int32_t> names;

  // Adds device i (its layer-2 record l2, or null); a key already known keeps its first device.
  void add(int32_t i, const L3Device& dev, const L2Device* l2);
  // The device a neighbour is: the first device whose chassis id (subtype and bytes) is the
  // neighbour's, else the first holding one of its management addresses (on an interface, or
  // as its management IPv4 address), else the first whose name is the neighbour's system name.
  // -1 when none is.
  int32_t match(const L2Neighbour& n) const;
};

// tables[i] is device i's layer-2 record, or null. False (out empty) when memory runs out.
bool indexL2Devices(const std::vector<L3Device*>& devices,
                    const std::vector<const L2Device*>& tables, L2DeviceIndex& out);

// Every neighbour of every device, in order, as links. A neighbour that is the device itself
// makes none. Two sightings make one link when they join the same two devices and name the
// same port at either end (the other end's tables, or a second protocol, saw the same cable).
// False (out empty) when memory runs out.
bool matchLayer2(const std::vector<L3Device*>& devices,
                 const std::vector<const L2Device*>& tables, L2Map& out);

// The name of a link's end: the device's name, or the unmanaged device's.
const std::string& l2EndName(const std::vector<L3Device*>& devices, const L2Map& map,
                             const L2End& end);
