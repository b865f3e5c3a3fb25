#include "discovery/ber.h"

size_t berLengthSize(size_t len) {
  if (len < 128) return 1;
  if (len < 255) return 2;
  return len <= 0xFFFF ? 3 : 0;
}

size_t berPutLength(uint8_t* out, size_t cap, size_t len) {
  size_t n = berLengthSize(len);
  if (n == 0 || n > cap) return 0;
  if (n == 1) {
    out[0] = uint8_t(len);
  } else if (n == 2) {
    out[0] = 0x81;
    out[1] = uint8_t(len);
  } else {
    out[0] = 0x82;
    out[1] = uint8_t(len >> 8);
    out[2] = uint8_t(len);
  }
  return n;
}

bool berRead(const uint8_t* data, size_t limit, size_t& pos, BerItem& item) {
  if (!data || pos >= limit || limit - pos < 2) return false;
  size_t p = pos;
  uint8_t tag = data[p++];
  if ((tag & 0x1F) == 0x1F) return false;  // multi-byte tags never occur in SNMP
  uint8_t first = data[p++];
  size_t len = first;
  if (first & 0x80) {
    size_t count = first & 0x7F;
    if (count == 0 || count > 4 || limit - p < count) return false;  // no indefinite form
    len = 0;
    for (size_t i = 0; i < count; ++i) len = (len << 8) | data[p++];
  }
  if (len > limit - p) return false;
  item.tag = tag;
  item.start = p;
  item.length = len;
  pos = p + len;
  return true;
}

bool berInt32(const uint8_t* data, const BerItem& item, int32_t& out) {
  if (item.length < 1 || item.length > 4) return false;
  uint32_t v = (data[item.start] & 0x80) ? 0xFFFFFFFFu : 0u;
  for (size_t i = 0; i < item.length; ++i) v = (v << 8) | data[item.start + i];
  out = static_cast<int32_t>(v);
  return true;
}
