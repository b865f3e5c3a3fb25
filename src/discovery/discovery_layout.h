#pragma once
// Where the networks and devices of a finished discovery go in the diagram. Only what is to be
// drawn takes part: the networks as trees grown breadth-first (each tree from its first
// network in the job's order; the one holding the job's first network drawn has its root at
// (rootX, 0.1, 0), the others beside it), a device on several drawn networks at the middle of
// them (on two: in the middle of the room between their rings), the devices of one network on
// rings around it, the devices on none in a row in front.
//
// Children of a network spread over 120 degrees around the way that led to it (the root's all
// around); a chain of single children runs in rows that turn back, so that a long one stays
// near the rest. No two footprints come closer than kLayoutGap: a network's footprint is its
// shape, a device's its shape or its name label, whichever is wider; a network also keeps room
// for its rings. World units, y up; every point lies at height 0.1.
#include <cstdint>
#include <vector>

#include "data/l3.h"

constexpr float kLayoutHeight = 0.1f;
constexpr int32_t kLayoutNoPath = 100000;  // the distance of a network not drawn
// The least free space between two footprints: enough that a name label, standing above its
// shape, stays clear of what lies behind it as the default view looks down at 45 degrees.
constexpr float kLayoutGap = 0.6f;
constexpr float kLabelCharWidth = 0.1f;    // a name label's width per character

// Half the width of each shape on the floor (those of the built-in SNMP library unless the
// caller knows better).
struct LayoutSizes {
  float networkRadius = 0.83f;
  float deviceRadius = 0.35f;
};

struct LayoutPoint {
  float x = 0, y = kLayoutHeight, z = 0;
};

// One node per job network, in the job's order.
struct LayoutNode {
  std::vector<int32_t> neighbours;  // after the layout: tree edges only (parent and children)
  int32_t distance = kLayoutNoPath;  // hops from the root of its tree
  uint8_t done = 0;
  int32_t parent = -1;
  LayoutPoint position;
  float footprint = 0;  // radius of its shape (or name)
  int32_t element = -1;  // the element drawn for it, set by the drawing step
};

struct DiscoveryLayout {
  std::vector<LayoutNode> nodes;     // per network
  std::vector<LayoutPoint> devices;  // per device
  std::vector<float> deviceFootprints;
};

// Lays out the devices and networks whose flags (one per job device and per job network) are
// set; what is not drawn stays at (rootX, 0.1, 0). False (out empty) when the flags do not
// match the records or memory runs out.
bool layoutDiscovery(const std::vector<L3Device*>& devices,
                     const std::vector<L3Network*>& networks,
                     const std::vector<uint8_t>& drawDevice,
                     const std::vector<uint8_t>& drawNetwork, float rootX, DiscoveryLayout& out,
                     const LayoutSizes& sizes = {});
