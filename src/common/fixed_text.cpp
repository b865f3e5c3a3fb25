#include "common/fixed_text.h"

#include <cstring>

size_t copyFixedN(char* dst, size_t cap, const char* src, size_t len) {
  if (cap == 0) return 0;
  if (!src) len = 0;
  if (len > cap - 1) len = cap - 1;
  if (len) std::memmove(dst, src, len);
  dst[len] = 0;
  return len;
}

size_t copyFixed(char* dst, size_t cap, const char* src) {
  return copyFixedN(dst, cap, src, src ? fixedLength(src, cap) : 0);
}
