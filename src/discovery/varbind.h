#pragma once
// One SNMP variable binding in memory: an OID and the value an agent gave for it.
#include <cstddef>
#include <cstdint>

#include "discovery/oid.h"

// Value types, by their BER tag. Anything else an agent sends (NULL, noSuchObject,
// noSuchInstance, endOfMibView, ...) is kept as SnmpNull.
enum : uint8_t {
  kSnmpInteger = 0x02,
  kSnmpOctetString = 0x04,
  kSnmpNull = 0x05,
  kSnmpObjectId = 0x06,  // a well-formed OID's content bytes (a RowPointer, for instance)
  kSnmpIpAddress = 0x40,
  kSnmpCounter32 = 0x41,
  kSnmpGauge32 = 0x42,
  kSnmpTimeTicks = 0x43,
  kSnmpCounter64 = 0x46,
};

// Largest value held: a string cannot be longer than the 2000-byte datagram that carried it.
constexpr int kVarBindValueMax = 2000;

struct VarBind {
  int32_t oidLength = 0;  // bytes of oid in use; 0 = no (or an invalid) OID
  uint8_t oid[kOidMaxBytes] = {};
  uint8_t valueType = kSnmpNull;
  // Bytes of value held: 4 for INTEGER, IpAddress, Counter32, Gauge32 and TimeTicks (the
  // number in host order), 8 for Counter64, the string length for OCTET STRING (a NUL follows
  // it), the content length (1..kOidMaxBytes) for OBJECT IDENTIFIER, 0 for NULL.
  int32_t valueLength = 0;
  uint8_t value[kVarBindValueMax + 1] = {};
};

// Sets the OID from text and clears the value. An invalid text leaves the OID empty (false).
bool varBindSetOid(VarBind& vb, const char* oidText);

// Appends one arc (a table index) to the OID; false (unchanged) when it would not fit.
bool varBindAppendArc(VarBind& vb, uint32_t arc);

// The arc at a position of the OID, or -1 (see oidArcAt).
int64_t varBindArcAt(const VarBind& vb, int position);

// The value of an INTEGER; -1 for every other type.
int32_t varBindInt(const VarBind& vb);

// The value of an INTEGER, Counter32, Gauge32, TimeTicks or IpAddress as an unsigned number.
// False for other types.
bool varBindU32(const VarBind& vb, uint32_t& out);

// The value of a Counter64; false for other types.
bool varBindU64(const VarBind& vb, uint64_t& out);

// Copies an OCTET STRING and a NUL into out when it is shorter than cap; else false and out
// untouched.
bool varBindText(const VarBind& vb, char* out, size_t cap);

// The four bytes of an IpAddress in text order; false for other types.
bool varBindIPv4(const VarBind& vb, uint8_t out[4]);
