#include "webgl/image_data.h"

#include <png.h>

#include <map>
#include <mutex>

namespace {

uint8_t expand5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }
uint8_t expand6(uint32_t v) { return uint8_t((v << 2) | (v >> 4)); }

// Straight RGBA, rows top to bottom, as the engine reads its colour formats.
bool toRgba(const TextureRecord& t, std::vector<uint8_t>& rgba) {
  const size_t count = size_t(t.width) * t.height;
  rgba.resize(count * 4);
  const uint8_t* s = t.pixels.data();
  uint8_t* d = rgba.data();
  for (size_t i = 0; i < count; ++i, d += 4) {
    switch (t.format) {
      case TF_A8R8G8B8:  // one little-endian 0xAARRGGBB word
        d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
        s += 4;
        break;
      case TF_R8G8B8:
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
        s += 3;
        break;
      case TF_A1R5G5B5: {
        const uint32_t v = uint32_t(s[0]) | uint32_t(s[1]) << 8;
        d[0] = expand5((v >> 10) & 31), d[1] = expand5((v >> 5) & 31), d[2] = expand5(v & 31);
        d[3] = (v & 0x8000) ? 255 : 0;
        s += 2;
        break;
      }
      case TF_R5G6B5: {
        const uint32_t v = uint32_t(s[0]) | uint32_t(s[1]) << 8;
        d[0] = expand5(v >> 11), d[1] = expand6((v >> 5) & 63), d[2] = expand5(v & 31);
        d[3] = 255;
        s += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

bool encodeTexturePng(const TextureRecord& t, std::vector<uint8_t>& png) {
  png.clear();
  if (!textureRecordValid(t) || t.format > TF_A8R8G8B8) return false;
  std::vector<uint8_t> rgba;
  if (!toRgba(t, rgba)) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = t.width;
  image.height = t.height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return false;
  png.resize(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) {
    png.clear();
    return false;
  }
  png.resize(size);
  return true;
}

namespace {

using Bytes = std::vector<uint8_t>;

// The PNGs made so far, by the packed stream of the record they were made from. An entry whose
// stream is gone (its library unloaded) is dropped when the next one is added.
struct PngCache {
  std::mutex mutex;
  std::map<std::weak_ptr<const Bytes>, std::shared_ptr<const Bytes>, std::owner_less<>> pngs;
};

PngCache& pngCache() {
  static PngCache cache;
  return cache;
}

}  // namespace

std::shared_ptr<const Bytes> texturePng(const TextureRecord& t) {
  PngCache& cache = pngCache();
  if (t.packed) {
    std::lock_guard<std::mutex> lock(cache.mutex);
    const auto it = cache.pngs.find(t.packed);
    if (it != cache.pngs.end()) return it->second;
  }
  auto png = std::make_shared<Bytes>();
  if (!encodeTexturePng(t, *png)) return nullptr;
  if (t.packed) {
    std::lock_guard<std::mutex> lock(cache.mutex);
    std::erase_if(cache.pngs, [](const auto& entry) { return entry.first.expired(); });
    cache.pngs[t.packed] = png;
  }
  return png;
}

void appendBase64(std::string& out, const uint8_t* data, size_t n) {
  static const char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out.reserve(out.size() + (n + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < n) {
    const bool two = i + 1 < n;
    const uint32_t v = uint32_t(data[i]) << 16 | (two ? uint32_t(data[i + 1]) << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
}

std::string pngDataUrl(const std::vector<uint8_t>& png) {
  std::string out = "data:image/png;base64,";
  appendBase64(out, png.data(), png.size());
  return out;
}
