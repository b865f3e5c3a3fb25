/*
 * Checks the OID functions on encoded bytes: conversion from and to text, validity, access to
 * single arcs, appending, and the two comparisons. Most tests walk a table of cases and print the
 * failing one. Texts are turned into bytes by the code under test, so the first test pins the
 * encoding against literal bytes that the later ones build on. Expected values sit at the borders
 * where an arc grows by a byte or passes 32 bits.
 */
#include "discovery/oid.h"
#include "discovery/varbind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A refused text gives the single byte 0xEE, which has its continuation bit set and so is no
// complete OID; it cannot match an expected encoding.
static Bytes encode(const char* text) {
  uint8_t buf[kOidMaxBytes];
  int n = oidFromText(text, buf, sizeof buf);
  return n < 0 ? Bytes{0xEE} : Bytes(buf, buf + n);
}

TEST(OidText, EncodesArcsBase128) {
  // The first two arcs share one number, 40 * first + second: 1.3 gives 43 (0x2B) and 2.39 gives
  // 119 (0x77). Others are split into groups of 7 bits with the high bit set on all but the last,
  // so 127 fits one byte, 128 becomes 81 00 and 16384 needs three bytes.
  struct Case {
    const char* text;
    Bytes bytes;
  } cases[] = {
      {".1.3.6.1.2.1.1.5.0", {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x05, 0x00}},
      {".1.3.128", {0x2B, 0x81, 0x00}},
      {".1.3.16383", {0x2B, 0xFF, 0x7F}},
      {".1.3.16384", {0x2B, 0x81, 0x80, 0x00}},
      {".1.3.4294967295", {0x2B, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {".0.0", {0x00}},
      {".2.39", {0x77}},
      {".1.3.127", {0x2B, 0x7F}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encode(c.text), c.bytes) << c.text;
    char back[256];
    ASSERT_TRUE(oidToText(c.bytes.data(), int(c.bytes.size()), back, sizeof back)) << c.text;
    EXPECT_STREQ(back, c.text);
  }
}

TEST(OidText, RejectsInvalidTexts) {
  // Among these, .1.40 fails because the second arc must stay below 40 under a first arc of 1, and
  // 4294967296 is one more than 32 bits hold.
  const char* bad[] = {"",          "1.3.6",      ".",        ".1",        ".1.",
                       ".1.3.",     ".1..3",      ".3.1",     ".1.40",     ".1.3.x",
                       ".1.3.-1",   ".1.3.4294967296",        ".1.3.6 ",   " .1.3",
                       ".1.3.99999999999999999999"};
  for (const char* text : bad) {
    uint8_t buf[64];
    EXPECT_EQ(oidFromText(text, buf, sizeof buf), -1) << "'" << text << "'";
  }
  VarBind vb;
  // A valid OID is set first, so the zero length below must come from the refused call.
  EXPECT_TRUE(varBindSetOid(vb, ".1.3.6"));
  EXPECT_FALSE(varBindSetOid(vb, ".1.3.x"));
  EXPECT_EQ(vb.oidLength, 0) << "an invalid text leaves the OID empty";
}

TEST(OidText, RespectsTheBufferAndTheTextCapacity) {
  uint8_t buf[3];
  // This text and the next each need 4 bytes, one more than the buffer has; .1.3.6 needs 2.
  EXPECT_EQ(oidFromText(".1.3.6.1.2", buf, 3), -1);
  EXPECT_EQ(oidFromText(".1.3.16384", buf, 3), -1);
  EXPECT_EQ(oidFromText(".1.3.6", buf, 3), 2);
  const Bytes oid = {0x2B, 0x06, 0x01};
  char text[7];  // ".1.3.6.1" needs 9 bytes
  EXPECT_FALSE(oidToText(oid.data(), 3, text, sizeof text));
  EXPECT_STREQ(text, "");
}

TEST(OidBytes, WellFormedNeedsMinimalCompleteSubIdentifiers) {
  struct Case {
    Bytes bytes;
    bool ok;
  } cases[] = {
      {{0x2B, 0x06}, true},
      {{}, false},
      {{0x2B, 0x86}, false},                          // runs out inside an arc
      {{0x2B, 0x80, 0x01}, false},                    // not minimal
      {{0x2B, 0x90, 0x80, 0x80, 0x80, 0x00}, false},  // more than 32 bits
      {{0x2B, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, true},   // exactly 32 bits
  };
  for (const Case& c : cases)
    EXPECT_EQ(oidWellFormed(c.bytes.data(), int(c.bytes.size())), c.ok)
        << testing::PrintToString(c.bytes);
}

TEST(OidBytes, ArcAtWalksTheArcsAndEndsWithMinusOne) {
  VarBind vb;
  ASSERT_TRUE(varBindSetOid(vb, ".1.3.6.1.2.1.4.20.1.1"));
  ASSERT_TRUE(varBindAppendArc(vb, 192));
  ASSERT_TRUE(varBindAppendArc(vb, 168));
  ASSERT_TRUE(varBindAppendArc(vb, 4294967295u));
  const int64_t want[] = {1, 3, 6, 1, 2, 1, 4, 20, 1, 1, 192, 168, 4294967295ll};
  // The first byte holds arcs 0 and 1, so 12 encoded numbers give 13 arcs.
  for (int i = 0; i < 13; ++i) EXPECT_EQ(varBindArcAt(vb, i), want[i]) << i;
  EXPECT_EQ(varBindArcAt(vb, 13), -1);
  EXPECT_EQ(varBindArcAt(vb, -1), -1);
  // A first sub-identifier above 79 belongs to arc 2.
  const Bytes big = {0x88, 0x37};  // 2.999
  // 0x88 0x37 is 8 * 128 + 55 = 1079, and 1079 - 80 leaves 999 for the second arc.
  EXPECT_EQ(oidArcAt(big.data(), 2, 0), 2);
  EXPECT_EQ(oidArcAt(big.data(), 2, 1), 999);
}

TEST(OidBytes, AppendArcStopsAtCapacity) {
  VarBind vb;
  ASSERT_TRUE(varBindSetOid(vb, ".1.3"));
  while (vb.oidLength + 5 <= kOidMaxBytes) ASSERT_TRUE(varBindAppendArc(vb, 4000000000u));
  // 4000000000 takes five bytes, as the loop's condition assumes. The refused append must leave
  // the length alone, with no part of the arc written.
  int before = vb.oidLength;
  EXPECT_FALSE(varBindAppendArc(vb, 4000000000u));
  EXPECT_EQ(vb.oidLength, before);
  VarBind empty;
  EXPECT_FALSE(varBindAppendArc(empty, 1)) << "no arcs are added to an invalid OID";
}

TEST(OidBytes, CompareColumn) {
  // The results are 1 for the column itself, 2 for an OID below it, 3 for an OID that is a shorter
  // prefix of it, and 0 for one that is unrelated.
  struct Case {
    const char* column;
    const char* oid;
    int result;
  } cases[] = {
      {".1.3.6.1.2.1.2.2.1.1", ".1.3.6.1.2.1.2.2.1.1", 1},
      {".1.3.6.1.2.1.2.2.1.1", ".1.3.6.1.2.1.2.2.1.1.7", 2},
      {".1.3.6.1.2.1.2.2.1.1", ".1.3.6.1.2.1.2.2.1", 3},
      {".1.3.6.1.2.1.2.2.1.1", ".1.3.6.1.2.1.2.2.1.2.1", 0},
      {".1.3.6.1.2.1.2.2.1.1", ".1.3.6.1.2.1.2.2.1.10.1", 0},
      // Byte prefixes that are not arc prefixes: 1.3.129 starts with the bytes of 1.3.1 ...
      {".1.3.1", ".1.3.129", 0},
      {".1.3.129", ".1.3.1", 0},
  };
  for (const Case& c : cases) {
    VarBind col, oid;
    ASSERT_TRUE(varBindSetOid(col, c.column));
    ASSERT_TRUE(varBindSetOid(oid, c.oid));
    EXPECT_EQ(oidCompareColumn(col.oid, col.oidLength, oid.oid, oid.oidLength), c.result)
        << c.column << " vs " << c.oid;
  }
  EXPECT_EQ(oidCompareColumn(nullptr, 0, nullptr, 0), 0);
}

TEST(OidBytes, OrderFollowsArcsNotBytes) {
  // Plain byte order would fail on the last case: 16384 starts with 0x81 and 16383 with 0xFF, yet
  // 16384 is the greater.
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {".1.3.6.1", ".1.3.6.1", 0},     {".1.3.6", ".1.3.6.1", -1},
      {".1.3.6.2", ".1.3.6.1.9", 1},   {".1.3.127", ".1.3.128", -1},
      {".1.3.200", ".1.3.1.1", 1},     {".1.3.16384", ".1.3.16383.5", 1},
  };
  for (const Case& c : cases) {
    VarBind a, b;
    ASSERT_TRUE(varBindSetOid(a, c.a));
    ASSERT_TRUE(varBindSetOid(b, c.b));
    int r = oidOrder(a.oid, a.oidLength, b.oid, b.oidLength);
    // Reduced to its sign, since only the sign of oidOrder's result is checked.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}
