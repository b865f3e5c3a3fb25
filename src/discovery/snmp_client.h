#pragma once
// The SNMP v2c client: one GET, GETNEXT or GETBULK exchange over UDP, and the one-column walk
// built on GETNEXT (snmp_table.h walks several columns at once). Each exchange opens its own
// socket, sends once and waits for the reply until an absolute deadline; there is no retry.
//
// While waiting, datagrams from any address or port other than the agent's and well-formed
// replies carrying another request id are ignored, so neither a stray sender nor a late reply
// to an earlier request can end or answer the exchange.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "discovery/snmp_message.h"
#include "discovery/varbind.h"

constexpr int kSnmpTimeoutMs = 2000;
constexpr uint16_t kSnmpPort = 161;

// The program-wide request identifier: starts at 0, used for a request and then incremented
// (wrapping at 16 bits).
void snmpResetRequestId(uint16_t next = 0);
uint16_t snmpPeekRequestId();
uint16_t snmpNextRequestId();  // takes the identifier for a request

// What one datagram from the agent does to the exchange waiting for it.
enum class SnmpDatagram : uint8_t { Wait, Done, Fail };

// Sends a request to the agent from a socket of its own and gives every datagram from the
// agent's address and port (at most replyCap bytes, into reply) to `decide` until it says Done
// (true) or Fail (false), or timeoutMs pass (false). Datagrams from anyone else are ignored.
bool snmpSendAndWait(const uint8_t* request, size_t size, const uint8_t addr[4], uint16_t port,
                     int timeoutMs, uint8_t* reply, size_t replyCap,
                     const std::function<SnmpDatagram(size_t n)>& decide);

// One exchange for vb's OID with the agent at addr (4 bytes, network order) and port.
// True when a valid reply filled vb (GET: the value; GETNEXT: the next OID and its value);
// false, vb unchanged, on an invalid OID, an oversized request, a socket error, the time-out or
// a reply that fails the checks.
bool snmpGet(VarBind& vb, const uint8_t addr[4], uint16_t port, const char* community,
             int timeoutMs = kSnmpTimeoutMs);
bool snmpGetNext(VarBind& vb, const uint8_t addr[4], uint16_t port, const char* community,
                 int timeoutMs = kSnmpTimeoutMs);

// One request of several bindings (GET, GETNEXT or GETBULK, see SnmpRequest) with the agent.
// True when a reply to it passed the checks: resp then holds its bindings, or the agent's
// error status (resp.errorStatus not 0, no bindings). False, resp empty, on an invalid request,
// a socket error, the time-out or a reply that fails the checks. Replies of up to
// kSnmpListReplyMax bytes are read.
bool snmpRequest(const SnmpRequest& req, SnmpResponse& resp, const uint8_t addr[4],
                 uint16_t port, const char* community, int timeoutMs = kSnmpTimeoutMs);

// The most rows one walk reads: far above any real table, it stops an agent that keeps
// answering with ever greater OIDs (the walk would otherwise never end and memory would grow).
constexpr int32_t kSnmpWalkMaxRows = 100000;

// Reads one column of a table row by row with GETNEXT.
struct SnmpWalk {
  VarBind column;  // the column's OID
  VarBind row;     // the last row returned (its OID holds the row index after the column)
  int32_t rows = 0;                     // rows returned so far
  int32_t maxRows = kSnmpWalkMaxRows;   // the walk ends after this many rows
};

enum class SnmpWalkStep : uint8_t {
  Row,     // walk.row holds the next row
  End,     // the agent answered with an OID outside the column, or one not greater than the
           // last (the end of its tree, or an agent going in circles), or maxRows rows were
           // read (no further request is sent): the walk is complete
  Failed,  // an exchange failed: the walk as a whole failed
};

// Starts a walk of the column given as OID text; false for an invalid text.
bool snmpWalkStart(SnmpWalk& walk, const char* columnOid);
SnmpWalkStep snmpWalkNext(SnmpWalk& walk, const uint8_t addr[4], uint16_t port,
                          const char* community, int timeoutMs = kSnmpTimeoutMs);
