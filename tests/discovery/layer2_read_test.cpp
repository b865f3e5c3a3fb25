// Reading a device's LLDP and CDP neighbours from recorded answers: how identifiers and port
// names read, which local port each neighbour is on, and agents whose rows lie about their
// index, their types, their lengths or their end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discovery/discovery_scan.h"
#include "discovery/fake_network.h"
#include "discovery/layer2_scan.h"

namespace {

using fake::Interface;
using fake::LldpNeighbour;
using fake::LldpPort;

struct IdCase {
  const char* what;
  uint8_t subtype;
  std::string id;
  std::string expected;
};

TEST(Layer2Text, ChassisIdsReadAsAPersonWritesThem) {
  const IdCase cases[] = {
      {"a MAC address", 4, fake::mac("00:1b:2c:3d:4e:5f"), "00:1b:2c:3d:4e:5f"},
      {"a MAC subtype of the wrong length", 4, std::string("\x01\x02\x03", 3), "01:02:03"},
      {"a locally assigned name", 7, "core-sw", "core-sw"},
      {"an IPv4 network address", 5, std::string("\x01\x0a\x00\x00\x07", 5), "10.0.0.7"},
      {"a network address of another family", 5, std::string("\x06\x0a\x00", 3), "06:0a:00"},
      {"binary bytes under a text subtype", 7, std::string("a\x01z", 3), "61:01:7a"},
      {"six printable bytes that are no MAC subtype", 7, "abcdef", "abcdef"},
  };
  for (const IdCase& c : cases) EXPECT_EQ(l2ChassisText(c.subtype, c.id), c.expected) << c.what;
}

struct PortCase {
  const char* what;
  uint8_t subtype;
  std::string id;
  std::string description;
  std::string expected;
};

TEST(Layer2Text, APortIsNamedByItsIdOfSubtype5Or7ElseItsDescriptionElseItsId) {
  const PortCase cases[] = {
      {"interface name", 5, "Gi1/0/7", "uplink to core", "Gi1/0/7"},
      {"locally assigned", 7, "17", "port seventeen", "17"},
      {"a MAC id with a description", 3, fake::mac("02:00:00:00:00:01"), "eth0", "eth0"},
      {"a MAC id alone", 3, fake::mac("02:00:00:00:00:01"), "", "02:00:00:00:00:01"},
      {"an alias id alone", 1, "uplink", "", "uplink"},
      {"an empty name id falls back", 5, "", "eth1", "eth1"},
      {"control bytes become '?'", 5, std::string("p\n1\x7f", 4), "", "p?1?"},
      {"a name longer than LLDP allows is cut", 5, std::string(600, 'x'), "",
       std::string(kL2TextMax, 'x')},
  };
  for (const PortCase& c : cases)
    EXPECT_EQ(l2PortName(c.subtype, c.id, c.description), c.expected) << c.what;
}

struct Layer2Fixture : testing::Test {
  fake::Network net;
  DiscoveryJob job;
  std::shared_ptr<fake::Agent> agent;

  // A switch answering "c" at 10.7.0.2 with two ports that carry no address and one that does.
  Layer2Fixture() {
    agent = fake::device("c", "sw-1",
                         {Interface{5, "mgmt", true, {{"10.7.0.2", 24}}, {}},
                          Interface{11, "swp1", true, {}, {}},
                          Interface{12, "swp2", true, {}, {}}},
                         {}, fake::kModernAgent);
    net.addAgent(agent, {"10.7.0.2"});
  }

  // Scans the switch; the layer-2 record it left (empty when none).
  L2Device scan(ScanResult expected = ScanResult::Done) {
    job.net = net.net();
    job.communities = {"c"};
    auto a = fake::ip("10.7.0.2");
    L3Device* dev = findDiscoveryDevice(job, a.data());
    EXPECT_NE(dev, nullptr);
    if (!dev) return {};
    EXPECT_EQ(scanDiscoveryDevice(job, *dev), expected);
    auto it = job.layer2.find(dev);
    return it == job.layer2.end() ? L2Device() : it->second;
  }

  // Sets one cell of the agent's tables.
  void set(const std::string& oid, const fake::Value& v) { agent->mib[fake::arcs(oid.c_str())] = v; }
};

std::vector<std::string> lines(const L2Device& d) {
  std::vector<std::string> out;
  for (const L2Neighbour& n : d.neighbours) {
    std::string s = n.localPortName + " -> " + l2NeighbourName(n) + " (" + n.portName + ")";
    for (const L2Address& a : n.addresses)
      s += a.family == 4 ? " " + std::to_string(a.bytes[0]) + "." + std::to_string(a.bytes[3])
                         : std::string(" v6");
    if (n.bridge) s += " bridge";
    out.push_back(s);
  }
  return out;
}

}  // namespace

TEST_F(Layer2Fixture, LldpNeighboursSitOnTheirLocalPortsWithTheirAddresses) {
  fake::addLldp(*agent, 4, fake::mac("00:00:5e:00:53:01"),
                {{11, 5, "swp1", "to the servers"}, {12, 3, fake::mac("00:00:5e:00:53:0c"), "swp2"}},
                {LldpNeighbour{11, 1, 4, fake::mac("00:00:5e:00:53:aa"), 3,
                               fake::mac("00:00:5e:00:53:ab"), "eth0", "srv-1",
                               {"10.7.0.20", "fd00::20"}, "", 300},
                 // The same neighbour again under a later time mark: one neighbour.
                 LldpNeighbour{11, 1, 4, fake::mac("00:00:5e:00:53:aa"), 3,
                               fake::mac("00:00:5e:00:53:ab"), "eth0", "srv-1", {}, "", 900},
                 LldpNeighbour{12, 4, 4, fake::mac("00:00:5e:00:53:bb"), 5, "Gi0/3", "", "",
                               {}, std::string("\x20\x00", 2)},
                 // A local port the port table does not list.
                 LldpNeighbour{40, 2, 7, "phone-7", 7, "1", "", "", {}, ""}});
  const L2Device d = scan();
  EXPECT_EQ(l2ChassisText(d.chassisSubtype, d.chassisId), "00:00:5e:00:53:01");
  EXPECT_EQ(lines(d), (std::vector<std::string>{
                          "swp1 -> srv-1 (eth0) 10.20 v6",
                          "swp2 -> 00:00:5e:00:53:bb (Gi0/3) bridge",
                          "port 40 -> phone-7 (1)",
                      }));
}

TEST_F(Layer2Fixture, CdpNeighboursAreNamedFromTheInterfaceTableThoughItsPortsHaveNoAddress) {
  fake::addCdp(*agent, {{12, 1, "10.7.0.30", "edge-router.example", "GigabitEthernet0/1",
                         "cisco C1111", std::string("\x00\x00\x00\x01", 4)},
                        {11, 3, "", "SEP001122334455", "Port 1", "Cisco IP Phone",
                         std::string("\x00\x00\x04\x90", 4)},
                        {13, 1, "", "ap-lobby", "Gi0", "", std::string("\x00\x00\x00\x08", 4)}});
  const L2Device d = scan();
  EXPECT_TRUE(d.chassisId.empty());  // the agent has no LLDP-MIB
  EXPECT_EQ(lines(d), (std::vector<std::string>{
                          "swp1 -> SEP001122334455 (Port 1)",
                          "swp2 -> edge-router.example (GigabitEthernet0/1) 10.30",
                          "port 13 -> ap-lobby (Gi0) bridge",
                      }));
}

TEST_F(Layer2Fixture, RowsThatLieAboutTheirIndexOrTypesArePassedOverNotCut) {
  fake::addLldp(*agent, 7, "sw-1", {{11, 5, "swp1", ""}},
                {LldpNeighbour{11, 1, 7, "good", 7, "p1", "", "good", {"10.7.0.21"}}});
  const std::string rem = ".1.0.8802.1.1.2.1.4.1.1.";
  const std::string man = ".1.0.8802.1.1.2.1.4.2.1.3.";
  // Remote rows: an index of two arcs, of four, a local port past 2^31, and a chassis id
  // that is an INTEGER.
  for (const char* index : {"0.11", "0.11.2.1", "0.2147483648.3"}) {
    set(rem + "5." + index, fake::text("liar"));
    set(rem + "9." + index, fake::text("liar"));
  }
  set(rem + "5.0.11.4", fake::integer(5));
  set(rem + "9.0.11.4", fake::text("liar"));
  // Management addresses: the family all-802 (6), a length that is not the family's, an
  // address byte of 300, bytes missing, and one for a neighbour that does not exist.
  for (const char* index : {"0.11.1.6.6.1.2.3.4.5.6", "0.11.1.1.16.10.7.0.22",
                            "0.11.1.1.4.10.7.0.300", "0.11.1.1.4.10.7", "0.11.9.1.4.10.7.0.23"})
    set(man + index, fake::integer(2));
  // CDP: an address of three bytes, and an index of three arcs.
  fake::addCdp(*agent, {{11, 1, "", "cdp-good", "Gi0/2"}});
  const std::string cdp = ".1.3.6.1.4.1.9.9.23.1.2.1.1.";
  set(cdp + "3.11.1", fake::integer(1));
  set(cdp + "4.11.1", fake::text("abc"));
  set(cdp + "6.11.1.1", fake::text("liar"));
  const L2Device d = scan();
  EXPECT_EQ(lines(d), (std::vector<std::string>{"swp1 -> good (p1) 10.21",
                                                "swp1 -> cdp-good (Gi0/2)"}));
}

TEST_F(Layer2Fixture, TableThatNeverEndsIsReadToItsBoundAndTheScanGoesOn) {
  fake::addLldp(*agent, 7, "sw-1", {}, {});
  const fake::Arcs column = fake::arcs(".1.0.8802.1.1.2.1.4.1.1.9");
  // Every GETNEXT at or below lldpRemSysName answers one more neighbour, forever.
  agent->next = [column](const fake::Arcs& asked, fake::Arcs& next, fake::Value& v) {
    if (asked.size() < column.size() || !std::equal(column.begin(), column.end(), asked.begin()))
      return false;
    const uint32_t k = asked.size() == column.size() + 3 ? asked.back() + 1 : 1;
    next = column;
    next.insert(next.end(), {0, 11, k});
    v = fake::text("n" + std::to_string(k));
    return true;
  };
  const L2Device d = scan();
  EXPECT_EQ(d.neighbours.size(), kL2MaxNeighbours);
  EXPECT_LE(net.nextBindings.load(), 4 * kL2MaxRows);
  EXPECT_EQ(job.devices[0]->name, "sw-1");
}

TEST_F(Layer2Fixture, AgentThatFallsSilentInItsNeighbourTablesIsStillScanned) {
  fake::addLldp(*agent, 7, "sw-1", {{11, 5, "swp1", ""}},
                {LldpNeighbour{11, 1, 7, "n1", 7, "p1", "", "n1"}});
  agent->silentUnder = {fake::arcs(".1.0.8802.1.1.2.1.4")};  // the remote tables time out
  const L2Device d = scan();
  EXPECT_TRUE(d.neighbours.empty());
  EXPECT_EQ(d.chassisId, "sw-1");
  EXPECT_EQ(job.devices[0]->scanned, 1);
  ASSERT_EQ(job.devices[0]->interfaces.size(), 1u);
  EXPECT_NE(job.devices[0]->interfaces[0]->network, nullptr);
}

TEST_F(Layer2Fixture, NothingIsAskedOfLayer2WhenTheRunDoesNotReadIt) {
  fake::addLldp(*agent, 7, "sw-1", {{11, 5, "swp1", ""}},
                {LldpNeighbour{11, 1, 7, "n1", 7, "p1", "", "n1"}});
  job.readLayer2 = 0;
  agent->silentUnder = {fake::arcs(".1.0.8802"), fake::arcs(".1.3.6.1.4.1.9.9.23")};
  scan();
  EXPECT_TRUE(job.layer2.empty());
}
