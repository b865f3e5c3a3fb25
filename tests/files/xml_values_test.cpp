/*
 * Checks how XML text becomes floats and 32-bit integers, through parseReal on bare strings and
 * xmlInteger and xmlReal on a node's named attributes. Success returns true and stores the number;
 * refusal returns false and leaves the caller's variable as it was.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "files/xml_reader.h"
#include "files/xml_values.h"

TEST(XmlValues, ParseRealReadsPlainDecimals) {
  struct Case {
    std::string in;
    float want;
  } cases[] = {
      {"", 0},          {"-", 0},           {".", 0},          {"0", 0},
      {"1.5", 1.5f},    {"-2.25", -2.25f},  {"007", 7},        {".5", 0.5f},
      {"5.", 5},        {"-.75", -0.75f},   {"0.1", 0.1f},     {"123456789", 123456789.0f},
      {"16777217", 16777216.0f},  // the nearest float
      {"340282346638528859811704183484516925440", FLT_MAX},
      {"0." + std::string(400, '0') + "1", 0},  // digits too small to count add nothing
      {"1." + std::string(400, '9'), 2},
  };
  for (const Case& c : cases) {
    // No case expects -99, so a parse that returns true without storing anything fails below.
    float v = -99;
    ASSERT_TRUE(parseReal(c.in.c_str(), v)) << c.in;
    // Compared exactly, with no tolerance; a negative zero from "-" would still equal 0.
    EXPECT_EQ(v, c.want) << c.in;
  }
}

TEST(XmlValues, ParseRealRefusesOtherFormsAndOverflow) {
  const std::string refused[] = {
      "+1", "1e5", "1E5", " 1", "1 ", "1.2.3", "--1", "1-", "abc", "0x10", "nan", "inf", "1,5",
      "340282366920938463463374607431768211456",  // 2^128, past the largest float
      "1" + std::string(400, '0'),                // past even a double
      "-1" + std::string(39, '0'),
  };
  for (const std::string& in : refused) {
    float v = 42;
    EXPECT_FALSE(parseReal(in.c_str(), v)) << in;
    EXPECT_EQ(v, 42) << in;
  }
  float v = 42;
  EXPECT_FALSE(parseReal(nullptr, v));
}

TEST(XmlValues, AttributesAsNumbers) {
  XmlNode n;
  n.attributes = {{"i", "-12"}, {"r", "2.5"}, {"big", "2147483648"}, {"low", "-2147483649"},
                  {"bad", "1.0"}, {"min", "-2147483648"}};
  int32_t i = 7;
  float r = 7;
  EXPECT_TRUE(xmlInteger(n, "i", i));
  EXPECT_EQ(i, -12);
  EXPECT_TRUE(xmlInteger(n, "min", i));
  EXPECT_EQ(i, INT32_MIN);
  // The "min" read left INT32_MIN here, so a known value is put back before the refusals.
  i = 7;
  // One past each end of int32_t, a whole number written with a decimal point, and a missing name.
  for (const char* name : {"big", "low", "bad", "absent"}) {
    EXPECT_FALSE(xmlInteger(n, name, i)) << name;
    EXPECT_EQ(i, 7);
  }
  EXPECT_TRUE(xmlReal(n, "r", r));
  EXPECT_EQ(r, 2.5f);
  EXPECT_FALSE(xmlReal(n, "absent", r));
}
