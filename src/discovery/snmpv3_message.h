#pragma once
// SNMP version 3 messages (RFC 3412) with the User-based Security Model's parameters (RFC 3414):
//
//   SEQUENCE { msgVersion 3,
//              msgGlobalData SEQUENCE { msgID, msgMaxSize, msgFlags, msgSecurityModel 3 },
//              msgSecurityParameters OCTET STRING holding
//                SEQUENCE { engine id, boots, time, user name, auth params, priv params },
//              msgData: a scopedPDU SEQUENCE { context engine id, context name, PDU },
//                       or, encrypted, an OCTET STRING }
//
// Only the codec lives here: no keys, no clocks. Replies are outside input: the readers check
// every length against its parent and require each part to fill its parent exactly, bound
// every field (RFC 3411's sizes: engine ids of 5..32 bytes, user names of at most 32,
// integers of 31 bits, one flags byte), and fill their record only when all of it was read.
#include <cstddef>
#include <cstdint>

#include "discovery/usm_crypto.h"

enum : uint8_t { kV3FlagAuth = 1, kV3FlagPriv = 2, kV3FlagReportable = 4 };

constexpr uint32_t kUsmSecurityModel = 3;
constexpr size_t kUsmEngineIdMin = 5;
constexpr size_t kUsmEngineIdMax = 32;
constexpr size_t kUsmUserMax = 32;
// The largest message we ask agents to send (msgMaxSize): the largest UDP datagram over IPv4.
constexpr uint32_t kSnmpV3MaxSize = 65507;

struct UsmSecurityParams {
  uint8_t engineId[kUsmEngineIdMax] = {};
  uint32_t engineIdLength = 0;  // 0 only in an engine discovery request
  uint32_t boots = 0;
  uint32_t time = 0;
  uint8_t userName[kUsmUserMax] = {};
  uint32_t userLength = 0;
  uint8_t authParams[kUsmMacMax] = {};
  uint32_t authLength = 0;  // 0 unless authenticated
  uint8_t privParams[kUsmSaltSize] = {};
  uint32_t privLength = 0;  // 0 or kUsmSaltSize
};

struct SnmpV3Header {
  uint32_t msgId = 0;
  uint32_t maxSize = kSnmpV3MaxSize;
  uint8_t flags = 0;
};

// Builds a message around msgData: with `encrypted` the bytes become the content of an OCTET
// STRING, else they must be an encoded scopedPDU (SEQUENCE) and go in as they are. The
// authentication parameters go in as given (zeros, to be signed); authOffset receives where
// their content lies in out. Returns the size, or 0 when a field is out of range or the message
// does not fit in cap.
size_t encodeSnmpV3Message(const SnmpV3Header& header, const UsmSecurityParams& usm,
                           const uint8_t* msgData, size_t n, bool encrypted, uint8_t* out,
                           size_t cap, size_t* authOffset);

// Builds a scopedPDU around an encoded PDU. Returns its size, 0 when it does not fit.
size_t encodeScopedPdu(const uint8_t* contextEngineId, size_t idLength, const uint8_t* pdu,
                       size_t pduLength, uint8_t* out, size_t cap);

// A message as read: the header, the security parameters, and where its parts lie.
struct SnmpV3Message {
  SnmpV3Header header;
  UsmSecurityParams usm;
  size_t authOffset = 0;  // the content of msgAuthenticationParameters in the datagram
  bool encrypted = false;
  size_t dataStart = 0;   // encrypted: the OCTET STRING's content; else the whole scopedPDU
  size_t dataLength = 0;
};

// Reads a datagram as a v3 message with the USM (security model 3). False (out untouched) when
// it is anything else: another version or model, a privacy flag without authentication,
// authentication parameters of a length no protocol has, privacy parameters that are not 8
// bytes, a field out of range, trailing bytes at any level.
bool decodeSnmpV3Message(const uint8_t* data, size_t n, SnmpV3Message& out);

// A scopedPDU as read: its context and where its PDU lies (tag included).
struct SnmpScopedPdu {
  uint8_t contextEngineId[kUsmEngineIdMax] = {};
  uint32_t contextEngineIdLength = 0;
  uint32_t contextNameLength = 0;  // we only ever use the default, empty, context
  size_t pduStart = 0;
  size_t pduLength = 0;
  uint8_t pduTag = 0;
};

// Reads a scopedPDU that fills data[0..n) exactly (AES-CFB adds no padding). False (out
// untouched) when malformed.
bool decodeScopedPdu(const uint8_t* data, size_t n, SnmpScopedPdu& out);
