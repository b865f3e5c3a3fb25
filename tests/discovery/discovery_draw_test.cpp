// What "CREATE" puts into the diagram (the model alone, with a test scene link): the full
// creation with its layout, names, kinds and the lines that carry the interfaces, the draw
// flags, and the merge after the scan of one device. Every case ends with the job released
// before the diagram goes, as in the program, so that AddressSanitizer sees each record freed
// exactly once and none left over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "common/address.h"
#include "data/data_def.h"
#include "data/mesh_defaults.h"
#include "data/remote_access.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/history.h"
#include "diagram/history_check.h"
#include "diagram/model_env.h"
#include "discovery/discovery_draw.h"
#include "discovery/discovery_layout.h"
#include "discovery/discovery_scan.h"
#include "discovery/layer2_draw.h"
#include "discovery/drawn_diagram.h"

namespace {

// The SNMP library's two shapes: a network disc whose lowest point is 0.05 below its origin
// (scaled twice in height), 2 units wide, and a device standing on its origin, 1 unit wide.
constexpr float kDiscDrop = 0.05f * 2;
constexpr int32_t kL3DeviceMeshType = 1;

// The text of the element's data field of that label.
std::string field(const Element& e, const char* label) {
  for (size_t i = 0; i < e.data.fields.size(); ++i) {
    if (std::string(e.data.fields[i].label) != label) continue;
    std::string out;
    fieldValueText(e.data, int32_t(i), out);
    return out;
  }
  return "(no field)";
}

struct Drawing : ::testing::Test {
  ModelScene scene;
  SceneLink link = scene.link();
  Diagram d;
  DiscoveryJob job;
  DiscoveredData data;
  DataDef deviceData;  // an L3 Device's fields, "MGMT IPv4" 127.0.0.1/32 among them
  RemoteAccessList deviceRemote;

  void SetUp() override {
    scene.add(kDiscoveredNetworkMesh, {-1, -0.05f, -1}, {1, 0.05f, 1}, {1, 2, 1});
    MeshFacts& dev = scene.add(kDiscoveredDeviceMesh, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, {1, 1, 1});
    ASSERT_TRUE(applyMeshTypeDefaults(kL3DeviceMeshType, deviceData, deviceRemote));
    dev.defaultData = &deviceData;
    dev.defaultRemote = &deviceRemote;
    for (MeshRef m : {kDiscoveredSwitchMesh, kDiscoveredUnmanagedMesh}) {
      MeshFacts& f = scene.add(m, {-0.25f, 0, -0.2f}, {0.25f, 0.3f, 0.2f}, {1, 1, 1});
      f.defaultData = &deviceData;
      f.defaultRemote = &deviceRemote;
    }
  }
  void TearDown() override {
    discoveryRelease(job);  // the program releases the job right after "CREATE"
  }

  // A device as a scan leaves it: interfaces with addresses ("a.b.c.d/m"), each attached to
  // the job network of its address (made when the job has none yet).
  L3Device* device(const char* name, const std::vector<std::pair<const char*, const char*>>& ifs,
                   DiscoveryJob* into = nullptr) {
    DiscoveryJob& j = into ? *into : job;
    L3Device* dev = newL3Device();
    setL3DeviceName(*dev, name);
    for (const auto& [ifName, address] : ifs) {
      L3Interface& iface = *dev->interfaces[size_t(addL3Interface(*dev, ifName, 1))];
      uint8_t a[4];
      int32_t mask = 0;
      EXPECT_TRUE(parseIPv4(address, a, mask)) << address;
      addL3InterfaceIPv4(iface, a, mask);
      EXPECT_TRUE(attachToDiscoveryNetwork(j, iface));
    }
    j.devices.push_back(dev);
    return dev;
  }
  void drawAll() {
    data.drawDevice.assign(job.devices.size(), 1);
    data.drawNetwork.assign(job.networks.size(), 1);
  }

  std::vector<int32_t> live(bool elements) { return drawn::liveSlots(d, elements); }
  const Element& element(int32_t slot) { return *d.elements[size_t(slot)]; }
  // The slot of the live element with the name; -1 when none.
  int32_t named(const std::string& name) {
    for (int32_t s : live(true))
      if (name == element(s).name) return s;
    return -1;
  }
  // The live connector between the two elements; -1 when none.
  int32_t lineBetween(int32_t device, int32_t network) {
    for (int32_t c : live(false))
      if (connectorEnd1(d, c) == device && connectorEnd2(d, c) == network) return c;
    return -1;
  }
};

void expectAt(const Element& e, float x, float y, float z) {
  EXPECT_NEAR(e.position.x, x, 1e-4) << e.name;
  EXPECT_NEAR(e.position.y, y, 1e-4) << e.name;
  EXPECT_NEAR(e.position.z, z, 1e-4) << e.name;
}

}  // namespace

TEST_F(Drawing, NetworksAndDevicesBecomeElementsJoinedByLinesCarryingTheirInterfaces) {
  L3Device* r1 = device("r1", {{"a", "10.1.0.1/24"}, {"b", "10.2.0.1/24"}});
  L3Device* r2 = device("r2", {{"b", "10.2.0.2/24"}, {"c", "10.3.0.1/24"}});
  L3Device* host = device("host", {{"eth0", "10.3.0.9/24"}});
  ASSERT_EQ(job.networks.size(), 3u);
  drawAll();
  ASSERT_TRUE(drawDiscovery(d, &link, job, data, 2.5f));

  // Networks first, in the job's order, where the layout puts them with these shapes and names
  // (the root at x = 2.5), each disc standing on the floor.
  ASSERT_EQ(live(true).size(), 6u);
  DiscoveryLayout layout;
  ASSERT_TRUE(layoutDiscovery(job.devices, job.networks, data.drawDevice, data.drawNetwork, 2.5f,
                              layout, LayoutSizes{1.0f, 0.5f}));
  const char* netNames[3] = {"10.1.0.0/24", "10.2.0.0/24", "10.3.0.0/24"};
  for (int32_t n = 0; n < 3; ++n) {
    const Element& e = element(n);
    EXPECT_STREQ(e.name, netNames[n]);
    EXPECT_EQ(e.meshRef, kDiscoveredNetworkMesh);
    EXPECT_EQ(e.l3.kind, kL3KindNetwork);
    EXPECT_EQ(e.l3.network, job.networks[size_t(n)]);
    EXPECT_EQ(e.l3.network->element, &e);
    const LayoutPoint& p = layout.nodes[size_t(n)].position;
    expectAt(e, p.x, 0.1f + kDiscDrop + 0.01f, p.z);
    EXPECT_EQ(e.scale.y, 2.0f) << "the mesh's own size";
    EXPECT_EQ(e.colour[0] + e.colour[1] + e.colour[2], 3 * 255);
  }
  EXPECT_NEAR(element(0).position.x, 2.5f, 1e-4);
  // The routers at the middle of their two networks, the host on a ring around its one.
  struct Dev {
    const char* name;
    L3Device* record;
    int32_t index;
  } devs[] = {{"r1", r1, 0}, {"r2", r2, 1}, {"host", host, 2}};
  for (const Dev& want : devs) {
    const int32_t s = named(want.name);
    ASSERT_GE(s, 3) << want.name;
    EXPECT_EQ(element(s).meshRef, kDiscoveredDeviceMesh);
    EXPECT_EQ(element(s).l3.device, want.record);
    const LayoutPoint& p = layout.devices[size_t(want.index)];
    expectAt(element(s), p.x, 0.11f, p.z);
  }
  for (int32_t k = 0; k < 2; ++k)
    EXPECT_TRUE(drawn::between(element(3 + k).position, element(k).position,
                               element(k + 1).position))
        << devs[k].name;
  const Vec3 &hostAt = element(5).position, &itsNet = element(2).position;
  EXPECT_GT(std::hypot(hostAt.x - itsNet.x, hostAt.z - itsNet.z), 1.0f + 0.5f)
      << "the host beside its network's disc";

  // One black line of width 0.5 per interface, from its device to its network, carrying it.
  EXPECT_EQ(live(false).size(), 5u);
  for (const Dev& want : devs) {
    for (L3Interface* iface : want.record->interfaces) {
      const int32_t net = int32_t(std::find(job.networks.begin(), job.networks.end(),
                                            iface->network) - job.networks.begin());
      const int32_t c = lineBetween(named(want.name), net);
      ASSERT_GE(c, 0) << want.name << " " << iface->name;
      EXPECT_EQ(d.connectors[size_t(c)]->type, kConnectorLine);
      int32_t colour[3];
      float width = 0;
      connectorLook(d, c, colour, width);
      EXPECT_EQ(colour[0] + colour[1] + colour[2], 0);
      EXPECT_FLOAT_EQ(width, 0.5f);
      EXPECT_EQ(connectorL3Interface(d, c), iface);
      EXPECT_EQ(iface->carrierId, kConnectorIdBase + c);
    }
  }

  // Released, the job takes nothing the diagram holds: every record is still whole.
  discoveryRelease(job);
  EXPECT_EQ(r1->interfaces.size(), 2u);
  EXPECT_EQ(element(1).l3.network->interfaces.size(), 2u);
  EXPECT_EQ(host->interfaces[0]->network, element(2).l3.network);
}

TEST_F(Drawing, WhatIsNotDrawnGoesWithTheJobButADrawnDeviceKeepsEveryInterface) {
  L3Device* r1 = device("r1", {{"a", "10.1.0.1/24"}, {"b", "10.2.0.1/24"}});
  device("h1", {{"eth0", "10.1.0.9/24"}});
  device("h2", {{"eth0", "10.2.0.9/24"}});
  drawAll();
  data.drawNetwork[1] = 0;  // 10.2.0.0/24
  data.drawDevice[2] = 0;   // h2
  ASSERT_TRUE(drawDiscovery(d, &link, job, data, 0));

  EXPECT_EQ(named("10.2.0.0/24"), -1);
  EXPECT_EQ(named("h2"), -1);
  ASSERT_EQ(live(true).size(), 3u);  // 10.1.0.0/24, r1, h1
  ASSERT_EQ(live(false).size(), 2u) << "r1 and h1 to the one network drawn";
  discoveryRelease(job);
  // The drawn router keeps every interface it was found with: the one on the network not
  // drawn with its address, no line and no network.
  ASSERT_EQ(r1->interfaces.size(), 2u);
  EXPECT_EQ(r1->interfaces[0]->name, "a");
  EXPECT_NE(r1->interfaces[0]->carrierId, 0);
  const L3Interface& b = *r1->interfaces[1];
  EXPECT_EQ(b.name, "b");
  EXPECT_EQ(b.carrierId, 0);
  EXPECT_EQ(b.network, nullptr);
  ASSERT_EQ(b.ipv4.size(), 1u);
  EXPECT_EQ(b.ipv4[0].addr[1], 2);
  EXPECT_EQ(element(named("r1")).l3.device, r1);
  // Its place: beside the one network drawn (its middle), not between that and the other.
  const Vec3 &at = element(named("r1")).position, &net = element(named("10.1.0.0/24")).position;
  EXPECT_LT(std::hypot(at.x - net.x, at.z - net.z), 1.0f + 0.5f + 2 * kLayoutGap + 0.5f);
}

TEST_F(Drawing, ADrawnDeviceIsManagedAtTheAddressItWasFoundAt) {
  L3Device* r1 = device("r1", {{"a", "10.1.0.1/24"}, {"b", "10.2.0.1/24"}});
  L3Device* h = device("h", {{"eth0", "10.1.0.9/24"}});
  const uint8_t foundAt[4] = {10, 2, 0, 1}, host[4] = {10, 1, 0, 9};
  std::memcpy(r1->mgmtIPv4, foundAt, 4);
  std::memcpy(h->mgmtIPv4, host, 4);
  // IPv6: a global address on the other interface, then a link-local and a global one on the
  // interface where the device was found: that global one is its management address.
  const struct {
    int32_t iface;
    const char* address;
  } v6[] = {{0, "2001:DB8:1::1"}, {1, "FE80::1"}, {1, "2001:db8:2::1"}};
  for (const auto& a : v6) {
    uint16_t g[8];
    ASSERT_TRUE(parseIPv6(a.address, g));
    addL3InterfaceIPv6(*r1->interfaces[size_t(a.iface)], g, 64);
  }
  drawAll();
  ASSERT_TRUE(drawDiscovery(d, &link, job, data, 0));
  EXPECT_EQ(field(element(named("r1")), "MGMT IPv4"), "10.2.0.1/32");
  EXPECT_EQ(field(element(named("r1")), "MGMT IPv6"), "2001:DB8:2:0:0:0:0:1");
  EXPECT_EQ(r1->mgmtIPv6[0], 0x2001);
  EXPECT_EQ(r1->mgmtIPv6[7], 1);
  EXPECT_EQ(field(element(named("h")), "MGMT IPv4"), "10.1.0.9/32");
  EXPECT_EQ(field(element(named("h")), "MGMT IPv6"), "0:0:0:0:0:0:0:1") << "none found: as it was";
}

TEST_F(Drawing, DevicesWithoutDrawnNetworksStandInARowClearOfEachOther) {
  device("lonely", {{"eth0", "10.9.0.1/24"}});
  device("other", {{"eth0", "10.8.0.1/24"}});
  drawAll();
  data.drawNetwork.assign(2, 0);
  ASSERT_TRUE(drawDiscovery(d, &link, job, data, 0));
  EXPECT_EQ(live(true).size(), 2u);
  EXPECT_TRUE(live(false).empty());
  const Vec3 a = element(named("lonely")).position, b = element(named("other")).position;
  EXPECT_NEAR(a.z, b.z, 1e-4) << "one row";
  EXPECT_GE(std::abs(b.x - a.x), 0.5f + 0.5f + kLayoutGap) << "not on one spot";
}

namespace {

L2End deviceEnd(int32_t device, const char* port) { return L2End{device, -1, port}; }
L2End unmanagedEnd(int32_t u, const char* port) { return L2End{-1, u, port}; }

L2Unmanaged unmanaged(const char* name, uint8_t bridge, int32_t hangsOff, const char* ipv4 = nullptr) {
  L2Unmanaged u;
  u.name = name;
  u.systemName = name;
  u.bridge = bridge;
  u.hangsOff = hangsOff;
  u.description = std::string("about ") + name;
  if (ipv4) {
    int32_t mask = 0;
    u.hasIPv4 = parseIPv4(ipv4, u.ipv4, mask) ? 1 : 0;
  }
  return u;
}

// "from [A end] -> to [B end]" per blue line, by the ends' element names.
std::vector<std::string> blueLines(Diagram& d) {
  std::vector<std::string> out;
  for (int32_t c : drawn::liveSlots(d, false)) {
    int32_t colour[3];
    float width = 0;
    connectorLook(d, c, colour, width);
    if (colour[0] != 0 || colour[1] != 96 || colour[2] != 192) continue;
    const Connector& k = *d.connectors[size_t(c)];
    std::string a, b;
    for (size_t f = 0; f < k.data.fields.size(); ++f) {
      if (k.data.fields[f].kind != kDataText) continue;
      if (std::string(k.data.fields[f].label) == "A end") a = k.data.fields[f].text.text();
      if (std::string(k.data.fields[f].label) == "B end") b = k.data.fields[f].text.text();
    }
    out.push_back(std::string(d.elements[size_t(k.end1)]->name) + " [" + a + "] -> " +
                  d.elements[size_t(k.end2)]->name + " [" + b + "]");
  }
  return out;
}

}  // namespace

TEST_F(Drawing, Layer2LinksJoinDevicesWithTheirPortNamesAndUnmanagedDevicesStandAroundTheirs) {
  device("sw-1", {{"mgmt", "10.1.0.2/24"}});
  device("r1", {{"eth0", "10.1.0.1/24"}});
  device("h9", {{"eth0", "10.1.0.9/24"}});
  job.links.unmanaged = {unmanaged("printer", 0, 0, "10.1.0.30"), unmanaged("hub-7", 1, 0),
                         unmanaged("phone", 0, 2)};
  job.links.links = {{deviceEnd(0, "swp1"), deviceEnd(1, "eth0")},
                     {deviceEnd(0, "swp2"), unmanagedEnd(0, "port1")},
                     {deviceEnd(0, "swp3"), unmanagedEnd(1, "1")},
                     {deviceEnd(2, "eth0"), unmanagedEnd(2, "lan")}};
  drawAll();
  data.drawDevice[2] = 0;  // h9, and so the phone that hangs off it alone
  DrawnArea area;
  ASSERT_TRUE(drawDiscovery(d, &link, job, data, 0, &area));
  EXPECT_EQ(blueLines(d), (std::vector<std::string>{"sw-1 [swp1] -> r1 [eth0]",
                                                    "sw-1 [swp2] -> printer [port1]",
                                                    "sw-1 [swp3] -> hub-7 [1]"}));
  EXPECT_EQ(named("phone"), -1);
  const int32_t sw = named("sw-1"), printer = named("printer"), hub = named("hub-7");
  ASSERT_TRUE(sw >= 0 && printer >= 0 && hub >= 0);
  EXPECT_EQ(element(printer).meshRef, kDiscoveredUnmanagedMesh);
  EXPECT_EQ(element(hub).meshRef, kDiscoveredSwitchMesh);
  EXPECT_EQ(field(element(printer), "MGMT IPv4"), "10.1.0.30/32");
  EXPECT_EQ(field(element(hub), "Description"), "about hub-7");
  EXPECT_EQ(element(printer).l3.kind, kL3None);
  // Around the switch, clear of every other element, standing on the floor, inside the area.
  for (int32_t u : {printer, hub}) {
    const Vec3 p = element(u).position, s = element(sw).position;
    EXPECT_LT(std::hypot(p.x - s.x, p.z - s.z), 4.0f) << element(u).name;
    for (int32_t o : live(true))
      if (o != u) {
        EXPECT_GT(std::hypot(p.x - element(o).position.x, p.z - element(o).position.z), 0.6f)
            << element(u).name << " and " << element(o).name;
      }
    EXPECT_NEAR(p.y, 0.11f, 1e-4);
    EXPECT_TRUE(p.x >= area.low.x && p.x <= area.high.x && p.z >= area.low.z && p.z <= area.high.z);
  }

  // Without "DRAW" for layer 2: neither the lines nor the unmanaged devices.
  discoveryRelease(job);
  Diagram plain;
  device("sw-1", {{"mgmt", "10.1.0.2/24"}});
  device("r1", {{"eth0", "10.1.0.1/24"}});
  job.links.unmanaged = {unmanaged("printer", 0, 0)};
  job.links.links = {{deviceEnd(0, "swp1"), deviceEnd(1, "eth0")},
                     {deviceEnd(0, "swp2"), unmanagedEnd(0, "port1")}};
  drawAll();
  data.drawLayer2 = 0;
  ASSERT_TRUE(drawDiscovery(plain, &link, job, data, 0));
  EXPECT_TRUE(blueLines(plain).empty());
  EXPECT_EQ(drawn::names(plain).size(), 3u);  // the network and the two devices
  discoveryRelease(job);
}

TEST_F(Drawing, FlagsOfAnotherJobDrawNothing) {
  device("r1", {{"a", "10.1.0.1/24"}});
  data.drawDevice = {1, 1};
  data.drawNetwork = {1};
  EXPECT_FALSE(drawDiscovery(d, &link, job, data, 0));
  EXPECT_TRUE(live(true).empty());
}

// The diagram before a one-device scan: two network elements and the scanned switch joined to
// the first by a line carrying its old interface; an unrelated line stays.
struct Merging : Drawing {
  int32_t net1 = -1, net2 = -1, sw = -1, other = -1, oldLine = -1, otherLine = -1;
  L3Device* old = nullptr;

  void SetUp() override {
    Drawing::SetUp();
    DiscoveryJob before;
    old = device("sw-old", {{"old0", "10.2.0.5/24"}}, &before);
    L3Device* h = device("h", {{"eth0", "10.4.0.2/24"}}, &before);
    before.networks[0]->ipv4.push_back({{10, 20, 0, 0}, 16, 0});  // a second entry
    data.drawDevice.assign(2, 1);
    data.drawNetwork.assign(2, 1);
    ASSERT_TRUE(drawDiscovery(d, &link, before, data, 0));
    discoveryRelease(before);
    net1 = named("10.2.0.0/24");
    net2 = named("10.4.0.0/24");
    sw = named("sw-old");
    other = named("h");
    oldLine = lineBetween(sw, net1);
    otherLine = lineBetween(other, net2);
    ASSERT_TRUE(net1 >= 0 && net2 >= 0 && sw >= 0 && other >= 0 && oldLine >= 0 &&
                otherLine >= 0);
    ASSERT_EQ(h, element(other).l3.device);
    setElementPosition(d, &link, sw, {1, 0.5f, -2});
    data = DiscoveredData{};
  }
};

TEST_F(Merging, TheFoundDeviceReplacesTheElementsDataAndJoinsTheNetworksItShares) {
  L3Device* found = device("sw-new", {{"lo", "127.0.0.1/8"},
                                      {"eth0", "10.20.7.5/16"},
                                      {"eth1", "10.5.0.5/24"},
                                      {"eth2", "10.6.0.5/24"}});
  ASSERT_EQ(job.networks.size(), 4u);
  const uint8_t scannedAt[4] = {10, 20, 7, 5};
  std::memcpy(found->mgmtIPv4, scannedAt, 4);
  drawAll();
  data.drawNetwork[0] = 0;  // the loopback network: not drawn
  data.drawNetwork[3] = 0;  // 10.6.0.0/24: not drawn
  ASSERT_TRUE(mergeDiscoveredDevice(d, &link, job, data, sw));

  // The line of the old interface went (its slot was taken again); the other line stays.
  for (int32_t c : live(false))
    EXPECT_EQ(connectorL3Interface(d, c)->device, c == otherLine ? element(other).l3.device : found);
  EXPECT_STREQ(element(sw).name, "sw-new");
  EXPECT_EQ(element(sw).l3.device, found);
  EXPECT_EQ(found->element, &element(sw));

  // eth0 lies on the network the first element holds (by its second entry, 10.20.0.0/16).
  const int32_t toNet1 = lineBetween(sw, net1);
  ASSERT_GE(toNet1, 0);
  EXPECT_EQ(connectorL3Interface(d, toNet1), found->interfaces[1]);
  EXPECT_EQ(found->interfaces[1]->network, element(net1).l3.network);

  // eth1's network is held by no element: a new one 3 units around the device (the third of
  // four interfaces: half a turn), 0.2 higher, named after the network.
  const int32_t made = named("10.5.0.0/24");
  ASSERT_GE(made, 0);
  const double t = 2 * (2 * std::numbers::pi / 4);
  expectAt(element(made), 1 + 3 * float(std::sin(t)), 0.7f, -2 + 3 * float(std::cos(t)));
  EXPECT_EQ(element(made).meshRef, kDiscoveredNetworkMesh);
  EXPECT_EQ(element(made).l3.network, job.networks[2]);
  const int32_t toMade = lineBetween(sw, made);
  ASSERT_GE(toMade, 0);
  EXPECT_EQ(connectorL3Interface(d, toMade), found->interfaces[2]);

  // Loopback and 10.6.0.0/24: no element, no line; their interfaces go with the job.
  EXPECT_EQ(named("127.0.0.0/8"), -1);
  EXPECT_EQ(named("10.6.0.0/24"), -1);
  EXPECT_EQ(live(true).size(), 5u);
  EXPECT_EQ(live(false).size(), 3u);
  discoveryRelease(job);
  // The device keeps all four, the two on networks not drawn without a network.
  ASSERT_EQ(found->interfaces.size(), 4u);
  const char* names[4] = {"lo", "eth0", "eth1", "eth2"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(found->interfaces[i]->name, names[i]);
    EXPECT_EQ(found->interfaces[i]->network == nullptr, i == 0 || i == 3) << names[i];
  }
  EXPECT_EQ(element(net1).l3.network->interfaces.size(), 1u) << "the old interface went";
  EXPECT_EQ(field(element(sw), "MGMT IPv4"), "10.20.7.5/32") << "where it was scanned";
}

TEST_F(Merging, ASecondInterfaceOnANetworkJustDrawnJoinsThatElement) {
  device("sw-new", {{"eth1", "10.5.0.5/24"}, {"eth3", "10.5.0.6/24"}});
  ASSERT_EQ(job.networks.size(), 1u);
  drawAll();
  ASSERT_TRUE(mergeDiscoveredDevice(d, &link, job, data, sw));
  const int32_t made = named("10.5.0.0/24");
  ASSERT_GE(made, 0);
  int lines = 0;
  for (int32_t c : live(false)) lines += connectorEnd1(d, c) == sw && connectorEnd2(d, c) == made;
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(live(true).size(), 5u) << "one new network element, not two";
}

TEST_F(Merging, TheScannedDevicesLinksReachWhatIsDrawnAndItsUnmanagedNeighboursOnce) {
  device("sw-new", {{"eth0", "10.2.0.5/24"}});
  // h (drawn, 10.4.0.2) is a neighbour by address; the phone is new; the printer is an
  // unmanaged element of an earlier scan.
  job.links.unmanaged = {unmanaged("h-lldp", 0, 0, "10.4.0.2"), unmanaged("phone", 0, 0),
                         unmanaged("printer", 0, 0)};
  job.links.links = {{deviceEnd(0, "swp1"), unmanagedEnd(0, "eth0")},
                     {deviceEnd(0, "swp2"), unmanagedEnd(1, "lan")},
                     {deviceEnd(0, "swp3"), unmanagedEnd(2, "p1")}};
  const int32_t printer = standingDiscoveryElement(d, &link, kDiscoveredUnmanagedMesh, 9, 0.1f, 9);
  ASSERT_TRUE(setElementName(d, &link, printer, "printer"));
  const size_t before = live(true).size();
  drawAll();
  ASSERT_TRUE(mergeDiscoveredDevice(d, &link, job, data, sw));
  EXPECT_EQ(blueLines(d), (std::vector<std::string>{"sw-new [swp1] -> h [eth0]",
                                                    "sw-new [swp2] -> phone [lan]",
                                                    "sw-new [swp3] -> printer [p1]"}));
  EXPECT_EQ(live(true).size(), before + 1) << "the phone alone is new";
  // Scanned again, it draws no line twice.
  EXPECT_EQ(mergeDiscoveredLayer2(d, &link, job, sw), 0);
  EXPECT_EQ(blueLines(d).size(), 3u);
}

TEST_F(Merging, NothingChangesUnlessTheElementIsADeviceAndTheJobHoldsOneDevice) {
  device("a", {{"eth0", "10.5.0.5/24"}});
  device("b", {{"eth0", "10.5.0.6/24"}});
  drawAll();
  EXPECT_FALSE(mergeDiscoveredDevice(d, &link, job, data, sw)) << "two devices";
  DiscoveryJob one;
  device("c", {{"eth0", "10.5.0.7/24"}}, &one);
  const DiscoveredData flags{{1}, {1}};
  EXPECT_FALSE(mergeDiscoveredDevice(d, &link, one, flags, net1)) << "a network element";
  EXPECT_FALSE(mergeDiscoveredDevice(d, &link, one, flags, 99)) << "no element";
  EXPECT_STREQ(element(sw).name, "sw-old");
  EXPECT_EQ(element(sw).l3.device, old);
  EXPECT_NE(liveConnector(d, oldLine), nullptr);
}

// "CREATE" and the merge are one step each of the undo history, undone and redone exactly: the
// records the job handed over go with the undo and come back with the redo.
TEST_F(Drawing, CreatingIsOneStepOfTheHistory) {
  device("r1", {{"a", "10.1.0.1/24"}, {"b", "10.2.0.1/24"}});
  device("host", {{"eth0", "10.2.0.9/24"}, {"lo", "10.9.0.9/24"}});
  drawAll();
  data.drawNetwork[2] = 0;  // not drawn: its interface stays with the job, which frees it
  History h;
  startHistory(h, d, true);
  EXPECT_TRUE(history_check::undoesExactly(h, d, &link, [&] {
    ASSERT_TRUE(drawDiscovery(d, &link, job, data, 0));
    discoveryRelease(job);
  }));
  stopHistory(h, d);
}

TEST_F(Merging, MergingIsOneStepOfTheHistory) {
  device("sw-new", {{"eth0", "10.20.7.5/16"}, {"eth1", "10.5.0.5/24"}});
  drawAll();
  History h;
  startHistory(h, d, true);
  EXPECT_TRUE(history_check::undoesExactly(h, d, &link, [&] {
    ASSERT_TRUE(mergeDiscoveredDevice(d, &link, job, data, sw));
    discoveryRelease(job);
  }));
  stopHistory(h, d);
}
