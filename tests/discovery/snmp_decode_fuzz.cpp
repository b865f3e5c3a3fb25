// Feeds arbitrary datagrams to the reply decoders: as a GET and a GETNEXT reply of one binding,
// and as replies of several bindings to a GET, a GETNEXT and a GETBULK; then uses what they
// accepted the way the discovery scan does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "discovery/snmp_message.h"

namespace {

void use(VarBind& vb) {
  char text[kVarBindValueMax + 1];
  varBindText(vb, text, sizeof text);
  char oid[4096];
  oidToText(vb.oid, vb.oidLength, oid, sizeof oid);
  for (int i = 0; varBindArcAt(vb, i) >= 0; ++i) {
  }
  std::vector<uint32_t> arcs;
  oidSubIdentifiers(vb.oid, vb.oidLength, arcs);
  if (vb.valueType == kSnmpObjectId) oidSubIdentifiers(vb.value, vb.valueLength, arcs);
  uint8_t ip[4];
  varBindIPv4(vb, ip);
  uint32_t u32;
  varBindU32(vb, u32);
  uint64_t u64;
  varBindU64(vb, u64);
  (void)varBindInt(vb);
  varBindAppendArc(vb, 0xFFFFFFFFu);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t kAsked[] = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x05, 0x00};
  for (SnmpPdu pdu : {SnmpPdu::Get, SnmpPdu::GetNext}) {
    static VarBind vb;
    std::memcpy(vb.oid, kAsked, sizeof kAsked);
    vb.oidLength = sizeof kAsked;
    vb.valueType = kSnmpNull;
    vb.valueLength = 0;
    if (decodeSnmpResponse(data, size, 7, pdu, vb) == SnmpReply::Accepted) use(vb);
  }
  static const uint8_t kIfDescr[] = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x02, 0x02, 0x01, 0x02};
  static SnmpRequest req;
  static SnmpResponse resp;
  for (SnmpPdu pdu : {SnmpPdu::Get, SnmpPdu::GetNext, SnmpPdu::GetBulk}) {
    req.pdu = pdu;
    req.count = 2;
    req.maxRepetitions = 3;
    snmpOidSet(req.oids[0], kAsked, sizeof kAsked);
    snmpOidSet(req.oids[1], kIfDescr, sizeof kIfDescr);
    const SnmpReply r = decodeSnmpResponseList(data, size, 7, req, resp);
    if (r != SnmpReply::Accepted) continue;
    for (VarBind& b : resp.bindings) use(b);
  }
  return 0;
}
