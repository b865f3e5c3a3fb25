// The glyph atlas of the web page and the table that describes it.
//
// Layout: glyphs in code order 32..255, left to right without gaps, code 32 starting at x 1;
// every glyph 35 pixels high, rows 36 pixels apart; a new row starts at x 0 whenever the next
// glyph would pass x 512. A glyph is as wide as its advance.
#pragma once

#include "charset.h"
#include "glyph_raster.h"
#include "image_file.h"

#include <string>

namespace fontgen {

struct LayoutLoss;

constexpr int kAtlasSize = 512;
constexpr int kAtlasGlyphHeight = 35;
constexpr int kAtlasRowPitch = 36;

struct AtlasRect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // x2, y2 one past the glyph
};

// Returns false when the glyphs do not fit into the atlas.
bool layoutAtlas(const Glyph (&glyphs)[kGlyphCount], AtlasRect (&rects)[kGlyphCount]);

// White ink with alpha coverage on transparent black, baseline `baseline` rows below each
// row's top.
Image drawAtlas(const Glyph (&glyphs)[kGlyphCount], const AtlasRect (&rects)[kGlyphCount],
                int baseline, LayoutLoss* loss);

// C++ source defining kWebGlGlyphs (declared in webgl/webgl_glyphs.h) from the rectangles.
std::string glyphTableSource(const AtlasRect (&rects)[kGlyphCount]);

}  // namespace fontgen
