// From neighbour tables to links: matching neighbours to the run's devices, one link for a
// cable seen from both ends, unmanaged devices, and whole runs that follow neighbours hop by
// hop, including agents that name themselves, go in circles or never end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "discovery/discovery_job.h"
#include "discovery/fake_network.h"
#include "discovery/layer2_follow.h"
#include "discovery/layer2_match.h"

namespace {

using fake::Interface;
using fake::LldpNeighbour;

std::string endText(const std::vector<L3Device*>& devices, const L2Map& map, const L2End& e) {
  return l2EndName(devices, map, e) + (e.unmanaged >= 0 ? "*" : "") + ":" + e.port;
}

// "a:port - b:port" per link; an unmanaged device's name carries a "*".
std::vector<std::string> linkTexts(const std::vector<L3Device*>& devices, const L2Map& map) {
  std::vector<std::string> out;
  for (const L2Link& l : map.links)
    out.push_back(endText(devices, map, l.a) + " - " + endText(devices, map, l.b));
  return out;
}

std::vector<std::string> names(const std::vector<L3Device*>& devices) {
  std::vector<std::string> out;
  for (const L3Device* d : devices) out.push_back(d->name);
  return out;
}

using Texts = std::vector<std::string>;

// ---- Matching, on records made by hand ----

struct Records {
  std::vector<L3Device*> devices;
  std::deque<L2Device> tables;

  Records() = default;
  Records(const Records&) = delete;
  Records& operator=(const Records&) = delete;
  ~Records() {
    for (L3Device* d : devices) destroyL3Device(d);
  }
  // A device named `name` at `address`, with chassis id `chassis` ("" for none).
  L2Device& add(const char* name, const char* address, const std::string& chassis) {
    L3Device* d = newL3Device();
    setL3DeviceName(*d, name);
    auto a = fake::ip(address);
    std::memcpy(d->mgmtIPv4, a.data(), 4);
    devices.push_back(d);
    tables.emplace_back();
    tables.back().chassisSubtype = chassis.empty() ? 0 : 7;
    tables.back().chassisId = chassis;
    return tables.back();
  }
  Texts links(L2Map* out = nullptr) {
    std::vector<const L2Device*> t;
    for (const L2Device& x : tables) t.push_back(&x);
    L2Map map;
    EXPECT_TRUE(matchLayer2(devices, t, map));
    if (out) *out = map;
    return linkTexts(devices, map);
  }
};

L2Neighbour seen(const char* localPort, const std::string& chassis, const char* port,
                 const char* name = "", const char* address = nullptr) {
  L2Neighbour n;
  n.localPortName = localPort;
  n.chassisSubtype = chassis.empty() ? 0 : 7;
  n.chassisId = chassis;
  n.portName = port;
  n.systemName = name;
  if (address) {
    L2Address a;
    auto b = fake::ip(address);
    std::memcpy(a.bytes, b.data(), 4);
    n.addresses.push_back(a);
  }
  return n;
}

}  // namespace

TEST(Layer2Match, ChassisIdComesBeforeAddressAndAddressBeforeName) {
  Records r;
  L2Device& a = r.add("a", "10.0.0.1", "A");
  r.add("b", "10.0.0.2", "B");
  r.add("c", "10.0.0.3", "");
  r.add("d", "10.0.0.4", "");
  a.neighbours = {
      seen("p1", "B", "x", "d", "10.0.0.3"),  // B's chassis id, c's address, d's name: b
      seen("p2", "Z", "x", "d", "10.0.0.3"),  // an unknown chassis id: the address, c
      seen("p3", "Z", "x", "d"),              // the name alone: d
      seen("p4", "", "x", "nobody", "10.0.0.9"),
  };
  EXPECT_EQ(r.links(), (Texts{"a:p1 - b:x", "a:p2 - c:x", "a:p3 - d:x", "a:p4 - nobody*:x"}));
}

TEST(Layer2Match, ACableSeenFromBothEndsOrByTwoProtocolsIsOneLink) {
  Records r;
  L2Device& a = r.add("sw-a", "10.0.0.1", "A");
  L2Device& b = r.add("sw-b", "10.0.0.2", "B");
  a.neighbours = {seen("1", "B", "7"), seen("2", "B", "8")};  // two cables between them
  L2Neighbour cdp = seen("1", "", "Gi0/7", "sw-b");  // CDP on the first cable, its own name
  a.neighbours.push_back(cdp);
  b.neighbours = {seen("8", "A", "2"), seen("7", "A", "1")};
  EXPECT_EQ(r.links(), (Texts{"sw-a:1 - sw-b:7", "sw-a:2 - sw-b:8"}));
}

TEST(Layer2Match, DeviceNamingItselfMakesNoLinkAndUnmanagedDevicesAreMadeOnce) {
  Records r;
  L2Device& a = r.add("sw-a", "10.0.0.1", "A");
  L2Device& b = r.add("sw-b", "10.0.0.2", "B");
  // A hub seen from two switches, known by its chassis id (then also by its MAC); a phone
  // known by its name alone; and sw-a's table naming sw-a.
  a.neighbours = {seen("3", "A", "3"), seen("4", "", "1", "phone-1"),
                  seen("5", fake::mac("02:00:00:00:00:0a"), "1")};
  a.neighbours[2].chassisSubtype = 4;
  b.neighbours = {seen("9", fake::mac("02:00:00:00:00:0a"), "2")};
  b.neighbours[0].chassisSubtype = 4;
  L2Map map;
  EXPECT_EQ(r.links(&map), (Texts{"sw-a:4 - phone-1*:1", "sw-a:5 - 02:00:00:00:00:0a*:1",
                                  "sw-b:9 - 02:00:00:00:00:0a*:2"}));
  ASSERT_EQ(map.unmanaged.size(), 2u);
  EXPECT_EQ(map.unmanaged[1].hangsOff, 0);
}

// ---- Whole runs ----

namespace {

// A router, two managed switches in a chain, two servers behind them and a printer that
// answers no SNMP. Only the router's ARP table is there to find anything by:
//
//   core eth0 ---- swp24 sw-a swp1 ---- eth0 srv-1
//                        sw-a swp2 ---- swp9 sw-b swp1 ---- eth0 srv-2
//                                            sw-b swp2 ---- port1 prn-1 (no SNMP)
//
// core's ARP table holds sw-a alone; everything else is found by following neighbours.
struct Chain {
  fake::Network net;

  static LldpNeighbour to(int32_t port, const char* chassis, const char* name,
                          const char* itsPort, const char* address) {
    return LldpNeighbour{port, 1, 7, chassis, 5, itsPort, "", name, {address}};
  }

  std::shared_ptr<fake::Agent> host(const char* name, const char* address) {
    return fake::device("c", name, {Interface{2, "eth0", true, {{address, 16}}, {}}}, {},
                        fake::kModernAgent);
  }

  Chain() {
    auto core = fake::device("c", "core", {Interface{1, "eth0", true, {{"10.9.0.1", 16}}, {}}},
                             {{1, "10.9.0.2"}}, fake::kModernAgent);
    fake::addLldp(*core, 7, "core", {{1, 5, "eth0", ""}},
                  {to(1, "sw-a", "sw-a", "swp24", "10.9.0.2")});
    auto swA = host("sw-a", "10.9.0.2");
    fake::addLldp(*swA, 7, "sw-a", {{1, 5, "swp1", ""}, {2, 5, "swp2", ""}, {24, 5, "swp24", ""}},
                  {to(1, "srv-1", "srv-1", "eth0", "10.9.1.10"),
                   to(2, "sw-b", "sw-b", "swp9", "10.9.0.3"),
                   to(24, "core", "core", "eth0", "10.9.0.1")});
    auto swB = host("sw-b", "10.9.0.3");
    fake::addLldp(*swB, 7, "sw-b", {{1, 5, "swp1", ""}, {2, 5, "swp2", ""}, {9, 5, "swp9", ""}},
                  {to(1, "srv-2", "srv-2", "eth0", "10.9.1.20"),
                   to(2, "prn-1", "prn-1", "port1", "10.9.1.30"),
                   to(9, "sw-a", "sw-a", "swp2", "10.9.0.2")});
    auto srv1 = host("srv-1", "10.9.1.10");
    fake::addLldp(*srv1, 7, "srv-1", {{2, 5, "eth0", ""}}, {to(2, "sw-a", "sw-a", "swp1", "10.9.0.2")});
    auto srv2 = host("srv-2", "10.9.1.20");
    fake::addLldp(*srv2, 7, "srv-2", {{2, 5, "eth0", ""}}, {to(2, "sw-b", "sw-b", "swp1", "10.9.0.3")});
    net.addAgent(core, {"10.9.0.1"});
    net.addAgent(swA, {"10.9.0.2"});
    net.addAgent(swB, {"10.9.0.3"});
    net.addAgent(srv1, {"10.9.1.10"});
    net.addAgent(srv2, {"10.9.1.20"});
  }

  std::string run(DiscoveryJob& job, int32_t hops, int32_t mode = kDiscoveryArp) {
    job.layer2Hops = hops;
    std::string status;
    EXPECT_TRUE(fake::runToEnd(job, net, mode, "10.9.0.1", {"c"}, status)) << status;
    return status;
  }
};

struct HopCase {
  int32_t hops;
  Texts devices;
  Texts links;
};

}  // namespace

TEST(Layer2Run, EachHopLimitReachesExactlyTheDevicesThatFar) {
  const HopCase cases[] = {
      {0, {"core", "sw-a"},
       {"core:eth0 - sw-a:swp24", "sw-a:swp1 - srv-1*:eth0", "sw-a:swp2 - sw-b*:swp9"}},
      {1, {"core", "sw-a", "srv-1", "sw-b"},
       {"core:eth0 - sw-a:swp24", "sw-a:swp1 - srv-1:eth0", "sw-a:swp2 - sw-b:swp9",
        "sw-b:swp1 - srv-2*:eth0", "sw-b:swp2 - prn-1*:port1"}},
      {2, {"core", "sw-a", "srv-1", "sw-b", "srv-2"},
       {"core:eth0 - sw-a:swp24", "sw-a:swp1 - srv-1:eth0", "sw-a:swp2 - sw-b:swp9",
        "sw-b:swp1 - srv-2:eth0", "sw-b:swp2 - prn-1*:port1"}},
  };
  for (const HopCase& c : cases) {
    Chain chain;
    DiscoveryJob job;
    EXPECT_EQ(chain.run(job, c.hops), "AutoDiscovery finished.") << c.hops;
    EXPECT_EQ(names(job.devices), c.devices) << "hops " << c.hops;
    EXPECT_EQ(linkTexts(job.devices, job.links), c.links) << "hops " << c.hops;
  }
}

TEST(Layer2Run, ReadingNoNeighboursFollowsNoneAndLinksNothing) {
  Chain chain;
  DiscoveryJob job;
  job.readLayer2 = 0;
  EXPECT_EQ(chain.run(job, 8), "AutoDiscovery finished.");
  EXPECT_EQ(names(job.devices), (Texts{"core", "sw-a"}));
  EXPECT_TRUE(job.links.links.empty());
}

TEST(Layer2Run, OneDeviceScanReadsItsNeighboursAndFollowsNone) {
  Chain chain;
  DiscoveryJob job;
  job.layer2Hops = 8;
  std::string status;
  ASSERT_TRUE(fake::runToEnd(job, chain.net, kDiscoveryOneDevice, "10.9.0.2", {"c"}, status));
  EXPECT_EQ(names(job.devices), (Texts{"sw-a"}));
  EXPECT_EQ(linkTexts(job.devices, job.links),
            (Texts{"sw-a:swp1 - srv-1*:eth0", "sw-a:swp2 - sw-b*:swp9", "sw-a:swp24 - core*:eth0"}));
}

TEST(Layer2Run, DeviceFoundWithoutSnmpTakesTheNameItsNeighboursKnowItBy) {
  Chain chain;
  // The printer is in the router's ARP table too: the run holds it as a device named after
  // its address, and the link goes to that device.
  auto core = fake::device("c", "core", {Interface{1, "eth0", true, {{"10.9.0.1", 16}}, {}}},
                           {{1, "10.9.0.2"}, {1, "10.9.1.30"}}, fake::kModernAgent);
  fake::addLldp(*core, 7, "core", {{1, 5, "eth0", ""}},
                {Chain::to(1, "sw-a", "sw-a", "swp24", "10.9.0.2")});
  chain.net.addAgent(core, {"10.9.0.1"});
  DiscoveryJob job;
  EXPECT_EQ(chain.run(job, 1), "AutoDiscovery finished.");
  EXPECT_EQ(names(job.devices), (Texts{"core", "sw-a", "prn-1", "srv-1", "sw-b"}));
  const Texts links = linkTexts(job.devices, job.links);
  EXPECT_NE(std::find(links.begin(), links.end(), "sw-b:swp2 - prn-1:port1"), links.end());
}

TEST(Layer2Run, CancelWhileFollowingEndsTheRunAtOnce) {
  Chain chain;
  DiscoveryJob job;
  const auto swB = fake::ip("10.9.0.3");
  chain.net.onExchange([&](const uint8_t addr[4]) {
    if (std::memcmp(addr, swB.data(), 4) == 0) discoveryCancel(job);
  });
  EXPECT_EQ(chain.run(job, 8), "AutoDiscovery canceled.");
  EXPECT_EQ(job.success.load(), 1);
  for (const L3Device* d : job.devices) EXPECT_NE(d->name, "srv-2");
}

TEST(Layer2Run, AgentsThatNameThemselvesAndEachOtherInCirclesEndTheRun) {
  fake::Network net;
  // x names itself (its own chassis id and address) and y; y names x under a second address
  // of x's and z; z names y. Followed eight hops deep, each device is scanned once.
  auto x = fake::device("c", "x", {Interface{1, "eth0", true, {{"10.8.0.1", 24}}, {}},
                                   Interface{2, "eth1", true, {{"10.8.1.1", 24}}, {}}},
                        {}, fake::kModernAgent);
  fake::addLldp(*x, 7, "X", {{1, 5, "eth0", ""}},
                {LldpNeighbour{1, 1, 7, "X", 5, "eth0", "", "x", {"10.8.0.1"}},
                 LldpNeighbour{1, 2, 7, "Y", 5, "eth0", "", "y", {"10.8.0.2"}}});
  auto y = fake::device("c", "y", {Interface{1, "eth0", true, {{"10.8.0.2", 24}}, {}}}, {},
                        fake::kModernAgent);
  fake::addLldp(*y, 7, "Y", {{1, 5, "eth0", ""}},
                {LldpNeighbour{1, 1, 7, "X", 5, "eth0", "", "x", {"10.8.1.1"}},
                 LldpNeighbour{1, 2, 7, "Z", 5, "eth0", "", "z", {"10.8.0.3"}}});
  auto z = fake::device("c", "z", {Interface{1, "eth0", true, {{"10.8.0.3", 24}}, {}}}, {},
                        fake::kModernAgent);
  fake::addLldp(*z, 7, "Z", {{1, 5, "eth0", ""}},
                {LldpNeighbour{1, 1, 7, "Y", 5, "eth0", "", "y", {"10.8.0.2"}}});
  net.addAgent(x, {"10.8.0.1", "10.8.1.1"});
  net.addAgent(y, {"10.8.0.2"});
  net.addAgent(z, {"10.8.0.3"});
  DiscoveryJob job;
  job.layer2Hops = kL2MaxHops;
  std::string status;
  ASSERT_TRUE(fake::runToEnd(job, net, kDiscoveryArp, "10.8.0.1", {"c"}, status));
  EXPECT_EQ(status, "AutoDiscovery finished.");
  EXPECT_EQ(names(job.devices), (Texts{"x", "y", "z"}));
  EXPECT_EQ(linkTexts(job.devices, job.links), (Texts{"x:eth0 - y:eth0", "y:eth0 - z:eth0"}));
}

namespace {

// A network of liars: every address 10.50.a.b answers, as a device whose table names three
// neighbours at three new addresses, so the tree of neighbours never ends.
std::shared_ptr<fake::Agent> liar(const std::array<uint8_t, 4>& a) {
  if (a[0] != 10 || a[1] != 50) return nullptr;
  const uint32_t k = uint32_t(a[2]) * 250 + a[3] - 1;
  char address[20], name[16];
  std::snprintf(address, sizeof address, "10.50.%u.%u", a[2], a[3]);
  std::snprintf(name, sizeof name, "n%u", k);
  auto agent = fake::device("c", name, {Interface{1, "eth0", true, {{address, 16}}, {}}}, {},
                            fake::kModernAgent);
  std::vector<LldpNeighbour> next;
  for (uint32_t c = 1; c <= 3; ++c) {
    const uint32_t child = 3 * k + c;
    char at[20], id[16];
    std::snprintf(at, sizeof at, "10.50.%u.%u", child / 250, child % 250 + 1);
    std::snprintf(id, sizeof id, "n%u", child);
    next.push_back(LldpNeighbour{1, int32_t(c), 7, id, 5, "eth0", "", id, {at}});
  }
  fake::addLldp(*agent, 7, name, {{1, 5, "eth0", ""}}, next);
  return agent;
}

}  // namespace

TEST(Layer2Run, NeighboursThatNeverEndAreFollowedToTheHopLimitAndNeverPast1000Devices) {
  struct Case {
    int32_t hops;
    size_t devices;
  } cases[] = {{0, 1}, {1, 4}, {3, 40}, {kL2MaxHops, kL2MaxDevices}};
  for (const Case& c : cases) {
    fake::Network net;
    net.addAgentMaker(liar);
    DiscoveryJob job;
    job.layer2Hops = c.hops;
    std::string status;
    ASSERT_TRUE(fake::runToEnd(job, net, kDiscoveryArp, "10.50.0.1", {"c"}, status)) << status;
    EXPECT_EQ(status, "AutoDiscovery finished.");
    EXPECT_EQ(job.devices.size(), c.devices) << "hops " << c.hops;
  }
}
