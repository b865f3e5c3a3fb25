#pragma once
// A texture record of w x h ARGB pixels whose bytes run seed, seed + step, ... (mod 256), so
// every picture of a test is told apart from the others.
#include <cstddef>
#include <cstdint>

#include "meshgroup/mesh_group.h"

inline TextureRecord patternPicture(uint32_t w, uint32_t h, uint8_t seed, uint8_t step = 7) {
  TextureRecord t;
  t.width = w;
  t.height = h;
  t.format = TF_A8R8G8B8;
  for (size_t i = 0; i < size_t(w) * h * 4; ++i) t.pixels.push_back(uint8_t(seed + i * step));
  return t;
}
