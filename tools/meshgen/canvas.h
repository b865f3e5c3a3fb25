#pragma once
// A small ARGB drawing surface for the procedural textures of the mesh libraries.
#include <cstdint>
#include <string>
#include <vector>

#include "meshgroup/mesh_group.h"

using Color = uint32_t;  // 0xAARRGGBB

constexpr Color rgb(int r, int g, int b) {
  return 0xFF000000u | (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}
Color shade(Color c, float f);          // f < 1 darker, > 1 lighter
Color mix(Color a, Color b, float t);   // t = 0 gives a

struct Canvas {
  int width = 0, height = 0;
  std::vector<Color> px;
  Canvas() = default;
  Canvas(int w, int h, Color fill = rgb(255, 255, 255)) : width(w), height(h), px(size_t(w) * h, fill) {}

  void set(int x, int y, Color c) {
    if (x >= 0 && y >= 0 && x < width && y < height) px[size_t(y) * width + x] = c;
  }
  Color get(int x, int y) const {
    x = ((x % width) + width) % width;
    y = ((y % height) + height) % height;
    return px[size_t(y) * width + x];
  }
  void fill(int x, int y, int w, int h, Color c);
  void frame(int x, int y, int w, int h, Color c, int thickness = 1);
  // A raised or sunken box: light top-left edge, dark bottom-right.
  void bevel(int x, int y, int w, int h, Color face, bool raised = true);
  void disc(float cx, float cy, float r, Color c);
  void line(float x0, float y0, float x1, float y1, float thickness, Color c);
  void gradientV(int x, int y, int w, int h, Color top, Color bottom);
  // Multiplies pixels of the area by 1 +- amount of a repeatable value noise.
  void noise(int x, int y, int w, int h, float amount, uint32_t seed, int cell = 1);
  void blit(const Canvas& src, int x, int y);
  // An arrow from (x0, y0) to (x1, y1) with a triangular head.
  void arrow(float x0, float y0, float x1, float y1, float thickness, float head, Color c);
  // Text in a 3 x 5 pixel font, scaled; capitals, digits and a few signs.
  void text(int x, int y, const char* s, int scale, Color c);
  static int textWidth(const char* s, int scale) { return s ? int(std::char_traits<char>::length(s)) * 4 * scale - scale : 0; }

  TextureRecord record() const;  // A8R8G8B8, rows top to bottom
};
