#include "webgl/script_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

void appendFormat(std::string& out, const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return;
  }
  if (size_t(n) < sizeof small) {
    out.append(small, size_t(n));
  } else {
    const size_t at = out.size();
    out.resize(at + size_t(n) + 1);
    std::vsnprintf(out.data() + at, size_t(n) + 1, format, again);
    out.resize(at + size_t(n));
  }
  va_end(again);
}

double finiteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

void appendInt(std::string& out, long long v) {
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, v);
  out.append(digits, r.ptr);
}

void appendFixed6(std::string& out, double v) {
  // Beyond this the integer part needs more than the exact arithmetic below holds.
  if (!std::isfinite(v) || std::fabs(v) >= 1e15) {
    appendFormat(out, "%f", v);
    return;
  }
  // |v| = mantissa * 2^-shift exactly (shift > 0, as |v| < 2^50), without the mantissa's
  // trailing zeros (a float has 29 of them as a double).
  const auto bits = std::bit_cast<uint64_t>(v);
  const int biased = int((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
  int shift = 1074;
  if (biased != 0) {
    mantissa |= uint64_t(1) << 52;
    shift = 1075 - biased;
  }
  if (mantissa != 0) {
    const int zeros = std::min(std::countr_zero(mantissa), shift);
    mantissa >>= zeros;
    shift -= zeros;
  }
  // |v| * 10^6 = scaled * 2^-shift, rounded to the nearest integer, a tie to the even one.
  using u128 = unsigned __int128;
  const u128 scaled = u128(mantissa) * 1000000u;  // below 2^73
  u128 millionths = 0;
  if (shift == 0) {
    millionths = scaled;
  } else if (shift < 128) {
    millionths = scaled >> shift;
    const u128 rest = scaled - (millionths << shift);
    const u128 half = u128(1) << (shift - 1);
    if (rest > half || (rest == half && (millionths & 1))) ++millionths;
  }  // else below 2^-54: rounds to 0
  char text[40];
  char* p = text;
  if (bits >> 63) *p++ = '-';
  uint64_t whole;  // below 10^15
  uint32_t part;
  if ((millionths >> 64) == 0) {  // a 64-bit division where it fits: far quicker
    const auto m = static_cast<uint64_t>(millionths);
    whole = m / 1000000u;
    part = static_cast<uint32_t>(m % 1000000u);
  } else {
    whole = static_cast<uint64_t>(millionths / 1000000u);
    part = static_cast<uint32_t>(millionths - u128(whole) * 1000000u);
  }
  p = std::to_chars(p, text + sizeof text, whole).ptr;
  *p++ = '.';
  for (int i = 5; i >= 0; --i, part /= 10) p[i] = char('0' + part % 10);
  out.append(text, size_t(p + 6 - text));
}
void appendScriptChar(std::string& out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  switch (c) {
    case '"': out += "\\\""; return;
    case '\'': out += "\\'"; return;
    case '\\': out += "\\\\"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  if (c < 0x20 || c >= 0x7F || c == '<') {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
    return;
  }
  out += char(c);
}

void appendScriptString(std::string& out, std::string_view text) {
  for (char c : text) appendScriptChar(out, static_cast<unsigned char>(c));
}
