#pragma once
// The discovery layout's working records, shared by its two halves: the networks' trees
// (discovery_layout.cpp) and the devices' places among them (discovery_layout_devices.cpp).
// Not for use beyond them.
#include <cstdint>
#include <vector>

#include "discovery/discovery_layout.h"
#include "discovery/layout_space.h"

namespace layout_work {

constexpr float kSlack = 0.01f;  // on top of a distance that must just keep the gap

// How a chain of single children goes on: straight for rowLength steps, then a step aside
// (turning by `side` quarter turns) and back the other way.
struct Walk {
  double e = 1, f = 0;  // the unit direction (x, z) that led to the node
  int run = 1;          // straight steps made in the current row, the last one included
  int rowLength = 0;    // 0 until a chain starts at the node
  int side = -1;        // the first turn is towards -z for a row along +x: to the viewer
  bool turning = false;
  double rowE = 0, rowF = 0;  // the row's direction while turning
};

struct Work {
  const std::vector<L3Device*>& devices;
  const std::vector<L3Network*>& networks;
  const std::vector<uint8_t>& drawDevice;
  const std::vector<uint8_t>& drawNetwork;
  LayoutSizes sizes;
  std::vector<LayoutNode> nodes;
  std::vector<std::vector<int32_t>> deviceNets;  // per drawn device: its drawn networks
  std::vector<float> deviceRadius;
  std::vector<std::vector<int32_t>> ringMembers;  // per network: its devices on it alone
  std::vector<std::vector<int32_t>> hubs;         // per network: its devices on others too
  std::vector<float> extent;                      // a network's footprint with its rings
  std::vector<Walk> walks;
  std::vector<LayoutPoint> points;  // per device

  bool drawnNet(int32_t n) const { return n >= 0 && drawNetwork[size_t(n)] != 0; }
};

bool contains(const std::vector<int32_t>& v, int32_t x);
// The largest footprint among those devices.
float largestRadius(const Work& w, const std::vector<int32_t>& devices);
// The radius of a network's ring j, for devices of footprint r.
float ringRadius(const Work& w, int32_t n, float r, int j);
// How many devices of footprint r a ring holds with the gap between neighbours (their chord).
int ringCapacity(float radius, float r);

// The devices' places, once every drawn network has its own (and its shape is in space).
void placeHubs(Work& w, LayoutSpace& space);
void placeRings(Work& w, LayoutSpace& space);
void placeLoose(Work& w, LayoutSpace& space, float rootX);

}  // namespace layout_work
