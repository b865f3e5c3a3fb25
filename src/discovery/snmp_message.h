#pragma once
// SNMP version 2c messages: the GET / GETNEXT request we send and the GetResponse we accept.
//
// Replies are outside input. The reader checks every length against its parent and the
// datagram, takes single-byte tags and definite lengths only, bounds OIDs (kOidMaxBytes,
// well-formed sub-identifiers), integers (4 bytes, 5 or 9 with a leading zero for the unsigned
// types) and strings (the value buffer), and fills the caller's binding only when the whole
// reply was accepted.
#include <cstddef>
#include <cstdint>

#include "discovery/varbind.h"

enum class SnmpPdu : uint8_t { Get = 0xA0, GetNext = 0xA1 };

constexpr size_t kSnmpRequestMax = 1500;  // a request must fit in one unfragmented datagram
constexpr size_t kSnmpReplyMax = 2000;    // the largest reply datagram read

// Builds a request for one OID (content bytes, 1..kOidMaxBytes) into out. Returns its size, or
// 0 when the OID is empty or too long, or the message exceeds kSnmpRequestMax or cap.
size_t encodeSnmpRequest(SnmpPdu pdu, uint16_t requestId, const char* community,
                         const uint8_t* oid, int oidLength, uint8_t* out, size_t cap);

enum class SnmpReply : uint8_t {
  Accepted,  // a GetResponse to this request with error status 0 and an accepted binding
  Foreign,   // a well-formed GetResponse header with another request id: not ours
  Rejected,  // anything else: malformed, an error status, or no acceptable binding
};

// Checks a reply datagram against the request (its id and kind) and, when accepted, stores
// the binding in vb: for GET the binding must carry the requested OID (vb's), for GETNEXT its
// OID replaces vb's. vb is left untouched unless the result is Accepted.
SnmpReply decodeSnmpResponse(const uint8_t* data, size_t n, uint16_t requestId, SnmpPdu pdu,
                             VarBind& vb);
