#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/address.h"

TEST(ParseDecimal, AcceptsSignedDigitsOnly) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"-17", true, -17},
      {"007", true, 7},
      {"", true, 0},
      {"-", true, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      // Out of 32 bits: refused instead of wrapping round to another number.
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"+5", false, 0},
      {" 5", false, 0},
      {"5 ", false, 0},
      {"1e3", false, 0},
      {"--1", false, 0},
      {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = 12345;
    EXPECT_EQ(parseDecimal(c.text, v), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(v, c.ok ? c.value : 12345) << '"' << c.text << '"';
  }
  int32_t v = 1;
  EXPECT_FALSE(parseDecimal(nullptr, v));
}

TEST(ParseIPv4, ReadsAddressAndMask) {
  struct Case {
    const char* text;
    bool ok;
    uint8_t addr[4];
    int32_t mask;
  } cases[] = {
      {"10.0.0.1", true, {10, 0, 0, 1}, 32},
      {"10.0.0.1/0", true, {10, 0, 0, 1}, 0},
      {"10.0.0.1/24", true, {10, 0, 0, 1}, 24},
      {"255.255.255.255/32", true, {255, 255, 255, 255}, 32},
      {"192.168.001.002", true, {192, 168, 1, 2}, 32},
      {"10.0.0.1/33", false, {}, 0},
      {"10.0.0.256", false, {}, 0},
      {"10..0.1", false, {}, 0},
      {".1.2.3.4", false, {}, 0},
      {"1.2.3", false, {}, 0},
      {"1.2.3.4/", false, {}, 0},
      {"1.2.3.4 ", false, {}, 0},
      {" 1.2.3.4", false, {}, 0},
      {"1.2.3.4.5", false, {}, 0},
      {"1.2.3.4/24/8", false, {}, 0},
      {"1.2.3.-4", false, {}, 0},
      {"1.2.3.99999999999999999999", false, {}, 0},
      {"1.2.3.4/99999999999999999999", false, {}, 0},
      {"", false, {}, 0},
  };
  for (const Case& c : cases) {
    uint8_t a[4] = {9, 9, 9, 9};
    int32_t m = -7;
    EXPECT_EQ(parseIPv4(c.text, a, m), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(0, std::memcmp(a, c.addr, 4)) << c.text;
      EXPECT_EQ(m, c.mask) << c.text;
    } else {
      const uint8_t untouched[4] = {9, 9, 9, 9};
      EXPECT_EQ(0, std::memcmp(a, untouched, 4)) << c.text;
      EXPECT_EQ(m, -7) << c.text;
    }
  }
}

TEST(FormatIPv4, WithAndWithoutMaskAndCut) {
  const uint8_t a[4] = {192, 168, 10, 254};
  char out[32];
  formatIPv4(a, 24, out, sizeof out);
  EXPECT_STREQ(out, "192.168.10.254/24");
  formatIPv4(a, -1, out, sizeof out);
  EXPECT_STREQ(out, "192.168.10.254");
  char small[8];
  formatIPv4(a, 24, small, sizeof small);
  EXPECT_STREQ(small, "192.168");
}

TEST(ParseIPv6, GroupsCompressionAndFailures) {
  struct Case {
    const char* text;
    bool ok;
    uint16_t g[8];
  } cases[] = {
      {"::1", true, {0, 0, 0, 0, 0, 0, 0, 1}},
      {"1::", true, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"1::2", true, {1, 0, 0, 0, 0, 0, 0, 2}},
      {"FC00:0:0:0:0:0:0:1", true, {0xFC00, 0, 0, 0, 0, 0, 0, 1}},
      {"fc00:0:0:0:0:0:0:1", true, {0xFC00, 0, 0, 0, 0, 0, 0, 1}},
      {"2001:DB8::1", true, {0x2001, 0xDB8, 0, 0, 0, 0, 0, 1}},
      {"2001:db8:a:b::c:d", true, {0x2001, 0xDB8, 0xA, 0xB, 0, 0, 0xC, 0xD}},
      {"1:2:3:4:5:6:7:8", true, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"1:2:3:4:5:6:7:8::", true, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"ffff:FFFF:aBcD:0000:1:22:333:4444", true, {0xFFFF, 0xFFFF, 0xABCD, 0, 1, 0x22, 0x333, 0x4444}},
      {"::", false, {}},
      {"1:2:3:4:5:6:7", false, {}},
      {"1::2::3", false, {}},
      {"12345::1", false, {}},
      {"::1/64", false, {}},
      {"1:2:3:4:5:6:7:8:9", false, {}},
      {"1:2:3:4::5:6:7:8:9", false, {}},
      {"1:::2", false, {}},
      {":1:2:3:4:5:6:7", false, {}},
      {"1:2:3:4:5:6:7:", false, {}},
      {"1:2:3:4:5:6:7:g", false, {}},
      {"1:2:3:4:5:6:7:8 ", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    uint16_t g[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(parseIPv6(c.text, g), c.ok) << '"' << c.text << '"';
    const uint16_t untouched[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(0, std::memcmp(g, c.ok ? c.g : untouched, sizeof g)) << '"' << c.text << '"';
  }
}

TEST(FormatIPv6, UpperCaseFullFormAndRoundTrip) {
  const uint16_t g[8] = {0xfc00, 0, 0, 0, 0, 0, 0xab, 1};
  char out[64];
  formatIPv6(g, -1, out, sizeof out);
  EXPECT_STREQ(out, "FC00:0:0:0:0:0:AB:1");
  formatIPv6(g, 64, out, sizeof out);
  EXPECT_STREQ(out, "FC00:0:0:0:0:0:AB:1/64");
  // What is shown reads back to the same value, whatever letters it holds.
  for (const char* text : {"fc00::ab:1", "FfFf:eeee:D:c:B:a:9:8", "::"}) {
    uint16_t a[8] = {}, b[8] = {};
    if (!parseIPv6(text, a)) continue;  // "::" alone is not an address
    formatIPv6(a, -1, out, sizeof out);
    ASSERT_TRUE(parseIPv6(out, b)) << out;
    EXPECT_EQ(0, std::memcmp(a, b, sizeof a)) << text;
  }
  char small[6];
  formatIPv6(g, -1, small, sizeof small);
  EXPECT_STREQ(small, "FC00:");
}

TEST(DecimalFraction, SignsDigitsAndOneFraction) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"", true, 0},         {"-", true, 0},          {"1.25", true, 1.25},
      {"-0.5", true, -0.5},  {"3.", true, 3},         {".5", true, 0.5},
      {"1.2.3", false, 0},   {"1e5", false, 0},       {" 1", false, 0},
      {"12345678901234567890123456789012345678901", false, 0},  // 41 digits
  };
  for (const Case& c : cases) {
    double v = 99;
    EXPECT_EQ(parseDecimalFraction(c.text, v), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(v, c.ok ? c.value : 99) << c.text;
  }
}
