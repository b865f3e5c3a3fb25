#pragma once
// Builds SNMP replies byte by byte for tests, with minimal BER lengths, so that each test can
// spell out or break exactly the part it is about.
#include <cstdint>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes berLength(size_t n) {
  if (n < 128) return {uint8_t(n)};
  if (n < 256) return {0x81, uint8_t(n)};
  return {0x82, uint8_t(n >> 8), uint8_t(n)};
}

inline Bytes tlv(uint8_t tag, const Bytes& content) {
  return cat({{tag}, berLength(content.size()), content});
}

// Minimal two's-complement INTEGER content.
inline Bytes intContent(int64_t v) {
  Bytes out;
  for (int i = 7; i >= 0; --i) out.push_back(uint8_t(uint64_t(v) >> (i * 8)));
  while (out.size() > 1 && ((out[0] == 0x00 && !(out[1] & 0x80)) ||
                            (out[0] == 0xFF && (out[1] & 0x80))))
    out.erase(out.begin());
  return out;
}

inline Bytes integer(int64_t v) { return tlv(0x02, intContent(v)); }

inline Bytes binding(const Bytes& oidContent, const Bytes& value) {
  return tlv(0x30, cat({tlv(0x06, oidContent), value}));
}

// A GetResponse with the given request id, error status and bindings (already encoded).
inline Bytes response(int64_t requestId, int64_t errorStatus, const Bytes& bindings,
                      const char* community = "public", uint8_t pduTag = 0xA2) {
  Bytes comm(community, community + std::char_traits<char>::length(community));
  Bytes pdu = tlv(pduTag, cat({integer(requestId), integer(errorStatus), integer(0),
                               tlv(0x30, bindings)}));
  return tlv(0x30, cat({integer(1), tlv(0x04, comm), pdu}));
}

// sysName.0 as content bytes.
inline const Bytes kSysNameOid = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x05, 0x00};
