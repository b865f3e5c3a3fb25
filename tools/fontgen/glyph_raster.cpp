/*
 * Loads characters of one face through FreeType and copies each rendered bitmap into a Glyph that
 * no longer depends on FreeType's memory. open() must succeed before render() or the metric
 * getters are called, since they use the face without a check. The mode and hinting stored by
 * open() steer the later renders, and a failing step leaves its message in error_.
 */
#include "glyph_raster.h"

#include "charset.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

namespace fontgen {

namespace {
FT_Library lib(void* p) { return static_cast<FT_Library>(p); }
FT_Face face(void* p) { return static_cast<FT_Face>(p); }
}  // namespace

// The face goes first, because FT_Done_FreeType also destroys any face still open in the library.
FaceRasteriser::~FaceRasteriser() {
  if (face_) FT_Done_Face(face(face_));
  if (library_) FT_Done_FreeType(lib(library_));
}

bool FaceRasteriser::open(const std::string& path, int pixelSize, RenderMode mode, Hinting hinting) {
  mode_ = mode;
  hinting_ = hinting;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    error_ = "FreeType cannot start";
    return false;
  }
  // Stored at once, so the destructor frees the library even when a later step fails.
  library_ = library;
  // The classic TrueType interpreter runs the face's own hinting instructions in both
  // directions, which snaps stems to whole pixels: at 11 to 13 pixels that is what keeps
  // small text sharp instead of smeared.
  FT_UInt version = TT_INTERPRETER_VERSION_35;
  FT_Property_Set(library, "truetype", "interpreter-version", &version);
  FT_Face f = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &f) != 0) {
    error_ = "cannot open " + path;
    return false;
  }
  face_ = f;
  if (FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelSize)) != 0) {
    error_ = "cannot set size " + std::to_string(pixelSize) + " on " + path;
    return false;
  }
  return true;
}

// Metrics come in 1/64 pixel; adding 63 before the shift rounds up, so 705 (just over 11 pixels)
// gives 12.
int FaceRasteriser::ascender() const { return int((face(face_)->size->metrics.ascender + 63) >> 6); }

// FreeType's descender is negative below the baseline, hence the sign change: -129 gives 3.
int FaceRasteriser::descender() const {
  return int((-face(face_)->size->metrics.descender + 63) >> 6);
}

bool FaceRasteriser::render(int code, Glyph& out) {
  FT_Face f = face(face_);
  const FT_UInt index = FT_Get_Char_Index(f, codePointForByte(code));  // 0: missing-glyph box
  const FT_Int32 target = mode_ == RenderMode::Mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
  const FT_Int32 hint = hinting_ == Hinting::Auto ? FT_LOAD_FORCE_AUTOHINT : 0;
  if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT | target | hint) != 0) {
    error_ = "cannot load glyph for code " + std::to_string(code);
    return false;
  }
  const FT_Render_Mode renderMode = mode_ == RenderMode::Mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
  if (FT_Render_Glyph(f->glyph, renderMode) != 0) {
    error_ = "cannot render glyph for code " + std::to_string(code);
    return false;
  }
  const FT_GlyphSlot slot = f->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  // Rounds to the nearest pixel instead: 479 (7.48 pixels) gives 7.
  out.advance = int((slot->advance.x + 32) >> 6);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.width = int(bm.width);
  out.rows = int(bm.rows);
  out.coverage.assign(size_t(out.width) * out.rows, 0);
  for (int y = 0; y < out.rows; ++y) {
    // Rows are pitch bytes apart, which can be more than the pixels need.
    const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
    for (int x = 0; x < out.width; ++x) {
      // Mono bitmaps pack eight pixels per byte, leftmost in the high bit: x 10 tests mask 0x20 of
      // byte 1.
      uint8_t value = 0;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        value = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      else
        value = row[x];
      out.coverage[size_t(y) * out.width + x] = value;
    }
  }
  return true;
}

}  // namespace fontgen
