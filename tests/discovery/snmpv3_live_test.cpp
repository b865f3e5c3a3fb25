// The SNMPv3 client against net-snmp's agent on loopback: every authentication protocol and
// the privacy one, the refusals the agent gives, one engine discovery per agent, and a clock
// for the engine that is off.
#include "discovery/snmpv3_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "discovery/live_env.h"
#include "discovery/snmp_table.h"

namespace {

const uint8_t kLo[4] = {127, 0, 0, 1};

// A user as our side knows it.
struct Profile {
  const char* name;
  UsmLevel level;
  UsmAuth auth;
  const char* authPass;
  const char* privPass;
};

class SnmpV3Loopback : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    port_ = live::freeUdpPort();
    agent_ = new live::SnmpAgent;
    live::SnmpAgentConfig config;
    config.community = "qv-v3-public";  // only to read the agent's own counters
    config.sysName = "v3agent";
    config.users = {
        {"alice", "SHA-256", "alice-auth-pass", "AES", "alice-priv-pass", "priv"},
        {"bob", "SHA-512", "bob-auth-pass", "", "", "auth"},
        {"carol", "SHA", "carol-auth-pass", "AES", "carol-priv-pass", "priv"},
        {"dave", "MD5", "dave-auth-pass", "", "", "auth"},
        {"erin", "SHA-224", "erin-auth-pass", "AES", "erin-priv-pass", "auth"},
        {"frank", "SHA-384", "frank-auth-pass", "", "", "auth"},
        {"nobody", "", "", "", "", "noauth"},
    };
    if (!agent_->start(nullptr, kLo, port_, config)) error_ = agent_->error;
  }
  static void TearDownTestSuite() {
    delete agent_;
    agent_ = nullptr;
  }
  void SetUp() override {
    if (!error_.empty()) FAIL() << error_;
  }

  static UsmUser user(const Profile& p) {
    UsmUser u;
    EXPECT_TRUE(usmUserMake(u, p.name, p.level, p.auth, p.authPass, UsmPriv::Aes128, p.privPass))
        << p.name;
    return u;
  }

  static SnmpRequest get(const char* oidText) {
    SnmpRequest req;
    req.pdu = SnmpPdu::Get;
    req.count = 1;
    req.oids[0].length = oidFromText(oidText, req.oids[0].bytes, kOidMaxBytes);
    return req;
  }

  // The agent's usmStatsUnknownEngineIDs: one more for every engine discovery it answered.
  static uint32_t discoveriesAnswered() {
    SnmpResponse resp;
    uint32_t n = 0;
    if (!snmpRequest(get(".1.3.6.1.6.3.15.1.1.4.0"), resp, kLo, port_, "qv-v3-public") ||
        resp.bindings.size() != 1 || !varBindU32(resp.bindings[0], n))
      ADD_FAILURE() << "no counter";
    return n;
  }

  static uint16_t port_;
  static live::SnmpAgent* agent_;
  static std::string error_;
};

uint16_t SnmpV3Loopback::port_ = 0;
live::SnmpAgent* SnmpV3Loopback::agent_ = nullptr;
std::string SnmpV3Loopback::error_;

TEST_F(SnmpV3Loopback, EveryProtocolReadsTheAgentAsTheCommunityDoes) {
  const Profile profiles[] = {
      {"alice", UsmLevel::AuthPriv, UsmAuth::Sha256, "alice-auth-pass", "alice-priv-pass"},
      {"alice", UsmLevel::AuthNoPriv, UsmAuth::Sha256, "alice-auth-pass", nullptr},
      {"bob", UsmLevel::AuthNoPriv, UsmAuth::Sha512, "bob-auth-pass", nullptr},
      {"carol", UsmLevel::AuthPriv, UsmAuth::Sha1, "carol-auth-pass", "carol-priv-pass"},
      {"dave", UsmLevel::AuthNoPriv, UsmAuth::Md5, "dave-auth-pass", nullptr},
      {"erin", UsmLevel::AuthPriv, UsmAuth::Sha224, "erin-auth-pass", "erin-priv-pass"},
      {"frank", UsmLevel::AuthNoPriv, UsmAuth::Sha384, "frank-auth-pass", nullptr},
      {"nobody", UsmLevel::NoAuthNoPriv, UsmAuth::None, nullptr, nullptr},
  };
  // A GETBULK of two columns of the interface table, as the community reads it.
  SnmpRequest bulk;
  bulk.pdu = SnmpPdu::GetBulk;
  bulk.maxRepetitions = 8;
  bulk.count = 2;
  bulk.oids[0].length = oidFromText(".1.3.6.1.2.1.2.2.1.1", bulk.oids[0].bytes, kOidMaxBytes);
  bulk.oids[1].length = oidFromText(".1.3.6.1.2.1.2.2.1.2", bulk.oids[1].bytes, kOidMaxBytes);
  SnmpResponse v2c;
  ASSERT_TRUE(snmpRequest(bulk, v2c, kLo, port_, "qv-v3-public"));
  ASSERT_FALSE(v2c.bindings.empty());

  for (const Profile& p : profiles) {
    const std::string what = std::string(p.name) + " level " + std::to_string(int(p.level));
    // alice at authNoPriv is refused (her rouser line asks for privacy): skip the reading.
    if (std::string(p.name) == "alice" && p.level == UsmLevel::AuthNoPriv) continue;
    UsmUser u = user(p);
    UsmEngine engine;
    UsmLocalKeys keys;
    SnmpResponse resp;
    ASSERT_TRUE(snmpV3Request(get(".1.3.6.1.2.1.1.5.0"), resp, kLo, port_, u, engine, keys))
        << what;
    ASSERT_EQ(resp.bindings.size(), 1u) << what;
    char text[64] = "";
    EXPECT_TRUE(varBindText(resp.bindings[0], text, sizeof text)) << what;
    EXPECT_STREQ(text, "v3agent") << what;
    EXPECT_EQ(engine.synchronised, p.level != UsmLevel::NoAuthNoPriv) << what;  // by a signed answer

    SnmpResponse v3;
    ASSERT_TRUE(snmpV3Request(bulk, v3, kLo, port_, u, engine, keys)) << what;
    ASSERT_EQ(v3.bindings.size(), v2c.bindings.size()) << what;
    for (size_t i = 0; i < v3.bindings.size(); ++i) {
      EXPECT_EQ(v3.bindings[i].oidLength, v2c.bindings[i].oidLength) << what << " " << i;
      EXPECT_EQ(v3.bindings[i].valueLength, v2c.bindings[i].valueLength) << what << " " << i;
    }
  }
}

TEST_F(SnmpV3Loopback, EachRefusalSaysWhy) {
  struct Case {
    const char* what;
    Profile profile;
    SnmpRefusal refusal;
  } cases[] = {
      {"a user the agent does not know",
       {"mallory", UsmLevel::AuthPriv, UsmAuth::Sha256, "alice-auth-pass", "alice-priv-pass"},
       SnmpRefusal::UnknownUser},
      {"a wrong authentication passphrase",
       {"alice", UsmLevel::AuthPriv, UsmAuth::Sha256, "wrong-auth-pass", "alice-priv-pass"},
       SnmpRefusal::WrongPassword},
      {"a wrong privacy passphrase",
       {"alice", UsmLevel::AuthPriv, UsmAuth::Sha256, "alice-auth-pass", "wrong-priv-pass"},
       SnmpRefusal::WrongPassword},
      {"another authentication protocol than the agent's",
       {"alice", UsmLevel::AuthPriv, UsmAuth::Sha512, "alice-auth-pass", "alice-priv-pass"},
       SnmpRefusal::WrongPassword},
      {"privacy for a user without it",
       {"bob", UsmLevel::AuthPriv, UsmAuth::Sha512, "bob-auth-pass", "bob-priv-pass"},
       SnmpRefusal::UnsupportedLevel},
      {"less than the user's access asks for",
       {"carol", UsmLevel::AuthNoPriv, UsmAuth::Sha1, "carol-auth-pass", nullptr},
       SnmpRefusal::UnsupportedLevel},
      {"no security for a user with it",
       {"alice", UsmLevel::NoAuthNoPriv, UsmAuth::None, nullptr, nullptr},
       SnmpRefusal::UnsupportedLevel},
  };
  for (const Case& c : cases) {
    UsmUser u = user(c.profile);
    UsmEngine engine;
    UsmLocalKeys keys;
    SnmpResponse resp;
    EXPECT_FALSE(snmpV3Request(get(".1.3.6.1.2.1.1.5.0"), resp, kLo, port_, u, engine, keys, 500))
        << c.what;
    EXPECT_EQ(resp.refusal, c.refusal) << c.what;
    EXPECT_TRUE(resp.bindings.empty()) << c.what;
  }
}

TEST_F(SnmpV3Loopback, OneEngineDiscoveryServesEveryUserAndRequestOfTheAgent) {
  SnmpV3Session session;
  UsmUser alice = user({"alice", UsmLevel::AuthPriv, UsmAuth::Sha256, "alice-auth-pass",
                        "alice-priv-pass"});
  UsmUser bob = user({"bob", UsmLevel::AuthNoPriv, UsmAuth::Sha512, "bob-auth-pass", nullptr});
  ASSERT_TRUE(snmpV3SessionAddUser(session, "a", alice));
  ASSERT_TRUE(snmpV3SessionAddUser(session, "b", bob));
  const uint32_t before = discoveriesAnswered();
  for (int i = 0; i < 3; ++i) {
    for (const char* profile : {"a", "b"}) {
      SnmpResponse resp;
      EXPECT_TRUE(snmpV3SessionRequest(session, profile, get(".1.3.6.1.2.1.1.5.0"), resp, kLo,
                                       port_))
          << profile << " " << i;
    }
  }
  EXPECT_EQ(discoveriesAnswered() - before, 1u);
  SnmpResponse resp;
  EXPECT_FALSE(snmpV3SessionRequest(session, "c", get(".1.3.6.1.2.1.1.5.0"), resp, kLo, port_));
}

TEST_F(SnmpV3Loopback, AWalkCostsTheRequestsOfTheCommunitysAndOneEngineDiscovery) {
  static const char* const kColumns[] = {".1.3.6.1.2.1.2.2.1.1", ".1.3.6.1.2.1.2.2.1.2",
                                         ".1.3.6.1.2.1.2.2.1.8"};
  // The same walk with each credential; the rows it read, and the requests it sent.
  auto walk = [](const SnmpSend& send, int& requests) {
    auto w = std::make_unique<SnmpTableWalk>();
    EXPECT_TRUE(snmpTableStart(*w, kColumns, 3));
    std::vector<std::vector<uint32_t>> rows;
    requests = 0;
    const SnmpSend counted = [&](const SnmpRequest& req, SnmpResponse& resp) {
      ++requests;
      return send(req, resp);
    };
    SnmpTableStep step;
    while ((step = snmpTableNext(*w, counted)) == SnmpTableStep::Row) rows.push_back(w->row.index);
    EXPECT_EQ(step, SnmpTableStep::End);
    return rows;
  };
  int v2cRequests = 0, v3Requests = 0;
  const auto v2cRows = walk(
      [](const SnmpRequest& req, SnmpResponse& resp) {
        return snmpRequest(req, resp, kLo, port_, "qv-v3-public");
      },
      v2cRequests);
  SnmpV3Session session;
  UsmUser alice = user({"alice", UsmLevel::AuthPriv, UsmAuth::Sha256, "alice-auth-pass",
                        "alice-priv-pass"});
  ASSERT_TRUE(snmpV3SessionAddUser(session, "a", alice));
  const uint32_t before = discoveriesAnswered();
  const auto v3Rows = walk(
      [&](const SnmpRequest& req, SnmpResponse& resp) {
        return snmpV3SessionRequest(session, "a", req, resp, kLo, port_);
      },
      v3Requests);
  ASSERT_FALSE(v2cRows.empty());
  EXPECT_EQ(v3Rows, v2cRows);
  EXPECT_EQ(v3Requests, v2cRequests);
  EXPECT_EQ(discoveriesAnswered() - before, 1u) << "and the engine discovery, once";
}

TEST_F(SnmpV3Loopback, AClockForTheEngineThatIsOffIsSetRightByTheAgent) {
  UsmUser alice = user({"alice", UsmLevel::AuthPriv, UsmAuth::Sha256, "alice-auth-pass",
                        "alice-priv-pass"});
  UsmEngine real;
  ASSERT_TRUE(snmpV3Discover(kLo, port_, real));
  struct Case {
    const char* what;
    int64_t shift;  // seconds added to the engine's time
    bool synchronised;
  } cases[] = {
      {"behind, as after a long pause", -1000, true},
      {"ahead, as a forged discovery report could make it", 100000, false},
      {"boots from before the engine's last restart", 0, false},
  };
  for (const Case& c : cases) {
    UsmEngine engine = real;
    engine.time = uint32_t(int64_t(engine.time) + c.shift > 0 ? int64_t(engine.time) + c.shift : 0);
    engine.latestTime = engine.time;
    engine.synchronised = c.synchronised;
    if (c.shift == 0) engine.boots = real.boots > 0 ? real.boots - 1 : 0;
    UsmLocalKeys keys;
    SnmpResponse resp;
    EXPECT_TRUE(snmpV3Request(get(".1.3.6.1.2.1.1.5.0"), resp, kLo, port_, alice, engine, keys))
        << c.what;
    EXPECT_EQ(engine.boots, real.boots) << c.what;
    EXPECT_TRUE(engine.synchronised) << c.what;
  }
}

}  // namespace
