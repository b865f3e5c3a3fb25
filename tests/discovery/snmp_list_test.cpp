// Requests of several bindings (GETNEXT of many columns, GETBULK) and the replies to them:
// byte for byte, and what a reply may hold before it is accepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "discovery/ber.h"
#include "discovery/ber_build.h"
#include "discovery/snmp_message.h"

namespace {

const Bytes kIfDescr = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x02, 0x02, 0x01, 0x02};
const Bytes kIfOper = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x02, 0x02, 0x01, 0x08};

SnmpRequest requestOf(SnmpPdu pdu, std::initializer_list<Bytes> oids, int32_t repetitions = 0) {
  SnmpRequest req;
  req.pdu = pdu;
  req.maxRepetitions = repetitions;
  for (const Bytes& o : oids) {
    req.oids[req.count].length = int32_t(o.size());
    if (!o.empty()) std::memcpy(req.oids[req.count].bytes, o.data(), o.size());
    ++req.count;
  }
  return req;
}

Bytes encoded(const SnmpRequest& req, uint16_t id = 0x0102) {
  uint8_t out[kSnmpRequestMax];
  size_t n = encodeSnmpRequestList(req, id, "public", out, sizeof out);
  return Bytes(out, out + n);
}

Bytes row(const Bytes& column, uint32_t index) {
  Bytes oid = column;
  oid.push_back(uint8_t(index));
  return oid;
}

}  // namespace

TEST(SnmpListRequest, GetBulkAndGetNextOfTwoColumnsByteForByte) {
  const Bytes bindings = cat({{0x30, 0x1E},                                  // bindings
                              {0x30, 0x0D, 0x06, 0x09}, kIfDescr, {0x05, 0x00},
                              {0x30, 0x0D, 0x06, 0x09}, kIfOper, {0x05, 0x00}});
  const Bytes head = {0x30, 0x37, 0x02, 0x01, 0x01,                     // message, version 2c
                      0x04, 0x06, 'p', 'u', 'b', 'l', 'i', 'c'};        // community
  EXPECT_EQ(encoded(requestOf(SnmpPdu::GetBulk, {kIfDescr, kIfOper}, 21)),
            cat({head, {0xA5, 0x2A, 0x02, 0x02, 0x01, 0x02,              // GETBULK, id
                        0x02, 0x01, 0x00,                                // non-repeaters 0
                        0x02, 0x01, 0x15},                               // max-repetitions 21
                 bindings}));
  EXPECT_EQ(encoded(requestOf(SnmpPdu::GetNext, {kIfDescr, kIfOper})),
            cat({head, {0xA1, 0x2A, 0x02, 0x02, 0x01, 0x02, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00},
                 bindings}));
  // 128 repetitions need a leading zero to stay positive.
  Bytes r = encoded(requestOf(SnmpPdu::GetBulk, {kIfDescr}, 128));
  const Bytes want = {0x02, 0x01, 0x00, 0x02, 0x02, 0x00, 0x80, 0x30};
  EXPECT_NE(std::search(r.begin(), r.end(), want.begin(), want.end()), r.end());
}

TEST(SnmpListRequest, RefusesWhatDoesNotFit) {
  struct Case {
    const char* what;
    SnmpRequest req;
  } cases[] = {
      {"no OID", requestOf(SnmpPdu::GetNext, {})},
      {"an empty OID", requestOf(SnmpPdu::GetNext, {kIfDescr, {}})},
      {"no repetition", requestOf(SnmpPdu::GetBulk, {kIfDescr}, 0)},
      {"more bindings than a reply may hold", requestOf(SnmpPdu::GetBulk, {kIfDescr, kIfOper}, 65)},
      {"over 1500 bytes", requestOf(SnmpPdu::GetNext, {Bytes(800, 0x01), Bytes(800, 0x01)})},
  };
  for (const Case& c : cases) EXPECT_TRUE(encoded(c.req).empty()) << c.what;
  SnmpRequest many = requestOf(SnmpPdu::GetNext, {kIfDescr});
  many.count = kSnmpRequestMaxOids + 1;
  EXPECT_TRUE(encoded(many).empty()) << "more OIDs than a request carries";
  EXPECT_FALSE(encoded(requestOf(SnmpPdu::GetBulk, {kIfDescr, kIfOper}, 64)).empty());
}

TEST(SnmpListReply, HowManyBindingsEachKindOfRequestMayGet) {
  const SnmpRequest get = requestOf(SnmpPdu::Get, {row(kIfDescr, 1), row(kIfOper, 1)});
  const SnmpRequest next = requestOf(SnmpPdu::GetNext, {kIfDescr, kIfOper});
  const SnmpRequest bulk = requestOf(SnmpPdu::GetBulk, {kIfDescr, kIfOper}, 3);
  auto rows = [](int n) {
    Bytes out;
    for (int i = 0; i < n; ++i)
      out = cat({out, binding(row(i % 2 ? kIfOper : kIfDescr, uint32_t(1 + i / 2)), integer(i))});
    return out;
  };
  struct Case {
    const char* what;
    const SnmpRequest& req;
    Bytes bindings;
    SnmpReply want;
    size_t count;
  } cases[] = {
      {"GET, one per OID", get, rows(2), SnmpReply::Accepted, 2},
      {"GET, another OID in second place", get,
       cat({binding(row(kIfDescr, 1), integer(0)), binding(row(kIfOper, 2), integer(1))}),
       SnmpReply::Rejected, 0},
      {"GETNEXT, one per OID", next, rows(2), SnmpReply::Accepted, 2},
      {"GETNEXT, one short", next, rows(1), SnmpReply::Rejected, 0},
      {"GETNEXT, one too many", next, rows(3), SnmpReply::Rejected, 0},
      {"GETBULK, every round", bulk, rows(6), SnmpReply::Accepted, 6},
      {"GETBULK, cut short by the agent", bulk, rows(3), SnmpReply::Accepted, 3},
      {"GETBULK, nothing", bulk, {}, SnmpReply::Accepted, 0},
      {"GETBULK, more rounds than asked", bulk, rows(7), SnmpReply::Rejected, 0},
      {"an item that is no binding", next, cat({rows(1), tlv(0x04, {'x'}), rows(1)}),
       SnmpReply::Rejected, 0},
      {"a binding with an overlong counter", next,
       cat({rows(1), binding(row(kIfOper, 1), tlv(0x41, Bytes(7, 1)))}), SnmpReply::Rejected, 0},
  };
  for (const Case& c : cases) {
    SnmpResponse out;
    out.bindings.resize(4);  // what an earlier reply left
    const Bytes reply = response(9, 0, c.bindings);
    EXPECT_EQ(decodeSnmpResponseList(reply.data(), reply.size(), 9, c.req, out), c.want)
        << c.what;
    EXPECT_EQ(out.bindings.size(), c.count) << c.what;
    EXPECT_EQ(out.errorStatus, 0) << c.what;
  }
  SnmpResponse out;
  const Bytes reply = response(9, 0, rows(6));
  ASSERT_EQ(decodeSnmpResponseList(reply.data(), reply.size(), 9, bulk, out), SnmpReply::Accepted);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(varBindInt(out.bindings[size_t(i)]), i);
    EXPECT_EQ(oidArcAt(out.bindings[size_t(i)].oid, out.bindings[size_t(i)].oidLength, 9),
              i % 2 ? 8 : 2)
        << "binding k answers OID k % count";
  }
}

TEST(SnmpListReply, ErrorsOtherRequestsAndDatagramSizes) {
  const SnmpRequest bulk = requestOf(SnmpPdu::GetBulk, {kIfDescr, kIfOper}, 2);
  SnmpResponse out;
  // An agent that does not do GETBULK says so in the error status; the bindings it echoes
  // are not taken.
  const Bytes echoed = cat({binding(kIfDescr, tlv(0x05, {})), binding(kIfOper, tlv(0x05, {}))});
  Bytes reply = tlv(0x30, cat({integer(1), tlv(0x04, {'p'}),
                               tlv(0xA2, cat({integer(4), integer(5), integer(2),  // genErr at 2
                                              tlv(0x30, echoed)}))}));
  ASSERT_EQ(decodeSnmpResponseList(reply.data(), reply.size(), 4, bulk, out), SnmpReply::Error);
  EXPECT_EQ(out.errorStatus, 5);
  EXPECT_EQ(out.errorIndex, 2);
  EXPECT_TRUE(out.bindings.empty());
  reply = response(5, 0, binding(row(kIfDescr, 1), integer(1)));
  EXPECT_EQ(decodeSnmpResponseList(reply.data(), reply.size(), 4, bulk, out), SnmpReply::Foreign);

  // A reply past the one-binding limit is read whole; one past the largest datagram is not.
  const Bytes text = tlv(0x04, Bytes(1500, 'n'));
  reply = response(6, 0, cat({binding(row(kIfDescr, 1), text), binding(row(kIfOper, 1), text)}));
  ASSERT_GT(reply.size(), kSnmpReplyMax);
  ASSERT_EQ(decodeSnmpResponseList(reply.data(), reply.size(), 6, bulk, out), SnmpReply::Accepted);
  EXPECT_EQ(out.bindings[1].valueLength, 1500);
  Bytes huge(kSnmpListReplyMax + 1, 0);
  EXPECT_EQ(decodeSnmpResponseList(huge.data(), huge.size(), 6, bulk, out), SnmpReply::Rejected);
}

TEST(SnmpListReply, ObjectIdentifierValuesMustBeWellFormed) {
  const SnmpRequest next = requestOf(SnmpPdu::GetNext, {kIfDescr});
  struct Case {
    Bytes value;
    SnmpReply want;
  } cases[] = {
      {tlv(0x06, {0x2B, 0x06, 0x01, 0x81, 0x00}), SnmpReply::Accepted},
      {tlv(0x06, {0x00}), SnmpReply::Accepted},  // zeroDotZero
      {tlv(0x06, {}), SnmpReply::Rejected},
      {tlv(0x06, {0x2B, 0x86}), SnmpReply::Rejected},        // ends inside an arc
      {tlv(0x06, {0x2B, 0x80, 0x06}), SnmpReply::Rejected},  // not minimal
      {tlv(0x06, Bytes(kOidMaxBytes + 1, 0x01)), SnmpReply::Rejected},
  };
  for (const Case& c : cases) {
    SnmpResponse out;
    const Bytes reply = response(3, 0, binding(row(kIfDescr, 1), c.value));
    ASSERT_EQ(decodeSnmpResponseList(reply.data(), reply.size(), 3, next, out), c.want)
        << testing::PrintToString(c.value);
    if (c.want != SnmpReply::Accepted) continue;
    const VarBind& vb = out.bindings[0];
    EXPECT_EQ(vb.valueType, kSnmpObjectId);
    EXPECT_EQ(Bytes(vb.value, vb.value + vb.valueLength),
              Bytes(c.value.begin() + 2, c.value.end()));
  }
}

TEST(SnmpListReply, EveryTruncationIsRejected) {
  const SnmpRequest bulk = requestOf(SnmpPdu::GetBulk, {kIfDescr, kIfOper}, 2);
  const Bytes good = response(7, 0, cat({binding(row(kIfDescr, 1), tlv(0x04, {'e'})),
                                         binding(row(kIfOper, 1), integer(1)),
                                         binding(row(kIfDescr, 2), tlv(0x06, {0x2B, 0x06}))}));
  SnmpResponse out;
  ASSERT_EQ(decodeSnmpResponseList(good.data(), good.size(), 7, bulk, out), SnmpReply::Accepted);
  for (size_t n = 0; n < good.size(); ++n) {
    // A copy of exactly n bytes, so that the sanitizers see any read past it.
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
    EXPECT_EQ(decodeSnmpResponseList(cut.empty() ? nullptr : cut.data(), n, 7, bulk, out),
              SnmpReply::Rejected)
        << n;
    EXPECT_TRUE(out.bindings.empty()) << n;
  }
}
