// The web page's glyph table against its layout rule and against the atlas it describes.

#include "fonts_test_support.h"
#include "webgl/webgl_glyphs.h"

#include <gtest/gtest.h>

using namespace irr;

namespace {

constexpr int kGlyphs = 224;
constexpr int kAtlas = 512;

bool isBlankCode(int code) { return code == 32 || code == 160; }

TEST(WebGlGlyphTable, FollowsTheAtlasLayout) {
  EXPECT_EQ(kWebGlGlyphs[0].x1, 1);
  EXPECT_EQ(kWebGlGlyphs[0].y1, 0);
  for (int n = 0; n < kGlyphs; ++n) {
    const WebGlGlyph& g = kWebGlGlyphs[n];
    SCOPED_TRACE("code " + std::to_string(n + 32));
    EXPECT_GT(g.x2, g.x1);
    // Rows are 36 apart but 35 high, so one pixel row stays free below each. Fourteen rows fit:
    // the last spans y 468 to 503.
    EXPECT_EQ(g.y2 - g.y1, 35);
    EXPECT_EQ(g.y1 % 36, 0);
    EXPECT_TRUE(g.x1 >= 0 && g.y1 >= 0 && g.x2 <= kAtlas && g.y2 <= kAtlas);
    if (n == 0) continue;
    const WebGlGlyph& prev = kWebGlGlyphs[n - 1];
    // A glyph stays in the row while its right edge is at most 512: after x2 = 500 a width of 12
    // still fits, a width of 13 starts the next row.
    if (prev.x2 + (g.x2 - g.x1) <= kAtlas) {
      EXPECT_EQ(g.x1, prev.x2) << "gap or overlap in a row";
      EXPECT_EQ(g.y1, prev.y1);
    } else {
      EXPECT_EQ(g.x1, 0) << "a new row starts at x 0";
      EXPECT_EQ(g.y1, prev.y1 + 36);
    }
  }
}

TEST(WebGlGlyphTable, RectanglesDoNotOverlap) {
  for (int a = 0; a < kGlyphs; ++a)
    for (int b = a + 1; b < kGlyphs; ++b) {
      const WebGlGlyph &p = kWebGlGlyphs[a], &q = kWebGlGlyphs[b];
      // The right and bottom edges are exclusive, so rectangles that share an edge count as apart;
      // neighbours in a row do, as x1 equals the previous x2.
      const bool apart = p.x2 <= q.x1 || q.x2 <= p.x1 || p.y2 <= q.y1 || q.y2 <= p.y1;
      EXPECT_TRUE(apart) << "codes " << a + 32 << " and " << b + 32;
    }
}

// The atlas generated in the same run: ink (alpha) only inside the table's rectangles, and in
// every rectangle except the two spaces.
TEST(WebGlGlyphTable, DescribesTheInstalledAtlas) {
  IrrlichtDevice* device = fonts_test::nullDevice();
  ASSERT_NE(device, nullptr);
  const std::string path = fonts_test::dataPath("/fonts/fontwebgl.png");
  video::IImage* atlas = device->getVideoDriver()->createImageFromFile(path.c_str());
  ASSERT_NE(atlas, nullptr) << path;
  ASSERT_EQ(atlas->getDimension(), core::dimension2d<u32>(kAtlas, kAtlas));
  // The ink test reads alpha, so the image must really store it; in a format without alpha each
  // pixel would read as opaque and count as ink.
  ASSERT_EQ(atlas->getColorFormat(), video::ECF_A8R8G8B8);

  // Static storage starts out all false and keeps these 262144 bytes off the stack.
  static bool covered[kAtlas][kAtlas];
  for (int n = 0; n < kGlyphs; ++n) {
    const WebGlGlyph& g = kWebGlGlyphs[n];
    int ink = 0;
    for (int y = g.y1; y < g.y2; ++y)
      for (int x = g.x1; x < g.x2; ++x) {
        covered[y][x] = true;
        ink += atlas->getPixel(u32(x), u32(y)).getAlpha() > 0;
      }
    if (isBlankCode(n + 32))
      EXPECT_EQ(ink, 0) << "code " << n + 32;
    else
      EXPECT_GT(ink, 0) << "code " << n + 32;
  }
  // Counted first and checked once, so a shifted table gives one failure with a total instead of
  // one per pixel.
  int stray = 0;
  for (int y = 0; y < kAtlas; ++y)
    for (int x = 0; x < kAtlas; ++x)
      if (!covered[y][x] && atlas->getPixel(u32(x), u32(y)).getAlpha() > 0) ++stray;
  EXPECT_EQ(stray, 0) << "ink outside the table's rectangles";
  atlas->drop();
}

}  // namespace
