// Addresses and neighbours of both families from IP-MIB's ipAddressTable and
// ipNetToPhysicalTable, as current agents serve them, with rows of every form an agent might
// send: only the forms IP-MIB defines are taken.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/address.h"
#include "discovery/discovery_records.h"
#include "discovery/discovery_scan.h"
#include "discovery/fake_network.h"

namespace {

using fake::Interface;
using Groups = std::array<uint16_t, 8>;

const Groups kGlobal = {0x2001, 0xdb8, 0x14, 0, 0, 0, 0, 1};
const Groups kLink = {0xfe80, 0, 0, 0, 0, 0, 0, 1};

struct IpMibFixture : testing::Test {
  fake::Network net;
  DiscoveryJob job;

  L3Device* scan(std::shared_ptr<fake::Agent> agent, const char* address) {
    net.addAgent(agent, {address});
    job.net = net.net();
    job.communities = {"c"};
    L3Device* dev = findDiscoveryDevice(job, fake::ip(address).data());
    EXPECT_EQ(scanDiscoveryDevice(job, *dev), ScanResult::Done);
    return dev;
  }
};

std::string neighbour6(const L3ArpEntry& e) {
  uint16_t groups[8];
  for (int g = 0; g < 8; ++g) groups[g] = uint16_t(e.address[2 * g] << 8 | e.address[2 * g + 1]);
  char t[64];
  formatIPv6(groups, -1, t, sizeof t);
  return std::to_string(e.ifIndex) + " " + t;
}

// A row of ipAddressTable: the index after the column ("1.4.10.1.2.3"), its interface, type,
// prefix pointer and status.
void addressRow(fake::Agent& agent, const std::string& index, const fake::Value& ifIndex,
                const char* prefix, int32_t type = 1, int32_t status = 1) {
  auto at = [&](const char* column) {
    return fake::arcs((std::string(column) + "." + index).c_str());
  };
  agent.mib[at(kOidIpAddressIfIndex)] = ifIndex;
  agent.mib[at(kOidIpAddressType)] = fake::integer(type);
  agent.mib[at(kOidIpAddressPrefix)] = fake::objectId(prefix);
  agent.mib[at(kOidIpAddressStatus)] = fake::integer(status);
}

}  // namespace

TEST_F(IpMibFixture, AnAgentWithoutTheOldIPv6TableGivesItsIPv6AddressesAndNeighbours) {
  const std::vector<Interface> interfaces = {
      Interface{1, "lo", true, {{"127.0.0.1", 8}}, {{{0, 0, 0, 0, 0, 0, 0, 1}, 128}}},
      Interface{2, "eth0", true, {{"10.14.0.1", 24}}, {{kGlobal, 64}, {kLink, 64}}}};
  const std::vector<fake::Arp> arp = {{2, "10.14.0.9"}, {2, "2001:db8:14::9"}, {2, "fe80::9"},
                                      {2, "2001:db8:14::99", 4}};  // static: not kept
  const std::string want =
      "r | eth0 10.14.0.1/24 2001:DB8:14:0:0:0:0:1/64 FE80:0:0:0:0:0:0:1/64 @10.14.0.0/24";
  // As net-snmp 5.9 serves them; from an agent with nothing but IP-MIB's tables; and from
  // one whose IP-MIB address table lists IPv6 only, its IPv4 addresses in the old table.
  fake::Tables onlyIpMib = fake::kModernAgent;
  onlyIpMib.ipAddrTable = false;
  onlyIpMib.ipNetToMedia = false;
  for (int variant = 0; variant < 3; ++variant) {
    DiscoveryJob j;
    fake::Network n;
    auto agent =
        fake::device("c", "r", interfaces, arp, variant == 1 ? onlyIpMib : fake::kModernAgent);
    if (variant == 2)
      std::erase_if(agent->mib, [](const auto& entry) {
        const fake::Arcs& oid = entry.first;
        return oid.size() > 10 && oid[6] == 4 && oid[7] == 34 && oid[10] == 1;  // IPv4 rows
      });
    n.addAgent(agent, {"10.14.0.1"});
    j.net = n.net();
    j.communities = {"c"};
    L3Device* dev = findDiscoveryDevice(j, fake::ip("10.14.0.1").data());
    ASSERT_EQ(scanDiscoveryDevice(j, *dev), ScanResult::Done);
    EXPECT_EQ(records::deviceText(*dev), want) << variant;
    ASSERT_EQ(dev->arp.size(), 1u) << "IPv4 neighbours, once";
    EXPECT_EQ(std::memcmp(dev->arp[0].address, "\x0a\x0e\x00\x09", 4), 0);
    ASSERT_EQ(dev->neighbours6.size(), 2u);
    EXPECT_EQ(neighbour6(dev->neighbours6[0]), "2 2001:DB8:14:0:0:0:0:9");
    EXPECT_EQ(neighbour6(dev->neighbours6[1]), "2 FE80:0:0:0:0:0:0:9");
  }
}

TEST_F(IpMibFixture, OnlyAddressRowsOfTheFormsIpMibDefinesAreTaken) {
  auto agent = fake::device("c", "r",
                            {Interface{1, "a", true, {{"10.15.0.1", 24}}, {}},
                             Interface{2, "b", true, {}, {}}},
                            {}, fake::kModernAgent);
  const char* v4Prefix = ".1.3.6.1.2.1.4.32.1.5.2.1.4.10.15.1.0.24";
  const char* v6Prefix = ".1.3.6.1.2.1.4.32.1.5.2.2.16.253.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.48";
  const std::string v6 = "253.0.0.0.0.0.0.0.0.0.0.0.0.0.0.";
  const fake::Value two = fake::integer(2);
  struct Row {
    const char* what;
    std::string index;
    fake::Value ifIndex;
    const char* prefix;
    int32_t type, status;
  } rows[] = {
      // Taken:
      {"IPv4", "1.4.10.15.1.1", two, v4Prefix, 1, 1},
      {"IPv6", "2.16." + v6 + "1", two, v6Prefix, 1, 1},
      {"IPv6 with a zone", "4.20." + v6 + "2.0.0.0.3", two, v6Prefix, 1, 2},
      // Passed over:
      {"IPv4 type with 16 bytes", "1.16." + v6 + "3", two, v4Prefix, 1, 1},
      {"IPv6 type with 4 bytes", "2.4.10.15.1.4", two, v6Prefix, 1, 1},
      {"unknown address type", "5.4.10.15.1.5", two, v4Prefix, 1, 1},
      {"length arc larger than the bytes", "1.5.10.15.1.6", two, v4Prefix, 1, 1},
      {"an arc that is no byte", "1.4.10.15.256.7", two, v4Prefix, 1, 1},
      {"prefix not known (zeroDotZero)", "1.4.10.15.1.8", two, ".0.0", 1, 1},
      {"prefix pointing elsewhere", "1.4.10.15.1.9", two, ".1.3.6.1.2.1.4.20.1.3.10.15.1.0", 1, 1},
      {"IPv4 prefix of 33", "1.4.10.15.1.10", two, ".1.3.6.1.2.1.4.32.1.5.2.1.4.10.15.1.0.33", 1,
       1},
      {"IPv6 prefix for an IPv4 address", "1.4.10.15.1.11", two,
       ".1.3.6.1.2.1.4.32.1.5.2.2.16.253.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.24", 1, 1},
      {"anycast", "1.4.10.15.1.12", two, v4Prefix, 2, 1},
      {"duplicate", "1.4.10.15.1.13", two, v4Prefix, 1, 7},
      {"interface index that is text", "1.4.10.15.1.14", fake::text("2"), v4Prefix, 1, 1},
      {"interface the device does not have", "1.4.10.15.1.15", fake::integer(9), v4Prefix, 1, 1},
  };
  for (const Row& r : rows) addressRow(*agent, r.index, r.ifIndex, r.prefix, r.type, r.status);
  L3Device* dev = scan(agent, "10.15.0.1");
  EXPECT_EQ(records::deviceText(*dev),
            "r | a 10.15.0.1/24 @10.15.0.0/24 | "
            "b 10.15.1.1/24 FD00:0:0:0:0:0:0:1/48 FD00:0:0:0:0:0:0:2/48 @10.15.1.0/24");
}

TEST_F(IpMibFixture, OnlyNeighbourRowsOfTheFormsIpMibDefinesAreTaken) {
  auto agent = fake::device("c", "r", {Interface{2, "eth0", true, {{"10.16.0.1", 24}}, {}}}, {},
                            fake::kModernAgent);
  const std::string mac("\x02\x00\x00\x00\x00\x07", 6);
  struct Row {
    const char* what;
    std::string index;  // after the column
    fake::Value type, phys;
  } rows[] = {
      {"IPv4", "2.1.4.10.16.0.7", fake::integer(3), fake::text(mac)},
      {"IPv6", "2.2.16.253.0.0.0.0.0.0.0.0.0.0.0.0.0.0.7", fake::integer(3), fake::text(mac)},
      {"no Ethernet address", "2.1.4.10.16.0.8", fake::integer(3), fake::text(std::string(8, 'x'))},
      {"not dynamic", "2.1.4.10.16.0.9", fake::integer(5), fake::text(mac)},
      {"type that is text", "2.1.4.10.16.0.10", fake::text("3"), fake::text(mac)},
      {"address of the wrong length", "2.1.5.10.16.0.11.0", fake::integer(3), fake::text(mac)},
      {"interface index past 31 bits", "2147483648.1.4.10.16.0.12", fake::integer(3),
       fake::text(mac)},
  };
  for (const Row& r : rows) {
    agent->mib[fake::arcs((std::string(kOidIpNetToPhysicalType) + "." + r.index).c_str())] = r.type;
    agent->mib[fake::arcs((std::string(kOidIpNetToPhysicalPhysAddress) + "." + r.index).c_str())] =
        r.phys;
  }
  L3Device* dev = scan(agent, "10.16.0.1");
  ASSERT_EQ(dev->arp.size(), 1u);
  EXPECT_EQ(std::memcmp(dev->arp[0].address, "\x0a\x10\x00\x07", 4), 0);
  EXPECT_EQ(std::memcmp(dev->arp[0].physical, mac.data(), 6), 0);
  EXPECT_EQ(dev->arp[0].ifIndex, 2);
  ASSERT_EQ(dev->neighbours6.size(), 1u);
  EXPECT_EQ(neighbour6(dev->neighbours6[0]), "2 FD00:0:0:0:0:0:0:7");
}
