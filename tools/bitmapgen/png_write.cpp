/*
 * Turns the premultiplied float image into straight 8-bit RGBA and passes it to libpng's
 * simplified API, returning false when the write fails.
 */
#include <png.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "raster.h"

namespace bmg {

namespace {

unsigned char toByte(float v) {
  if (v <= 0) return 0;
  if (v >= 1) return 255;
  return static_cast<unsigned char>(std::lround(v * 255.0f));
}

}  // namespace

bool writePng(const Image& im, const char* path) {
  std::vector<unsigned char> bytes(static_cast<size_t>(im.w) * im.h * 4);
  for (size_t i = 0; i < im.px.size(); ++i) {
    const Color& c = im.px[i];
    unsigned char a = toByte(c.a);
    unsigned char* o = &bytes[i * 4];
    if (a == 0) {
      std::memset(o, 0, 4);  // fully transparent pixels carry no colour
      continue;
    }
    // Stored colour is premultiplied, so it is divided by the float alpha: red 0.25 at alpha 0.5
    // becomes 0.5, written as 128. The zero test above keeps a zero alpha out of this division.
    o[0] = toByte(c.r / c.a);
    o[1] = toByte(c.g / c.a);
    o[2] = toByte(c.b / c.a);
    o[3] = a;
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(im.w);
  img.height = static_cast<png_uint_32>(im.h);
  img.format = PNG_FORMAT_RGBA;
  int ok = png_image_write_to_file(&img, path, 0, bytes.data(), 0, nullptr);
  png_image_free(&img);
  return ok != 0;
}

}  // namespace bmg
