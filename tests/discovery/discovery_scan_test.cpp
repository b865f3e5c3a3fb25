// Reading one device over SNMP with recorded answers, including agents that lie: indexes that
// do not fit an address, tables that never end or go in circles, values of the wrong type.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "discovery/discovery_records.h"
#include "discovery/discovery_scan.h"
#include "discovery/fake_network.h"
#include "discovery/snmp_table.h"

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
    // The row an agent answers for a column of ifTable, given how many it answered before.
    int64_t (*next)(int answered);
    int minRows, maxRows;  // the ifIndex rows answered before the walk stopped
  } cases[] = {
      {"the same row again", [](int) -> int64_t { return 5; }, 2, 2 * kSnmpBulkMaxRepetitions},
      {"backwards", [](int n) -> int64_t { return 100 - n; }, 2, 2 * kSnmpBulkMaxRepetitions},
      {"rows without end", [](int n) -> int64_t { return n + 1; }, kDiscoveryMaxRows,
       kDiscoveryMaxRows + kSnmpBulkMaxRepetitions},
  };
  for (const Case& c : cases) {
    DiscoveryJob job;
    job.communities = {"c"};
    std::map<int64_t, int> answered;  // by ifTable column
    int requests = 0;                 // that asked for a column of ifTable
    auto next = c.next;
    job.net.snmp = [&answered, &requests, next](const SnmpRequest& req, SnmpResponse& resp,
                                                const uint8_t*, uint16_t, const char*) {
      resp.bindings.clear();
      resp.errorStatus = 0;
      const int rounds = req.pdu == SnmpPdu::GetBulk ? req.maxRepetitions : 1;
      bool ifTable = false;
      for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < req.count; ++k) {
          VarBind vb;
          char oid[256];
          oidToText(req.oids[k].bytes, req.oids[k].length, oid, sizeof oid);
          const int64_t column = oidArcAt(req.oids[k].bytes, req.oids[k].length, 9);
          if (req.pdu == SnmpPdu::Get) {
            varBindSetOid(vb, oid);  // sysName.0
            vb.valueType = kSnmpOctetString;
            vb.valueLength = 1;
            std::memcpy(vb.value, "r", 2);
          } else if (std::strncmp(oid, ".1.3.6.1.2.1.2.2.1.", 19) == 0 &&
                     (column == 1 || column == 2 || column == 8)) {
            ifTable = true;
            const std::string row = ".1.3.6.1.2.1.2.2.1." + std::to_string(column) + "." +
                                    std::to_string(next(answered[column]++));
            varBindSetOid(vb, row.c_str());
            const int32_t number = column == 8 ? 2 : 1;  // every interface is down
            vb.valueType = column == 2 ? kSnmpOctetString : kSnmpInteger;
            vb.valueLength = column == 2 ? 1 : 4;
            std::memcpy(vb.value, column == 2 ? "e" : reinterpret_cast<const char*>(&number),
                        size_t(vb.valueLength));
          } else {
            varBindSetOid(vb, ".1.3.6.1.2.1.99");  // every other table is empty
          }
          resp.bindings.push_back(vb);
        }
      }
      requests += ifTable ? 1 : 0;
      return true;
    };
    const uint8_t a[4] = {10, 6, 0, 1};
    L3Device* dev = findDiscoveryDevice(job, a);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(scanDiscoveryDevice(job, *dev), ScanResult::Done) << c.what;
    EXPECT_GE(answered[1], c.minRows) << c.what;
    EXPECT_LE(answered[1], c.maxRows) << c.what;
    if (c.minRows == 2) {
      EXPECT_EQ(requests, 1) << c.what << ": one request found the end";
    }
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

TEST_F(ScanFixture, InterfacesAreKeyedByTheirIndexAndNamedByIfNameOrIfDescrMadeUnique) {
  const std::string longName(300, 'n');
  struct Case {
    const char* what;
    fake::Tables tables;
    std::vector<Interface> interfaces;
    std::string want;
  } cases[] = {
      {"three of one description, no ifXTable", {},
       {Interface{1, "Ethernet", true, {{"10.11.1.1", 24}}, {}},
        Interface{2, "Ethernet", true, {{"10.11.2.1", 24}}, {}},
        Interface{3, "Ethernet", true, {{"10.11.3.1", 24}}, {}}},
       "r | Ethernet 10.11.1.1/24 @10.11.1.0/24 | Ethernet #2 10.11.2.1/24 @10.11.2.0/24 | "
       "Ethernet #3 10.11.3.1/24 @10.11.3.0/24"},
      {"ifXTable names them", fake::kModernAgent,
       {Interface{1, "Ethernet", true, {{"10.11.1.1", 24}}, {}, "eth0"},
        Interface{2, "Ethernet", true, {{"10.11.2.1", 24}}, {}, "eth1"}},
       "r | eth0 10.11.1.1/24 @10.11.1.0/24 | eth1 10.11.2.1/24 @10.11.2.0/24"},
      {"a numbered name already taken", {},
       {Interface{1, "Ethernet", true, {{"10.11.1.1", 24}}, {}},
        Interface{2, "Ethernet #5", true, {{"10.11.2.1", 24}}, {}},
        Interface{5, "Ethernet", true, {{"10.11.5.1", 24}}, {}},
        Interface{6, "Ethernet", true, {{"10.11.6.1", 24}}, {}}},
       "r | Ethernet 10.11.1.1/24 @10.11.1.0/24 | Ethernet #5 10.11.2.1/24 @10.11.2.0/24 | "
       "Ethernet #5.2 10.11.5.1/24 @10.11.5.0/24 | Ethernet #6 10.11.6.1/24 @10.11.6.0/24"},
      {"a name longer than a DisplayString", {},
       {Interface{1, longName, true, {{"10.11.1.1", 24}}, {}}},
       "r | " + longName.substr(0, kDiscoveryInterfaceNameMax) + " 10.11.1.1/24 @10.11.1.0/24"},
  };
  for (const Case& c : cases) {
    fake::Network n;
    n.addAgent(fake::device("c", "r", c.interfaces, {}, c.tables), {"10.11.1.1"});
    DiscoveryJob j;
    j.net = n.net();
    j.communities = {"c"};
    L3Device* dev = findDiscoveryDevice(j, fake::ip("10.11.1.1").data());
    ASSERT_EQ(scanDiscoveryDevice(j, *dev), ScanResult::Done) << c.what;
    EXPECT_EQ(records::deviceText(*dev), c.want) << c.what;
  }
}

TEST_F(ScanFixture, AnEmptyIfNameFallsBackToIfDescrAndARescanKeepsEachInterface) {
  auto agent = fake::device("c", "r",
                            {Interface{1, "Ethernet", true, {{"10.12.1.1", 24}}, {}, "wan"},
                             Interface{2, "Ethernet", true, {{"10.12.2.1", 24}}, {}, "lan"}},
                            {}, fake::kModernAgent);
  agent->mib[fake::arcs((std::string(kOidIfName) + ".2").c_str())] = fake::text("");
  net.addAgent(agent, {"10.12.1.1"});
  ASSERT_EQ(scan("10.12.1.1"), ScanResult::Done);
  L3Device& dev = *job.devices[0];
  EXPECT_EQ(records::deviceText(dev),
            "r | wan 10.12.1.1/24 @10.12.1.0/24 | Ethernet 10.12.2.1/24 @10.12.2.0/24");
  // Read again (as a second visit in one run does), the same records are found by index.
  const std::vector<L3Interface*> before = dev.interfaces;
  dev.scanned = 0;
  ASSERT_EQ(scanDiscoveryDevice(job, dev), ScanResult::Done);
  EXPECT_EQ(dev.interfaces, before);
}

TEST_F(ScanFixture, ADeviceWithAThousandInterfacesIsReadInAFewRequests) {
  std::vector<Interface> interfaces;
  for (int i = 1; i <= 1000; ++i)
    interfaces.push_back(Interface{i, "if" + std::to_string(i), true,
                                   {{"10.13." + std::to_string(i / 64) + "." +
                                         std::to_string(i % 64 * 4 + 1),
                                     30}},
                                   {}});
  for (bool refusesBulk : {false, true}) {
    fake::Network n;
    auto agent = fake::device("c", "big", interfaces);
    agent->bulkError = refusesBulk;
    n.addAgent(agent, {"10.13.0.5"});
    DiscoveryJob j;
    j.net = n.net();
    j.communities = {"c"};
    L3Device* dev = findDiscoveryDevice(j, fake::ip("10.13.0.5").data());
    ASSERT_EQ(scanDiscoveryDevice(j, *dev), ScanResult::Done);
    ASSERT_EQ(dev->interfaces.size(), 1000u);
    EXPECT_EQ(records::interfaceText(*dev->interfaces[999]),
              "if1000 10.13.15.161/30 @10.13.15.160/30");
    const int requests = n.gets + n.getNexts + n.getBulks;
    if (!refusesBulk) {
      // Interface and address tables of three columns: 21 rows a request.
      EXPECT_LE(requests, 110);
      EXPECT_EQ(n.getNexts.load(), 0);
    } else {
      // One refused GETBULK, then one GETNEXT per row of each table, all its columns at once.
      EXPECT_EQ(n.getBulks.load(), 1) << "the agent is not asked for GETBULK again";
      EXPECT_LE(requests, 2020);
    }
  }
}
