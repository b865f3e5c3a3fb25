#include "data/command_preview.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* kContinued = "  ";
constexpr size_t kMinWidth = 12;  // "\u{10FFFF}" behind the indent

// The length of the valid UTF-8 sequence at s[i] and its code point; 0 when the bytes there
// are no valid sequence (a stray continuation byte, an overlong form, a surrogate, a code
// point beyond U+10FFFF or a sequence cut short).
size_t utf8Sequence(const std::string& s, size_t i, uint32_t& cp) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  uint32_t min = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2, cp = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3, cp = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4, cp = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() - i < n) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// A character beyond ASCII that shows as itself: printable Latin-1, which the fonts draw from
// the byte of the same value, but the no-break space and the soft hyphen, which look like a
// blank and like nothing.
bool shownAsItself(uint32_t cp) { return cp >= 0xA1 && cp <= 0xFF && cp != 0xAD; }

bool plainAscii(unsigned char c) { return c > ' ' && c < 0x7F && c != '"' && c != '\\'; }

std::string hexEscape(unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", c);
  return buf;
}

std::string codePointEscape(uint32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\u{%04X}", unsigned(cp));
  return buf;
}

// The argument as the pieces it is shown in: a character, an escape, or the quotes around it.
// Lines are broken only between pieces.
std::vector<std::string> shownPieces(const std::string& a) {
  std::vector<std::string> pieces;
  bool quoted = a.empty();
  for (size_t i = 0; i < a.size();) {
    const unsigned char c = static_cast<unsigned char>(a[i]);
    if (plainAscii(c)) {
      pieces.emplace_back(1, char(c));
      ++i;
      continue;
    }
    if (c == ' ') {
      pieces.emplace_back(" ");
      ++i;
    } else if (c == '"' || c == '\\') {
      pieces.push_back(std::string("\\") + char(c));
      ++i;
    } else if (c < 0x80) {
      pieces.push_back(hexEscape(c));  // the other C0 controls and DEL
      ++i;
    } else if (uint32_t cp = 0; const size_t n = utf8Sequence(a, i, cp)) {
      i += n;
      if (shownAsItself(cp)) {
        pieces.emplace_back(1, char(cp));
        continue;  // a letter needs no quotes
      }
      pieces.push_back(codePointEscape(cp));
    } else {
      pieces.push_back(hexEscape(c));
      ++i;
    }
    quoted = true;
  }
  // Quotes around an argument that is empty or shows a blank or an escape; Latin-1 letters
  // alone need none.
  if (quoted) {
    pieces.insert(pieces.begin(), "\"");
    pieces.emplace_back("\"");
  }
  return pieces;
}

std::string joined(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& p : pieces) out += p;
  return out;
}

}  // namespace

std::string shownArgument(const std::string& a) { return joined(shownPieces(a)); }

std::string commandLineText(const ArgVector& argv) {
  std::string out;
  for (size_t i = 0; i < argv.size(); ++i) {
    if (i) out += ' ';
    out += shownArgument(argv[i]);
  }
  return out;
}

std::vector<std::string> commandLineLines(const ArgVector& argv, size_t width) {
  width = std::max(width, kMinWidth);
  std::vector<std::string> lines;
  for (const std::string& a : argv) {
    std::string line;
    size_t room = width;  // the first line has no indent
    for (const std::string& piece : shownPieces(a)) {
      if (line.size() + piece.size() > room) {
        lines.push_back(line);
        line = kContinued;
        room = width;
      }
      line += piece;
    }
    lines.push_back(line);
  }
  return lines;
}
