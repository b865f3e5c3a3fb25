// Build-time generator of the program's fonts: rasterises DejaVu faces with FreeType into the
// engine's bitmap-font images, and the web page's glyph atlas with its table.
//
// usage: qv_fontgen FACE_DIR OUT_DIR TABLE_SOURCE [--report]

#include "bitmap_font.h"
#include "charset.h"
#include "glyph_raster.h"
#include "image_file.h"
#include "webgl_atlas.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace fontgen;

// The five bitmap fonts. Sizes are chosen for the GUI's 15-pixel rows: each font's line
// (its rectangle height) stays within 15 pixels.
struct FontRole {
  const char* file;  // output name; ".bmp" files carry no alpha
  const char* face;  // DejaVu file in FACE_DIR
  int pixelSize;
  Hinting hinting;
  int cellHeight;
  int baseline;
};

constexpr FontRole kRoles[] = {
    // 1: edit fields, text areas, list boxes: monospaced.
    {"fontcourier.bmp", "DejaVuSansMono.ttf", 12, Hinting::Native, 15, 12},
    // 2: narrow bold display face. Its own hinting loses the dots of i and j at this size.
    {"fonthaettenschweiler.bmp", "DejaVuSansCondensed-Bold.ttf", 12, Hinting::Auto, 15, 12},
    // 3: the 3D text: every character is stretched to the same cell of 1 x 2, so a
    // monospaced face keeps its proportions.
    {"fontlucida.png", "DejaVuSansMono-Bold.ttf", 12, Hinting::Native, 15, 12},
    // 4: mesh panel page line and icon popup titles.
    {"fontandalus.png", "DejaVuSerif.ttf", 12, Hinting::Native, 15, 12},
    // 5: the general GUI font.
    {"fontsegoe.png", "DejaVuSans.ttf", 12, Hinting::Native, 15, 12},
};

// The web atlas: names and 3D texts in the page are drawn one character per cell of 1 x 2,
// so again a monospaced face, as large as the 35-pixel rows allow.
constexpr const char* kAtlasFace = "DejaVuSansMono-Bold.ttf";
constexpr int kAtlasPixelSize = 28;
constexpr int kAtlasBaseline = 27;

bool endsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool renderAll(FaceRasteriser& raster, Glyph (&glyphs)[kGlyphCount]) {
  for (int n = 0; n < kGlyphCount; ++n) {
    if (!raster.render(kFirstCode + n, glyphs[n])) return false;
  }
  return true;
}

void report(const char* name, const FaceRasteriser& raster, const Glyph (&glyphs)[kGlyphCount],
            const LayoutLoss& loss) {
  int top = 0, bottom = 0;
  for (const Glyph& g : glyphs) {
    if (g.rows == 0) continue;
    if (g.top > top) top = g.top;
    if (g.rows - g.top > bottom) bottom = g.rows - g.top;
  }
  std::printf("%s: ascender %d descender %d, ink up to %d above and %d below the baseline, "
              "%d pixels of %d glyphs cut; advance of 'A' %d\n",
              name, raster.ascender(), raster.descender(), top, bottom, loss.clippedPixels,
              loss.glyphsClipped, glyphs['A' - kFirstCode].advance);
}

bool writeFonts(const std::string& faceDir, const std::string& outDir, bool verbose) {
  for (const FontRole& role : kRoles) {
    const std::string name = role.file;
    const bool bmp = endsWith(name, ".bmp");
    FaceRasteriser raster;
    if (!raster.open(faceDir + "/" + role.face, role.pixelSize, bmp ? RenderMode::Mono : RenderMode::Grey,
                     role.hinting)) {
      std::fprintf(stderr, "fontgen: %s\n", raster.error().c_str());
      return false;
    }
    static Glyph glyphs[kGlyphCount];
    if (!renderAll(raster, glyphs)) {
      std::fprintf(stderr, "fontgen: %s\n", raster.error().c_str());
      return false;
    }
    BitmapFontStyle style;
    style.cellHeight = role.cellHeight;
    style.baseline = role.baseline;
    if (bmp) {
      // Without alpha the engine keys out the background colour only, so every other pixel is
      // opaque: 1-bit glyphs in white on black, no grey fringes on any background.
      style.alphaCoverage = false;
      style.background = 0xFF000000;
    }
    LayoutLoss loss;
    const Image image = buildBitmapFont(glyphs, style, &loss);
    if (image.height <= 1) {
      std::fprintf(stderr, "fontgen: %s does not fit its image\n", role.file);
      return false;
    }
    if (verbose) report(role.file, raster, glyphs, loss);
    const std::string path = outDir + "/" + name;
    if (!(bmp ? writeBmp24(image, path) : writePng(image, path))) {
      std::fprintf(stderr, "fontgen: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

bool writeAtlas(const std::string& faceDir, const std::string& outDir, const std::string& tablePath,
                bool verbose) {
  FaceRasteriser raster;
  if (!raster.open(faceDir + "/" + kAtlasFace, kAtlasPixelSize, RenderMode::Grey, Hinting::Native)) {
    std::fprintf(stderr, "fontgen: %s\n", raster.error().c_str());
    return false;
  }
  static Glyph glyphs[kGlyphCount];
  if (!renderAll(raster, glyphs)) {
    std::fprintf(stderr, "fontgen: %s\n", raster.error().c_str());
    return false;
  }
  AtlasRect rects[kGlyphCount];
  if (!layoutAtlas(glyphs, rects)) {
    std::fprintf(stderr, "fontgen: the web glyphs do not fit the atlas\n");
    return false;
  }
  LayoutLoss loss;
  const Image atlas = drawAtlas(glyphs, rects, kAtlasBaseline, &loss);
  if (verbose) report("fontwebgl.png", raster, glyphs, loss);
  if (!writePng(atlas, outDir + "/fontwebgl.png")) {
    std::fprintf(stderr, "fontgen: cannot write %s/fontwebgl.png\n", outDir.c_str());
    return false;
  }
  const std::string source = glyphTableSource(rects);
  FILE* f = std::fopen(tablePath.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", tablePath.c_str());
    return false;
  }
  const bool ok = std::fwrite(source.data(), 1, source.size(), f) == source.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s FACE_DIR OUT_DIR TABLE_SOURCE [--report]\n", argv[0]);
    return 2;
  }
  const bool verbose = argc > 4 && std::strcmp(argv[4], "--report") == 0;
  if (!writeFonts(argv[1], argv[2], verbose)) return 1;
  if (!writeAtlas(argv[1], argv[2], argv[3], verbose)) return 1;
  return 0;
}
