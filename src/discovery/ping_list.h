#pragma once
// The list of IPv4 addresses a ping sweep visits, with each one's reply.
#include <cstdint>
#include <vector>

struct PingEntry {
  uint8_t address[4];  // network order (first byte first)
  uint8_t mask;        // 0..32, the mask that came with the address
  uint8_t reply;       // 1 when the last sweep got an echo reply, else 0
};
static_assert(sizeof(PingEntry) == 6, "ping entries are 6 bytes");

struct PingList {
  std::vector<PingEntry> entries;
  uint8_t done = 0;  // set when a sweep finished, cleared when one failed
  int error = 0;     // when a sweep failed: the errno of the reason, else 0
  int32_t sent = 0;  // entries the last sweep got to (sent, or tried to send, a request)
};

// Replaces the list by every host address of the network (address, mask 1..30) in ascending
// order, network and broadcast addresses left out, each with reply 0. Host bits in the given
// address are ignored. False (list unchanged) for masks 0, 31 and 32, or when memory runs out.
bool pingListFill(PingList& list, const uint8_t network[4], int mask);

// Appends the address with reply 0 unless an entry with the same address is already there.
// False only when it cannot be stored.
bool pingListAdd(PingList& list, const uint8_t address[4], uint8_t mask);
