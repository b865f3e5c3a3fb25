#include "discovery/snmp_message.h"

#include <cstring>
#include <new>

#include "discovery/ber.h"

namespace {

// Puts the PDU with the OIDs given; for GETBULK the two fields after the request id carry
// non-repeaters (0) and max-repetitions instead of error status and index.
void putPdu(BerBackWriter& w, SnmpPdu pdu, uint16_t requestId, const uint8_t* const* oids,
            const int32_t* lengths, int count, int32_t maxRepetitions) {
  const size_t end = w.pos;
  // variable bindings: SEQUENCE { SEQUENCE { OID, NULL } ... }, written last one first
  static const uint8_t kNull[] = {0x05, 0x00};
  for (int i = count - 1; i >= 0; --i) {
    size_t bindingEnd = w.pos;
    w.put(kNull, sizeof kNull);
    w.item(0x06, oids[i], size_t(lengths[i]));
    w.header(0x30, bindingEnd);
  }
  w.header(0x30, end);
  if (pdu == SnmpPdu::GetBulk) {
    w.integer(uint32_t(maxRepetitions));
    w.integer(0);
  } else {
    // error status and error index 0
    static const uint8_t kZeros[] = {0x02, 0x01, 0x00, 0x02, 0x01, 0x00};
    w.put(kZeros, sizeof kZeros);
  }
  // the request id, always two bytes
  const uint8_t id[] = {0x02, 0x02, uint8_t(requestId >> 8), uint8_t(requestId)};
  w.put(id, sizeof id);
  w.header(uint8_t(pdu), end);
}

bool oidsValid(const uint8_t* const* oids, const int32_t* lengths, int count) {
  if (count < 1 || count > kSnmpRequestMaxOids) return false;
  for (int i = 0; i < count; ++i)
    if (!oids[i] || lengths[i] <= 0 || lengths[i] > kOidMaxBytes) return false;
  return true;
}

// The v2c message around the PDU: version, community.
size_t encodeRequest(SnmpPdu pdu, uint16_t requestId, const char* community,
                     const uint8_t* const* oids, const int32_t* lengths, int count,
                     int32_t maxRepetitions, uint8_t* out, size_t cap) {
  if (!out || !oidsValid(oids, lengths, count)) return 0;
  if (!community) community = "";
  size_t communityLength = std::strlen(community);
  if (communityLength > kSnmpRequestMax) return 0;

  uint8_t buf[kSnmpRequestMax];
  BerBackWriter w(buf, sizeof buf);
  const size_t end = sizeof buf;
  putPdu(w, pdu, requestId, oids, lengths, count, maxRepetitions);
  w.item(0x04, community, communityLength);
  static const uint8_t kVersion2c[] = {0x02, 0x01, 0x01};
  w.put(kVersion2c, sizeof kVersion2c);
  w.header(0x30, end);

  size_t size = end - w.pos;
  if (!w.ok || size > cap) return 0;
  std::memcpy(out, buf + w.pos, size);
  return size;
}

// The OIDs of a request as the encoders take them; false when the request is out of range.
bool requestOids(const SnmpRequest& req, const uint8_t** oids, int32_t* lengths) {
  if (req.count < 1 || req.count > kSnmpRequestMaxOids) return false;
  if (req.pdu == SnmpPdu::GetBulk &&
      (req.maxRepetitions < 1 || req.maxRepetitions > kSnmpReplyMaxBindings / req.count))
    return false;
  for (int i = 0; i < req.count; ++i) {
    oids[i] = req.oids[i].bytes;
    lengths[i] = req.oids[i].length;
  }
  return true;
}

}  // namespace

size_t encodeSnmpRequest(SnmpPdu pdu, uint16_t requestId, const char* community,
                         const uint8_t* oid, int oidLength, uint8_t* out, size_t cap) {
  if (pdu == SnmpPdu::GetBulk) return 0;  // a GETBULK goes through the list form
  const int32_t length = oidLength;
  return encodeRequest(pdu, requestId, community, &oid, &length, 1, 0, out, cap);
}

size_t encodeSnmpRequestList(const SnmpRequest& req, uint16_t requestId, const char* community,
                             uint8_t* out, size_t cap) {
  const uint8_t* oids[kSnmpRequestMaxOids];
  int32_t lengths[kSnmpRequestMaxOids];
  if (!requestOids(req, oids, lengths)) return 0;
  return encodeRequest(req.pdu, requestId, community, oids, lengths, req.count,
                       req.maxRepetitions, out, cap);
}

size_t encodeSnmpPdu(const SnmpRequest& req, uint16_t requestId, uint8_t* out, size_t cap) {
  const uint8_t* oids[kSnmpRequestMaxOids];
  int32_t lengths[kSnmpRequestMaxOids];
  if (!out || !requestOids(req, oids, lengths) || !oidsValid(oids, lengths, req.count)) return 0;
  BerBackWriter w(out, cap);
  putPdu(w, req.pdu, requestId, oids, lengths, req.count, req.maxRepetitions);
  if (!w.ok) return 0;
  const size_t size = cap - w.pos;
  std::memmove(out, out + w.pos, size);
  return size;
}

bool snmpOidSet(SnmpOid& oid, const uint8_t* bytes, int length) {
  if (!bytes || length <= 0 || length > kOidMaxBytes || !oidWellFormed(bytes, length)) {
    oid.length = 0;
    return false;
  }
  std::memmove(oid.bytes, bytes, size_t(length));
  oid.length = length;
  return true;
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
// For GET the binding must carry the OID asked.
bool readBinding(const uint8_t* data, const BerItem& binding, SnmpPdu pdu,
                 const uint8_t* askedOid, int askedLength, VarBind& vb) {
  size_t pos = binding.start;
  BerItem name, value;
  if (!berRead(data, binding.end(), pos, name) || name.tag != 0x06) return false;
  if (!berRead(data, binding.end(), pos, value)) return false;
  if (name.length > size_t(kOidMaxBytes) ||
      !oidWellFormed(data + name.start, int(name.length)))
    return false;
  if (pdu == SnmpPdu::Get &&
      (int(name.length) != askedLength ||
       std::memcmp(data + name.start, askedOid, name.length) != 0))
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
    case kSnmpObjectId:
      if (value.length > size_t(kOidMaxBytes) ||
          !oidWellFormed(data + value.start, int(value.length)))
        return false;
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

// What every reply shares: the message, the version and community (skipped, not compared), a
// GetResponse PDU with our request id, the error status and index, and the binding list.
struct ReplyHeader {
  int32_t status = 0;
  int32_t index = 0;  // 0 unless it is an INTEGER
  BerItem list;
};

// Reads a GetResponse PDU: Accepted when its header reads cleanly (whatever its error
// status), Foreign for another request id, else Rejected.
SnmpReply readPduHeader(const uint8_t* data, const BerItem& response, uint16_t requestId,
                        ReplyHeader& h) {
  if (response.tag != 0xA2) return SnmpReply::Rejected;
  size_t pos = response.start;
  BerItem id, status, index;
  int32_t value = 0;
  if (!berRead(data, response.end(), pos, id) || id.tag != kSnmpInteger ||
      !berInt32(data, id, value))
    return SnmpReply::Rejected;
  if ((uint32_t(value) & 0xFFFF) != requestId) return SnmpReply::Foreign;
  if (!berRead(data, response.end(), pos, status) || status.tag != kSnmpInteger ||
      !berInt32(data, status, h.status))
    return SnmpReply::Rejected;
  if (!berRead(data, response.end(), pos, index) ||
      !berRead(data, response.end(), pos, h.list) || h.list.tag != 0x30)
    return SnmpReply::Rejected;
  h.index = 0;
  if (index.tag == kSnmpInteger && !berInt32(data, index, h.index)) h.index = 0;
  return SnmpReply::Accepted;
}

// The same for a whole v2c message: the version and community are skipped, not compared.
SnmpReply readReplyHeader(const uint8_t* data, size_t n, size_t maxSize, uint16_t requestId,
                          ReplyHeader& h) {
  if (!data || n == 0 || n > maxSize) return SnmpReply::Rejected;
  size_t pos = 0;
  BerItem message;
  if (!berRead(data, n, pos, message) || message.tag != 0x30 || message.end() != n)
    return SnmpReply::Rejected;

  pos = message.start;
  BerItem version, community, response;
  if (!berRead(data, message.end(), pos, version) ||
      !berRead(data, message.end(), pos, community) ||
      !berRead(data, message.end(), pos, response))
    return SnmpReply::Rejected;
  return readPduHeader(data, response, requestId, h);
}

// The bindings of a reply whose header was read, checked against the request.
SnmpReply readBindings(const uint8_t* data, const ReplyHeader& h, const SnmpRequest& req,
                       SnmpResponse& out) {
  if (h.status != 0) {
    out.errorStatus = h.status;
    out.errorIndex = h.index;
    return SnmpReply::Error;
  }

  // How many bindings the request allows: one per OID, or for GETBULK up to max-repetitions
  // rounds of them (bounded again here, whatever the request said).
  size_t allowed = size_t(req.count);
  if (req.pdu == SnmpPdu::GetBulk) {
    if (req.maxRepetitions < 1 || req.maxRepetitions > kSnmpReplyMaxBindings / req.count)
      return SnmpReply::Rejected;
    allowed = size_t(req.count) * size_t(req.maxRepetitions);
  }
  // Every item of the list must be a binding; count them before any is stored.
  size_t count = 0;
  for (size_t pos = h.list.start; pos < h.list.end();) {
    BerItem binding;
    if (!berRead(data, h.list.end(), pos, binding) || binding.tag != 0x30 || ++count > allowed)
      return SnmpReply::Rejected;
  }
  if (req.pdu != SnmpPdu::GetBulk && count != allowed) return SnmpReply::Rejected;
  try {
    out.bindings.resize(count);
  } catch (const std::bad_alloc&) {
    out.bindings.clear();
    return SnmpReply::Rejected;
  }
  size_t pos = h.list.start;
  for (size_t k = 0; k < count; ++k) {
    BerItem binding;
    berRead(data, h.list.end(), pos, binding);
    const SnmpOid& asked = req.oids[k % size_t(req.count)];
    if (!readBinding(data, binding, req.pdu, asked.bytes, asked.length, out.bindings[k])) {
      out.bindings.clear();
      return SnmpReply::Rejected;
    }
  }
  return SnmpReply::Accepted;
}

void clearResponse(SnmpResponse& out) {
  out.bindings.clear();
  out.errorStatus = 0;
  out.errorIndex = 0;
  out.refusal = SnmpRefusal::None;
}

}  // namespace

SnmpReply decodeSnmpResponse(const uint8_t* data, size_t n, uint16_t requestId, SnmpPdu pdu,
                             VarBind& vb) {
  ReplyHeader h;
  const SnmpReply r = readReplyHeader(data, n, kSnmpReplyMax, requestId, h);
  if (r != SnmpReply::Accepted) return r;
  if (h.status != 0) return SnmpReply::Rejected;
  const BerItem& list = h.list;

  // The first binding that reads cleanly wins; it is read into a scratch copy so that vb
  // changes only on success.
  VarBind scratch;
  size_t pos = list.start;
  while (pos < list.end()) {
    BerItem binding;
    if (!berRead(data, list.end(), pos, binding)) return SnmpReply::Rejected;
    if (binding.tag != 0x30) continue;
    if (readBinding(data, binding, pdu, vb.oid, vb.oidLength, scratch)) {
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

SnmpReply decodeSnmpResponseList(const uint8_t* data, size_t n, uint16_t requestId,
                                 const SnmpRequest& req, SnmpResponse& out) {
  clearResponse(out);
  if (req.count < 1 || req.count > kSnmpRequestMaxOids) return SnmpReply::Rejected;
  ReplyHeader h;
  const SnmpReply r = readReplyHeader(data, n, kSnmpListReplyMax, requestId, h);
  if (r != SnmpReply::Accepted) return r;
  return readBindings(data, h, req, out);
}

SnmpReply decodeSnmpResponsePdu(const uint8_t* data, size_t n, uint16_t requestId,
                                const SnmpRequest& req, SnmpResponse& out) {
  clearResponse(out);
  if (!data || n == 0 || n > kSnmpListReplyMax || req.count < 1 ||
      req.count > kSnmpRequestMaxOids)
    return SnmpReply::Rejected;
  size_t pos = 0;
  BerItem response;
  if (!berRead(data, n, pos, response) || response.end() != n) return SnmpReply::Rejected;
  ReplyHeader h;
  const SnmpReply r = readPduHeader(data, response, requestId, h);
  if (r != SnmpReply::Accepted) return r;
  return readBindings(data, h, req, out);
}
