// The fixed rules of discovery: the special network lists, mask lengths from netmasks, and how
// the start form's fields are read.
#include <gtest/gtest.h>

#include "discovery/discovery_form.h"
#include "discovery/discovery_job.h"
#include "discovery/fake_network.h"
#include "discovery/special_networks.h"

TEST(SpecialNetworks, AnAddressIsInsideARangeWhenItsMaskIsAtLeastTheRanges) {
  struct Case {
    const char* address;
    int mask;
    bool local, reserved;
  } cases[] = {
      {"127.0.0.1", 8, true, true},       {"127.255.1.1", 32, true, true},
      {"127.0.0.1", 7, false, false},     {"169.254.3.4", 16, true, false},
      {"169.254.3.4", 15, false, false},  {"169.255.0.1", 16, false, false},
      {"0.0.0.0", 8, false, true},        {"128.0.9.9", 16, false, true},
      {"128.1.0.0", 16, false, false},    {"191.255.7.7", 24, false, true},
      {"192.0.0.200", 24, false, true},   {"192.0.1.1", 24, false, false},
      {"223.255.255.9", 32, false, true}, {"240.0.0.1", 4, false, true},
      {"255.255.255.255", 32, false, true}, {"239.1.1.1", 32, false, false},
      {"10.0.0.1", 24, false, false},
  };
  for (const Case& c : cases) {
    auto a = fake::ip(c.address);
    EXPECT_EQ(inLocalIPv4(a.data(), c.mask), c.local) << c.address << "/" << c.mask;
    EXPECT_EQ(inReservedIPv4(a.data(), c.mask), c.reserved) << c.address << "/" << c.mask;
  }
  const uint16_t linkLocal[8] = {0xfe80, 0, 0, 0, 0, 0, 0, 7}, febf[8] = {0xfebf, 1},
                 fec0[8] = {0xfec0}, loop[8] = {0, 0, 0, 0, 0, 0, 0, 1}, any[8] = {},
                 global[8] = {0x2001, 0xdb8};
  EXPECT_TRUE(inLocalIPv6(linkLocal, 64));
  EXPECT_TRUE(inLocalIPv6(febf, 10));
  EXPECT_FALSE(inLocalIPv6(fec0, 64));
  EXPECT_FALSE(inLocalIPv6(linkLocal, 9));
  EXPECT_TRUE(inLocalIPv6(loop, 128));
  EXPECT_FALSE(inLocalIPv6(loop, 127));
  EXPECT_FALSE(inLocalIPv6(global, 64));
  EXPECT_TRUE(inExcludedIPv6(loop, 128));
  EXPECT_TRUE(inExcludedIPv6(any, 128));
  EXPECT_FALSE(inExcludedIPv6(any, 64));
  EXPECT_FALSE(inExcludedIPv6(linkLocal, 128));
}

TEST(SpecialNetworks, MaskLengthIs32LessTheTrailingZeroBits) {
  struct Case {
    uint8_t netmask[4];
    int length;
  } cases[] = {
      {{255, 255, 255, 255}, 32}, {{255, 255, 255, 0}, 24}, {{255, 255, 252, 0}, 22},
      {{255, 255, 255, 252}, 30}, {{128, 0, 0, 0}, 1},      {{0, 0, 0, 0}, 0},
      {{255, 0, 255, 0}, 24},     {{0, 0, 0, 1}, 32},
  };
  for (const Case& c : cases)
    EXPECT_EQ(maskLengthOf(c.netmask), c.length)
        << int(c.netmask[0]) << "." << int(c.netmask[1]) << "." << int(c.netmask[2]) << "."
        << int(c.netmask[3]);
}

TEST(DiscoveryForm, TheFieldsAreReadAsTyped) {
  struct Case {
    const char* device;  // null: the edit field holds no valid address
    const char* communities;
    int32_t option;
    const char* message;
    std::vector<std::string> expected;
    int32_t mode;
  } cases[] = {
      {"10.0.0.1", "public", kFormModeArp, nullptr, {"public"}, kDiscoveryArp},
      {"10.0.0.1/16", "public\n", kFormModePing, nullptr, {"public"}, kDiscoveryPing},
      {"127.0.0.1", "a\r\nb\n\n\rc", kFormModeArp, nullptr, {"a", "b", "c"}, kDiscoveryArp},
      {"127.0.0.1", "  \n public ", kFormModeArp, nullptr, {"  ", " public "}, kDiscoveryArp},
      {nullptr, "public", kFormModeArp, "There is an error in the init device field", {}, 0},
      {"10.0.0", "public", kFormModeArp, "There is an error in the init device field", {}, 0},
      {"10.0.0.1", "\r\n\n\r", kFormModeArp, "There is an error in communities field", {}, 0},
      {"10.0.0.1", "", kFormModePing, "There is an error in communities field", {}, 0},
  };
  for (const Case& c : cases) {
    DiscoveryRequest r;
    const char* message = readDiscoveryForm(c.device, c.communities, c.option, r);
    const std::string what = std::string(c.device ? c.device : "(invalid)") + " / " + c.communities;
    if (c.message) {
      EXPECT_STREQ(message, c.message) << what;
      EXPECT_TRUE(r.communities.empty()) << what;
      continue;
    }
    EXPECT_EQ(message, nullptr) << what;
    EXPECT_EQ(r.communities, c.expected) << what;
    EXPECT_EQ(r.mode, c.mode) << what;
  }
  DiscoveryRequest r;
  ASSERT_EQ(readDiscoveryForm("192.168.5.9/24", "x", kFormModePing, r), nullptr);
  EXPECT_EQ(fake::ip("192.168.5.9"), (std::array<uint8_t, 4>{r.address[0], r.address[1],
                                                             r.address[2], r.address[3]}));
}

TEST(DiscoveryForm, LldpHopsAreAWholeNumberFrom0To8) {
  const struct {
    const char* text;
    int32_t hops;  // -1: refused
  } cases[] = {{"0", 0}, {"2", 2}, {"8", 8}, {" 3 ", 3}, {"08", 8}, {"9", -1}, {"-1", -1},
               {"", -1}, {" ", -1}, {"2x", -1}, {"1 2", -1}, {"99999999999", -1}};
  for (const auto& c : cases) {
    int32_t hops = 77;
    const char* message = readLldpHopsField(c.text, hops);
    if (c.hops < 0) {
      EXPECT_STREQ(message, "There is an error in the LLDP hops field") << "'" << c.text << "'";
      EXPECT_EQ(hops, 77) << "'" << c.text << "'";
    } else {
      EXPECT_EQ(message, nullptr) << "'" << c.text << "'";
      EXPECT_EQ(hops, c.hops) << "'" << c.text << "'";
    }
  }
  int32_t hops = 5;
  EXPECT_NE(readLldpHopsField(nullptr, hops), nullptr);
}
