#pragma once
// A GUI input environment with a fixed-width font (8 pixels a character, 10 a line) and a
// mesh panel of libraries with given item counts, for tests without an engine.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gui/input.h"

inline GuiInputEnv fixedWidthEnv(std::vector<int> libraries = {}) {
  constexpr int kCharW = 8, kLineH = 10;
  GuiInputEnv env;
  env.textWidth = [](const char* t, int32_t n) {
    return int32_t(std::min<size_t>(size_t(n < 0 ? 0 : n), std::strlen(t))) * kCharW;
  };
  env.charAtPixel = [](const char* t, int32_t x) {
    int32_t len = int32_t(std::strlen(t));
    if (x < 0) return 0;
    return std::min(x / kCharW, len);
  };
  env.positionAt = [](const char* t, int32_t x, int32_t y) {
    if (y < 0) return 0;
    int32_t line = y / kLineH, pos = 0, len = int32_t(std::strlen(t));
    for (int32_t l = 0; l < line; ++l) {
      while (pos < len && t[pos] != '\n' && t[pos] != '\r') ++pos;
      if (pos == len) return len;
      ++pos;
    }
    int32_t end = pos;
    while (end < len && t[end] != '\n' && t[end] != '\r') ++end;
    return std::min(pos + std::max(x, 0) / kCharW, end);
  };
  env.libraryCount = [libraries] { return int32_t(libraries.size()); };
  env.libraryItemCount = [libraries](int32_t i) {
    return i >= 0 && size_t(i) < libraries.size() ? libraries[size_t(i)] : 0;
  };
  return env;
}
