#include "discovery/oid.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Reads one sub-identifier at pos; false when it is not minimal, runs past len or exceeds
// 32 bits.
bool readSubId(const uint8_t* oid, int len, int& pos, uint32_t& value) {
  if (pos >= len || oid[pos] == 0x80) return false;
  uint64_t v = 0;
  for (int i = 0; pos < len; ++i) {
    uint8_t b = oid[pos++];
    v = (v << 7) | (b & 0x7F);
    if (v > 0xFFFFFFFFull || i >= 5) return false;
    if (!(b & 0x80)) {
      value = uint32_t(v);
      return true;
    }
  }
  return false;
}

int subIdSize(uint32_t v) {
  int n = 1;
  while (v >= 0x80) {
    v >>= 7;
    ++n;
  }
  return n;
}

void writeSubId(uint8_t* out, uint32_t v) {
  int n = subIdSize(v);
  for (int i = n - 1; i >= 0; --i) {
    out[i] = uint8_t((v & 0x7F) | (i == n - 1 ? 0 : 0x80));
    v >>= 7;
  }
}

// Parses a decimal arc at s; false for an empty arc, another character or an overflow.
bool parseArc(const char*& s, uint32_t& out) {
  if (*s < '0' || *s > '9') return false;
  uint64_t v = 0;
  while (*s >= '0' && *s <= '9') {
    v = v * 10 + uint64_t(*s - '0');
    if (v > 0xFFFFFFFFull) return false;
    ++s;
  }
  out = uint32_t(v);
  return true;
}

}  // namespace

int oidFromText(const char* text, uint8_t* out, int cap) {
  if (!text || !out || *text != '.') return -1;
  const char* s = text + 1;
  uint32_t first = 0, second = 0;
  if (!parseArc(s, first) || first > 2 || *s != '.') return -1;
  ++s;
  if (!parseArc(s, second) || second > 39) return -1;
  if (cap < 1) return -1;
  int len = 0;
  out[len++] = uint8_t(first * 40 + second);
  while (*s) {
    if (*s != '.') return -1;
    ++s;
    uint32_t arc = 0;
    if (!parseArc(s, arc)) return -1;
    int n = subIdSize(arc);
    if (len + n > cap) return -1;
    writeSubId(out + len, arc);
    len += n;
  }
  return len;
}

bool oidWellFormed(const uint8_t* oid, int len) {
  if (!oid || len <= 0) return false;
  int pos = 0;
  uint32_t v = 0;
  while (pos < len) {
    if (!readSubId(oid, len, pos, v)) return false;
  }
  return true;
}

bool oidToText(const uint8_t* oid, int len, char* out, size_t cap) {
  if (!out || cap == 0) return false;
  out[0] = 0;
  if (!oidWellFormed(oid, len)) return false;
  size_t used = 0;
  for (int i = 0;; ++i) {
    int64_t arc = oidArcAt(oid, len, i);
    if (arc < 0) break;
    char part[16];
    int n = std::snprintf(part, sizeof part, ".%lld", static_cast<long long>(arc));
    if (used + size_t(n) >= cap) {
      out[0] = 0;
      return false;
    }
    std::memcpy(out + used, part, size_t(n) + 1);
    used += size_t(n);
  }
  return true;
}

int64_t oidArcAt(const uint8_t* oid, int len, int position) {
  if (!oid || len <= 0 || position < 0) return -1;
  int pos = 0;
  uint32_t v = 0;
  if (!readSubId(oid, len, pos, v)) return -1;
  // The first sub-identifier holds two arcs; 2.x with x >= 40 takes values from 80 up.
  if (position == 0) return v < 80 ? v / 40 : 2;
  if (position == 1) return v < 80 ? v % 40 : v - 80;
  for (int i = 2; i <= position; ++i) {
    if (!readSubId(oid, len, pos, v)) return -1;
  }
  return v;
}

bool oidSubIdentifiers(const uint8_t* bytes, int len, std::vector<uint32_t>& out) {
  out.clear();
  if (!bytes || len < 0) return false;
  int pos = 0;
  try {
    while (pos < len) {
      uint32_t v = 0;
      if (!readSubId(bytes, len, pos, v)) {
        out.clear();
        return false;
      }
      out.push_back(v);
    }
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
  return true;
}

bool oidAppendArc(uint8_t* oid, int& len, int cap, uint32_t arc) {
  if (!oid || len < 0) return false;
  int n = subIdSize(arc);
  if (len + n > cap) return false;
  writeSubId(oid + len, arc);
  len += n;
  return true;
}

int oidCompareColumn(const uint8_t* column, int columnLen, const uint8_t* oid, int len) {
  if (!column || !oid || columnLen <= 0 || len <= 0) return 0;
  int common = columnLen < len ? columnLen : len;
  if (common > 0 && std::memcmp(column, oid, size_t(common)) != 0) return 0;
  if (columnLen == len) return 1;
  // A prefix in bytes is a prefix in arcs only when it ends on a sub-identifier boundary.
  if (columnLen < len) return (column[columnLen - 1] & 0x80) ? 0 : 2;
  return (oid[len - 1] & 0x80) ? 0 : 3;
}

int oidOrder(const uint8_t* a, int aLen, const uint8_t* b, int bLen) {
  int pa = 0, pb = 0;
  while (pa < aLen && pb < bLen) {
    uint32_t va = 0, vb = 0;
    bool okA = readSubId(a, aLen, pa, va);
    bool okB = readSubId(b, bLen, pb, vb);
    if (!okA || !okB) return okA ? 1 : (okB ? -1 : 0);
    if (va != vb) return va < vb ? -1 : 1;
  }
  if (pa < aLen) return 1;
  if (pb < bLen) return -1;
  return 0;
}
