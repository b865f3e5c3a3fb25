// Feeds arbitrary datagrams to the reply decoder as both a GET and a GETNEXT reply, then uses
// what it accepted the way the discovery scan does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "discovery/snmp_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t kAsked[] = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x05, 0x00};
  for (SnmpPdu pdu : {SnmpPdu::Get, SnmpPdu::GetNext}) {
    static VarBind vb;
    std::memcpy(vb.oid, kAsked, sizeof kAsked);
    vb.oidLength = sizeof kAsked;
    vb.valueType = kSnmpNull;
    vb.valueLength = 0;
    if (decodeSnmpResponse(data, size, 7, pdu, vb) != SnmpReply::Accepted) continue;
    char text[kVarBindValueMax + 1];
    varBindText(vb, text, sizeof text);
    char oid[4096];
    oidToText(vb.oid, vb.oidLength, oid, sizeof oid);
    for (int i = 0; varBindArcAt(vb, i) >= 0; ++i) {
    }
    uint8_t ip[4];
    varBindIPv4(vb, ip);
    uint32_t u32;
    varBindU32(vb, u32);
    uint64_t u64;
    varBindU64(vb, u64);
    (void)varBindInt(vb);
    varBindAppendArc(vb, 0xFFFFFFFFu);
  }
  return 0;
}
