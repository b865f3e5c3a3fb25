#pragma once
// Opening a socket that can send ICMP echo requests over IPv4.
//
// A raw ICMP socket needs CAP_NET_RAW. Without it Linux offers an "ICMP datagram" socket to
// groups admitted by net.ipv4.ping_group_range; the kernel then owns the echo identifier and
// checksum, delivers only replies to that socket, and hands them over without the IP header.
#include <cstddef>
#include <cstdint>

enum class IcmpSocketKind : uint8_t { None = 0, Raw = 1, Datagram = 2 };

// Which kinds to try, in the order raw then datagram.
enum class IcmpSocketChoice : uint8_t { Any = 0, RawOnly = 1, DatagramOnly = 2 };

struct IcmpSocket {
  int fd = -1;
  IcmpSocketKind kind = IcmpSocketKind::None;
  int error = 0;  // errno of the last failed attempt when fd is -1
};

// Opens a non-blocking ICMP socket of an allowed kind. On failure fd is -1 and error says why.
IcmpSocket openIcmpSocket(IcmpSocketChoice choice = IcmpSocketChoice::Any);
void closeIcmpSocket(IcmpSocket& s);

// Sends one ICMP message to an IPv4 address (4 bytes, network order). False on any error.
bool icmpSendTo(const IcmpSocket& s, const uint8_t addr[4], const void* msg, size_t n);

// Waits until `deadlineMs` (a netClockMs() time) for one packet. Returns its size (raw
// sockets: with the IP header; datagram sockets: the ICMP message only) and its sender, 0 when
// the deadline passed, -1 on a socket error. Packets longer than cap are cut to cap.
int icmpReceiveUntil(const IcmpSocket& s, void* buf, size_t cap, uint8_t from[4],
                     int64_t deadlineMs);

// Milliseconds of a monotonic clock; the deadlines above are on this clock.
int64_t netClockMs();
