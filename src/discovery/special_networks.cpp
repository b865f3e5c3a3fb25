#include "discovery/special_networks.h"

#include <cstring>

#include "data/l3.h"

namespace {

struct Range4 {
  uint8_t net[4];
  int32_t mask;
};

struct Range6 {
  uint16_t net[8];
  int32_t prefix;
};

constexpr Range4 kLocal4[] = {{{127, 0, 0, 0}, 8}, {{169, 254, 0, 0}, 16}};
constexpr Range4 kReserved4[] = {{{0, 0, 0, 0}, 8},         {{127, 0, 0, 0}, 8},
                                 {{128, 0, 0, 0}, 16},      {{191, 255, 0, 0}, 16},
                                 {{192, 0, 0, 0}, 24},      {{223, 255, 255, 0}, 24},
                                 {{240, 0, 0, 0}, 4}};
constexpr Range6 kLocal6[] = {{{0xFE80, 0, 0, 0, 0, 0, 0, 0}, 10}, {{0, 0, 0, 0, 0, 0, 0, 1}, 128}};
constexpr Range6 kExcluded6[] = {{{0, 0, 0, 0, 0, 0, 0, 1}, 128}, {{0, 0, 0, 0, 0, 0, 0, 0}, 128}};

template <size_t N>
bool inside4(const Range4 (&ranges)[N], const uint8_t addr[4], int32_t mask) {
  for (const Range4& r : ranges) {
    if (mask < r.mask) continue;
    uint8_t part[4];
    l3NetworkPart4(addr, r.mask, part);
    if (std::memcmp(part, r.net, 4) == 0) return true;
  }
  return false;
}

template <size_t N>
bool inside6(const Range6 (&ranges)[N], const uint16_t groups[8], int32_t prefix) {
  for (const Range6& r : ranges) {
    if (prefix < r.prefix) continue;
    uint16_t part[8];
    l3NetworkPart6(groups, r.prefix, part);
    if (std::memcmp(part, r.net, sizeof part) == 0) return true;
  }
  return false;
}

}  // namespace

bool inLocalIPv4(const uint8_t addr[4], int32_t mask) { return inside4(kLocal4, addr, mask); }
bool inReservedIPv4(const uint8_t addr[4], int32_t mask) {
  return inside4(kReserved4, addr, mask);
}
bool inLocalIPv6(const uint16_t groups[8], int32_t prefix) {
  return inside6(kLocal6, groups, prefix);
}
bool inExcludedIPv6(const uint16_t groups[8], int32_t prefix) {
  return inside6(kExcluded6, groups, prefix);
}

int32_t maskLengthOf(const uint8_t netmask[4]) {
  const uint32_t m = uint32_t(netmask[0]) << 24 | uint32_t(netmask[1]) << 16 |
                     uint32_t(netmask[2]) << 8 | netmask[3];
  if (m == 0) return 0;
  int32_t zeros = 0;
  while (!(m & (uint32_t(1) << zeros))) ++zeros;
  return 32 - zeros;
}
