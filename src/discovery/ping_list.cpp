#include "discovery/ping_list.h"

#include <cstring>
#include <new>

bool pingListFill(PingList& list, const uint8_t network[4], int mask) {
  if (!network || mask < 1 || mask > 30) return false;
  uint32_t base = uint32_t(network[0]) << 24 | uint32_t(network[1]) << 16 |
                  uint32_t(network[2]) << 8 | network[3];
  base &= ~uint32_t(0) << (32 - mask);
  uint64_t hosts = (uint64_t(1) << (32 - mask)) - 2;
  std::vector<PingEntry> fresh;
  try {
    fresh.reserve(size_t(hosts));
  } catch (const std::exception&) {
    return false;
  }
  for (uint64_t i = 1; i <= hosts; ++i) {
    uint32_t a = base + uint32_t(i);
    fresh.push_back(PingEntry{{uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)},
                              uint8_t(mask), 0});
  }
  list.entries.swap(fresh);
  return true;
}

bool pingListAdd(PingList& list, const uint8_t address[4], uint8_t mask) {
  if (!address) return false;
  for (const PingEntry& e : list.entries) {
    if (std::memcmp(e.address, address, 4) == 0) return true;
  }
  try {
    list.entries.push_back(PingEntry{{address[0], address[1], address[2], address[3]}, mask, 0});
  } catch (const std::exception&) {
    return false;
  }
  return true;
}
