#include "gui/text_lines.h"

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

size_t lineLength(const char* text) {
  size_t n = 0;
  while (text[n] && !isLineBreak(text[n])) ++n;
  return n;
}

int32_t lineStartOf(const char* text, int32_t pos) {
  while (pos > 0 && !isLineBreak(text[pos - 1])) --pos;
  return pos;
}

int32_t lineEndOf(const char* text, int32_t len, int32_t pos) {
  while (pos < len && !isLineBreak(text[pos])) ++pos;
  return pos;
}
