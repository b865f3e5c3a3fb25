#pragma once
// Texts live in fixed-size, zero-terminated buffers; every copy is cut to the buffer less one.
#include <cstddef>

// Copies src into dst (capacity cap bytes): at most cap - 1 characters, always terminated.
// A null src gives an empty text. Returns the number of characters copied.
size_t copyFixed(char* dst, size_t cap, const char* src);

// Same for a source of known length that need not be terminated.
size_t copyFixedN(char* dst, size_t cap, const char* src, size_t len);

template <size_t N>
inline size_t copyFixed(char (&dst)[N], const char* src) {
  return copyFixed(dst, N, src);
}

// Length of a text inside a buffer of cap bytes, or cap when no terminating zero is found.
// Texts are short beside their buffers: a plain loop finds their end sooner than a call to
// the library's memchr, which the readers of large files would otherwise make by the
// hundred thousand.
inline size_t fixedLength(const char* buf, size_t cap) {
  size_t n = 0;
  while (n < cap && buf[n] != 0) ++n;
  return n;
}
