#include "files/xml_text.h"

#include <cstdint>
#include <cstring>

namespace {

// What one byte becomes: null when it stays as it is.
const char* replacement(uint8_t b) {
  switch (b) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&apos;";
    case '\t': return "&#9;";
    case '\n': return "&#10;";
    case '\r': return "&#13;";
    default: break;
  }
  if (b < 0x20) return "\xEF\xBF\xBD";  // U+FFFD
  return nullptr;
}

// The bytes that are copied unchanged: printable ASCII other than the markup characters.
bool plain(uint8_t b) {
  return b >= 0x20 && b < 0x7F && b != '&' && b != '<' && b != '>' && b != '"' && b != '\'';
}

void appendCodePoint(std::string& out, uint8_t b) {
  if (b < 0xA0) {  // DEL and the C1 controls
    char ref[8];
    ref[0] = '&', ref[1] = '#';
    ref[2] = char('0' + b / 100), ref[3] = char('0' + b / 10 % 10), ref[4] = char('0' + b % 10);
    ref[5] = ';';
    out.append(ref, 6);
    return;
  }
  out += char(0xC0 | (b >> 6));
  out += char(0x80 | (b & 0x3F));
}

bool nameByte(uint8_t b, bool first) {
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_') return true;
  // The Latin-1 letters (not the multiplication and division signs) are name characters.
  if (b >= 0xC0 && b != 0xD7 && b != 0xF7) return true;
  return !first && ((b >= '0' && b <= '9') || b == '.' || b == '-' || b == 0xB7);
}

}  // namespace

void appendXmlText(std::string& out, const char* text, size_t n) {
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  size_t i = 0;
  while (i < n) {
    size_t run = i;
    while (run < n && plain(s[run])) ++run;
    out.append(text + i, run - i);
    if (run == n) break;
    const uint8_t b = s[run];
    if (const char* r = replacement(b)) out += r;
    else appendCodePoint(out, b);
    i = run + 1;
  }
}

void appendXmlText(std::string& out, const char* text) {
  if (text) appendXmlText(out, text, std::strlen(text));
}

void appendXmlAttribute(std::string& out, const char* name, const char* text, size_t n) {
  out += ' ';
  out += name;
  out += "=\"";
  appendXmlText(out, text, n);
  out += '"';
}

std::string xmlNameOf(const char* label) {
  std::string name;
  const auto* s = reinterpret_cast<const uint8_t*>(label ? label : "");
  const size_t n = std::strlen(reinterpret_cast<const char*>(s));
  if (n == 0 || !nameByte(s[0], true) ||
      (n >= 3 && (s[0] | 0x20) == 'x' && (s[1] | 0x20) == 'm' && (s[2] | 0x20) == 'l'))
    name += '_';
  for (size_t i = 0; i < n; ++i) {
    if (!nameByte(s[i], false)) name += '_';
    else if (s[i] < 0x80) name += char(s[i]);
    else appendCodePoint(name, s[i]);
  }
  return name;
}
