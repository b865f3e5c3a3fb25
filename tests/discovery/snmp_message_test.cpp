#include "discovery/ber.h"
#include "discovery/snmp_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "discovery/ber_build.h"

static Bytes request(SnmpPdu pdu, uint16_t id, const std::string& community, const Bytes& oid) {
  uint8_t out[kSnmpRequestMax];
  size_t n = encodeSnmpRequest(pdu, id, community.c_str(), oid.data(), int(oid.size()), out,
                               sizeof out);
  return Bytes(out, out + n);
}

TEST(SnmpRequest, GetOfSysNameByteForByte) {
  Bytes want = {0x30, 0x27,                                      // message
                0x02, 0x01, 0x01,                                // version 2c
                0x04, 0x06, 'p', 'u', 'b', 'l', 'i', 'c',        // community
                0xA0, 0x1A,                                      // GET PDU
                0x02, 0x02, 0x80, 0x00,                          // request id, two bytes
                0x02, 0x01, 0x00, 0x02, 0x01, 0x00,              // error status, index
                0x30, 0x0E, 0x30, 0x0C, 0x06, 0x08,              // bindings, binding, OID
                0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x05, 0x00,  // sysName.0
                0x05, 0x00};                                     // NULL
  EXPECT_EQ(request(SnmpPdu::Get, 0x8000, "public", kSysNameOid), want);
  Bytes next = request(SnmpPdu::GetNext, 0x0001, "public", kSysNameOid);
  ASSERT_EQ(next.size(), want.size());
  EXPECT_EQ(next[13], 0xA1);
  EXPECT_EQ(next[17], 0x00);
  EXPECT_EQ(next[18], 0x01) << "small ids are still two bytes";
}

TEST(SnmpRequest, LongCommunitiesUseLongLengths) {
  struct Case {
    size_t length;
    Bytes header;
  } cases[] = {{127, {0x04, 0x7F}}, {128, {0x04, 0x81, 0x80}}, {200, {0x04, 0x81, 0xC8}},
               {254, {0x04, 0x81, 0xFE}}, {255, {0x04, 0x82, 0x00, 0xFF}},
               {300, {0x04, 0x82, 0x01, 0x2C}}};
  for (const Case& c : cases) {
    Bytes r = request(SnmpPdu::Get, 7, std::string(c.length, 'c'), kSysNameOid);
    ASSERT_FALSE(r.empty()) << c.length;
    // The message header has the long form too; the community follows the version.
    size_t at = (r[1] & 0x80 ? 2 + (r[1] & 0x7F) : 2) + 3;
    EXPECT_EQ(Bytes(r.begin() + at, r.begin() + at + c.header.size()), c.header) << c.length;
    // The request reads back as one well-formed message of exactly its size.
    size_t pos = 0;
    BerItem message;
    ASSERT_TRUE(berRead(r.data(), r.size(), pos, message));
    EXPECT_EQ(message.end(), r.size());
  }
}

TEST(SnmpRequest, RefusesWhatDoesNotFit) {
  Bytes bigOid(kOidMaxBytes + 1, 0x01);
  EXPECT_TRUE(request(SnmpPdu::Get, 1, "public", bigOid).empty());
  EXPECT_TRUE(request(SnmpPdu::Get, 1, "public", Bytes{}).empty());
  EXPECT_TRUE(request(SnmpPdu::Get, 1, std::string(1475, 'c'), kSysNameOid).empty());
  Bytes maxOid(kOidMaxBytes, 0x01);
  EXPECT_FALSE(request(SnmpPdu::Get, 1, std::string(400, 'c'), maxOid).empty());
  uint8_t small[20];
  EXPECT_EQ(encodeSnmpRequest(SnmpPdu::Get, 1, "public", kSysNameOid.data(), 8, small,
                              sizeof small),
            0u);
}

namespace {

VarBind askedFor(const Bytes& oid) {
  VarBind vb;
  vb.oidLength = int32_t(oid.size());
  std::memcpy(vb.oid, oid.data(), oid.size());
  return vb;
}

bool sameBinding(const VarBind& a, const VarBind& b) {
  return a.oidLength == b.oidLength && std::memcmp(a.oid, b.oid, sizeof a.oid) == 0 &&
         a.valueType == b.valueType && a.valueLength == b.valueLength &&
         std::memcmp(a.value, b.value, sizeof a.value) == 0;
}

SnmpReply decode(const Bytes& reply, uint16_t id, SnmpPdu pdu, VarBind& vb) {
  return decodeSnmpResponse(reply.data(), reply.size(), id, pdu, vb);
}

}  // namespace

TEST(SnmpReplyDecode, ValuesOfEveryType) {
  struct Case {
    Bytes value;
    uint8_t type;
    int32_t length;
    uint64_t number;  // host-order number for the numeric types
  } cases[] = {
      {integer(5), kSnmpInteger, 4, 5},
      {integer(-1), kSnmpInteger, 4, 0xFFFFFFFF},
      {integer(128), kSnmpInteger, 4, 128},
      {integer(-2147483648ll), kSnmpInteger, 4, 0x80000000},
      {tlv(0x41, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}), kSnmpCounter32, 4, 0xFFFFFFFF},
      {tlv(0x42, {0x01, 0x00}), kSnmpGauge32, 4, 256},
      {tlv(0x43, {0x7F}), kSnmpTimeTicks, 4, 127},
      {tlv(0x46, {0x00, 0xFF, 0, 0, 0, 0, 0, 0, 1}), kSnmpCounter64, 8, 0xFF00000000000001ull},
      {tlv(0x05, {}), kSnmpNull, 0, 0},
      {tlv(0x80, {}), kSnmpNull, 0, 0},  // noSuchObject
      {tlv(0x82, {}), kSnmpNull, 0, 0},  // endOfMibView
  };
  for (const Case& c : cases) {
    VarBind vb = askedFor(kSysNameOid);
    ASSERT_EQ(decode(response(3, 0, binding(kSysNameOid, c.value)), 3, SnmpPdu::Get, vb),
              SnmpReply::Accepted)
        << testing::PrintToString(c.value);
    EXPECT_EQ(vb.valueType, c.type);
    EXPECT_EQ(vb.valueLength, c.length);
    if (c.length == 4) {
      uint32_t v = 0;
      ASSERT_TRUE(varBindU32(vb, v));
      EXPECT_EQ(v, c.number);
    } else if (c.length == 8) {
      uint64_t v = 0;
      ASSERT_TRUE(varBindU64(vb, v));
      EXPECT_EQ(v, c.number);
    }
  }
}

TEST(SnmpReplyDecode, ValueAccessorsKeepToTheirType) {
  VarBind vb = askedFor(kSysNameOid);
  ASSERT_EQ(decode(response(3, 0, binding(kSysNameOid, tlv(0x04, {'r', '1'}))), 3, SnmpPdu::Get,
                   vb),
            SnmpReply::Accepted);
  char text[3];
  ASSERT_TRUE(varBindText(vb, text, sizeof text));
  EXPECT_STREQ(text, "r1");
  char tiny[2] = {'x', 0};
  EXPECT_FALSE(varBindText(vb, tiny, sizeof tiny)) << "only when shorter than the buffer";
  EXPECT_STREQ(tiny, "x");
  EXPECT_EQ(varBindInt(vb), -1);
  uint8_t ip[4];
  EXPECT_FALSE(varBindIPv4(vb, ip));

  ASSERT_EQ(decode(response(4, 0, binding(kSysNameOid, tlv(0x40, {192, 168, 7, 1}))), 4,
                   SnmpPdu::Get, vb),
            SnmpReply::Accepted);
  ASSERT_TRUE(varBindIPv4(vb, ip));
  EXPECT_EQ(Bytes(ip, ip + 4), (Bytes{192, 168, 7, 1}));
  EXPECT_EQ(varBindInt(vb), -1);
  EXPECT_FALSE(varBindText(vb, text, sizeof text));

  ASSERT_EQ(decode(response(5, 0, binding(kSysNameOid, integer(-7))), 5, SnmpPdu::Get, vb),
            SnmpReply::Accepted);
  EXPECT_EQ(varBindInt(vb), -7);
}

TEST(SnmpReplyDecode, MessageLengthsAroundTheLongForm) {
  // Pad a string value so that the message content is exactly 127 and then 128 bytes.
  for (size_t content : {size_t(127), size_t(128)}) {
    Bytes probe = response(9, 0, binding(kSysNameOid, tlv(0x04, {})));
    size_t pad = content - (probe.size() - 2);
    Bytes reply = response(9, 0, binding(kSysNameOid, tlv(0x04, Bytes(pad, 'a'))));
    ASSERT_EQ(reply.size() - (content == 127 ? 2 : 3), content);
    EXPECT_EQ(reply[1], content == 127 ? 0x7F : 0x81);
    if (content == 128) {
      EXPECT_EQ(reply[2], 0x80);
    }
    VarBind vb = askedFor(kSysNameOid);
    EXPECT_EQ(decode(reply, 9, SnmpPdu::Get, vb), SnmpReply::Accepted) << content;
    EXPECT_EQ(vb.valueLength, int32_t(pad));
  }
}

TEST(SnmpReplyDecode, RequestIdMatchesOnItsLow16Bits) {
  VarBind vb = askedFor(kSysNameOid);
  Bytes value = binding(kSysNameOid, integer(1));
  // An agent echoes the two bytes 80 00 we sent, which read as the INTEGER -32768.
  EXPECT_EQ(decode(response(-32768, 0, value), 0x8000, SnmpPdu::Get, vb), SnmpReply::Accepted);
  EXPECT_EQ(decode(response(0x18000, 0, value), 0x8000, SnmpPdu::Get, vb), SnmpReply::Accepted);
  EXPECT_EQ(decode(response(0x8001, 0, value), 0x8000, SnmpPdu::Get, vb), SnmpReply::Foreign);
}

TEST(SnmpReplyDecode, GetNextTakesTheReturnedOid) {
  VarBind vb = askedFor({0x2B, 0x06, 0x01, 0x02, 0x01, 0x02, 0x02, 0x01, 0x01});
  Bytes next = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x02, 0x02, 0x01, 0x01, 0x81, 0x00};
  Bytes reply = response(2, 0, binding(next, integer(128)));
  VarBind asGet = vb;
  EXPECT_EQ(decode(reply, 2, SnmpPdu::Get, asGet), SnmpReply::Rejected)
      << "a GET must get the OID it asked for";
  ASSERT_EQ(decode(reply, 2, SnmpPdu::GetNext, vb), SnmpReply::Accepted);
  EXPECT_EQ(Bytes(vb.oid, vb.oid + vb.oidLength), next);
  EXPECT_EQ(varBindArcAt(vb, 10), 128);
  EXPECT_EQ(varBindInt(vb), 128);
}

TEST(SnmpReplyDecode, FirstAcceptableBindingWins) {
  Bytes other = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x06, 0x00};
  Bytes bindings = cat({binding(other, integer(1)),
                        binding(kSysNameOid, tlv(0x41, Bytes(7, 1))),  // overlong counter
                        tlv(0x04, {'x'}),                              // not a SEQUENCE
                        binding(kSysNameOid, integer(42)),
                        binding(kSysNameOid, integer(43))});
  VarBind vb = askedFor(kSysNameOid);
  ASSERT_EQ(decode(response(1, 0, bindings), 1, SnmpPdu::Get, vb), SnmpReply::Accepted);
  EXPECT_EQ(varBindInt(vb), 42);
}

// Replies that must be refused without touching the binding. Each runs under the address
// and undefined-behaviour sanitizers, so a read or write out of bounds fails the test too.
TEST(SnmpReplyDecode, MalformedRepliesAreRejectedCleanly) {
  const Bytes good = response(7, 0, binding(kSysNameOid, tlv(0x04, {'s', 'w'})));
  auto patched = [&](size_t at, uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  Bytes longOid(kOidMaxBytes + 1, 0x01);
  longOid[0] = 0x2B;
  struct Case {
    const char* what;
    Bytes reply;
    SnmpPdu pdu;
    SnmpReply want;
  } cases[] = {
      {"empty datagram", {}, SnmpPdu::Get, SnmpReply::Rejected},
      {"not a SEQUENCE", patched(0, 0x31), SnmpPdu::Get, SnmpReply::Rejected},
      {"message longer than datagram", patched(1, uint8_t(good[1] + 1)), SnmpPdu::Get,
       SnmpReply::Rejected},
      {"message shorter than datagram", cat({good, {0x00}}), SnmpPdu::Get, SnmpReply::Rejected},
      {"community length lies", patched(6, 0x7F), SnmpPdu::Get, SnmpReply::Rejected},
      {"not a GetResponse", response(7, 0, binding(kSysNameOid, integer(1)), "public", 0xA0),
       SnmpPdu::Get, SnmpReply::Rejected},
      {"PDU longer than message", patched(14, 0x7F), SnmpPdu::Get, SnmpReply::Rejected},
      {"indefinite length", patched(1, 0x80), SnmpPdu::Get, SnmpReply::Rejected},
      {"five length bytes",
       cat({{0x30, 0x85, 0, 0, 0, 0, uint8_t(good.size() - 2)},
            Bytes(good.begin() + 2, good.end())}),
       SnmpPdu::Get, SnmpReply::Rejected},
      {"huge length", cat({{0x30, 0x84, 0xFF, 0xFF, 0xFF, 0xFF}, Bytes(good.begin() + 2, good.end())}),
       SnmpPdu::Get, SnmpReply::Rejected},
      {"multi-byte tag", patched(13, 0xBF), SnmpPdu::Get, SnmpReply::Rejected},
      {"wrong request id", response(8, 0, binding(kSysNameOid, integer(1))), SnmpPdu::Get,
       SnmpReply::Foreign},
      {"request id of five bytes",
       tlv(0x30, cat({integer(1), tlv(0x04, {'p'}),
                      tlv(0xA2, cat({tlv(0x02, {0, 0, 0, 0, 7}), integer(0), integer(0),
                                     tlv(0x30, binding(kSysNameOid, integer(1)))}))})),
       SnmpPdu::Get, SnmpReply::Rejected},
      {"empty request id",
       tlv(0x30, cat({integer(1), tlv(0x04, {'p'}),
                      tlv(0xA2, cat({tlv(0x02, {}), integer(0), integer(0),
                                     tlv(0x30, binding(kSysNameOid, integer(1)))}))})),
       SnmpPdu::Get, SnmpReply::Rejected},
      {"error status noSuchName", response(7, 2, binding(kSysNameOid, integer(1))),
       SnmpPdu::Get, SnmpReply::Rejected},
      {"error status negative", response(7, -1, binding(kSysNameOid, integer(1))),
       SnmpPdu::Get, SnmpReply::Rejected},
      {"no bindings", response(7, 0, {}), SnmpPdu::GetNext, SnmpReply::Rejected},
      {"binding list not a SEQUENCE",
       tlv(0x30, cat({integer(1), tlv(0x04, {'p'}),
                      tlv(0xA2, cat({integer(7), integer(0), integer(0),
                                     tlv(0x31, binding(kSysNameOid, integer(1)))}))})),
       SnmpPdu::Get, SnmpReply::Rejected},
      {"binding longer than its list",
       response(7, 0, cat({{0x30, 0x7F}, tlv(0x06, kSysNameOid), integer(1)})), SnmpPdu::Get,
       SnmpReply::Rejected},
      {"OID longer than its binding",
       response(7, 0, tlv(0x30, cat({{0x06, 0x09}, kSysNameOid, {0x05}}))), SnmpPdu::GetNext,
       SnmpReply::Rejected},
      {"value longer than its binding",
       response(7, 0, tlv(0x30, cat({tlv(0x06, kSysNameOid), {0x04, 0x05, 'a'}}))),
       SnmpPdu::GetNext, SnmpReply::Rejected},
      {"binding without value", response(7, 0, tlv(0x30, tlv(0x06, kSysNameOid))),
       SnmpPdu::GetNext, SnmpReply::Rejected},
      {"OID of 1025 bytes", response(7, 0, binding(longOid, integer(1))), SnmpPdu::GetNext,
       SnmpReply::Rejected},
      {"empty OID", response(7, 0, binding({}, integer(1))), SnmpPdu::GetNext,
       SnmpReply::Rejected},
      {"arc beyond 32 bits", response(7, 0, binding({0x2B, 0x90, 0x80, 0x80, 0x80, 0x00}, integer(1))),
       SnmpPdu::GetNext, SnmpReply::Rejected},
      {"arc not minimal", response(7, 0, binding({0x2B, 0x80, 0x06}, integer(1))),
       SnmpPdu::GetNext, SnmpReply::Rejected},
      {"OID ends inside an arc", response(7, 0, binding({0x2B, 0x86}, integer(1))),
       SnmpPdu::GetNext, SnmpReply::Rejected},
      {"INTEGER of five bytes", response(7, 0, binding(kSysNameOid, tlv(0x02, {0, 0, 0, 0, 1}))),
       SnmpPdu::Get, SnmpReply::Rejected},
      {"empty INTEGER", response(7, 0, binding(kSysNameOid, tlv(0x02, {}))), SnmpPdu::Get,
       SnmpReply::Rejected},
      {"Counter32 of five bytes without leading zero",
       response(7, 0, binding(kSysNameOid, tlv(0x41, {1, 0, 0, 0, 0}))), SnmpPdu::Get,
       SnmpReply::Rejected},
      {"Gauge32 of six bytes", response(7, 0, binding(kSysNameOid, tlv(0x42, Bytes(6, 0)))),
       SnmpPdu::Get, SnmpReply::Rejected},
      {"Counter64 of ten bytes", response(7, 0, binding(kSysNameOid, tlv(0x46, Bytes(10, 0)))),
       SnmpPdu::Get, SnmpReply::Rejected},
      {"IpAddress of three bytes", response(7, 0, binding(kSysNameOid, tlv(0x40, {10, 0, 0}))),
       SnmpPdu::Get, SnmpReply::Rejected},
      {"datagram over 2000 bytes",
       response(7, 0, binding(kSysNameOid, tlv(0x04, Bytes(1990, 'a')))), SnmpPdu::Get,
       SnmpReply::Rejected},
  };
  for (const Case& c : cases) {
    VarBind vb = askedFor(kSysNameOid);
    vb.valueType = kSnmpGauge32;
    vb.valueLength = 4;
    std::memcpy(vb.value, "\x11\x22\x33\x44", 4);
    VarBind before = vb;
    EXPECT_EQ(decode(c.reply, 7, c.pdu, vb), c.want) << c.what;
    EXPECT_TRUE(sameBinding(vb, before)) << c.what << ": binding changed";
  }
  VarBind vb = askedFor(kSysNameOid);
  ASSERT_EQ(decode(good, 7, SnmpPdu::Get, vb), SnmpReply::Accepted) << "the unpatched reply";
}

TEST(SnmpReplyDecode, EveryTruncationIsRejected) {
  const Bytes good = response(7, 0, cat({binding(kSysNameOid, tlv(0x04, {'s', 'w'})),
                                          binding(kSysNameOid, tlv(0x46, {1, 2, 3}))}));
  for (size_t n = 0; n < good.size(); ++n) {
    // A copy of exactly n bytes, so that the sanitizers see any read past it.
    std::vector<uint8_t> cut(good.begin(), good.begin() + n);
    VarBind vb = askedFor(kSysNameOid);
    EXPECT_EQ(decodeSnmpResponse(cut.empty() ? nullptr : cut.data(), n, 7, SnmpPdu::Get, vb),
              SnmpReply::Rejected)
        << n;
    EXPECT_EQ(vb.valueLength, 0) << n;
  }
}
