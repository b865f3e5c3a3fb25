// The layout of discovered networks and devices: a breadth-first tree from the first network,
// tree edges only, children 4 units out over 120 degrees, devices at the mean of their networks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "discovery/discovery_layout.h"

namespace {

// Records built by hand: networks, and devices with one interface per network they join.
struct Records {
  std::vector<L3Network*> networks;
  std::vector<L3Device*> devices;

  explicit Records(int networkCount) {
    for (int i = 0; i < networkCount; ++i) networks.push_back(newL3Network());
  }
  ~Records() {
    for (L3Device* d : devices) destroyL3Device(d);
    for (L3Network* n : networks) destroyL3Network(n);
  }
  // A device with an interface on each network given (by index).
  void device(std::initializer_list<int> on) {
    L3Device* d = newL3Device();
    for (int n : on) {
      int32_t pos = addL3Interface(*d, ("if" + std::to_string(n)).c_str(), -1);
      attachL3InterfaceToNetwork(*d->interfaces[size_t(pos)], networks[size_t(n)]);
    }
    devices.push_back(d);
  }
  DiscoveryLayout layout(float rootX = 0) {
    DiscoveryLayout out;
    EXPECT_TRUE(layoutDiscovery(devices, networks, rootX, out));
    return out;
  }
};

void expectAt(const LayoutPoint& p, float x, float z, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-4) << what;
  EXPECT_FLOAT_EQ(p.y, 0.1f) << what;
  EXPECT_NEAR(p.z, z, 1e-4) << what;
}

}  // namespace

TEST(DiscoveryLayout, ThreeNetworksInARowGoOutAt90DegreesThenStraightOn) {
  Records r(3);
  r.device({0, 1});  // one router joins the first and the second network
  r.device({1, 2});  // another the second and the third
  r.device({2});     // a host on the third
  DiscoveryLayout l = r.layout(2.5f);
  ASSERT_EQ(l.nodes.size(), 3u);
  EXPECT_EQ(l.nodes[1].neighbours, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(l.nodes[0].parent, -1);
  EXPECT_EQ(l.nodes[1].parent, 0);
  EXPECT_EQ(l.nodes[2].parent, 1);
  EXPECT_EQ(l.nodes[2].distance, 2);
  expectAt(l.nodes[0].position, 2.5f, 0, "the root at the x under the screen centre");
  expectAt(l.nodes[1].position, 2.5f, 4, "the root's only neighbour at 90 degrees");
  expectAt(l.nodes[2].position, 2.5f, 8, "the next one straight on");
  expectAt(l.devices[0], 2.5f, 2, "a router at the mean of its two networks");
  expectAt(l.devices[1], 2.5f, 6, "the other router");
  expectAt(l.devices[2], 2.5f, 8, "a host on its network");
  for (const LayoutNode& n : l.nodes) EXPECT_EQ(n.element, -1);
}

TEST(DiscoveryLayout, NetworksAndDevicesWithoutAPathStayAtTheOrigin) {
  Records r(3);
  r.device({0, 1});
  r.device({2});  // the third network is joined to nothing
  r.device({});   // a device without interfaces
  DiscoveryLayout l = r.layout(7);
  EXPECT_EQ(l.nodes[2].distance, kLayoutNoPath);
  EXPECT_EQ(l.nodes[2].parent, -1);
  expectAt(l.nodes[2].position, 0, 0, "an unreachable network");
  expectAt(l.devices[1], 0, 0, "the device on it");
  expectAt(l.devices[2], 0, 0, "a device without interfaces");
  expectAt(l.nodes[1].position, 7, 4, "the reachable one");
}

TEST(DiscoveryLayout, OneNetworkWithThreeDevicesPutsThemAllAtTheRoot) {
  Records r(1);
  r.device({0});
  r.device({0});
  r.device({0});
  DiscoveryLayout l = r.layout(-3);
  expectAt(l.nodes[0].position, -3, 0, "the network");
  for (const LayoutPoint& p : l.devices) expectAt(p, -3, 0, "a device");
}

TEST(DiscoveryLayout, OnlyTreeEdgesRemainAndChildrenSpreadOver120Degrees) {
  // A ring of four networks (0-1, 1-2, 2-3, 3-0) and two leaves under network 1.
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
  // The root's two neighbours at 90 and 270 degrees.
  expectAt(l.nodes[1].position, 0, 4, "first neighbour of the root");
  expectAt(l.nodes[3].position, 0, -4, "second neighbour of the root");
  // Node 1 was reached going +z; its neighbours 0 (the parent), 2, 4, 5 take the places
  // k = 1, 2, 3 of 4 at k x 30 - 60 degrees: -30, 0 and +30 from straight on.
  const double d30 = 30 * std::acos(-1.0) / 180;
  expectAt(l.nodes[2].position, float(-4 * std::sin(-d30)), float(4 + 4 * std::cos(d30)), "k = 1");
  expectAt(l.nodes[4].position, 0, 8, "k = 2");
  expectAt(l.nodes[5].position, float(-4 * std::sin(d30)), float(4 + 4 * std::cos(d30)), "k = 3");
}

TEST(DiscoveryLayout, NoNetworksIsAnEmptyLayout) {
  Records r(0);
  r.device({});
  DiscoveryLayout l = r.layout(5);
  EXPECT_TRUE(l.nodes.empty());
  ASSERT_EQ(l.devices.size(), 1u);
  expectAt(l.devices[0], 0, 0, "the lone device");
}
