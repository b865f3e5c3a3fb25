#include "discovery/ber.h"

#include <cstring>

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

bool berUint31(const uint8_t* data, const BerItem& item, uint32_t& out) {
  size_t n = item.length;
  const uint8_t* p = data + item.start;
  if (n < 1 || n > 5 || (p[0] & 0x80)) return false;
  if (n == 5) {
    if (p[0] != 0) return false;
    ++p;
    --n;
  }
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  if (v > 0x7FFFFFFFu) return false;
  out = v;
  return true;
}

void BerBackWriter::put(const void* p, size_t n) {
  if (!ok || n > pos) {
    ok = false;
    return;
  }
  pos -= n;
  if (n > 0) std::memcpy(buf + pos, p, n);
}

void BerBackWriter::header(uint8_t tag, size_t contentEnd) {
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

void BerBackWriter::item(uint8_t tag, const void* content, size_t n) {
  const size_t end = pos;
  put(content, n);
  header(tag, end);
}

void BerBackWriter::integer(uint32_t v) {
  uint8_t content[5];
  size_t n = 0;
  do {
    content[4 - n++] = uint8_t(v);
    v >>= 8;
  } while (v != 0);
  if (content[5 - n] & 0x80) content[4 - n++] = 0;  // keep it positive
  item(0x02, content + 5 - n, n);
}
