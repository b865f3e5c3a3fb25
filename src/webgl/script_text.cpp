#include "webgl/script_text.h"

#include <cmath>
#include <cstdarg>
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
