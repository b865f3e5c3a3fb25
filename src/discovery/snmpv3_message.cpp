#include "discovery/snmpv3_message.h"

#include <cstring>
#include <initializer_list>

#include "discovery/ber.h"

namespace {

constexpr uint8_t kInteger = 0x02, kOctets = 0x04, kSequence = 0x30;
constexpr uint32_t kMinMaxSize = 484;  // the smallest msgMaxSize RFC 3412 allows

bool validMacLength(uint32_t n) {
  for (UsmAuth a : {UsmAuth::Md5, UsmAuth::Sha224, UsmAuth::Sha256, UsmAuth::Sha384,
                    UsmAuth::Sha512})
    if (n == usmMacLength(a)) return true;
  return false;
}

bool validEngineIdLength(uint32_t n) {
  return n == 0 || (n >= kUsmEngineIdMin && n <= kUsmEngineIdMax);
}

// The next item of a parent, with the tag it must have.
bool readTagged(const uint8_t* data, const BerItem& parent, size_t& pos, uint8_t tag,
                BerItem& item) {
  return berRead(data, parent.end(), pos, item) && item.tag == tag;
}

bool readUint31(const uint8_t* data, const BerItem& parent, size_t& pos, uint32_t& out) {
  BerItem item;
  return readTagged(data, parent, pos, kInteger, item) && berUint31(data, item, out);
}

// An OCTET STRING of at most cap bytes, copied out.
bool readOctets(const uint8_t* data, const BerItem& parent, size_t& pos, uint8_t* out,
                size_t cap, uint32_t& length) {
  BerItem item;
  if (!readTagged(data, parent, pos, kOctets, item) || item.length > cap) return false;
  if (item.length > 0) std::memcpy(out, data + item.start, item.length);
  length = uint32_t(item.length);
  return true;
}

bool readSecurityParams(const uint8_t* data, const BerItem& octets, UsmSecurityParams& usm,
                        size_t& authOffset) {
  size_t pos = octets.start;
  BerItem seq;
  if (!readTagged(data, octets, pos, kSequence, seq) || seq.end() != octets.end()) return false;
  pos = seq.start;
  if (!readOctets(data, seq, pos, usm.engineId, kUsmEngineIdMax, usm.engineIdLength) ||
      !validEngineIdLength(usm.engineIdLength) || !readUint31(data, seq, pos, usm.boots) ||
      !readUint31(data, seq, pos, usm.time) ||
      !readOctets(data, seq, pos, usm.userName, kUsmUserMax, usm.userLength))
    return false;
  BerItem auth;
  const size_t authAt = pos;
  if (!readTagged(data, seq, pos, kOctets, auth) || auth.length > kUsmMacMax) return false;
  pos = authAt;
  if (!readOctets(data, seq, pos, usm.authParams, kUsmMacMax, usm.authLength) ||
      !readOctets(data, seq, pos, usm.privParams, kUsmSaltSize, usm.privLength))
    return false;
  if (pos != seq.end()) return false;
  authOffset = auth.start;
  return true;
}

}  // namespace

size_t encodeScopedPdu(const uint8_t* contextEngineId, size_t idLength, const uint8_t* pdu,
                       size_t pduLength, uint8_t* out, size_t cap) {
  if (!out || !pdu || pduLength == 0 || idLength > kUsmEngineIdMax ||
      (idLength > 0 && !contextEngineId))
    return 0;
  BerBackWriter w(out, cap);
  w.put(pdu, pduLength);
  w.item(kOctets, nullptr, 0);  // the default context
  w.item(kOctets, contextEngineId, idLength);
  w.header(kSequence, cap);
  if (!w.ok) return 0;
  const size_t size = cap - w.pos;
  std::memmove(out, out + w.pos, size);
  return size;
}

size_t encodeSnmpV3Message(const SnmpV3Header& header, const UsmSecurityParams& usm,
                           const uint8_t* msgData, size_t n, bool encrypted, uint8_t* out,
                           size_t cap, size_t* authOffset) {
  if (!out || !msgData || n == 0 || header.msgId > 0x7FFFFFFFu ||
      header.maxSize < kMinMaxSize || header.maxSize > 0x7FFFFFFFu ||
      !validEngineIdLength(usm.engineIdLength) || usm.boots > 0x7FFFFFFFu ||
      usm.time > 0x7FFFFFFFu || usm.userLength > kUsmUserMax ||
      (usm.authLength != 0 && !validMacLength(usm.authLength)) ||
      (usm.privLength != 0 && usm.privLength != kUsmSaltSize) ||
      (!encrypted && msgData[0] != kSequence))
    return 0;
  BerBackWriter w(out, cap);
  if (encrypted)
    w.item(kOctets, msgData, n);
  else
    w.put(msgData, n);

  const size_t paramsEnd = w.pos;
  w.item(kOctets, usm.privParams, usm.privLength);
  const size_t authEnd = w.pos;
  w.put(usm.authParams, usm.authLength);
  const size_t authStart = w.pos;
  w.header(kOctets, authEnd);
  w.item(kOctets, usm.userName, usm.userLength);
  w.integer(usm.time);
  w.integer(usm.boots);
  w.item(kOctets, usm.engineId, usm.engineIdLength);
  w.header(kSequence, paramsEnd);
  w.header(kOctets, paramsEnd);

  const size_t globalEnd = w.pos;
  w.integer(kUsmSecurityModel);
  w.item(kOctets, &header.flags, 1);
  w.integer(header.maxSize);
  w.integer(header.msgId);
  w.header(kSequence, globalEnd);
  w.integer(3);
  w.header(kSequence, cap);
  if (!w.ok) return 0;
  const size_t size = cap - w.pos;
  if (authOffset) *authOffset = authStart - w.pos;
  std::memmove(out, out + w.pos, size);
  return size;
}

bool decodeSnmpV3Message(const uint8_t* data, size_t n, SnmpV3Message& out) {
  if (!data || n == 0) return false;
  size_t pos = 0;
  BerItem message;
  if (!berRead(data, n, pos, message) || message.tag != kSequence || message.end() != n)
    return false;
  pos = message.start;
  uint32_t version = 0;
  if (!readUint31(data, message, pos, version) || version != 3) return false;

  SnmpV3Message m;
  BerItem global, flags;
  if (!readTagged(data, message, pos, kSequence, global)) return false;
  size_t g = global.start;
  uint32_t model = 0;
  if (!readUint31(data, global, g, m.header.msgId) ||
      !readUint31(data, global, g, m.header.maxSize) || m.header.maxSize < kMinMaxSize ||
      !readTagged(data, global, g, kOctets, flags) || flags.length != 1 ||
      !readUint31(data, global, g, model) || model != kUsmSecurityModel || g != global.end())
    return false;
  m.header.flags = data[flags.start];
  const bool auth = m.header.flags & kV3FlagAuth, priv = m.header.flags & kV3FlagPriv;
  if ((m.header.flags & ~uint8_t(7)) != 0 || (priv && !auth)) return false;

  BerItem params;
  if (!readTagged(data, message, pos, kOctets, params) ||
      !readSecurityParams(data, params, m.usm, m.authOffset))
    return false;
  if (auth != (m.usm.authLength != 0) || (auth && !validMacLength(m.usm.authLength)) ||
      priv != (m.usm.privLength != 0) || (priv && m.usm.privLength != kUsmSaltSize))
    return false;

  BerItem body;
  const size_t bodyAt = pos;
  if (!berRead(data, message.end(), pos, body) || pos != message.end()) return false;
  if (body.tag != (priv ? kOctets : kSequence)) return false;
  m.encrypted = priv;
  m.dataStart = priv ? body.start : bodyAt;
  m.dataLength = body.end() - m.dataStart;
  out = m;
  return true;
}

bool decodeScopedPdu(const uint8_t* data, size_t n, SnmpScopedPdu& out) {
  if (!data || n == 0) return false;
  size_t pos = 0;
  BerItem scoped;
  if (!berRead(data, n, pos, scoped) || scoped.tag != kSequence || scoped.end() != n)
    return false;
  pos = scoped.start;
  SnmpScopedPdu s;
  uint8_t name[kUsmUserMax];
  BerItem pdu;
  if (!readOctets(data, scoped, pos, s.contextEngineId, kUsmEngineIdMax,
                  s.contextEngineIdLength) ||
      !readOctets(data, scoped, pos, name, sizeof name, s.contextNameLength))
    return false;
  const size_t pduAt = pos;
  if (!berRead(data, scoped.end(), pos, pdu) || pos != scoped.end()) return false;
  if (pdu.tag < 0xA0 || pdu.tag > 0xA8) return false;
  s.pduTag = pdu.tag;
  s.pduStart = pduAt;
  s.pduLength = pdu.end() - pduAt;
  out = s;
  return true;
}
