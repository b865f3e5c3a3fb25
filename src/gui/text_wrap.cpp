#include "gui/text_wrap.h"

#include <algorithm>
#include <cstring>

#include "gui/text_lines.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Breaks one line without line breaks (n characters at s) into out.
void wrapLine(const char* s, size_t n, int32_t maxWidth, size_t maxChars, const TextWidthFn& width,
              std::vector<std::string>& out) {
  std::string rest(s, n);
  auto fits = [&](size_t len) {
    return len <= maxChars && (!width || width(rest.c_str(), int32_t(len)) <= maxWidth);
  };
  for (;;) {
    if (fits(rest.size())) {
      out.push_back(rest);
      return;
    }
    // The longest piece that fits (widths grow with the length), at least one character.
    size_t lo = 1, hi = rest.size();  // the answer lies in lo..hi-1, or is 1
    while (hi - lo > 1) {
      const size_t mid = lo + (hi - lo) / 2;
      if (fits(mid)) lo = mid;
      else hi = mid;
    }
    // Break before the last word that does not fit whole, when the piece holds a blank.
    size_t cut = lo;
    if (!isBlank(rest[cut])) {
      size_t b = cut;
      while (b > 0 && !isBlank(rest[b - 1])) --b;
      size_t words = b;
      while (words > 0 && isBlank(rest[words - 1])) --words;
      if (words > 0) cut = b;
    }
    size_t end = cut;
    while (end > 0 && isBlank(rest[end - 1])) --end;
    out.push_back(rest.substr(0, end));
    size_t next = cut;
    while (next < rest.size() && isBlank(rest[next])) ++next;
    rest.erase(0, next);
    if (rest.empty()) return;
  }
}

}  // namespace

std::vector<std::string> wrapText(const char* text, int32_t maxWidth, int32_t maxChars,
                                  const TextWidthFn& width) {
  std::vector<std::string> out;
  const char* p = text ? text : "";
  const size_t cap = size_t(std::max(maxChars, int32_t(1)));
  for (;;) {
    const size_t n = lineLength(p);
    wrapLine(p, n, maxWidth, cap, width, out);
    if (!p[n]) break;
    p += n + (p[n] == '\r' && p[n + 1] == '\n' ? 2 : 1);
  }
  while (out.size() > 1 && out.back().empty()) out.pop_back();  // a text ending in a break
  return out;
}
