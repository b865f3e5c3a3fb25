#include "meshgroup/texture_image.h"

#include "common/byte_io.h"

#include <cstring>
#include <new>

using namespace irr;

bool textureFromImage(video::IImage* image, TextureRecord& out) {
  out = TextureRecord{};
  if (!image) return false;
  const core::dimension2du size = image->getDimension();
  bool ok = size.Width > 0 && size.Height > 0;
  try {
    if (ok) {
      // Every picture becomes 32-bit ARGB, the form the driver keeps them in, whatever the
      // file's own format (palette, 16-bit, 24-bit) was; the pixel read converts each one.
      out.width = size.Width;
      out.height = size.Height;
      out.format = TF_A8R8G8B8;
      out.pixels.resize(size_t(size.Width) * size.Height * 4);
      uint8_t* p = out.pixels.data();
      for (u32 y = 0; y < size.Height; ++y)
        for (u32 x = 0; x < size.Width; ++x, p += 4) {
          const u32 argb = image->getPixel(x, y).color;
          std::memcpy(p, &argb, 4);  // little-endian: B, G, R, A as the engine lays them out
        }
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) out = TextureRecord{};
  return ok;
}

bool textureFromImageFile(video::IVideoDriver* driver, const char* path, TextureRecord& out) {
  out = TextureRecord{};
  if (!driver || !path) return false;
  // The engine opens by name and would wait for ever on a named pipe or a device.
  if (!isReadableRegularFile(path)) return false;
  video::IImage* image = driver->createImageFromFile(path);
  if (!image) return false;
  const bool ok = textureFromImage(image, out);
  image->drop();
  return ok;
}
