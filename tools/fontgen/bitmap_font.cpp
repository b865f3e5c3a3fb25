#include "bitmap_font.h"

namespace fontgen {

namespace {
int nextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p *= 2;
  return p;
}
}  // namespace

int layoutCells(const Glyph (&glyphs)[kGlyphCount], const BitmapFontStyle& style,
                CellRect (&cells)[kGlyphCount]) {
  int x = 0, y = 0;
  for (int n = 0; n < kGlyphCount; ++n) {
    int w = glyphs[n].advance;
    // The first cell also holds the marker samples at (1, 0) and (2, 0), so it needs two
    // columns before its free column; any other empty glyph still needs one.
    const int minimum = n == 0 ? 2 : 1;
    if (w < minimum) w = minimum;
    if (w + 1 > style.imageWidth) return 0;
    if (x + w + 1 > style.imageWidth) {
      x = 0;
      y += style.cellHeight + 1;
    }
    cells[n] = CellRect{x, y, w, style.cellHeight};
    x += w + 1;
  }
  return nextPowerOfTwo(y + style.cellHeight + 1);
}

Image buildBitmapFont(const Glyph (&glyphs)[kGlyphCount], const BitmapFontStyle& style,
                      LayoutLoss* loss) {
  CellRect cells[kGlyphCount];
  const int height = layoutCells(glyphs, style, cells);
  Image image(style.imageWidth, height > 0 ? height : 1, style.background);
  if (height == 0) return image;
  for (int n = 0; n < kGlyphCount; ++n) {
    placeGlyph(glyphs[n], cells[n], style.baseline,
               [&](int x, int y, uint8_t c) {
                 if (style.alphaCoverage)
                   image.at(x, y) = (uint32_t(c) << 24) | (style.ink & 0x00FFFFFF);
                 else if (c >= 128)
                   image.at(x, y) = style.ink;
               },
               loss);
  }
  // Markers last: a glyph's upper-left pixel is given up to its marker (the engine makes it
  // transparent anyway); the lower-right marker sits in the free column and row.
  for (int n = 0; n < kGlyphCount; ++n) {
    const CellRect& c = cells[n];
    image.at(c.x, c.y) = style.upperLeft;
    image.at(c.x + c.w, c.y + c.h) = style.lowerRight;
  }
  // The lower-right colour is sampled at (1, 0); the background at (2, 0) (both inside the
  // first glyph, the space).
  image.at(1, 0) = style.lowerRight;
  image.at(2, 0) = style.background;
  return image;
}

}  // namespace fontgen
