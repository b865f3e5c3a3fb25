// The glyph table of the web page's font atlas "/fonts/fontwebgl.png" (512 x 512), written by
// the export as f[]. Generated at build time together with the atlas, so the two always match.
#pragma once

// Pixel rectangle of one glyph in the atlas; x2 and y2 lie one past the glyph.
struct WebGlGlyph {
  int x1, y1, x2, y2;
};

// kWebGlGlyphs[code - 32] for the character codes 32..255.
extern const WebGlGlyph kWebGlGlyphs[224];
