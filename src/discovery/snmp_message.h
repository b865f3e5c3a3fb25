#pragma once
// SNMP version 2c messages: the GET / GETNEXT / GETBULK requests we send and the GetResponse
// we accept.
//
// Replies are outside input. The readers check every length against its parent and the
// datagram, take single-byte tags and definite lengths only, bound OIDs (kOidMaxBytes,
// well-formed sub-identifiers, for names and OID values alike), integers (4 bytes, 5 or 9 with
// a leading zero for the unsigned types), strings (the value buffer) and the number of
// bindings (what the request allows), and fill the caller's record only when the whole reply
// was accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "discovery/varbind.h"

enum class SnmpPdu : uint8_t { Get = 0xA0, GetNext = 0xA1, GetBulk = 0xA5 };

constexpr size_t kSnmpRequestMax = 1500;  // a request must fit in one unfragmented datagram
constexpr size_t kSnmpReplyMax = 2000;    // the largest reply to a one-binding request
// The largest reply to a request of several bindings: a GETBULK answer fills what the agent
// allows itself, up to the largest UDP datagram over IPv4.
constexpr size_t kSnmpListReplyMax = 65507;
constexpr int kSnmpRequestMaxOids = 16;     // OIDs one request asks for
constexpr int kSnmpReplyMaxBindings = 128;  // bindings one GETBULK may ask for in all

// Builds a request for one OID (content bytes, 1..kOidMaxBytes) into out. Returns its size, or
// 0 when the OID is empty or too long, or the message exceeds kSnmpRequestMax or cap.
size_t encodeSnmpRequest(SnmpPdu pdu, uint16_t requestId, const char* community,
                         const uint8_t* oid, int oidLength, uint8_t* out, size_t cap);

enum class SnmpReply : uint8_t {
  Accepted,  // a GetResponse to this request with error status 0 and acceptable bindings
  Foreign,   // a well-formed GetResponse header with another request id: not ours
  Rejected,  // anything else: malformed, an error status (one-binding form), no acceptable
             // binding
  Error,     // (list form only) a well-formed GetResponse to this request with an error status
};

// Checks a reply datagram against the request (its id and kind) and, when accepted, stores
// the binding in vb: for GET the binding must carry the requested OID (vb's), for GETNEXT its
// OID replaces vb's. vb is left untouched unless the result is Accepted.
SnmpReply decodeSnmpResponse(const uint8_t* data, size_t n, uint16_t requestId, SnmpPdu pdu,
                             VarBind& vb);

// ---- Requests of several bindings ----

struct SnmpOid {
  int32_t length = 0;  // bytes in use
  uint8_t bytes[kOidMaxBytes] = {};
};

// Sets an OID from bytes; false (OID empty) when they are no well-formed OID of at most
// kOidMaxBytes.
bool snmpOidSet(SnmpOid& oid, const uint8_t* bytes, int length);

struct SnmpRequest {
  SnmpPdu pdu = SnmpPdu::GetNext;
  // GETBULK only: rows asked for each OID (non-repeaters are always 0, so every OID repeats).
  int32_t maxRepetitions = 0;
  int32_t count = 0;  // OIDs in use, 1..kSnmpRequestMaxOids
  SnmpOid oids[kSnmpRequestMaxOids];
};

// Why an SNMPv3 agent refused a request, as its report said.
enum class SnmpRefusal : uint8_t {
  None,
  UnknownUser,       // usmStatsUnknownUserNames
  WrongPassword,     // usmStatsWrongDigests or usmStatsDecryptionErrors
  UnsupportedLevel,  // usmStatsUnsupportedSecLevels
  Other,             // another report, or none of the above after a retry
};

struct SnmpResponse {
  int32_t errorStatus = 0;  // the agent's error status; bindings are empty when it is not 0
  int32_t errorIndex = 0;
  // SNMPv3 only: the request failed because the agent refused it with a report.
  SnmpRefusal refusal = SnmpRefusal::None;
  // In the reply's order. GET and GETNEXT: exactly one per OID asked, in the same order.
  // GETBULK: up to maxRepetitions rounds of one binding per OID asked (fewer when the agent
  // cut its answer short); binding k answers OID k % count.
  std::vector<VarBind> bindings;
};

// Builds a request of req.count OIDs. Returns its size, or 0 when the count is outside
// 1..kSnmpRequestMaxOids, an OID is empty, a GETBULK asks for no repetition or for more than
// kSnmpReplyMaxBindings bindings in all, or the message exceeds kSnmpRequestMax or cap.
size_t encodeSnmpRequestList(const SnmpRequest& req, uint16_t requestId, const char* community,
                             uint8_t* out, size_t cap);

// The PDU alone of such a request (SNMPv3 carries it in a scopedPDU); 0 as above.
size_t encodeSnmpPdu(const SnmpRequest& req, uint16_t requestId, uint8_t* out, size_t cap);

// Checks a reply datagram (at most kSnmpListReplyMax bytes) against the request. Accepted: every
// binding read cleanly, their number fits the request (see SnmpResponse) and for GET each
// carries the OID asked at its position; out holds them with error status 0. Error: out holds
// the error status and index and no binding. Otherwise out is left with no binding.
SnmpReply decodeSnmpResponseList(const uint8_t* data, size_t n, uint16_t requestId,
                                 const SnmpRequest& req, SnmpResponse& out);

// The same checks for a GetResponse PDU alone that fills data[0..n) (from an SNMPv3 scopedPDU).
SnmpReply decodeSnmpResponsePdu(const uint8_t* data, size_t n, uint16_t requestId,
                                const SnmpRequest& req, SnmpResponse& out);
