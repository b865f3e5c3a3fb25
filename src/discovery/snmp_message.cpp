#include "discovery/snmp_message.h"

#include <cstring>

#include "discovery/ber.h"

namespace {

// Builds the message back to front so that each length is known before its header goes in.
struct BackWriter {
  uint8_t* buf;
  size_t pos;  // first byte in use
  bool ok = true;

  void put(const void* p, size_t n) {
    if (!ok || n > pos) {
      ok = false;
      return;
    }
    pos -= n;
    std::memcpy(buf + pos, p, n);
  }
  void byte(uint8_t b) { put(&b, 1); }
  // Puts the tag and length of an item whose content runs from pos to contentEnd.
  void header(uint8_t tag, size_t contentEnd) {
    if (!ok) return;
    uint8_t len[3];
    size_t n = berPutLength(len, sizeof len, contentEnd - pos);
    if (n == 0) {
      ok = false;
      return;
    }
    put(len, n);
    byte(tag);
  }
};

}  // namespace

size_t encodeSnmpRequest(SnmpPdu pdu, uint16_t requestId, const char* community,
                         const uint8_t* oid, int oidLength, uint8_t* out, size_t cap) {
  if (!out || !oid || oidLength <= 0 || oidLength > kOidMaxBytes) return 0;
  if (!community) community = "";
  size_t communityLength = std::strlen(community);
  if (communityLength > kSnmpRequestMax) return 0;

  uint8_t buf[kSnmpRequestMax];
  BackWriter w{buf, sizeof buf};
  const size_t end = sizeof buf;

  // variable bindings: SEQUENCE { SEQUENCE { OID, NULL } }
  static const uint8_t kNull[] = {0x05, 0x00};
  w.put(kNull, sizeof kNull);
  size_t oidEnd = w.pos;
  w.put(oid, size_t(oidLength));
  w.header(0x06, oidEnd);
  w.header(0x30, end);
  w.header(0x30, end);
  // error status and error index 0, then the request id, always two bytes
  static const uint8_t kZeros[] = {0x02, 0x01, 0x00, 0x02, 0x01, 0x00};
  w.put(kZeros, sizeof kZeros);
  const uint8_t id[] = {0x02, 0x02, uint8_t(requestId >> 8), uint8_t(requestId)};
  w.put(id, sizeof id);
  w.header(uint8_t(pdu), end);
  size_t communityEnd = w.pos;
  w.put(community, communityLength);
  w.header(0x04, communityEnd);
  static const uint8_t kVersion2c[] = {0x02, 0x01, 0x01};
  w.put(kVersion2c, sizeof kVersion2c);
  w.header(0x30, end);

  size_t size = end - w.pos;
  if (!w.ok || size > cap) return 0;
  std::memcpy(out, buf + w.pos, size);
  return size;
}

namespace {

// Folds 1..maxBytes content bytes into a number; one extra byte is allowed when it is a
// leading zero (how BER writes unsigned values with the top bit set).
bool foldUnsigned(const uint8_t* data, const BerItem& item, size_t maxBytes, uint64_t& out) {
  size_t n = item.length;
  const uint8_t* p = data + item.start;
  if (n < 1 || n > maxBytes + 1) return false;
  if (n == maxBytes + 1) {
    if (p[0] != 0) return false;
    ++p;
    --n;
  }
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  out = v;
  return true;
}

// Reads one binding (the content of its SEQUENCE) into vb; false when it is not acceptable.
bool readBinding(const uint8_t* data, const BerItem& binding, SnmpPdu pdu, const VarBind& asked,
                 VarBind& vb) {
  size_t pos = binding.start;
  BerItem name, value;
  if (!berRead(data, binding.end(), pos, name) || name.tag != 0x06) return false;
  if (!berRead(data, binding.end(), pos, value)) return false;
  if (name.length > size_t(kOidMaxBytes) ||
      !oidWellFormed(data + name.start, int(name.length)))
    return false;
  if (pdu == SnmpPdu::Get &&
      (int(name.length) != asked.oidLength ||
       std::memcmp(data + name.start, asked.oid, name.length) != 0))
    return false;

  vb.oidLength = int32_t(name.length);
  std::memcpy(vb.oid, data + name.start, name.length);
  vb.valueType = value.tag;
  vb.valueLength = 0;
  vb.value[0] = 0;
  uint64_t u = 0;
  switch (value.tag) {
    case kSnmpInteger: {
      int32_t v = 0;
      if (!berInt32(data, value, v)) return false;
      std::memcpy(vb.value, &v, 4);
      vb.valueLength = 4;
      break;
    }
    case kSnmpIpAddress:
    case kSnmpCounter32:
    case kSnmpGauge32:
    case kSnmpTimeTicks: {
      if (value.tag == kSnmpIpAddress && value.length != 4) return false;
      if (!foldUnsigned(data, value, 4, u) || u > 0xFFFFFFFFull) return false;
      uint32_t v = uint32_t(u);
      std::memcpy(vb.value, &v, 4);
      vb.valueLength = 4;
      break;
    }
    case kSnmpCounter64:
      if (!foldUnsigned(data, value, 8, u)) return false;
      std::memcpy(vb.value, &u, 8);
      vb.valueLength = 8;
      break;
    case kSnmpOctetString:
      if (value.length > size_t(kVarBindValueMax)) return false;
      std::memcpy(vb.value, data + value.start, value.length);
      vb.value[value.length] = 0;
      vb.valueLength = int32_t(value.length);
      break;
    default:  // NULL and the exceptions (noSuchObject, noSuchInstance, endOfMibView)
      vb.valueType = kSnmpNull;
      break;
  }
  return true;
}

}  // namespace

SnmpReply decodeSnmpResponse(const uint8_t* data, size_t n, uint16_t requestId, SnmpPdu pdu,
                             VarBind& vb) {
  if (!data || n == 0 || n > kSnmpReplyMax) return SnmpReply::Rejected;
  size_t pos = 0;
  BerItem message;
  if (!berRead(data, n, pos, message) || message.tag != 0x30 || message.end() != n)
    return SnmpReply::Rejected;

  pos = message.start;
  BerItem version, community, response;
  if (!berRead(data, message.end(), pos, version) ||
      !berRead(data, message.end(), pos, community) ||
      !berRead(data, message.end(), pos, response) || response.tag != 0xA2)
    return SnmpReply::Rejected;

  pos = response.start;
  BerItem id, status, index, list;
  int32_t value = 0;
  if (!berRead(data, response.end(), pos, id) || id.tag != kSnmpInteger ||
      !berInt32(data, id, value))
    return SnmpReply::Rejected;
  if ((uint32_t(value) & 0xFFFF) != requestId) return SnmpReply::Foreign;
  if (!berRead(data, response.end(), pos, status) || status.tag != kSnmpInteger ||
      !berInt32(data, status, value) || value != 0)
    return SnmpReply::Rejected;
  if (!berRead(data, response.end(), pos, index) ||
      !berRead(data, response.end(), pos, list) || list.tag != 0x30)
    return SnmpReply::Rejected;

  // The first binding that reads cleanly wins; it is read into a scratch copy so that vb
  // changes only on success.
  VarBind scratch;
  pos = list.start;
  while (pos < list.end()) {
    BerItem binding;
    if (!berRead(data, list.end(), pos, binding)) return SnmpReply::Rejected;
    if (binding.tag != 0x30) continue;
    if (readBinding(data, binding, pdu, vb, scratch)) {
      vb.oidLength = scratch.oidLength;
      std::memcpy(vb.oid, scratch.oid, size_t(scratch.oidLength));
      vb.valueType = scratch.valueType;
      vb.valueLength = scratch.valueLength;
      std::memcpy(vb.value, scratch.value, size_t(scratch.valueLength) + 1);
      return SnmpReply::Accepted;
    }
  }
  return SnmpReply::Rejected;
}
