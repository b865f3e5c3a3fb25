#include "discovery/ping.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

uint16_t internetChecksum(const uint8_t* data, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < n; i += 2) {
    uint16_t word;
    std::memcpy(&word, data + i, 2);
    sum += word;
  }
  if (n & 1) {
    uint16_t word = 0;
    std::memcpy(&word, data + n - 1, 1);
    sum += word;
  }
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return uint16_t(~sum);
}

void buildEchoRequest(uint8_t out[kEchoRequestSize], uint16_t identifier, uint32_t tick) {
  std::memset(out, 0, kEchoRequestSize);
  out[0] = 8;
  std::memcpy(out + 4, &identifier, 2);
  std::memcpy(out + 8, &tick, 4);
  out[12] = 0;
  out[13] = 1;
  out[14] = 2;
  out[15] = 3;
  // Summing words in memory order gives the checksum in network order when stored as is.
  uint16_t sum = internetChecksum(out, kEchoRequestSize);
  std::memcpy(out + 2, &sum, 2);
}

uint16_t pingIdentifier() { return uint16_t(getpid() & 0xFFFF); }

namespace {

// True when a received packet is the echo reply we wait for. Raw sockets hand over the IP
// header and every ICMP packet the host receives, so the identifier must match; a datagram
// socket gets only replies to its own requests (the kernel chose the identifier).
bool isOurReply(const IcmpSocket& s, const uint8_t* pkt, int n, const uint8_t from[4],
                const uint8_t address[4], uint16_t identifier) {
  if (std::memcmp(from, address, 4) != 0) return false;
  int offset = 0;
  if (s.kind == IcmpSocketKind::Raw) {
    if (n < 20 || (pkt[0] >> 4) != 4) return false;
    offset = (pkt[0] & 0x0F) * 4;
    if (offset < 20 || n < offset + 8) return false;
  }
  const uint8_t* icmp = pkt + offset;
  int icmpSize = n - offset;
  if (icmpSize < 8 || icmp[0] != 0) return false;  // echo replies only
  if (s.kind == IcmpSocketKind::Raw) {
    uint16_t id;
    std::memcpy(&id, icmp + 4, 2);
    if (id != identifier) return false;
  }
  return icmpSize == int(kEchoRequestSize);
}

PingResult pingOnce(const uint8_t address[4], int timeoutMs, IcmpSocketChoice choice,
                    int& error) {
  IcmpSocket s = openIcmpSocket(choice);
  if (s.fd < 0) {
    error = s.error ? s.error : EPERM;
    return PingResult::NoSocket;
  }
  const uint16_t identifier = pingIdentifier();
  uint8_t request[kEchoRequestSize];
  buildEchoRequest(request, identifier, uint32_t(netClockMs()));
  PingResult result = PingResult::NoReply;
  if (icmpSendTo(s, address, request, sizeof request)) {
    const int64_t deadline = netClockMs() + (timeoutMs > 0 ? timeoutMs : 0);
    uint8_t packet[1600];
    for (;;) {
      uint8_t from[4];
      int n = icmpReceiveUntil(s, packet, sizeof packet, from, deadline);
      if (n <= 0) break;
      if (isOurReply(s, packet, n, from, address, identifier)) {
        result = PingResult::Reply;
        break;
      }
    }
  }
  closeIcmpSocket(s);
  return result;
}

}  // namespace

PingResult pingHostResult(const uint8_t address[4], int timeoutMs, IcmpSocketChoice choice) {
  int error = 0;
  return pingOnce(address, timeoutMs, choice, error);
}

bool pingHost(const uint8_t address[4]) {
  return pingHostResult(address) == PingResult::Reply;
}

bool pingSweep(PingList& list, int timeoutMs, IcmpSocketChoice choice) {
  list.done = 0;
  list.error = 0;
  for (PingEntry& e : list.entries) e.reply = 0;

  // Find out once, before any thread starts, whether this process may ping at all.
  IcmpSocket probe = openIcmpSocket(choice);
  if (probe.fd < 0) {
    list.error = probe.error ? probe.error : EPERM;
    return false;
  }
  closeIcmpSocket(probe);

  std::atomic<int> socketError{0};
  std::vector<std::thread> batch;
  batch.reserve(kPingBatch);
  bool started = true;
  auto joinBatch = [&batch] {
    for (std::thread& t : batch) t.join();
    batch.clear();
  };
  for (PingEntry& entry : list.entries) {
    if (int(batch.size()) == kPingBatch) joinBatch();
    try {
      batch.emplace_back([&entry, &socketError, timeoutMs, choice] {
        int error = 0;
        PingResult r = pingOnce(entry.address, timeoutMs, choice, error);
        if (r == PingResult::NoSocket) socketError = error;
        entry.reply = r == PingResult::Reply ? 1 : 0;
      });
    } catch (const std::system_error& e) {
      list.error = e.code().value() ? e.code().value() : EAGAIN;
      started = false;
      break;
    }
  }
  joinBatch();
  if (!started) return false;
  if (socketError != 0) {
    list.error = socketError;
    return false;
  }
  list.done = 1;
  return true;
}
