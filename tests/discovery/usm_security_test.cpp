// The User-based Security Model on our side: the requests at each level as an agent reads
// them, and every check an incoming message must pass (msgID, engine, user, level, HMAC, time
// window, context), engine discovery and the reports that say why an agent refused.
#include "discovery/usm_security.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "discovery/usm_agent.h"

namespace {

using usmtest::AgentMessage;
using usmtest::Credentials;

const Bytes kRequestPdu = tlv(0xA0, cat({integer(77), integer(0), integer(0),
                                         tlv(0x30, binding(kSysNameOid, {0x05, 0x00}))}));

std::string levelName(UsmLevel level, UsmAuth auth) {
  static const char* kAuth[] = {"none", "md5", "sha", "sha224", "sha256", "sha384", "sha512"};
  static const char* kLevel[] = {"noAuthNoPriv", "authNoPriv", "authPriv"};
  return std::string(kLevel[int(level)]) + "/" + kAuth[int(auth)];
}

UsmIncoming readAs(const Credentials& c, UsmEngine& engine, uint32_t msgId, const Bytes& datagram,
                   UsmReceived& got, int64_t nowMs = 0) {
  static uint8_t scratch[65536];
  UsmPending pending;
  pending.msgId = msgId;
  pending.user = &c.user;
  pending.keys = &c.keys;
  pending.engine = &engine;
  return usmReadIncoming(datagram.data(), datagram.size(), pending, nowMs, scratch,
                         sizeof scratch, got);
}

struct LevelCase {
  UsmLevel level;
  UsmAuth auth;
};

const LevelCase kLevels[] = {
    {UsmLevel::NoAuthNoPriv, UsmAuth::None},  {UsmLevel::AuthNoPriv, UsmAuth::Md5},
    {UsmLevel::AuthNoPriv, UsmAuth::Sha1},    {UsmLevel::AuthNoPriv, UsmAuth::Sha224},
    {UsmLevel::AuthNoPriv, UsmAuth::Sha256},  {UsmLevel::AuthNoPriv, UsmAuth::Sha384},
    {UsmLevel::AuthNoPriv, UsmAuth::Sha512},  {UsmLevel::AuthPriv, UsmAuth::Sha1},
    {UsmLevel::AuthPriv, UsmAuth::Sha256},    {UsmLevel::AuthPriv, UsmAuth::Sha512},
};

TEST(UsmSecurity, RequestsAtEachLevelAreSignedAndSealedAndTheAgentsAnswerIsRead) {
  for (const LevelCase& lc : kLevels) {
    const std::string what = levelName(lc.level, lc.auth);
    Credentials c;
    ASSERT_TRUE(usmtest::makeCredentials(c, lc.level, lc.auth)) << what;
    c.engine.boots = 3;
    c.engine.time = 400;
    uint8_t out[1500];
    const size_t n = usmEncodeRequest(c.user, c.keys, c.engine, 2500, 901, 0xABCDEF0102030405ull,
                                      kRequestPdu.data(), kRequestPdu.size(), out, sizeof out);
    ASSERT_GT(n, 0u) << what;

    // What the agent reads.
    SnmpV3Message m;
    ASSERT_TRUE(decodeSnmpV3Message(out, n, m)) << what;
    EXPECT_EQ(m.header.msgId, 901u) << what;
    EXPECT_TRUE(m.header.flags & kV3FlagReportable) << what;
    EXPECT_EQ(bool(m.header.flags & kV3FlagAuth), lc.level != UsmLevel::NoAuthNoPriv) << what;
    EXPECT_EQ(bool(m.header.flags & kV3FlagPriv), lc.level == UsmLevel::AuthPriv) << what;
    EXPECT_EQ(m.usm.boots, 3u) << what;
    EXPECT_EQ(m.usm.time, 402u) << what << ": the engine's time as it is now";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(m.usm.userName), m.usm.userLength), "alice");
    if (lc.level != UsmLevel::NoAuthNoPriv) {
      Bytes zeroed(out, out + n);
      std::fill_n(zeroed.begin() + long(m.authOffset), m.usm.authLength, 0);
      uint8_t mac[kUsmMacMax];
      ASSERT_TRUE(usmMac(lc.auth, c.keys.auth, zeroed.data(), zeroed.size(), mac));
      EXPECT_TRUE(usmMacEqual(mac, out + m.authOffset, usmMacLength(lc.auth))) << what;
    }
    Bytes scoped(out + m.dataStart, out + m.dataStart + m.dataLength);
    if (lc.level == UsmLevel::AuthPriv) {
      const Bytes salt = {0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x03, 0x04, 0x05};
      EXPECT_EQ(Bytes(m.usm.privParams, m.usm.privParams + 8), salt) << what;
      EXPECT_EQ(std::search(out, out + n, kRequestPdu.begin(), kRequestPdu.end()), out + n)
          << what << ": the PDU shows in clear";
      Bytes opened(scoped.size());
      ASSERT_TRUE(usmAesCfb(false, c.keys.priv, 3, 402, salt.data(), scoped.data(), scoped.size(),
                            opened.data()));
      scoped = opened;
    }
    SnmpScopedPdu s;
    ASSERT_TRUE(decodeScopedPdu(scoped.data(), scoped.size(), s)) << what;
    EXPECT_EQ(Bytes(s.contextEngineId, s.contextEngineId + s.contextEngineIdLength),
              AgentMessage().engineId)
        << what;
    EXPECT_EQ(Bytes(scoped.begin() + long(s.pduStart), scoped.end()), kRequestPdu) << what;

    // What we read of its answer.
    const Bytes body = usmtest::sysNameResponse(77, "router");
    AgentMessage reply = usmtest::messageFor(c, body, 901);
    reply.boots = 3;
    reply.time = 402;
    const Bytes datagram = usmtest::encode(reply);  // the answer's PDU may lie in it
    UsmReceived got;
    ASSERT_EQ(readAs(c, c.engine, 901, datagram, got, 2500), UsmIncoming::Response) << what;
    EXPECT_EQ(Bytes(got.pdu, got.pdu + got.pduLength), body) << what;
  }
}

TEST(UsmSecurity, AnAuthenticReplyWithAnyByteChangedIsNeverTaken) {
  for (UsmLevel level : {UsmLevel::AuthNoPriv, UsmLevel::AuthPriv}) {
    Credentials c;
    ASSERT_TRUE(usmtest::makeCredentials(c, level, UsmAuth::Sha256));
    const Bytes good = usmtest::encode(usmtest::messageFor(c, usmtest::sysNameResponse(1, "r"), 5));
    UsmReceived got;
    UsmEngine engine = c.engine;
    ASSERT_EQ(readAs(c, engine, 5, good, got), UsmIncoming::Response);
    for (size_t i = 0; i < good.size(); ++i) {
      for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80)}) {
        Bytes bad = good;
        bad[i] ^= flip;
        UsmEngine e = c.engine;
        EXPECT_NE(readAs(c, e, 5, bad, got), UsmIncoming::Response)
            << levelName(level, UsmAuth::Sha256) << " byte " << i << " ^ " << int(flip);
      }
    }
  }
}

TEST(UsmSecurity, RepliesThatAnswerAnotherRequestUserEngineOrLevelAreDropped) {
  Credentials c;
  ASSERT_TRUE(usmtest::makeCredentials(c, UsmLevel::AuthPriv, UsmAuth::Sha256));
  Credentials otherPass;  // the same user and engine with other passphrases
  ASSERT_TRUE(usmUserMake(otherPass.user, "alice", UsmLevel::AuthPriv, UsmAuth::Sha256,
                          "another-passphrase", UsmPriv::Aes128, "another-passphrase"));
  otherPass.engine = c.engine;
  ASSERT_TRUE(usmLocalize(otherPass.user, otherPass.engine, otherPass.keys));
  const Bytes body = usmtest::sysNameResponse(1, "r");
  struct Case {
    const char* what;
    std::function<void(AgentMessage&)> change;
    UsmIncoming expected;
  } cases[] = {
      {"another msgID", [](AgentMessage& m) { m.msgId = 6; }, UsmIncoming::Foreign},
      {"another engine", [](AgentMessage& m) { m.engineId.back() ^= 1; }, UsmIncoming::Dropped},
      {"another user", [](AgentMessage& m) { m.user = usmtest::text("alicf"); }, UsmIncoming::Dropped},
      {"another context engine",
       [](AgentMessage& m) {
         m.contextEngineId = m.engineId;
         m.contextEngineId.back() ^= 1;
       },
       UsmIncoming::Dropped},
      {"another context", [](AgentMessage& m) { m.contextName = usmtest::text("x"); }, UsmIncoming::Dropped},
      {"authenticated but not encrypted",
       [](AgentMessage& m) { m.flags = kV3FlagAuth; }, UsmIncoming::Dropped},
      {"neither authenticated nor encrypted", [](AgentMessage& m) { m.flags = 0; }, UsmIncoming::Dropped},
      {"signed with another passphrase",
       [&](AgentMessage& m) { m.authKey = otherPass.keys.auth; }, UsmIncoming::Dropped},
      {"sealed with another passphrase",
       [&](AgentMessage& m) { m.privKey = otherPass.keys.priv; }, UsmIncoming::Dropped},
      {"signed with another protocol's HMAC",
       [](AgentMessage& m) { m.auth = UsmAuth::Sha512; }, UsmIncoming::Dropped},
      {"a request, not a response",
       [](AgentMessage& m) { m.body[0] = 0xA0; }, UsmIncoming::Dropped},
  };
  for (const Case& k : cases) {
    AgentMessage m = usmtest::messageFor(c, body, 5);
    k.change(m);
    UsmEngine engine = c.engine;
    UsmReceived got;
    EXPECT_EQ(readAs(c, engine, 5, usmtest::encode(m), got), k.expected) << k.what;
  }
}

TEST(UsmSecurity, AReplyOutsideTheTimeWindowIsDroppedAndALaterOneMovesTheClock) {
  // The engine was last heard at boots 5, time 1000, when our clock read 0.
  struct Case {
    const char* what;
    int64_t nowMs;
    int64_t boots, time;
    bool taken;
    uint32_t bootsAfter, timeAfter;  // the engine's boots, and its time as we think it is now
  } cases[] = {
      {"the time last heard", 0, 5, 1000, true, 5, 1000},
      {"150 s behind", 0, 5, 850, true, 5, 1000},
      {"151 s behind: late", 0, 5, 849, false, 5, 1000},
      {"100 s on, 50 s behind what it should read", 100000, 5, 1050, true, 5, 1050},
      {"100 s on, 151 s behind what it should read", 100000, 5, 949, false, 5, 1100},
      {"an older boot", 0, 4, 5000, false, 5, 1000},
      {"rebooted since", 0, 6, 3, true, 6, 3},
      {"a later time", 0, 5, 2000, true, 5, 2000},
      {"latched boots", 0, 2147483647, 1, false, 5, 1000},
  };
  for (const Case& k : cases) {
    Credentials c;
    ASSERT_TRUE(usmtest::makeCredentials(c, UsmLevel::AuthNoPriv, UsmAuth::Sha1));
    c.engine.boots = 5;
    c.engine.time = 1000;
    c.engine.latestTime = 1000;
    c.engine.synchronised = true;
    AgentMessage m = usmtest::messageFor(c, usmtest::sysNameResponse(1, "r"), 9);
    m.boots = k.boots;
    m.time = k.time;
    UsmReceived got;
    EXPECT_EQ(readAs(c, c.engine, 9, usmtest::encode(m), got, k.nowMs),
              k.taken ? UsmIncoming::Response : UsmIncoming::Dropped)
        << k.what;
    EXPECT_EQ(c.engine.boots, k.bootsAfter) << k.what;
    EXPECT_EQ(usmEngineTime(c.engine, k.nowMs), k.timeAfter) << k.what;
  }
}

TEST(UsmSecurity, AReplayedReplyIsDropped) {
  Credentials c;
  ASSERT_TRUE(usmtest::makeCredentials(c, UsmLevel::AuthPriv, UsmAuth::Sha256));
  const Bytes first = usmtest::encode(usmtest::messageFor(c, usmtest::sysNameResponse(1, "r"), 10));
  UsmReceived got;
  ASSERT_EQ(readAs(c, c.engine, 10, first, got), UsmIncoming::Response);
  // Sent again while we wait for the answer to the next request: not an answer to it.
  EXPECT_EQ(readAs(c, c.engine, 11, first, got), UsmIncoming::Foreign);
  // Made to carry the next request's msgID: its HMAC no longer fits.
  Bytes edited = first;
  const Bytes msgId = {0x02, 0x01, 0x0A};
  auto at = std::search(edited.begin(), edited.end(), msgId.begin(), msgId.end());
  ASSERT_NE(at, edited.end());
  at[2] = 11;
  EXPECT_EQ(readAs(c, c.engine, 11, edited, got), UsmIncoming::Dropped);
}

TEST(UsmSecurity, EngineDiscoveryTakesTheEngineFromItsReportUntilAnAuthenticMessageSyncs) {
  UsmEngine engine;
  UsmPending discovery;
  discovery.msgId = 3;
  discovery.engine = &engine;
  uint8_t scratch[2048];
  UsmReceived got;

  // What a discovery must not take: an answer, an authenticated message, another report, a
  // report to another request.
  AgentMessage m;
  m.msgId = 3;
  m.engineId = {0x80, 0x00, 0x1F, 0x88, 0x04, 'n', 'e', 'w'};
  m.boots = 7;
  m.time = 500;
  m.user.clear();
  struct Refused {
    const char* what;
    std::function<void(AgentMessage&)> change;
  } refused[] = {
      {"a response", [](AgentMessage& r) { r.body = usmtest::sysNameResponse(0, "x"); }},
      {"another report", [](AgentMessage& r) { r.body = usmtest::report(3); }},
      {"an authenticated report",
       [](AgentMessage& r) {
         r.flags = kV3FlagAuth;
         r.authKey.length = 32;
       }},
  };
  for (const Refused& r : refused) {
    AgentMessage x = m;
    x.body = usmtest::report(4);
    r.change(x);
    const Bytes b = usmtest::encode(x);
    EXPECT_NE(usmReadIncoming(b.data(), b.size(), discovery, 0, scratch, sizeof scratch, got),
              UsmIncoming::Report)
        << r.what;
    EXPECT_EQ(engine.idLength, 0u) << r.what;
  }

  m.body = usmtest::report(4);
  const Bytes b = usmtest::encode(m);
  ASSERT_EQ(usmReadIncoming(b.data(), b.size(), discovery, 1000, scratch, sizeof scratch, got),
            UsmIncoming::Report);
  EXPECT_EQ(got.report, UsmReport::UnknownEngine);
  EXPECT_EQ(Bytes(engine.id, engine.id + engine.idLength), m.engineId);
  EXPECT_EQ(engine.boots, 7u);
  EXPECT_EQ(usmEngineTime(engine, 3000), 502u);
  EXPECT_FALSE(engine.synchronised);

  // The first authentic answer sets the clock, even when it reads earlier than the report
  // (which anyone could have sent); from then on the window holds.
  Credentials c;
  ASSERT_TRUE(usmtest::makeCredentials(c, UsmLevel::AuthPriv, UsmAuth::Sha512, m.engineId));
  AgentMessage answer = usmtest::messageFor(c, usmtest::sysNameResponse(1, "r"), 4);
  answer.boots = 7;
  answer.time = 100;
  ASSERT_EQ(readAs(c, engine, 4, usmtest::encode(answer), got, 3000), UsmIncoming::Response);
  EXPECT_TRUE(engine.synchronised);
  EXPECT_EQ(usmEngineTime(engine, 3000), 100u);
  answer.msgId = 5;
  answer.time = 100 - 151;
  EXPECT_EQ(readAs(c, engine, 5, usmtest::encode(answer), got, 3000), UsmIncoming::Dropped);
}

TEST(UsmSecurity, ReportsSayWhyTheAgentRefused) {
  struct Case {
    uint8_t stat;
    UsmReport report;
  } cases[] = {
      {1, UsmReport::UnsupportedSecLevel}, {3, UsmReport::UnknownUser},
      {4, UsmReport::UnknownEngine},       {5, UsmReport::WrongDigest},
      {6, UsmReport::DecryptionError},     {9, UsmReport::Other},
  };
  Credentials c;
  ASSERT_TRUE(usmtest::makeCredentials(c, UsmLevel::AuthPriv, UsmAuth::Sha256));
  for (const Case& k : cases) {
    // The agent could not authenticate the request, so it cannot sign its report.
    AgentMessage m = usmtest::messageFor(c, usmtest::report(k.stat), 21);
    m.flags = 0;
    UsmReceived got;
    EXPECT_EQ(readAs(c, c.engine, 21, usmtest::encode(m), got), UsmIncoming::Report) << int(k.stat);
    EXPECT_EQ(got.report, k.report) << int(k.stat);
    m.msgId = 20;
    EXPECT_EQ(readAs(c, c.engine, 21, usmtest::encode(m), got), UsmIncoming::Foreign) << int(k.stat);
  }
  // A time-window report is taken only when signed, and sets the clock.
  AgentMessage window = usmtest::messageFor(c, usmtest::report(2), 22);
  window.flags = 0;
  UsmReceived got;
  EXPECT_EQ(readAs(c, c.engine, 22, usmtest::encode(window), got), UsmIncoming::Dropped);
  window.flags = kV3FlagAuth;
  window.boots = 12;
  window.time = 34567;
  ASSERT_EQ(readAs(c, c.engine, 22, usmtest::encode(window), got), UsmIncoming::Report);
  EXPECT_EQ(got.report, UsmReport::NotInTimeWindow);
  EXPECT_EQ(c.engine.boots, 12u);
  EXPECT_EQ(usmEngineTime(c.engine, 0), 34567u);
}

TEST(UsmSecurity, AUserNeedsWhatItsLevelAsksFor) {
  struct Case {
    const char* what;
    const char* name;
    UsmLevel level;
    UsmAuth auth;
    const char* authPass;
    UsmPriv priv;
    const char* privPass;
    bool ok;
  } cases[] = {
      {"no security", "u", UsmLevel::NoAuthNoPriv, UsmAuth::None, nullptr, UsmPriv::None, nullptr, true},
      {"authentication", "u", UsmLevel::AuthNoPriv, UsmAuth::Sha256, "12345678", UsmPriv::None, nullptr, true},
      {"both", "u", UsmLevel::AuthPriv, UsmAuth::Sha1, "12345678", UsmPriv::Aes128, "abcdefgh", true},
      {"no name", "", UsmLevel::NoAuthNoPriv, UsmAuth::None, nullptr, UsmPriv::None, nullptr, false},
      {"a name of 33 bytes", "uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu", UsmLevel::NoAuthNoPriv,
       UsmAuth::None, nullptr, UsmPriv::None, nullptr, false},
      {"no protocol", "u", UsmLevel::AuthNoPriv, UsmAuth::None, "12345678", UsmPriv::None, nullptr, false},
      {"a passphrase of 7", "u", UsmLevel::AuthNoPriv, UsmAuth::Sha256, "1234567", UsmPriv::None, nullptr, false},
      {"no privacy protocol", "u", UsmLevel::AuthPriv, UsmAuth::Sha256, "12345678", UsmPriv::None, "abcdefgh", false},
      {"no privacy passphrase", "u", UsmLevel::AuthPriv, UsmAuth::Sha256, "12345678", UsmPriv::Aes128, nullptr, false},
  };
  for (const Case& k : cases) {
    UsmUser u;
    EXPECT_EQ(usmUserMake(u, k.name, k.level, k.auth, k.authPass, k.priv, k.privPass), k.ok) << k.what;
    if (!k.ok) {
      EXPECT_EQ(u.nameLength, 0u) << k.what;
    }
  }
  // The privacy key is made with the authentication protocol's hash, from its own passphrase.
  UsmUser u;
  ASSERT_TRUE(usmUserMake(u, "u", UsmLevel::AuthPriv, UsmAuth::Sha512, "maplesyrup",
                          UsmPriv::Aes128, "maplesyrup"));
  EXPECT_EQ(u.privKey.length, 64u);
  EXPECT_EQ(std::memcmp(u.privKey.bytes, u.authKey.bytes, 64), 0);
}

}  // namespace
