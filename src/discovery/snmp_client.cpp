#include "discovery/snmp_client.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "platform/icmp_socket.h"
#include "platform/udp_socket.h"

namespace {

// Only the discovery worker sends requests; the counter is atomic anyway so that tests and
// tools that run exchanges on several threads never share an identifier.
std::atomic<uint16_t> gNextRequestId{0};

// A v2c reply ends the exchange unless it answers another request.
SnmpDatagram v2cVerdict(SnmpReply r) {
  if (r == SnmpReply::Foreign) return SnmpDatagram::Wait;
  return r == SnmpReply::Accepted || r == SnmpReply::Error ? SnmpDatagram::Done
                                                           : SnmpDatagram::Fail;
}

bool exchange(SnmpPdu pdu, VarBind& vb, const uint8_t addr[4], uint16_t port,
              const char* community, int timeoutMs) {
  if (!addr || vb.oidLength <= 0) return false;
  uint8_t request[kSnmpRequestMax];
  uint16_t id = snmpNextRequestId();
  size_t size = encodeSnmpRequest(pdu, id, community, vb.oid, vb.oidLength, request,
                                  sizeof request);
  if (size == 0) return false;
  uint8_t reply[kSnmpReplyMax];
  return snmpSendAndWait(request, size, addr, port, timeoutMs, reply, sizeof reply,
                         [&](size_t n) { return v2cVerdict(decodeSnmpResponse(reply, n, id, pdu, vb)); });
}

}  // namespace

bool snmpSendAndWait(const uint8_t* request, size_t size, const uint8_t addr[4], uint16_t port,
                     int timeoutMs, uint8_t* reply, size_t replyCap,
                     const std::function<SnmpDatagram(size_t n)>& decide) {
  int fd = openUdpSocket();
  if (fd < 0) return false;
  const int64_t deadline = netClockMs() + (timeoutMs > 0 ? timeoutMs : 0);
  bool ok = false;
  if (udpSendTo(fd, addr, port, request, size)) {
    for (;;) {
      uint8_t from[4];
      uint16_t fromPort = 0;
      int got = udpReceiveUntil(fd, reply, replyCap, from, fromPort, deadline);
      if (got <= 0) break;  // time-out or socket error
      if (std::memcmp(from, addr, 4) != 0 || fromPort != port) continue;
      if (size_t(got) > replyCap) break;  // longer than any reply we read
      const SnmpDatagram d = decide(size_t(got));
      if (d == SnmpDatagram::Wait) continue;
      ok = d == SnmpDatagram::Done;
      break;
    }
  }
  closeUdpSocket(fd);
  return ok;
}

uint16_t snmpNextRequestId() { return gNextRequestId.fetch_add(1); }

void snmpResetRequestId(uint16_t next) { gNextRequestId.store(next); }
uint16_t snmpPeekRequestId() { return gNextRequestId.load(); }

bool snmpGet(VarBind& vb, const uint8_t addr[4], uint16_t port, const char* community,
             int timeoutMs) {
  return exchange(SnmpPdu::Get, vb, addr, port, community, timeoutMs);
}

bool snmpGetNext(VarBind& vb, const uint8_t addr[4], uint16_t port, const char* community,
                 int timeoutMs) {
  return exchange(SnmpPdu::GetNext, vb, addr, port, community, timeoutMs);
}

bool snmpRequest(const SnmpRequest& req, SnmpResponse& resp, const uint8_t addr[4],
                 uint16_t port, const char* community, int timeoutMs) {
  resp = SnmpResponse();
  if (!addr) return false;
  uint8_t request[kSnmpRequestMax];
  const uint16_t id = snmpNextRequestId();
  const size_t size = encodeSnmpRequestList(req, id, community, request, sizeof request);
  if (size == 0) return false;
  std::unique_ptr<uint8_t[]> reply(new (std::nothrow) uint8_t[kSnmpListReplyMax]);
  if (!reply) return false;
  uint8_t* data = reply.get();
  return snmpSendAndWait(request, size, addr, port, timeoutMs, data, kSnmpListReplyMax,
                         [&](size_t n) {
                           return v2cVerdict(decodeSnmpResponseList(data, n, id, req, resp));
                         });
}

bool snmpWalkStart(SnmpWalk& walk, const char* columnOid) {
  if (!varBindSetOid(walk.column, columnOid)) {
    walk.row = walk.column;
    return false;
  }
  walk.row = walk.column;
  walk.rows = 0;
  return true;
}

SnmpWalkStep snmpWalkNext(SnmpWalk& walk, const uint8_t addr[4], uint16_t port,
                          const char* community, int timeoutMs) {
  if (walk.column.oidLength <= 0) return SnmpWalkStep::Failed;
  if (walk.rows >= walk.maxRows) return SnmpWalkStep::End;
  uint8_t last[kOidMaxBytes];
  int lastLength = walk.row.oidLength;
  std::memcpy(last, walk.row.oid, size_t(lastLength));
  if (!snmpGetNext(walk.row, addr, port, community, timeoutMs)) return SnmpWalkStep::Failed;
  if (oidCompareColumn(walk.column.oid, walk.column.oidLength, walk.row.oid,
                       walk.row.oidLength) != 2)
    return SnmpWalkStep::End;
  if (oidOrder(walk.row.oid, walk.row.oidLength, last, lastLength) <= 0)
    return SnmpWalkStep::End;
  ++walk.rows;
  return SnmpWalkStep::Row;
}
