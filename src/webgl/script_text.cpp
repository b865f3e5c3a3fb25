#include "webgl/script_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

namespace {

// "." and the six digits of part (below 10^6), two at a time.
char* putSixDigits(char* p, uint32_t part) {
  static const char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  *p++ = '.';
  std::memcpy(p, kPairs + 2 * (part / 10000), 2);
  std::memcpy(p + 2, kPairs + 2 * (part / 100 % 100), 2);
  std::memcpy(p + 4, kPairs + 2 * (part % 100), 2);
  return p + 6;
}

}  // namespace

char* putInt(char* p, long long v) { return std::to_chars(p, p + kNumberChars, v).ptr; }

void appendInt(std::string& out, long long v) {
  char digits[kNumberChars];
  out.append(digits, putInt(digits, v));
}

char* putFixed6(char* p, double v) {
  // Beyond this the integer part needs more than the exact arithmetic below holds (and more
  // room than the caller gives: the C library writes those, the few there are).
  if (!std::isfinite(v) || std::fabs(v) >= 1e15) {
    const int n = std::snprintf(p, kNumberChars, "%f", v);
    return p + (n < 0 ? 0 : std::min(n, int(kNumberChars) - 1));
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
  // |v| * 10^6 = scaled * 2^-shift, rounded to the nearest integer, a tie to the even one; in
  // 64 bits where that holds it (every float: 24 bits of mantissa), else in 128.
  uint64_t millionths = 0;
  if (mantissa < (uint64_t(1) << 44) && shift < 64) {
    const uint64_t scaled = mantissa * 1000000u;
    millionths = shift ? scaled >> shift : scaled;
    if (shift) {
      const uint64_t rest = scaled - (millionths << shift);
      const uint64_t half = uint64_t(1) << (shift - 1);
      if (rest > half || (rest == half && (millionths & 1))) ++millionths;
    }
  } else {
    using u128 = unsigned __int128;
    const u128 scaled = u128(mantissa) * 1000000u;  // below 2^73
    u128 m = 0;
    if (shift == 0) {
      m = scaled;
    } else if (shift < 128) {
      m = scaled >> shift;
      const u128 rest = scaled - (m << shift);
      const u128 half = u128(1) << (shift - 1);
      if (rest > half || (rest == half && (m & 1))) ++m;
    }  // else below 2^-54: rounds to 0
    if ((m >> 64) != 0) {  // |v| of 2^64 millionths or more: the whole part alone
      if (bits >> 63) *p++ = '-';
      p = std::to_chars(p, p + 20, static_cast<uint64_t>(m / 1000000u)).ptr;
      return putSixDigits(p, static_cast<uint32_t>(m % 1000000u));
    }
    millionths = static_cast<uint64_t>(m);
  }
  if (bits >> 63) *p++ = '-';
  p = std::to_chars(p, p + 20, millionths / 1000000u).ptr;
  return putSixDigits(p, static_cast<uint32_t>(millionths % 1000000u));
}

void appendFixed6(std::string& out, double v) {
  if (!std::isfinite(v) || std::fabs(v) >= 1e15) {  // more than kNumberChars may take
    appendFormat(out, "%f", v);
    return;
  }
  char text[kNumberChars];
  out.append(text, putFixed6(text, v));
}
namespace {

// One byte of a text as string content, onto a std::string or a ScriptOut.
template <typename Out>
void scriptChar(Out& out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  switch (c) {
    case '"': out << "\\\""; return;
    case '\'': out << "\\'"; return;
    case '\\': out << "\\\\"; return;
    case '\t': out << "\\t"; return;
    default: break;
  }
  if (c < 0x20 || c >= 0x7F || c == '<') {
    out << "\\x" << kHex[c >> 4] << kHex[c & 15];
    return;
  }
  out << char(c);
}

}  // namespace

ScriptOut& ScriptOut::operator<<(std::string_view text) {
  if (text.size() > sizeof buf_ / 2) {  // a large piece goes in at once
    flush();
    s_.append(text);
    return *this;
  }
  room(text.size());
  std::memcpy(buf_ + n_, text.data(), text.size());
  n_ += text.size();
  return *this;
}

ScriptOut& ScriptOut::scriptText(std::string_view text) {
  for (char c : text) scriptChar(*this, static_cast<unsigned char>(c));
  return *this;
}
