// The SNMPv3 message codec: what our requests look like on the wire, and the reader's
// refusals of every malformed or out-of-range part.
#include "discovery/snmpv3_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "discovery/usm_agent.h"

namespace {

using usmtest::AgentMessage;
using usmtest::text;

const Bytes kGetNoBinding = usmtest::pdu(0xA0, 5, 0, {});

TEST(SnmpV3Message, TheDiscoveryRequestIsSpelledAsTheUsmAsksForIt) {
  // RFC 3414 4: no security, no engine id, no user, empty parameters; reportable; the
  // default context of no engine; a GET of no binding.
  uint8_t out[512];
  const size_t n = usmEncodeDiscovery(0x1234, kGetNoBinding.data(), kGetNoBinding.size(), out,
                                      sizeof out);
  const Bytes expected = tlv(
      0x30, cat({integer(3),
                 tlv(0x30, cat({integer(0x1234), integer(65507), tlv(0x04, {0x04}), integer(3)})),
                 tlv(0x04, tlv(0x30, cat({tlv(0x04, {}), integer(0), integer(0), tlv(0x04, {}),
                                          tlv(0x04, {}), tlv(0x04, {})}))),
                 tlv(0x30, cat({tlv(0x04, {}), tlv(0x04, {}), kGetNoBinding}))}));
  EXPECT_EQ(Bytes(out, out + n), expected);
}

TEST(SnmpV3Message, AnEncodedMessageReadsBackWithWhereItsPartsLie) {
  SnmpV3Header h;
  h.msgId = 0x7FFFFFFF;  // the largest msgID, five content bytes with its leading zero
  h.flags = kV3FlagAuth | kV3FlagPriv | kV3FlagReportable;
  UsmSecurityParams p;
  const Bytes engine = {0x80, 0, 0x1F, 0x88, 0x80, 1, 2, 3, 4, 5, 6, 7};
  std::memcpy(p.engineId, engine.data(), engine.size());
  p.engineIdLength = uint32_t(engine.size());
  p.boots = 200;  // a byte with its top bit set takes a leading zero
  p.time = 65536;
  std::memcpy(p.userName, "bob", 3);
  p.userLength = 3;
  p.authLength = 48;
  std::memset(p.authParams, 0, sizeof p.authParams);
  p.privLength = 8;
  std::memset(p.privParams, 0x42, 8);
  const Bytes sealed(300, 0x99);
  uint8_t out[1024];
  size_t authOffset = 0;
  const size_t n =
      encodeSnmpV3Message(h, p, sealed.data(), sealed.size(), true, out, sizeof out, &authOffset);
  ASSERT_GT(n, 0u);

  SnmpV3Message m;
  ASSERT_TRUE(decodeSnmpV3Message(out, n, m));
  EXPECT_EQ(m.header.msgId, 0x7FFFFFFFu);
  EXPECT_EQ(m.header.flags, h.flags);
  EXPECT_EQ(m.usm.boots, 200u);
  EXPECT_EQ(m.usm.time, 65536u);
  EXPECT_EQ(Bytes(m.usm.engineId, m.usm.engineId + m.usm.engineIdLength), engine);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(m.usm.userName), m.usm.userLength), "bob");
  EXPECT_EQ(m.usm.authLength, 48u);
  EXPECT_EQ(m.authOffset, authOffset);
  EXPECT_EQ(Bytes(m.usm.privParams, m.usm.privParams + 8), Bytes(8, 0x42));
  EXPECT_TRUE(m.encrypted);
  ASSERT_EQ(m.dataLength, sealed.size());
  EXPECT_EQ(Bytes(out + m.dataStart, out + m.dataStart + m.dataLength), sealed);
  // Nothing that does not fit is written.
  EXPECT_EQ(encodeSnmpV3Message(h, p, sealed.data(), sealed.size(), true, out, n - 1, nullptr), 0u);
}

TEST(SnmpV3Message, TheReaderRefusesEveryPartOutOfShape) {
  // Each case breaks one part of a well-formed authenticated message.
  struct Case {
    const char* what;
    std::function<Bytes()> build;
  };
  auto message = [](const std::function<void(AgentMessage&)>& change) {
    AgentMessage m;
    m.flags = kV3FlagAuth;
    m.authKey.length = 32;
    m.body = usmtest::sysNameResponse(1, "x");
    change(m);
    return usmtest::encode(m);
  };
  // A message put together from raw parts: version, global data, parameters, data.
  auto raw = [](const Bytes& version, const Bytes& global, const Bytes& params,
                const Bytes& data) { return tlv(0x30, cat({version, global, params, data})); };
  // msgGlobalData of these fields (and any after them).
  auto global = [](int64_t msgId, int64_t maxSize, const Bytes& flags, int64_t model,
                   const Bytes& more = {}) {
    return tlv(0x30, cat({integer(msgId), integer(maxSize), tlv(0x04, flags), integer(model), more}));
  };
  const Bytes goodGlobal = global(1, 65507, {0}, 3);
  // msgSecurityParameters with these authentication and privacy parameters.
  auto params = [](const Bytes& auth, const Bytes& priv) {
    return tlv(0x04, tlv(0x30, cat({tlv(0x04, AgentMessage().engineId), integer(1), integer(1),
                                    tlv(0x04, text("u")), tlv(0x04, auth), tlv(0x04, priv)})));
  };
  const Bytes goodParams = params({}, {});
  const Bytes goodData = tlv(0x30, cat({tlv(0x04, {}), tlv(0x04, {}), kGetNoBinding}));
  ASSERT_TRUE([&] {
    SnmpV3Message m;
    const Bytes b = raw(integer(3), goodGlobal, goodParams, goodData);
    return decodeSnmpV3Message(b.data(), b.size(), m);
  }()) << "the raw parts must make a good message";

  const Case cases[] = {
      {"version 1", [&] { return raw(integer(0), goodGlobal, goodParams, goodData); }},
      {"version 2c", [&] { return raw(integer(1), goodGlobal, goodParams, goodData); }},
      {"security model 2", [&] { return raw(integer(3), global(1, 65507, {0}, 2), goodParams, goodData); }},
      {"negative msgID", [&] { return raw(integer(3), global(-1, 65507, {0}, 3), goodParams, goodData); }},
      {"msgMaxSize below 484", [&] { return raw(integer(3), global(1, 483, {0}, 3), goodParams, goodData); }},
      {"two flag bytes", [&] { return raw(integer(3), global(1, 65507, {0, 0}, 3), goodParams, goodData); }},
      {"a field after the security model",
       [&] { return raw(integer(3), global(1, 65507, {0}, 3, integer(0)), goodParams, goodData); }},
      {"bytes after the message", [&] { return cat({raw(integer(3), goodGlobal, goodParams, goodData), {0}}); }},
      {"a part after the scopedPDU",
       [&] {
         return tlv(0x30, cat({integer(3), goodGlobal, goodParams, goodData, integer(0)}));
       }},
      {"no scopedPDU", [&] { return tlv(0x30, cat({integer(3), goodGlobal, goodParams})); }},
      {"parameters that are no OCTET STRING",
       [&] { return raw(integer(3), goodGlobal, tlv(0x30, {}), goodData); }},
      {"a field after the privacy parameters",
       [&] {
         Bytes p = params({}, {});
         p.insert(p.end(), {0x04, 0x00});  // one more empty OCTET STRING in the SEQUENCE
         p[1] = uint8_t(p[1] + 2);
         p[3] = uint8_t(p[3] + 2);
         return raw(integer(3), goodGlobal, p, goodData);
       }},
      {"bytes after the parameters' SEQUENCE",
       [&] {
         Bytes p = params({}, {});
         p.push_back(0);  // inside the OCTET STRING, after the SEQUENCE
         p[1] = uint8_t(p[1] + 1);
         return raw(integer(3), goodGlobal, p, goodData);
       }},
      {"privacy without authentication",
       [&] { return message([](AgentMessage& m) { m.flags = kV3FlagPriv; }); }},
      {"an unknown flag", [&] { return message([](AgentMessage& m) { m.flags |= 0x08; }); }},
      {"an engine id of 4 bytes",
       [&] { return message([](AgentMessage& m) { m.engineId = {1, 2, 3, 4}; }); }},
      {"an engine id of 33 bytes",
       [&] { return message([](AgentMessage& m) { m.engineId = Bytes(33, 1); }); }},
      {"a user name of 33 bytes",
       [&] { return message([](AgentMessage& m) { m.user = Bytes(33, 'u'); }); }},
      {"boots beyond 31 bits",
       [&] { return message([](AgentMessage& m) { m.boots = 0x80000000ll; }); }},
      {"a negative time", [&] { return message([](AgentMessage& m) { m.time = -5; }); }},
      {"authenticated without parameters",
       [&] { return message([](AgentMessage& m) { m.auth = UsmAuth::None; }); }},
      {"not authenticated with parameters",
       [&] {
         Bytes b = message([](AgentMessage&) {});
         // the flags byte 01 becomes 00, the parameters stay
         const Bytes flags = {0x04, 0x01, 0x01};
         auto at = std::search(b.begin(), b.end(), flags.begin(), flags.end());
         at[2] = 0;
         return b;
       }},
      {"privacy parameters of 7 bytes",
       [&] {
         return raw(integer(3), global(1, 65507, {3}, 3), params(Bytes(12, 0), Bytes(7, 0)),
                    tlv(0x04, Bytes(20, 0)));
       }},
      {"authentication parameters of 13 bytes",
       [&] { return raw(integer(3), global(1, 65507, {1}, 3), params(Bytes(13, 0), {}), goodData); }},
      {"a plain scopedPDU in an encrypted message",
       [&] {
         return raw(integer(3), global(1, 65507, {3}, 3), params(Bytes(12, 0), Bytes(8, 0)),
                    goodData);
       }},
      {"encrypted bytes in a message without privacy",
       [&] { return raw(integer(3), goodGlobal, goodParams, tlv(0x04, Bytes(20, 0))); }},
  };
  for (const Case& c : cases) {
    const Bytes b = c.build();
    SnmpV3Message m;
    m.header.msgId = 4242;
    EXPECT_FALSE(decodeSnmpV3Message(b.data(), b.size(), m)) << c.what;
    EXPECT_EQ(m.header.msgId, 4242u) << c.what << ": the record changed";
  }
}

TEST(SnmpV3Message, AScopedPduMustHoldOnePduAndNothingElse) {
  const Bytes engine = AgentMessage().engineId;
  struct Case {
    const char* what;
    Bytes bytes;
    bool ok;
  } cases[] = {
      {"a GetResponse", tlv(0x30, cat({tlv(0x04, engine), tlv(0x04, {}), usmtest::sysNameResponse(1, "a")})), true},
      {"a Report", tlv(0x30, cat({tlv(0x04, engine), tlv(0x04, {}), usmtest::report(4)})), true},
      {"bytes after the PDU",
       tlv(0x30, cat({tlv(0x04, engine), tlv(0x04, {}), usmtest::report(4), {0x05, 0x00}})), false},
      {"padding after the SEQUENCE",
       cat({tlv(0x30, cat({tlv(0x04, engine), tlv(0x04, {}), usmtest::report(4)})), {0, 0, 0}}), false},
      {"a PDU that is no PDU", tlv(0x30, cat({tlv(0x04, engine), tlv(0x04, {}), integer(5)})), false},
      {"a context name of 33 bytes",
       tlv(0x30, cat({tlv(0x04, engine), tlv(0x04, Bytes(33, 'c')), usmtest::report(4)})), false},
      {"an engine id of 33 bytes",
       tlv(0x30, cat({tlv(0x04, Bytes(33, 1)), tlv(0x04, {}), usmtest::report(4)})), false},
      {"no PDU", tlv(0x30, cat({tlv(0x04, engine), tlv(0x04, {})})), false},
  };
  for (const Case& c : cases) {
    SnmpScopedPdu s;
    EXPECT_EQ(decodeScopedPdu(c.bytes.data(), c.bytes.size(), s), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(c.bytes[s.pduStart], s.pduTag) << c.what;
      EXPECT_EQ(s.pduStart + s.pduLength, c.bytes.size()) << c.what;
    }
  }
}

}  // namespace
