// The SNMP client against net-snmp's agent: on loopback, and inside a namespace whose
// interfaces, addresses and neighbours the test made, asked from another namespace.
#include "discovery/snmp_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "discovery/live_env.h"
#include "discovery/snmp_table.h"

namespace {

const char* kSysName = ".1.3.6.1.2.1.1.5.0";

std::string getText(const uint8_t addr[4], uint16_t port, const char* community,
                    const char* oid, bool* ok) {
  VarBind vb;
  varBindSetOid(vb, oid);
  char text[256] = "";
  *ok = snmpGet(vb, addr, port, community) && varBindText(vb, text, sizeof text);
  return text;
}

}  // namespace

TEST(SnmpAgentLoopback, GetGetNextAndAWrongCommunity) {
  const uint8_t lo[4] = {127, 0, 0, 1};
  const uint16_t port = live::freeUdpPort();
  ASSERT_NE(port, 0);
  live::SnmpAgent agent;
  ASSERT_TRUE(agent.start(nullptr, lo, port, "qv-loop", "loopagent")) << agent.error;

  bool ok = false;
  EXPECT_EQ(getText(lo, port, "qv-loop", kSysName, &ok), "loopagent");
  EXPECT_TRUE(ok);

  VarBind vb;
  ASSERT_TRUE(varBindSetOid(vb, ".1.3.6.1.2.1.1.5"));
  ASSERT_TRUE(snmpGetNext(vb, lo, port, "qv-loop"));
  char oid[64];
  ASSERT_TRUE(oidToText(vb.oid, vb.oidLength, oid, sizeof oid));
  EXPECT_STREQ(oid, kSysName);
  char text[64];
  ASSERT_TRUE(varBindText(vb, text, sizeof text));
  EXPECT_STREQ(text, "loopagent");

  // An object the agent does not have: the binding comes back as noSuchObject, kept as NULL.
  ASSERT_TRUE(varBindSetOid(vb, ".1.3.6.1.2.1.1.5.7"));
  ASSERT_TRUE(snmpGet(vb, lo, port, "qv-loop"));
  EXPECT_EQ(vb.valueType, kSnmpNull);

  // The agent stays silent to an unknown community: the exchange ends at its time-out.
  ASSERT_TRUE(varBindSetOid(vb, kSysName));
  EXPECT_FALSE(snmpGet(vb, lo, port, "qv-wrong"));
  EXPECT_EQ(vb.valueType, kSnmpNull);
  // And the agent is still there for the right one.
  EXPECT_EQ(getText(lo, port, "qv-loop", kSysName, &ok), "loopagent");
}

// Client namespace A (10.77.1.1/24) joined to agent namespace B (10.77.1.2/24); B has a
// second link to namespace C (10.77.2.1/24 on B's side).
class SnmpAgentNamespaces : public testing::Test {
 protected:
  void SetUp() override {
    std::string why = live::namespacesUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    a_ = std::make_unique<live::Netns>("a");
    b_ = std::make_unique<live::Netns>("b");
    c_ = std::make_unique<live::Netns>("c");
    ASSERT_TRUE(a_->ok() && b_->ok() && c_->ok());
    ifAB_ = live::ifName("ab");
    ifBA_ = live::ifName("ba");
    ifBC_ = live::ifName("bc");
    ifCB_ = live::ifName("cb");
    ASSERT_TRUE(live::veth(*a_, ifAB_, "10.77.1.1/24", *b_, ifBA_, "10.77.1.2/24"));
    ASSERT_TRUE(live::veth(*b_, ifBC_, "10.77.2.1/24", *c_, ifCB_, "10.77.2.2/24"));
    ASSERT_TRUE(agent_.start(b_.get(), kAgent, 161, "qv-ns", "nsagent")) << agent_.error;
  }
  void TearDown() override { agent_.stop(); }

  // Runs fn as the client, inside namespace A.
  void asClient(const std::function<void()>& fn) { ASSERT_TRUE(a_->run(fn)); }

  const uint8_t kAgent[4] = {10, 77, 1, 2};
  std::unique_ptr<live::Netns> a_, b_, c_;
  std::string ifAB_, ifBA_, ifBC_, ifCB_;
  live::SnmpAgent agent_;
};

TEST_F(SnmpAgentNamespaces, InterfaceTableMatchesTheAgentsNamespace) {
  // What the kernel of B says: interface index -> name.
  std::map<int64_t, std::string> truth;
  ASSERT_TRUE(b_->run([&] {
    for (const std::string& n : {std::string("lo"), ifBA_, ifBC_})
      truth[if_nametoindex(n.c_str())] = n;
  }));
  ASSERT_EQ(truth.size(), 3u);
  ASSERT_EQ(truth.count(0), 0u);

  std::map<int64_t, std::string> seen;
  SnmpWalkStep end = SnmpWalkStep::Row;
  asClient([&] {
    SnmpWalk walk;
    ASSERT_TRUE(snmpWalkStart(walk, ".1.3.6.1.2.1.2.2.1.1"));  // ifIndex
    for (int i = 0; i < 64 && (end = snmpWalkNext(walk, kAgent, 161, "qv-ns")) ==
                                  SnmpWalkStep::Row;
         ++i) {
      int64_t index = varBindArcAt(walk.row, 10);
      EXPECT_EQ(varBindInt(walk.row), index) << "ifIndex holds its own row index";
      VarBind descr;
      ASSERT_TRUE(varBindSetOid(descr, ".1.3.6.1.2.1.2.2.1.2"));
      ASSERT_TRUE(varBindAppendArc(descr, uint32_t(index)));
      ASSERT_TRUE(snmpGet(descr, kAgent, 161, "qv-ns"));
      char name[64];
      ASSERT_TRUE(varBindText(descr, name, sizeof name));
      seen[index] = name;
      VarBind status;
      ASSERT_TRUE(varBindSetOid(status, ".1.3.6.1.2.1.2.2.1.8"));
      ASSERT_TRUE(varBindAppendArc(status, uint32_t(index)));
      ASSERT_TRUE(snmpGet(status, kAgent, 161, "qv-ns"));
      EXPECT_EQ(varBindInt(status), 1) << name << " is up";
    }
  });
  EXPECT_EQ(end, SnmpWalkStep::End);
  EXPECT_EQ(seen, truth);
}

TEST_F(SnmpAgentNamespaces, ATableWalkReadsIfTableAndIfXTableTogether) {
  std::map<int64_t, std::string> truth;
  ASSERT_TRUE(b_->run([&] {
    for (const std::string& n : {std::string("lo"), ifBA_, ifBC_})
      truth[if_nametoindex(n.c_str())] = n;
  }));
  const char* const columns[] = {".1.3.6.1.2.1.2.2.1.2", ".1.3.6.1.2.1.2.2.1.8",
                                 ".1.3.6.1.2.1.31.1.1.1.1"};  // ifDescr, ifOperStatus, ifName
  // With GETBULK as the agent allows, and with one GETNEXT of all three columns per row.
  for (bool bulk : {true, false}) {
    auto walk = std::make_unique<SnmpTableWalk>();
    walk->bulk = bulk;
    ASSERT_TRUE(snmpTableStart(*walk, columns, 3));
    std::map<int64_t, std::string> seen;
    SnmpTableStep step = SnmpTableStep::Row;
    asClient([&] {
      const SnmpSend send = [this](const SnmpRequest& req, SnmpResponse& resp) {
        return snmpRequest(req, resp, kAgent, 161, "qv-ns");
      };
      while ((step = snmpTableNext(*walk, send)) == SnmpTableStep::Row) {
        const SnmpTableRow& row = walk->row;
        ASSERT_EQ(row.index.size(), 1u);
        ASSERT_TRUE(row.has[0] && row.has[1] && row.has[2]);
        char descr[64], name[64];
        ASSERT_TRUE(varBindText(row.cells[0], descr, sizeof descr));
        ASSERT_TRUE(varBindText(row.cells[2], name, sizeof name));
        EXPECT_STREQ(descr, name);
        EXPECT_EQ(varBindInt(row.cells[1]), 1) << name << " is up";
        seen[row.index[0]] = name;
      }
    });
    EXPECT_EQ(step, SnmpTableStep::End) << bulk;
    EXPECT_EQ(seen, truth) << bulk;
    EXPECT_EQ(walk->bulk, bulk) << "the agent answers GETBULK";
    EXPECT_EQ(walk->requests, bulk ? 1 : 4) << "one request, or one per row and the end";
  }
}

TEST_F(SnmpAgentNamespaces, AddressTableMatchesTheAgentsNamespace) {
  // What the kernel of B says: each IPv4 address -> (mask, interface index).
  struct Row {
    std::string mask;
    int64_t ifIndex;
    bool operator==(const Row& o) const { return mask == o.mask && ifIndex == o.ifIndex; }
  };
  std::map<std::string, Row> truth;
  ASSERT_TRUE(b_->run([&] {
    ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    for (ifaddrs* i = list; i; i = i->ifa_next) {
      if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
      char addr[16], mask[16];
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, addr, 16);
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr, mask, 16);
      truth[addr] = Row{mask, if_nametoindex(i->ifa_name)};
    }
    freeifaddrs(list);
  }));
  ASSERT_EQ(truth.size(), 3u) << "127.0.0.1, 10.77.1.2 and 10.77.2.1";

  std::map<std::string, Row> seen;
  SnmpWalkStep end = SnmpWalkStep::Row;
  asClient([&] {
    SnmpWalk walk;
    ASSERT_TRUE(snmpWalkStart(walk, ".1.3.6.1.2.1.4.20.1.1"));  // ipAdEntAddr
    for (int i = 0; i < 64 && (end = snmpWalkNext(walk, kAgent, 161, "qv-ns")) ==
                                  SnmpWalkStep::Row;
         ++i) {
      uint8_t ip[4];
      ASSERT_TRUE(varBindIPv4(walk.row, ip));
      for (int k = 0; k < 4; ++k) EXPECT_EQ(varBindArcAt(walk.row, 10 + k), ip[k]);
      VarBind mask, ifIndex;
      ASSERT_TRUE(varBindSetOid(mask, ".1.3.6.1.2.1.4.20.1.3"));
      ASSERT_TRUE(varBindSetOid(ifIndex, ".1.3.6.1.2.1.4.20.1.2"));
      for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(varBindAppendArc(mask, ip[k]));
        ASSERT_TRUE(varBindAppendArc(ifIndex, ip[k]));
      }
      ASSERT_TRUE(snmpGet(mask, kAgent, 161, "qv-ns"));
      ASSERT_TRUE(snmpGet(ifIndex, kAgent, 161, "qv-ns"));
      uint8_t m[4];
      ASSERT_TRUE(varBindIPv4(mask, m));
      char addrText[16], maskText[16];
      inet_ntop(AF_INET, ip, addrText, 16);
      inet_ntop(AF_INET, m, maskText, 16);
      seen[addrText] = Row{maskText, varBindInt(ifIndex)};
    }
  });
  EXPECT_EQ(end, SnmpWalkStep::End);
  EXPECT_EQ(seen.size(), truth.size());
  for (const auto& [addr, row] : truth) {
    ASSERT_EQ(seen.count(addr), 1u) << addr;
    EXPECT_EQ(seen[addr].mask, row.mask) << addr;
    EXPECT_EQ(seen[addr].ifIndex, row.ifIndex) << addr;
  }
}

TEST_F(SnmpAgentNamespaces, ArpTableHoldsTheClientThatSpoke) {
  // The client's MAC address on its link to B, from A's kernel.
  uint8_t mac[6] = {};
  ASSERT_TRUE(a_->run([&] {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq req{};
    std::strncpy(req.ifr_name, ifAB_.c_str(), IFNAMSIZ - 1);
    ASSERT_EQ(ioctl(fd, SIOCGIFHWADDR, &req), 0);
    std::memcpy(mac, req.ifr_hwaddr.sa_data, 6);
    close(fd);
  }));
  int64_t ifBA = 0;
  ASSERT_TRUE(b_->run([&] { ifBA = if_nametoindex(ifBA_.c_str()); }));

  // The agent answered A while starting up, so B has a dynamic neighbour entry for A.
  bool found = false;
  asClient([&] {
    SnmpWalk walk;
    ASSERT_TRUE(snmpWalkStart(walk, ".1.3.6.1.2.1.4.22.1.4"));  // ipNetToMediaType
    for (int i = 0; i < 64 && snmpWalkNext(walk, kAgent, 161, "qv-ns") == SnmpWalkStep::Row;
         ++i) {
      // Index: interface index, then the four address bytes.
      if (varBindArcAt(walk.row, 10) != ifBA || varBindArcAt(walk.row, 11) != 10 ||
          varBindArcAt(walk.row, 12) != 77 || varBindArcAt(walk.row, 13) != 1 ||
          varBindArcAt(walk.row, 14) != 1)
        continue;
      EXPECT_EQ(varBindInt(walk.row), 3) << "dynamic";
      VarBind phys;
      ASSERT_TRUE(varBindSetOid(phys, ".1.3.6.1.2.1.4.22.1.2"));
      for (int k = 10; k <= 14; ++k)
        ASSERT_TRUE(varBindAppendArc(phys, uint32_t(varBindArcAt(walk.row, k))));
      ASSERT_TRUE(snmpGet(phys, kAgent, 161, "qv-ns"));
      ASSERT_EQ(phys.valueType, kSnmpOctetString);
      ASSERT_EQ(phys.valueLength, 6);
      EXPECT_EQ(std::memcmp(phys.value, mac, 6), 0);
      found = true;
    }
  });
  EXPECT_TRUE(found);
}

TEST_F(SnmpAgentNamespaces, OnlyTheAgentsCommunityAndAddressAnswer) {
  asClient([&] {
    bool ok = false;
    EXPECT_EQ(getText(kAgent, 161, "qv-ns", kSysName, &ok), "nsagent");
    EXPECT_TRUE(ok);
    // A wrong community and an address with no agent both end at the time-out.
    getText(kAgent, 161, "public", kSysName, &ok);
    EXPECT_FALSE(ok);
    const uint8_t nobody[4] = {10, 77, 1, 99};
    getText(nobody, 161, "qv-ns", kSysName, &ok);
    EXPECT_FALSE(ok);
  });
}
