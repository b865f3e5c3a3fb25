// Reading one device over SNMP with recorded answers, including agents that lie: indexes that
// do not fit an address, tables that never end or go in circles, values of the wrong type.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "discovery/discovery_records.h"
#include "discovery/discovery_scan.h"
#include "discovery/fake_network.h"

namespace {

using fake::Interface;

struct ScanFixture : testing::Test {
  fake::Network net;
  DiscoveryJob job;

  // Scans the device at the address with the community "c".
  ScanResult scan(const char* address) {
    job.net = net.net();
    job.communities = {"c"};
    auto a = fake::ip(address);
    L3Device* dev = findDiscoveryDevice(job, a.data());
    return dev ? scanDiscoveryDevice(job, *dev) : ScanResult::NoMemory;
  }
};

}  // namespace

TEST_F(ScanFixture, MaskLengthsComeFromTheNetmasksTrailingZeros) {
  auto agent = fake::device("c", "r", {Interface{1, "a", true, {{"10.2.0.1", 26}}, {}},
                                       Interface{2, "b", true, {{"10.3.0.1", 24}}, {}}});
  // A netmask with a hole reads by its trailing zeros alone: 255.0.255.0 is 24.
  const uint8_t holed[4] = {255, 0, 255, 0};
  agent->mib[fake::arcs(".1.3.6.1.2.1.4.20.1.3.10.3.0.1")] = fake::ipAddress(holed);
  net.addAgent(agent, {"10.2.0.1"});
  ASSERT_EQ(scan("10.2.0.1"), ScanResult::Done);
  EXPECT_EQ(records::deviceText(*job.devices[0]),
            "r | a 10.2.0.1/26 @10.2.0.0/26 | b 10.3.0.1/24 @10.3.0.0/24");
}

TEST_F(ScanFixture, ReservedAndExcludedAddressesAreNotRecorded) {
  const std::array<uint16_t, 8> none = {}, loop = {0, 0, 0, 0, 0, 0, 0, 1},
                                real = {0xfd00, 0, 0, 0, 0, 0, 0, 5};
  net.addAgent(fake::device("c", "r",
                            {Interface{1, "lo", true, {{"127.0.0.1", 8}}, {{loop, 128}}},
                             Interface{2, "odd", true,
                                       {{"192.0.0.8", 24}, {"240.1.2.3", 8}, {"0.1.2.3", 8}},
                                       {{none, 128}}},
                             Interface{3, "eth", true, {{"10.4.0.1", 24}, {"128.0.3.4", 8}},
                                       {{real, 64}}}}),
               {"10.4.0.1"});
  ASSERT_EQ(scan("10.4.0.1"), ScanResult::Done);
  // 128.0.3.4/8 is not inside 128.0.0.0/16: its mask is shorter than the range's.
  EXPECT_EQ(records::deviceText(*job.devices[0]),
            "r | eth 10.4.0.1/24 128.0.3.4/8 FD00:0:0:0:0:0:0:5/64 @10.4.0.0/24");
}

TEST_F(ScanFixture, IndexArcsThatAreNoAddressBytesAreSkippedNotCut) {
  auto agent = fake::device("c", "r", {Interface{1, "eth", true, {{"10.5.0.1", 24}}, {}}},
                            {{1, "10.5.0.7"}});
  auto& mib = agent->mib;
  // ARP rows: an address arc of 300 (300 & 255 would be 44), one index arc too many, and an
  // interface index past 32 bits signed.
  for (const char* bad : {".1.10.5.0.300", ".1.10.5.0.9.1", ".4294967295.10.5.0.10"}) {
    mib[fake::arcs((std::string(kOidIpNetToMediaType) + bad).c_str())] = fake::integer(3);
    mib[fake::arcs((std::string(kOidIpNetToMediaPhysAddress) + bad).c_str())] =
        fake::text("\x02\x00\x00\x00\x00\x09");
  }
  // An ARP row whose physical address is no Ethernet address.
  mib[fake::arcs((std::string(kOidIpNetToMediaType) + ".1.10.5.0.11").c_str())] = fake::integer(3);
  mib[fake::arcs((std::string(kOidIpNetToMediaPhysAddress) + ".1.10.5.0.11").c_str())] =
      fake::text(std::string(20, '\x07'));
  // An IPv6 row with an address arc of 256.
  std::string v6 = std::string(kOidIpv6AddrPfxLength) + ".1";
  for (int k = 0; k < 16; ++k) v6 += k == 0 ? ".256" : ".0";
  mib[fake::arcs(v6.c_str())] = fake::integer(64);
  net.addAgent(agent, {"10.5.0.1"});
  ASSERT_EQ(scan("10.5.0.1"), ScanResult::Done);
  const L3Device& dev = *job.devices[0];
  ASSERT_EQ(dev.arp.size(), 1u);
  EXPECT_EQ(std::memcmp(dev.arp[0].address, "\x0a\x05\x00\x07", 4), 0);
  EXPECT_EQ(dev.arp[0].type, 3);
  EXPECT_EQ(dev.arp[0].ifIndex, 1);
  EXPECT_EQ(std::memcmp(dev.arp[0].physical, "\x02\x00\x00\x00\x00\x01", 6), 0);
  EXPECT_EQ(records::deviceText(dev), "r | eth 10.5.0.1/24 @10.5.0.0/24");
}

TEST_F(ScanFixture, WalksStopWhereTheAgentRepeatsGoesBackOrNeverEnds) {
  struct Case {
    const char* what;
    // The OID the agent answers to a GETNEXT after `asked` (the number of the row it is at).
    std::string (*next)(int row);
    int expectedNexts;  // GETNEXTs of the ifIndex walk
  } cases[] = {
      {"the same row again", [](int) { return std::string(kOidIfIndex) + ".5"; }, 2},
      {"backwards", [](int row) { return std::string(kOidIfIndex) + "." + std::to_string(100 - row); }, 2},
      {"rows without end",
       [](int row) { return std::string(kOidIfIndex) + "." + std::to_string(row + 1); },
       kDiscoveryMaxRows},
  };
  for (const Case& c : cases) {
    DiscoveryJob job;
    job.communities = {"c"};
    int nexts = 0;
    auto next = c.next;
    job.net.snmp = [&nexts, next](bool isNext, VarBind& vb, const uint8_t*, uint16_t,
                                  const char*) {
      char oid[64];
      oidToText(vb.oid, vb.oidLength, oid, sizeof oid);
      if (!isNext) {
        if (std::strcmp(oid, kOidSysName) == 0 ||
            std::strncmp(oid, kOidIfDescr, std::strlen(kOidIfDescr)) == 0) {
          vb.valueType = kSnmpOctetString;
          vb.valueLength = 1;
          std::memcpy(vb.value, "r", 2);
        } else {
          vb.valueType = kSnmpInteger;  // every interface is down (2)
          vb.valueLength = 4;
          const int32_t down = 2;
          std::memcpy(vb.value, &down, 4);
        }
        return true;
      }
      if (std::strncmp(oid, kOidIfIndex, std::strlen(kOidIfIndex)) != 0) {
        varBindSetOid(vb, ".1.3.6.1.2.1.99");  // every other table is empty
        return true;
      }
      varBindSetOid(vb, next(nexts++).c_str());
      vb.valueType = kSnmpInteger;
      vb.valueLength = 4;
      const int32_t index = nexts;
      std::memcpy(vb.value, &index, 4);
      return true;
    };
    const uint8_t a[4] = {10, 6, 0, 1};
    L3Device* dev = findDiscoveryDevice(job, a);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(scanDiscoveryDevice(job, *dev), ScanResult::Done) << c.what;
    EXPECT_EQ(nexts, c.expectedNexts) << c.what;
    EXPECT_TRUE(dev->interfaces.empty()) << c.what;
  }
}

TEST_F(ScanFixture, CancelStopsAScanBetweenTwoExchanges) {
  net.addAgent(fake::device("c", "r", {Interface{1, "eth", true, {{"10.6.0.1", 24}}, {}}}),
               {"10.6.0.1"});
  int exchanges = 0;
  net.onExchange([&](const uint8_t*) {
    if (++exchanges == 3) job.cancel.store(1);
  });
  EXPECT_EQ(scan("10.6.0.1"), ScanResult::Cancelled);
  EXPECT_EQ(exchanges, 3) << "no exchange after the cancel byte was set";
}

TEST_F(ScanFixture, AWrongValueTypeFailsTheScanAndKeepsWhatWasRead) {
  auto agent = fake::device("c", "r", {Interface{1, "eth", true, {{"10.7.0.1", 24}}, {}}});
  agent->mib[fake::arcs(".1.3.6.1.2.1.4.20.1.2.10.7.0.1")] = fake::text("1");  // ifIndex
  net.addAgent(agent, {"10.7.0.1"});
  EXPECT_EQ(scan("10.7.0.1"), ScanResult::Failed);
  EXPECT_EQ(records::deviceText(*job.devices[0]), "r | eth @-");
  EXPECT_EQ(job.devices[0]->scanned, 1);
}

TEST_F(ScanFixture, ASysNameThatIsNoTextFailsAndSilenceIsNoAnswer) {
  auto agent = fake::device("c", "r", {});
  agent->mib[fake::arcs(kOidSysName)] = fake::integer(7);
  net.addAgent(agent, {"10.8.0.1"});
  EXPECT_EQ(scan("10.8.0.1"), ScanResult::Failed);
  EXPECT_EQ(job.devices[0]->answered, 1);
  EXPECT_EQ(scan("10.8.0.2"), ScanResult::NoAnswer);
  EXPECT_EQ(job.devices[1]->answered, -1);
  EXPECT_EQ(job.devices[1]->name, "10.8.0.2");
}
