// The layout of discovered networks and devices: breadth-first trees of the drawn networks,
// children over the full 120 degrees, chains that turn back, every footprint clear of every
// other, devices of one network on a ring around it, a device on several networks at their
// middle; what is not drawn takes no part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "discovery/discovery_layout.h"
#include "discovery/layout_records.h"

namespace {

const double kPi = std::numbers::pi;
const LayoutSizes kShapes;  // the built-in shapes' half widths
const double kNet = kShapes.networkRadius, kDev = kShapes.deviceRadius;

struct Records : LayoutRecords {
  using LayoutRecords::LayoutRecords;
  DiscoveryLayout layout(float rootX = 0) {
    DiscoveryLayout out;
    EXPECT_TRUE(layoutDiscovery(devices, networks, drawDevice, drawNetwork, rootX, out));
    return out;
  }
};

double distance(const LayoutPoint& a, const LayoutPoint& b) {
  return std::hypot(double(a.x) - b.x, double(a.z) - b.z);
}

// The shapes of the built-in library and the name labels (0.1 a character), which must never
// meet: every pair of drawn footprints keeps the gap.
void expectNothingOverlaps(const Records& r, const DiscoveryLayout& l) {
  struct Footprint {
    LayoutPoint at;
    double radius;
    std::string what;
  };
  std::vector<Footprint> all;
  for (size_t n = 0; n < r.networks.size(); ++n)
    if (r.drawNetwork[n])
      all.push_back({l.nodes[n].position, std::max(kNet, 0.05 * 12), "network " + std::to_string(n)});
  for (size_t d = 0; d < r.devices.size(); ++d)
    if (r.drawDevice[d])
      all.push_back({l.devices[d], std::max(kDev, 0.05 * double(r.devices[d]->name.size())),
                     "device " + r.devices[d]->name + " " + std::to_string(d)});
  int overlaps = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_FLOAT_EQ(all[i].at.y, kLayoutHeight) << all[i].what;
    for (size_t j = i + 1; j < all.size(); ++j) {
      const double apart = distance(all[i].at, all[j].at) - all[i].radius - all[j].radius;
      if (apart < kLayoutGap - 1e-3 && ++overlaps <= 5)
        ADD_FAILURE() << all[i].what << " and " << all[j].what << " are " << apart << " apart";
    }
  }
  EXPECT_EQ(overlaps, 0);
}

// The direction from a to b, in degrees.
double heading(const LayoutPoint& a, const LayoutPoint& b) {
  return std::atan2(double(b.z) - a.z, double(b.x) - a.x) * 180 / kPi;
}

double turned(double from, double to) {
  double d = std::fmod(to - from + 540.0, 360.0) - 180.0;
  return d;
}

}  // namespace

TEST(DiscoveryLayout, ThreeNetworksInARowGoOutToTheRightWithEachRouterAtTheMiddle) {
  Records r(3);
  r.device({0, 1});  // one router joins the first and the second network
  r.device({1, 2});  // another the second and the third
  DiscoveryLayout l = r.layout(2.5f);
  ASSERT_EQ(l.nodes.size(), 3u);
  EXPECT_EQ(l.nodes[1].neighbours, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(l.nodes[0].parent, -1);
  EXPECT_EQ(l.nodes[1].parent, 0);
  EXPECT_EQ(l.nodes[2].parent, 1);
  EXPECT_EQ(l.nodes[2].distance, 2);
  EXPECT_NEAR(l.nodes[0].position.x, 2.5f, 1e-4) << "the root at the x under the screen centre";
  EXPECT_NEAR(l.nodes[0].position.z, 0, 1e-4);
  // Across the view, not away from it: the first child to the right, the next straight on.
  EXPECT_NEAR(heading(l.nodes[0].position, l.nodes[1].position), 0, 1e-3);
  EXPECT_NEAR(heading(l.nodes[1].position, l.nodes[2].position), 0, 1e-3);
  for (int d = 0; d < 2; ++d) {
    const LayoutPoint& a = l.nodes[size_t(d)].position;
    const LayoutPoint& b = l.nodes[size_t(d) + 1].position;
    EXPECT_NEAR(l.devices[size_t(d)].x, (a.x + b.x) / 2, 1e-3) << "router " << d;
    EXPECT_NEAR(l.devices[size_t(d)].z, (a.z + b.z) / 2, 1e-3) << "router " << d;
  }
  expectNothingOverlaps(r, l);
  for (const LayoutNode& n : l.nodes) EXPECT_EQ(n.element, -1);
}

TEST(DiscoveryLayout, ChildrenSpreadOverTheFull120DegreesAroundTheWayThere) {
  // A ring of four networks (0-1, 1-2, 2-3, 3-0) and two more under network 1.
  Records r(6);
  r.device({0, 1});
  r.device({1, 2});
  r.device({2, 3});
  r.device({3, 0});
  r.device({1, 4});
  r.device({1, 5});
  DiscoveryLayout l = r.layout();
  EXPECT_EQ(l.nodes[0].neighbours, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(l.nodes[1].neighbours, (std::vector<int32_t>{0, 2, 4, 5}));
  EXPECT_EQ(l.nodes[2].neighbours, (std::vector<int32_t>{1})) << "2-3 is no tree edge";
  EXPECT_EQ(l.nodes[3].neighbours, (std::vector<int32_t>{0}));
  // The root's two children opposite each other.
  EXPECT_NEAR(std::abs(turned(heading(l.nodes[0].position, l.nodes[1].position),
                              heading(l.nodes[0].position, l.nodes[3].position))),
              180, 1e-3);
  // Node 1's three children at -60, 0 and +60 degrees from the way that led to it.
  const double in = heading(l.nodes[0].position, l.nodes[1].position);
  const int32_t kids[3] = {2, 4, 5};
  const double want[3] = {-60, 0, 60};
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(turned(in, heading(l.nodes[1].position, l.nodes[size_t(kids[k])].position)),
                want[k], 1e-3)
        << "child " << kids[k];
  expectNothingOverlaps(r, l);
}

// Trees of several shapes, with hosts on their networks and long names: whatever the shape, no
// two footprints meet, and every device sits on a ring around its one network or at the
// middle of its several.
TEST(DiscoveryLayout, NoTwoFootprintsMeetInTreesOfEveryShape) {
  struct Case {
    const char* what;
    int networks;
    std::vector<std::vector<int>> routers;  // networks joined by each router
    int hostsPerNetwork;
  };
  const Case cases[] = {
      {"a 12-network tree", 12,
       {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5}, {1, 6}, {2, 7}, {7, 8}, {8, 9}, {9, 10}, {3, 11}},
       3},
      {"a wide fan", 9, {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}}, 2},
      {"a deep binary tree", 15,
       {{0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {3, 7}, {3, 8}, {4, 9}, {4, 10}, {5, 11},
        {5, 12}, {6, 13}, {6, 14}},
       1},
      {"a core router on five networks", 5, {{0, 1, 2, 3, 4}}, 4},
      {"two routers between the same networks", 2, {{0, 1}, {0, 1}, {0, 1}}, 0},
      {"a busy edge network", 2, {{0, 1}}, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Records r(c.networks);
    std::vector<std::vector<int>> nets;
    for (const auto& on : c.routers) {
      r.device(on, "router-with-a-long-name-" + std::to_string(r.devices.size()));
      nets.push_back(on);
    }
    for (int n = 0; n < c.networks; ++n)
      for (int h = 0; h < c.hostsPerNetwork; ++h) {
        r.device({n}, "10.7." + std::to_string(n) + "." + std::to_string(h + 10));
        nets.push_back({n});
      }
    DiscoveryLayout l = r.layout();
    expectNothingOverlaps(r, l);
    // A host on a ring around its network: beyond the network's shape, not far off.
    for (size_t d = 0; d < r.devices.size(); ++d) {
      if (nets[d].size() != 1) continue;
      const double from = distance(l.devices[d], l.nodes[size_t(nets[d][0])].position);
      EXPECT_GT(from, kNet + kDev) << r.devices[d]->name;
      EXPECT_LT(from, kNet + kDev + 4 * (2 * 0.05 * 12 + kLayoutGap) + 1) << r.devices[d]->name;
    }
  }
}

TEST(DiscoveryLayout, TheDevicesOfOneNetworkStandOnARingAroundItNotOnIt) {
  Records r(1);
  for (int i = 0; i < 6; ++i) r.device({0}, "h10.7.7." + std::to_string(i + 1));
  DiscoveryLayout l = r.layout(-3);
  const LayoutPoint& net = l.nodes[0].position;
  EXPECT_NEAR(net.x, -3, 1e-4);
  std::vector<double> angles;
  for (const LayoutPoint& p : l.devices) {
    EXPECT_NEAR(distance(p, net), distance(l.devices[0], net), 1e-3) << "one ring";
    EXPECT_GT(distance(p, net), kNet + kDev) << "clear of the network's shape";
    angles.push_back(heading(net, p));
  }
  std::sort(angles.begin(), angles.end());
  EXPECT_EQ(std::adjacent_find(angles.begin(), angles.end()), angles.end()) << "each its own place";
  expectNothingOverlaps(r, l);
}

TEST(DiscoveryLayout, ALongChainTurnsBackInRowsAndStaysCompact) {
  Records r(12);
  for (int i = 0; i + 1 < 12; ++i) r.device({i, i + 1});
  DiscoveryLayout l = r.layout();
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (const LayoutNode& n : l.nodes) {
    minX = std::min(minX, n.position.x);
    maxX = std::max(maxX, n.position.x);
    minZ = std::min(minZ, n.position.z);
    maxZ = std::max(maxZ, n.position.z);
  }
  // Straight on, 12 networks would run 11 steps in one line; in rows the chain is about as
  // deep as it is wide.
  const float step = distance(l.nodes[0].position, l.nodes[1].position);
  EXPECT_LT(maxX - minX, 5 * step);
  EXPECT_LT(maxZ - minZ, 5 * step);
  EXPECT_GT(maxZ - minZ, step) << "more than one row";
  for (size_t i = 0; i + 1 < l.nodes.size(); ++i)
    EXPECT_EQ(l.nodes[i + 1].parent, int32_t(i));
  expectNothingOverlaps(r, l);
}

TEST(DiscoveryLayout, WhatIsNotDrawnTakesNoPartAndLooseTreesStandBeside) {
  Records r(4);
  const int router = r.device({0, 1});  // its second network is not drawn
  r.device({2, 3});                     // a tree of its own, joined to nothing drawn before
  const int bridge = r.device({0, 2});  // not drawn: it does not join the trees
  const int lone = r.device({}, "a-device-on-no-network");
  r.drawNetwork[1] = 0;
  r.drawDevice[size_t(bridge)] = 0;
  DiscoveryLayout l = r.layout(7);
  EXPECT_EQ(l.nodes[1].distance, kLayoutNoPath);
  EXPECT_EQ(l.nodes[2].distance, 0) << "the root of the second tree";
  EXPECT_EQ(l.nodes[3].parent, 2);
  EXPECT_NEAR(l.nodes[0].position.x, 7, 1e-4);
  EXPECT_GT(l.nodes[2].position.x, l.nodes[0].position.x) << "the second tree to the right";
  // The router on one drawn network: on a ring around it, no longer at the middle of two.
  const double from = distance(l.devices[size_t(router)], l.nodes[0].position);
  EXPECT_GT(from, kNet + kDev);
  EXPECT_LT(from, kNet + kDev + 2);
  // The device on no drawn network: in front of the rest.
  for (size_t n : {0u, 2u, 3u}) EXPECT_LT(l.devices[size_t(lone)].z, l.nodes[n].position.z);
  expectNothingOverlaps(r, l);
}

TEST(DiscoveryLayout, NoNetworksAndFlagsOfAnotherJob) {
  Records r(0);
  r.device({});
  DiscoveryLayout l = r.layout(5);
  EXPECT_TRUE(l.nodes.empty());
  ASSERT_EQ(l.devices.size(), 1u);
  EXPECT_NEAR(l.devices[0].x, 5 + kDev, 1e-3) << "the lone device at the root's place";
  r.drawDevice.push_back(1);
  DiscoveryLayout out;
  EXPECT_FALSE(layoutDiscovery(r.devices, r.networks, r.drawDevice, r.drawNetwork, 0, out));
  EXPECT_TRUE(out.devices.empty());
}
