// A plain ARGB pixel image and its two file forms (PNG through libpng, 24-bit BMP by hand).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // row-major, top row first, 0xAARRGGBB

  Image(int w, int h, uint32_t fill) : width(w), height(h), argb(size_t(w) * h, fill) {}
  uint32_t& at(int x, int y) { return argb[size_t(y) * width + x]; }
  uint32_t at(int x, int y) const { return argb[size_t(y) * width + x]; }
};

// 8-bit RGBA PNG. Returns false when the file cannot be written.
bool writePng(const Image& image, const std::string& path);

// Uncompressed 24-bit BMP (alpha dropped). Returns false when the file cannot be written.
bool writeBmp24(const Image& image, const std::string& path);

}  // namespace fontgen
