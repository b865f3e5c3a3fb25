#include "data/command_preview.h"

#include <algorithm>

namespace {

constexpr const char* kContinued = "  ";

bool needsQuotes(const std::string& a) {
  if (a.empty()) return true;
  for (unsigned char c : a)
    if (c <= ' ' || c == '"' || c == '\\' || c == 0x7F) return true;
  return false;
}

}  // namespace

std::string shownArgument(const std::string& a) {
  if (!needsQuotes(a)) return a;
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (unsigned char c : a) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < ' ' || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out + '"';
}

std::string commandLineText(const ArgVector& argv) {
  std::string out;
  for (size_t i = 0; i < argv.size(); ++i) {
    if (i) out += ' ';
    out += shownArgument(argv[i]);
  }
  return out;
}

std::vector<std::string> commandLineLines(const ArgVector& argv, size_t width) {
  width = std::max<size_t>(width, 3);  // room for the indent and one character
  std::vector<std::string> lines;
  for (const std::string& a : argv) {
    const std::string shown = shownArgument(a);
    size_t pos = std::min(width, shown.size());
    lines.push_back(shown.substr(0, pos));
    while (pos < shown.size()) {
      const size_t n = std::min(width - 2, shown.size() - pos);
      lines.push_back(kContinued + shown.substr(pos, n));
      pos += n;
    }
  }
  return lines;
}
