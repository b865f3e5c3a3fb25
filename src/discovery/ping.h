#pragma once
// ICMP echo ("ping") of one IPv4 address, and the sweep that pings a whole PingList.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "discovery/ping_list.h"
#include "platform/icmp_socket.h"

constexpr int kPingTimeoutMs = 1000;     // the whole wait for one reply
constexpr int kPingIntervalMs = 10;      // a sweep sends one request every 10 ms at most
constexpr int kPingInFlight = 128;       // and leaves at most this many waiting for replies
constexpr int kPingCancelCheckMs = 100;  // how often a waiting sweep looks at its cancel byte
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

// Pings every entry once, each waiting timeoutMs for its reply, and writes each entry's reply
// byte. Requests go out one at a time from one socket, paced and with a bounded number in
// flight; a slow or silent host holds up no other. Returns true and sets the done flag once
// every ping has ended. Fails (done flag cleared, error set) when no ICMP socket can be opened,
// so a sweep that pinged nothing is never reported as one that found nothing, and when *cancel
// is set (error ECANCELED: it stops at once, entries not answered keep reply 0).
bool pingSweep(PingList& list, int timeoutMs = kPingTimeoutMs,
               IcmpSocketChoice choice = IcmpSocketChoice::Any,
               const std::atomic<uint8_t>* cancel = nullptr);
