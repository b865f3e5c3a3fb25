#include "discovery/ping.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <new>
#include <unistd.h>
#include <unordered_map>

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

// True when a received packet is an echo reply to one of our requests. Raw sockets hand over
// the IP header and every ICMP packet the host receives, so the identifier must match; a
// datagram socket gets only replies to its own requests (the kernel chose the identifier).
bool isEchoReply(const IcmpSocket& s, const uint8_t* pkt, int n, uint16_t identifier) {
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
      if (std::memcmp(from, address, 4) == 0 && isEchoReply(s, packet, n, identifier)) {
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

bool pingSweep(PingList& list, int timeoutMs, IcmpSocketChoice choice,
               const std::atomic<uint8_t>* cancel) {
  list.done = 0;
  list.error = 0;
  list.sent = 0;
  for (PingEntry& e : list.entries) e.reply = 0;

  IcmpSocket s = openIcmpSocket(choice);
  if (s.fd < 0) {
    list.error = s.error ? s.error : EPERM;
    return false;
  }
  const uint16_t identifier = pingIdentifier();
  const int64_t wait = timeoutMs > 0 ? timeoutMs : 0;
  const size_t n = list.entries.size();

  // Requests in flight, oldest first; each waits for its reply until its own deadline. The
  // reply of an entry that is no longer waiting (answered or given up) is ignored.
  struct InFlight {
    size_t entry;
    int64_t deadline;
  };
  std::deque<InFlight> flying;
  std::unordered_multimap<uint32_t, size_t> waiting;  // address -> entry
  auto key = [](const uint8_t a[4]) {
    return uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3];
  };
  auto stopWaiting = [&waiting](uint32_t address, size_t entry) {
    auto range = waiting.equal_range(address);
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second == entry) {
        waiting.erase(it);
        return true;
      }
    }
    return false;
  };

  size_t next = 0;
  int64_t nextSend = netClockMs();
  uint8_t packet[1600];
  bool cancelled = false;
  // Until every request is sent and none is still waiting: a sweep whose hosts have all
  // answered ends with the last reply, not at the last request's deadline.
  while (next < n || !waiting.empty()) {
    if (cancel && cancel->load()) {
      cancelled = true;
      break;
    }
    int64_t now = netClockMs();
    while (!flying.empty() && flying.front().deadline <= now) {
      const InFlight f = flying.front();
      flying.pop_front();
      stopWaiting(key(list.entries[f.entry].address), f.entry);
    }
    if (next < n && waiting.size() < size_t(kPingInFlight) && now >= nextSend) {
      PingEntry& e = list.entries[next];
      uint8_t request[kEchoRequestSize];
      buildEchoRequest(request, identifier, uint32_t(now));
      if (icmpSendTo(s, e.address, request, sizeof request)) {
        try {
          waiting.emplace(key(e.address), next);
          flying.push_back(InFlight{next, now + wait});
        } catch (const std::bad_alloc&) {
          list.error = ENOMEM;
          closeIcmpSocket(s);
          return false;
        }
      }
      ++list.sent;
      ++next;
      nextSend = now + kPingIntervalMs;
      continue;
    }
    // Wait for a reply until the next thing to do: a send, a deadline, or a look at cancel.
    // Requests already answered leave the front as their deadlines pass.
    int64_t until = now + kPingCancelCheckMs;
    if (next < n && waiting.size() < size_t(kPingInFlight)) until = std::min(until, nextSend);
    if (!flying.empty()) until = std::min(until, flying.front().deadline);
    uint8_t from[4];
    int got = icmpReceiveUntil(s, packet, sizeof packet, from, std::max(until, now + 1));
    if (got < 0) break;  // the socket failed: what was not answered stays 0
    if (got == 0 || !isEchoReply(s, packet, got, identifier)) continue;
    auto it = waiting.find(key(from));
    if (it == waiting.end()) continue;
    list.entries[it->second].reply = 1;
    waiting.erase(it);
  }
  closeIcmpSocket(s);
  if (cancelled) {
    list.error = ECANCELED;
    return false;
  }
  list.done = 1;
  return true;
}
