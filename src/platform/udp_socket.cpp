/*
 * Sends single IPv4 datagrams and waits for answers on a descriptor that the caller owns. The
 * socket never blocks by itself: waiting happens in poll, against an absolute netClockMs()
 * deadline, so a retry after a signal or an empty datagram does not lengthen the wait.
 */
#include "platform/udp_socket.h"

#include "platform/icmp_socket.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

int openUdpSocket() {
  return socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
}

void closeUdpSocket(int& fd) {
  if (fd >= 0) close(fd);
  // With -1 stored, a second close does nothing and later sends and receives fail at once.
  fd = -1;
}

bool udpSendTo(int fd, const uint8_t addr[4], uint16_t port, const void* data, size_t n) {
  if (fd < 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  std::memcpy(&to.sin_addr.s_addr, addr, 4);
  ssize_t sent;
  do {
    sent = sendto(fd, data, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  } while (sent < 0 && errno == EINTR);
  return sent == ssize_t(n);
}

int udpReceiveUntil(int fd, void* buf, size_t cap, uint8_t fromAddr[4], uint16_t& fromPort,
                    int64_t deadlineMs) {
  if (fd < 0) return -1;
  for (;;) {
    // Worked out anew each round: deadline 5000 at clock 4200 leaves 800 ms.
    int64_t left = deadlineMs - netClockMs();
    if (left <= 0) return 0;
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, int(left));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) return 0;
    sockaddr_in src{};
    socklen_t len = sizeof src;
    // MSG_TRUNC makes recvfrom return the datagram's full length: 600 bytes with cap 512 give 513.
    ssize_t got = recvfrom(fd, buf, cap, MSG_TRUNC, reinterpret_cast<sockaddr*>(&src), &len);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return -1;
    }
    if (got == 0) continue;
    std::memcpy(fromAddr, &src.sin_addr.s_addr, 4);
    fromPort = ntohs(src.sin_port);
    if (size_t(got) > cap) return int(cap) + 1;
    return int(got);
  }
}
