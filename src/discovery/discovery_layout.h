#pragma once
// Where discovered networks and devices go in the diagram: the networks as a tree grown
// breadth-first from the first network, each child 4 units beyond its parent, the children of
// a node spread over 120 degrees around the way that led to it; each device at the mean of the
// networks of its interfaces. World units, y up; every point lies at height 0.1.
#include <cstdint>
#include <vector>

#include "data/l3.h"

constexpr float kLayoutStep = 4.0f;      // distance from a network to each of its children
constexpr float kLayoutHeight = 0.1f;
constexpr int32_t kLayoutNoPath = 100000;  // the distance of a network not reached

struct LayoutPoint {
  float x = 0, y = kLayoutHeight, z = 0;
};

// One node per job network, in the job's order.
struct LayoutNode {
  std::vector<int32_t> neighbours;  // after the layout: tree edges only (parent and children)
  int32_t distance = kLayoutNoPath;  // hops from node 0
  uint8_t done = 0;
  int32_t parent = -1;
  LayoutPoint position;
  int32_t element = -1;  // the element drawn for it, set by the drawing step
};

struct DiscoveryLayout {
  std::vector<LayoutNode> nodes;     // per network
  std::vector<LayoutPoint> devices;  // per device
};

// Lays out the networks and devices of a finished discovery with the root network at
// (rootX, 0.1, 0). Networks without a path from the first one stay at (0, 0.1, 0), and so do
// devices without interfaces on the job's networks. False (out empty) when memory runs out.
bool layoutDiscovery(const std::vector<L3Device*>& devices,
                     const std::vector<L3Network*>& networks, float rootX,
                     DiscoveryLayout& out);
