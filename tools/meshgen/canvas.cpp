/*
 * Draws coloured shapes, patterns and small text into a pixel buffer and turns the result into a
 * texture record. Rectangles go through fill, which clips its loops to the buffer; frames, bevels,
 * gradients and letters are built from it. Round shapes write single pixels through set, which
 * drops positions outside, and lines and arrow shafts are rows of discs. Painting happens in call
 * order, so later shapes cover earlier ones, while disc edges blend with the pixels already there
 * and noise scales them.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int channel(Color c, int shift) { return int((c >> shift) & 255); }

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
  // Unsigned arithmetic wraps, so the same cell and seed give the same number on each run.
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// 3 x 5 glyphs, rows top to bottom, 3 bits each (bit 2 = left).
struct Glyph {
  char c;
  uint8_t rows[5];
};
const Glyph kGlyphs[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}},
    {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
    {'-', {0, 0, 7, 0, 0}}, {'.', {0, 0, 0, 0, 2}}, {'/', {1, 1, 2, 4, 4}}, {':', {0, 2, 0, 2, 0}},
};

}  // namespace

Color shade(Color c, float f) {
  // Adding 0.5 before the cut rounds to nearest, and the clamp keeps a bright channel from
  // spilling into its neighbour: 200 * 1.35 = 270 becomes 255. Alpha is kept.
  auto s = [&](int shift) { return std::clamp(int(channel(c, shift) * f + 0.5f), 0, 255); };
  return (c & 0xFF000000u) | uint32_t(s(16) << 16) | uint32_t(s(8) << 8) | uint32_t(s(0));
}

Color mix(Color a, Color b, float t) {
  auto m = [&](int shift) {
    return std::clamp(int(channel(a, shift) * (1 - t) + channel(b, shift) * t + 0.5f), 0, 255);
  };
  return uint32_t(m(24) << 24) | uint32_t(m(16) << 16) | uint32_t(m(8) << 8) | uint32_t(m(0));
}

void Canvas::fill(int x, int y, int w, int h, Color c) {
  for (int j = std::max(0, y); j < std::min(height, y + h); ++j)
    for (int i = std::max(0, x); i < std::min(width, x + w); ++i) px[size_t(j) * width + i] = c;
}

void Canvas::frame(int x, int y, int w, int h, Color c, int t) {
  fill(x, y, w, t, c);
  fill(x, y + h - t, w, t, c);
  fill(x, y, t, h, c);
  fill(x + w - t, y, t, h, c);
}

void Canvas::bevel(int x, int y, int w, int h, Color face, bool raised) {
  fill(x, y, w, h, face);
  Color light = shade(face, 1.35f), dark = shade(face, 0.6f);
  // The bottom and right edges are painted last and so own the shared corners; swapping the two
  // tones is all that makes a box look sunken.
  if (!raised) std::swap(light, dark);
  fill(x, y, w, 1, light);
  fill(x, y, 1, h, light);
  fill(x, y + h - 1, w, 1, dark);
  fill(x + w - 1, y, 1, h, dark);
}

void Canvas::disc(float cx, float cy, float r, Color c) {
  for (int j = int(cy - r - 1); j <= int(cy + r + 1); ++j)
    for (int i = int(cx - r - 1); i <= int(cx + r + 1); ++i) {
      float dx = i + 0.5f - cx, dy = j + 0.5f - cy;
      float d = std::sqrt(dx * dx + dy * dy);
      // Distance is measured from the pixel's centre. Up to r - 0.5 the colour is solid, then it
      // fades over one pixel: with r = 3, a pixel at d = 3 gets half of each colour.
      if (d <= r - 0.5f)
        set(i, j, c);
      else if (d < r + 0.5f && i >= 0 && j >= 0 && i < width && j < height)
        set(i, j, mix(get(i, j), c, r + 0.5f - d));
    }
}

void Canvas::line(float x0, float y0, float x1, float y1, float t, Color c) {
  float len = std::hypot(x1 - x0, y1 - y0);
  // Two discs per pixel of length leave no gaps. At least one step avoids dividing by zero, so a
  // line of no length still draws a dot.
  int steps = std::max(1, int(len * 2));
  for (int s = 0; s <= steps; ++s) {
    float k = float(s) / float(steps);
    disc(x0 + (x1 - x0) * k, y0 + (y1 - y0) * k, t / 2, c);
  }
}

void Canvas::gradientV(int x, int y, int w, int h, Color top, Color bottom) {
  // Dividing by h - 1 makes the last row exactly the bottom colour; a single row takes the top
  // colour.
  for (int j = 0; j < h; ++j) fill(x, y + j, w, 1, mix(top, bottom, h > 1 ? float(j) / float(h - 1) : 0));
}

void Canvas::noise(int x, int y, int w, int h, float amount, uint32_t seed, int cell) {
  for (int j = std::max(0, y); j < std::min(height, y + h); ++j)
    for (int i = std::max(0, x); i < std::min(width, x + w); ++i) {
      // Cells count from the area's own corner, so clipping does not shift the pattern. The low 10
      // bits give n in 0..1; cell must not be 0.
      float n = float(hash(uint32_t((i - x) / cell), uint32_t((j - y) / cell), seed) & 1023) / 1023.0f;
      Color& p = px[size_t(j) * width + i];
      p = shade(p, 1 + (n * 2 - 1) * amount);
    }
}

void Canvas::blit(const Canvas& s, int x, int y) {
  for (int j = 0; j < s.height; ++j)
    for (int i = 0; i < s.width; ++i) set(x + i, y + j, s.px[size_t(j) * s.width + i]);
}

void Canvas::arrow(float x0, float y0, float x1, float y1, float t, float head, Color c) {
  float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
  if (len <= 0) return;
  dx /= len, dy /= len;
  float bx = x1 - dx * head, by = y1 - dy * head;
  line(x0, y0, bx, by, t, c);
  // Filled triangle head.
  float lx = bx - dy * head * 0.6f, ly = by + dx * head * 0.6f;
  float rx = bx + dy * head * 0.6f, ry = by - dx * head * 0.6f;
  int minX = int(std::min({x1, lx, rx})) - 1, maxX = int(std::max({x1, lx, rx})) + 1;
  int minY = int(std::min({y1, ly, ry})) - 1, maxY = int(std::max({y1, ly, ry})) + 1;
  auto edge = [](float ax, float ay, float bx2, float by2, float px2, float py2) {
    return (bx2 - ax) * (py2 - ay) - (by2 - ay) * (px2 - ax);
  };
  for (int j = minY; j <= maxY; ++j)
    for (int i = minX; i <= maxX; ++i) {
      float px2 = i + 0.5f, py2 = j + 0.5f;
      float e0 = edge(x1, y1, lx, ly, px2, py2), e1 = edge(lx, ly, rx, ry, px2, py2),
            e2 = edge(rx, ry, x1, y1, px2, py2);
      // Accepting all signs positive or all negative fills the head whichever way its corners
      // turn.
      if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) set(i, j, c);
    }
}

void Canvas::text(int x, int y, const char* s, int scale, Color c) {
  // Each character takes three columns plus one blank, all scaled. One without a glyph, such as a
  // space, only moves x on.
  for (; s && *s; ++s, x += 4 * scale) {
    for (const Glyph& g : kGlyphs) {
      if (g.c != *s) continue;
      for (int r = 0; r < 5; ++r)
        for (int b = 0; b < 3; ++b)
          if (g.rows[r] & (4 >> b)) fill(x + b * scale, y + r * scale, scale, scale, c);
    }
  }
}

TextureRecord Canvas::record() const {
  TextureRecord t;
  t.width = uint32_t(width);
  t.height = uint32_t(height);
  t.format = TF_A8R8G8B8;
  t.pixels.resize(px.size() * 4);
  for (size_t i = 0; i < px.size(); ++i) {
    Color c = px[i];  // stored little-endian: B, G, R, A
    t.pixels[4 * i] = uint8_t(c);
    t.pixels[4 * i + 1] = uint8_t(c >> 8);
    t.pixels[4 * i + 2] = uint8_t(c >> 16);
    t.pixels[4 * i + 3] = uint8_t(c >> 24);
  }
  return t;
}
