#pragma once
// A UDP socket over IPv4 for one request and its reply.
#include <cstddef>
#include <cstdint>

// Opens a non-blocking UDP socket; -1 on failure.
int openUdpSocket();
void closeUdpSocket(int& fd);

// Sends one datagram to addr (4 bytes, network order) and port (host order).
bool udpSendTo(int fd, const uint8_t addr[4], uint16_t port, const void* data, size_t n);

// Waits until `deadlineMs` (a netClockMs() time, see icmp_socket.h) for one datagram.
// Returns its size and its sender's address and port, 0 when the deadline passed (an empty
// datagram is skipped), -1 on a socket error. Datagrams longer than cap are cut to cap and
// reported as cap + 1 so that the caller can tell.
int udpReceiveUntil(int fd, void* buf, size_t cap, uint8_t fromAddr[4], uint16_t& fromPort,
                    int64_t deadlineMs);
