#include "common/address.h"

#include <cstdio>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a run of at least one decimal digit at p whose value must not exceed max. Advances p.
bool readBounded(const char*& p, int32_t max, int32_t& out) {
  if (!isDigit(*p)) return false;
  int64_t v = 0;
  while (isDigit(*p)) {
    v = v * 10 + (*p - '0');
    if (v > max) return false;
    ++p;
  }
  out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

bool parseDecimal(const char* text, int32_t& value) {
  if (!text) return false;
  const char* p = text;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  // Magnitude limit: 2^31 for a negative value, 2^31 - 1 for a positive one.
  const int64_t limit = negative ? int64_t(1) << 31 : (int64_t(1) << 31) - 1;
  int64_t v = 0;
  for (; *p; ++p) {
    if (!isDigit(*p)) return false;
    v = v * 10 + (*p - '0');
    if (v > limit) return false;
  }
  value = static_cast<int32_t>(negative ? -v : v);
  return true;
}

bool parseIPv4(const char* text, uint8_t addr[4], int32_t& mask) {
  if (!text) return false;
  const char* p = text;
  int32_t parts[4];
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (*p != '.') return false;
      ++p;
    }
    if (!readBounded(p, 255, parts[i])) return false;
  }
  int32_t m = 32;
  if (*p == '/') {
    ++p;
    if (!readBounded(p, 32, m)) return false;
  }
  if (*p) return false;
  for (int i = 0; i < 4; ++i) addr[i] = static_cast<uint8_t>(parts[i]);
  mask = m;
  return true;
}

void formatIPv4(const uint8_t addr[4], int32_t mask, char* out, size_t cap) {
  if (!out || cap == 0) return;
  if (mask < 0)
    std::snprintf(out, cap, "%i.%i.%i.%i", addr[0], addr[1], addr[2], addr[3]);
  else
    std::snprintf(out, cap, "%i.%i.%i.%i/%i", addr[0], addr[1], addr[2], addr[3], mask);
}

bool parseIPv6(const char* text, uint16_t groups[8]) {
  if (!text) return false;
  uint16_t head[8], tail[8];
  int nHead = 0, nTail = 0;
  bool gap = false;  // a "::" has been read; further groups go to the tail
  const char* p = text;
  if (p[0] == ':' && p[1] == ':') {
    gap = true;
    p += 2;
  }
  while (*p) {
    int digits = 0;
    uint32_t v = 0;
    for (int h; (h = hexValue(*p)) >= 0; ++p) {
      if (++digits > 4) return false;
      v = v * 16 + static_cast<uint32_t>(h);
    }
    if (digits == 0) return false;  // empty group or a character that is not hexadecimal
    if (nHead + nTail == 8) return false;
    (gap ? tail[nTail++] : head[nHead++]) = static_cast<uint16_t>(v);
    if (*p == 0) break;
    if (*p != ':') return false;
    ++p;
    if (*p == ':') {
      if (gap) return false;  // a second "::"
      gap = true;
      ++p;
    } else if (*p == 0) {
      return false;  // a single trailing ":"
    }
  }
  const int n = nHead + nTail;
  if (gap ? n == 0 : n != 8) return false;
  uint16_t result[8] = {};
  for (int i = 0; i < nHead; ++i) result[i] = head[i];
  for (int i = 0; i < nTail; ++i) result[8 - nTail + i] = tail[i];
  for (int i = 0; i < 8; ++i) groups[i] = result[i];
  return true;
}

void formatIPv6(const uint16_t groups[8], int32_t prefix, char* out, size_t cap) {
  if (!out || cap == 0) return;
  const unsigned g[8] = {groups[0], groups[1], groups[2], groups[3],
                         groups[4], groups[5], groups[6], groups[7]};
  if (prefix < 0)
    std::snprintf(out, cap, "%X:%X:%X:%X:%X:%X:%X:%X", g[0], g[1], g[2], g[3], g[4], g[5], g[6],
                  g[7]);
  else
    std::snprintf(out, cap, "%X:%X:%X:%X:%X:%X:%X:%X/%i", g[0], g[1], g[2], g[3], g[4], g[5],
                  g[6], g[7], prefix);
}

bool parseDecimalFraction(const char* text, double& value) {
  if (!text) return false;
  const char* p = text;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  double v = 0;
  int digits = 0;
  while (*p >= '0' && *p <= '9' && digits < 40) v = v * 10 + (*p++ - '0'), ++digits;
  if (*p == '.') {
    ++p;
    double scale = 0.1;
    while (*p >= '0' && *p <= '9') {
      v += (*p++ - '0') * scale;
      scale /= 10;
    }
  }
  if (*p) return false;
  value = negative ? -v : v;
  return true;
}
