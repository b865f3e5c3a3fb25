// Lays rendered glyphs out as an image in the engine's bitmap-font format.
//
// The engine reads such an image like this: pixel (0, 0) gives the upper-left marker colour,
// (1, 0) the lower-right marker colour, (2, 0) the background colour. Scanning rows top to
// bottom, each upper-left pixel opens a glyph rectangle and the n-th lower-right pixel closes
// the n-th rectangle; the upper-left pixel lies inside the glyph, the lower-right one just past
// it (one column right of the glyph and one row below it). Glyph n is character 32 + n. Marker
// and background pixels become transparent. The first glyph therefore starts at (0, 0).
#pragma once

#include "charset.h"
#include "glyph_raster.h"
#include "image_file.h"

#include <cstdint>

namespace fontgen {

struct BitmapFontStyle {
  int cellHeight = 15;       // every glyph rectangle is this tall (the font's line height)
  int baseline = 12;         // rows from the top of a rectangle to the baseline
  bool alphaCoverage = true; // true: ink colour with alpha = coverage; false: opaque ink or nothing
  uint32_t ink = 0xFFFFFFFF; // white, so the colour the text is drawn with shows unchanged
  uint32_t background = 0x00000000;
  uint32_t upperLeft = 0xFFFF0000;
  uint32_t lowerRight = 0xFF0000FF;
  int imageWidth = 256;
};

// Ink that did not fit into the rectangles (reported by the generator, for tuning sizes).
struct LayoutLoss {
  int clippedPixels = 0;
  int glyphsClipped = 0;
};

// A rectangle of the layout: glyph pixels are x in [x, x + w), y in [y, y + h).
struct CellRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Places glyph n (code 32 + n) at cells[n]: rows of cells left to right, one free column and one
// free row between cells (the lower-right markers live there, and filtered sampling of a glyph
// never picks up its neighbour). Each cell is as wide as the glyph's advance. Returns the image
// height used, rounded up to a power of two; 0 when a glyph is wider than the image.
int layoutCells(const Glyph (&glyphs)[kGlyphCount], const BitmapFontStyle& style,
                CellRect (&cells)[kGlyphCount]);

// Draws the whole font image. Width and height are powers of two, so a driver that cannot use
// other texture sizes keeps the texel positions of the rectangles.
Image buildBitmapFont(const Glyph (&glyphs)[kGlyphCount], const BitmapFontStyle& style,
                      LayoutLoss* loss);

// Copies a glyph's coverage into a cell with its baseline at `baseline` rows from the cell top.
// The ink is moved sideways (never more than the advance allows) so that it stays in the cell;
// whatever still falls outside is cut and counted in `loss`.
template <typename Plot>
void placeGlyph(const Glyph& g, const CellRect& cell, int baseline, Plot plot, LayoutLoss* loss) {
  int dx = g.left;
  if (g.width <= cell.w) {
    if (dx < 0) dx = 0;
    if (dx + g.width > cell.w) dx = cell.w - g.width;
  }
  const int dy = baseline - g.top;
  int clipped = 0;
  for (int y = 0; y < g.rows; ++y) {
    for (int x = 0; x < g.width; ++x) {
      const uint8_t c = g.at(x, y);
      if (c == 0) continue;
      const int cx = dx + x, cy = dy + y;
      if (cx < 0 || cx >= cell.w || cy < 0 || cy >= cell.h) {
        ++clipped;
        continue;
      }
      plot(cell.x + cx, cell.y + cy, c);
    }
  }
  if (loss && clipped) {
    loss->clippedPixels += clipped;
    ++loss->glyphsClipped;
  }
}

}  // namespace fontgen
