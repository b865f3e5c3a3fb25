#pragma once
// ICMP echo ("ping") of one IPv4 address, and the sweep that pings a whole PingList on many
// threads at once.
#include <cstddef>
#include <cstdint>

#include "discovery/ping_list.h"
#include "platform/icmp_socket.h"

constexpr int kPingTimeoutMs = 1000;  // the whole wait for one reply
constexpr int kPingBatch = 32;        // sweep threads running at once
constexpr size_t kEchoRequestSize = 16;

// The Internet checksum: one's-complement sum of the 16-bit words, folded and inverted.
uint16_t internetChecksum(const uint8_t* data, size_t n);

// The 16-byte echo request: type 8, code 0, checksum, identifier and tick in host byte order,
// sequence number 0, then the bytes 0, 1, 2, 3.
void buildEchoRequest(uint8_t out[kEchoRequestSize], uint16_t identifier, uint32_t tick);

// The identifier of our requests: the low 16 bits of the process id.
uint16_t pingIdentifier();

enum class PingResult : uint8_t {
  Reply,     // the host answered
  NoReply,   // nothing from the host before the deadline, or the request could not be sent
  NoSocket,  // no ICMP socket could be opened: nothing was sent
};

// Pings one address (4 bytes, network order) once and waits for its echo reply until an
// absolute deadline timeoutMs after sending; packets that are not that reply never extend it.
PingResult pingHostResult(const uint8_t address[4], int timeoutMs = kPingTimeoutMs,
                          IcmpSocketChoice choice = IcmpSocketChoice::Any);

// True when the host answered.
bool pingHost(const uint8_t address[4]);

// Pings every entry, kPingBatch threads at a time, writing each entry's reply byte. Returns
// true and sets the done flag once every ping has ended. Fails (done flag cleared, error set)
// when a thread cannot be started or no ICMP socket can be opened, so a sweep that pinged
// nothing is never reported as one that found nothing; entries not pinged keep reply 0.
bool pingSweep(PingList& list, int timeoutMs = kPingTimeoutMs,
               IcmpSocketChoice choice = IcmpSocketChoice::Any);
