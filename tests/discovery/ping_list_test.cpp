/*
 * Checks the parts of ping that need no network: filling a list with the hosts of a network,
 * adding single addresses, and building an echo request with its checksum. Lists are compared by
 * position as well as size, because the order of the addresses is expected to be ascending. The
 * checksum is tested both on literal bytes and by summing finished requests.
 */
#include "discovery/ping.h"
#include "discovery/ping_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

TEST(PingList, FillGivesTheHostAddressesOfTheNetwork) {
  PingList list;
  const uint8_t net24[4] = {192, 168, 1, 0};
  ASSERT_TRUE(pingListFill(list, net24, 24));
  // 2^8 addresses less the network and broadcast addresses leave 254, so entry i holds host i + 1.
  ASSERT_EQ(list.entries.size(), 254u);
  for (size_t i = 0; i < list.entries.size(); ++i) {
    const PingEntry& e = list.entries[i];
    EXPECT_EQ(e.address[0], 192);
    EXPECT_EQ(e.address[1], 168);
    EXPECT_EQ(e.address[2], 1);
    EXPECT_EQ(e.address[3], i + 1);
    EXPECT_EQ(e.reply, 0);
  }

  const uint8_t net30[4] = {10, 0, 0, 0};
  ASSERT_TRUE(pingListFill(list, net30, 30));
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(std::memcmp(list.entries[0].address, "\x0a\x00\x00\x01", 4), 0);
  EXPECT_EQ(std::memcmp(list.entries[1].address, "\x0a\x00\x00\x02", 4), 0);

  // Across byte borders, and with host bits set in the given address.
  const uint8_t net22[4] = {10, 1, 7, 9};
  ASSERT_TRUE(pingListFill(list, net22, 22));
  ASSERT_EQ(list.entries.size(), 1022u);
  EXPECT_EQ(std::memcmp(list.entries.front().address, "\x0a\x01\x04\x01", 4), 0);
  EXPECT_EQ(std::memcmp(list.entries[254].address, "\x0a\x01\x04\xff", 4), 0);
  EXPECT_EQ(std::memcmp(list.entries[255].address, "\x0a\x01\x05\x00", 4), 0);
  EXPECT_EQ(std::memcmp(list.entries.back().address, "\x0a\x01\x07\xfe", 4), 0);
}

TEST(PingList, FillRefusesMasksWithoutHostsAndKeepsTheList) {
  PingList list;
  const uint8_t a[4] = {10, 0, 0, 5};
  ASSERT_TRUE(pingListAdd(list, a, 32));
  // The entry added beforehand shows that a refused mask does not clear the list.
  for (int mask : {0, 31, 32, -1, 33}) {
    EXPECT_FALSE(pingListFill(list, a, mask)) << mask;
    ASSERT_EQ(list.entries.size(), 1u) << mask;
  }
}

TEST(PingList, AddSkipsAddressesAlreadyListed) {
  PingList list;
  const uint8_t a[4] = {10, 0, 0, 5}, b[4] = {10, 0, 0, 6};
  ASSERT_TRUE(pingListAdd(list, a, 24));
  ASSERT_TRUE(pingListAdd(list, b, 24));
  // Only the address decides what a duplicate is: a different mask still returns true but adds
  // nothing.
  ASSERT_TRUE(pingListAdd(list, a, 16));
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(list.entries[0].mask, 24) << "the first entry is kept as it was";
  EXPECT_EQ(list.entries[1].reply, 0);
}

TEST(EchoRequest, LayoutAndChecksum) {
  uint8_t req[kEchoRequestSize];
  buildEchoRequest(req, 0xBEEF, 0x01020304);
  EXPECT_EQ(req[0], 8);
  EXPECT_EQ(req[1], 0);
  // Identifier and tick are read back with memcpy, so they are expected in the host's byte order.
  uint16_t id;
  std::memcpy(&id, req + 4, 2);
  EXPECT_EQ(id, 0xBEEF);
  EXPECT_EQ(req[6], 0);
  EXPECT_EQ(req[7], 0);
  uint32_t tick;
  std::memcpy(&tick, req + 8, 4);
  EXPECT_EQ(tick, 0x01020304u);
  EXPECT_EQ(std::memcmp(req + 12, "\x00\x01\x02\x03", 4), 0);
  // The receiver sums the message including the checksum and must get zero.
  EXPECT_EQ(internetChecksum(req, sizeof req), 0);
  // The large values make the 16-bit sum overflow, so the carries must be folded back in.
  for (uint32_t t : {0u, 0xFFFFFFFFu, 0x80008000u}) {
    buildEchoRequest(req, 0xFFFF, t);
    EXPECT_EQ(internetChecksum(req, sizeof req), 0) << t;
  }
  EXPECT_EQ(pingIdentifier(), uint16_t(getpid() & 0xFFFF));
}

TEST(EchoRequest, ChecksumOfKnownBytes) {
  // The worked example of RFC 1071: words 0001 f203 f4f5 f6f7 sum to ddf2, checksum 220d.
  const uint8_t data[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
  uint16_t sum = internetChecksum(data, sizeof data);
  // Looked at as bytes in memory, the way it goes into the packet, so the test holds on either
  // byte order.
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&sum);
  EXPECT_EQ(b[0], 0x22);
  EXPECT_EQ(b[1], 0x0d);
  // The words are 0001 and f200, their sum is f201, and its complement is 0dfe.
  const uint8_t odd[] = {0x00, 0x01, 0xf2};  // an odd byte counts as the high byte of a word
  sum = internetChecksum(odd, sizeof odd);
  b = reinterpret_cast<const uint8_t*>(&sum);
  EXPECT_EQ(b[0], 0x0d);
  EXPECT_EQ(b[1], 0xfe);
}
