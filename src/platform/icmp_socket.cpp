#include "platform/icmp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

int64_t netClockMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

static int openKind(int type) {
  return socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
}

IcmpSocket openIcmpSocket(IcmpSocketChoice choice) {
  IcmpSocket s;
  if (choice != IcmpSocketChoice::DatagramOnly) {
    s.fd = openKind(SOCK_RAW);
    if (s.fd >= 0) {
      s.kind = IcmpSocketKind::Raw;
      return s;
    }
    s.error = errno;
  }
  if (choice != IcmpSocketChoice::RawOnly) {
    s.fd = openKind(SOCK_DGRAM);
    if (s.fd >= 0) {
      s.kind = IcmpSocketKind::Datagram;
      s.error = 0;
      return s;
    }
    s.error = errno;
  }
  s.fd = -1;
  return s;
}

void closeIcmpSocket(IcmpSocket& s) {
  if (s.fd >= 0) close(s.fd);
  s.fd = -1;
  s.kind = IcmpSocketKind::None;
}

bool icmpSendTo(const IcmpSocket& s, const uint8_t addr[4], const void* msg, size_t n) {
  if (s.fd < 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  std::memcpy(&to.sin_addr.s_addr, addr, 4);
  ssize_t sent;
  do {
    sent = sendto(s.fd, msg, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  } while (sent < 0 && errno == EINTR);
  return sent == ssize_t(n);
}

int icmpReceiveUntil(const IcmpSocket& s, void* buf, size_t cap, uint8_t from[4],
                     int64_t deadlineMs) {
  if (s.fd < 0) return -1;
  for (;;) {
    int64_t left = deadlineMs - netClockMs();
    if (left <= 0) return 0;
    pollfd p{s.fd, POLLIN, 0};
    int r = poll(&p, 1, int(left));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) return 0;
    sockaddr_in src{};
    socklen_t len = sizeof src;
    ssize_t got = recvfrom(s.fd, buf, cap, 0, reinterpret_cast<sockaddr*>(&src), &len);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return -1;
    }
    std::memcpy(from, &src.sin_addr.s_addr, 4);
    return int(got);
  }
}
