#include "discovery/varbind.h"

#include <cstring>

bool varBindSetOid(VarBind& vb, const char* oidText) {
  vb.valueType = kSnmpNull;
  vb.valueLength = 0;
  vb.value[0] = 0;
  int n = oidFromText(oidText, vb.oid, kOidMaxBytes);
  vb.oidLength = n < 0 ? 0 : n;
  return n > 0;
}

bool varBindAppendArc(VarBind& vb, uint32_t arc) {
  if (vb.oidLength <= 0) return false;
  int len = vb.oidLength;
  if (!oidAppendArc(vb.oid, len, kOidMaxBytes, arc)) return false;
  vb.oidLength = len;
  return true;
}

int64_t varBindArcAt(const VarBind& vb, int position) {
  return oidArcAt(vb.oid, vb.oidLength, position);
}

static uint32_t heldU32(const VarBind& vb) {
  uint32_t v = 0;
  std::memcpy(&v, vb.value, 4);
  return v;
}

int32_t varBindInt(const VarBind& vb) {
  if (vb.valueType != kSnmpInteger || vb.valueLength != 4) return -1;
  return static_cast<int32_t>(heldU32(vb));
}

bool varBindU32(const VarBind& vb, uint32_t& out) {
  switch (vb.valueType) {
    case kSnmpInteger: case kSnmpIpAddress: case kSnmpCounter32: case kSnmpGauge32:
    case kSnmpTimeTicks:
      if (vb.valueLength != 4) return false;
      out = heldU32(vb);
      return true;
    default:
      return false;
  }
}

bool varBindU64(const VarBind& vb, uint64_t& out) {
  if (vb.valueType != kSnmpCounter64 || vb.valueLength != 8) return false;
  std::memcpy(&out, vb.value, 8);
  return true;
}

bool varBindText(const VarBind& vb, char* out, size_t cap) {
  if (vb.valueType != kSnmpOctetString || !out || vb.valueLength < 0 ||
      size_t(vb.valueLength) >= cap || vb.valueLength > kVarBindValueMax)
    return false;
  std::memcpy(out, vb.value, size_t(vb.valueLength));
  out[vb.valueLength] = 0;
  return true;
}

bool varBindIPv4(const VarBind& vb, uint8_t out[4]) {
  if (vb.valueType != kSnmpIpAddress || vb.valueLength != 4) return false;
  uint32_t v = heldU32(vb);
  out[0] = uint8_t(v >> 24);
  out[1] = uint8_t(v >> 16);
  out[2] = uint8_t(v >> 8);
  out[3] = uint8_t(v);
  return true;
}
