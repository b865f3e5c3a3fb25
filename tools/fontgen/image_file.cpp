/*
 * Encodes an in-memory ARGB image as a PNG or BMP file. Both writers reorder the packed colour
 * into the byte order of their format and hold the file in an owner that closes it on each way
 * out. The closing fflush pushes buffered data out, so a write error at that point still turns
 * into a false result.
 */
#include "image_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace fontgen {

namespace {
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Emits the low byte first whatever the host's byte order: 54 in 4 bytes becomes 36 00 00 00 in
// hex.
void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
}  // namespace

bool writePng(const Image& image, const std::string& path) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<uint8_t> rows(size_t(image.width) * image.height * 4);
  for (size_t i = 0; i < image.argb.size(); ++i) {
    uint32_t p = image.argb[i];
    rows[i * 4 + 0] = uint8_t(p >> 16);
    rows[i * 4 + 1] = uint8_t(p >> 8);
    rows[i * 4 + 2] = uint8_t(p);
    rows[i * 4 + 3] = uint8_t(p >> 24);
  }
  std::vector<png_bytep> rowPointers(image.height);
  for (int y = 0; y < image.height; ++y) rowPointers[y] = rows.data() + size_t(y) * image.width * 4;
  // libpng reports errors by jumping back here. The vectors are built before this point, so the
  // jump skips none of their destructors and the return below still frees them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fflush(file.get()) == 0;
}

bool writeBmp24(const Image& image, const std::string& path) {
  // BMP rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16.
  const uint32_t rowBytes = (uint32_t(image.width) * 3 + 3) & ~3u;
  const uint32_t pixelBytes = rowBytes * uint32_t(image.height);
  std::vector<uint8_t> out;
  out.reserve(54 + pixelBytes);
  // BITMAPFILEHEADER
  out.push_back('B');
  out.push_back('M');
  // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
  // pixels written two fields on.
  putLe(out, 54 + pixelBytes, 4);
  putLe(out, 0, 4);
  putLe(out, 54, 4);
  // BITMAPINFOHEADER: positive height, rows stored bottom-up
  putLe(out, 40, 4);
  putLe(out, uint32_t(image.width), 4);
  putLe(out, uint32_t(image.height), 4);
  putLe(out, 1, 2);
  putLe(out, 24, 2);
  putLe(out, 0, 4);  // BI_RGB
  putLe(out, pixelBytes, 4);
  putLe(out, 2835, 4);  // 72 dpi
  putLe(out, 2835, 4);
  putLe(out, 0, 4);
  putLe(out, 0, 4);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      uint32_t p = image.at(x, y);
      out.push_back(uint8_t(p));        // blue
      out.push_back(uint8_t(p >> 8));   // green
      out.push_back(uint8_t(p >> 16));  // red
    }
    for (uint32_t pad = uint32_t(image.width) * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  if (std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) return false;
  return std::fflush(file.get()) == 0;
}

}  // namespace fontgen
