#include "meshgroup/texture_codec.h"

#include <libdeflate.h>
#include <zlib.h>

#include <memory>
#include <new>

namespace {

// The most a deflate stream can expand: 258 bytes per literal run of a few bits, about 1032 to
// 1, plus the stream's header and check value. A raw size above this for the stored packed
// size is impossible and would only make us allocate for nothing.
uint64_t maxInflatedSize(uint64_t packed) { return packed * 1032 + 1024; }

// Unpacks a zlib stream to exactly dstSize bytes (libdeflate: several times the speed of
// zlib's inflate, and the same checks, the stream's check value included); the bytes of src
// the stream took, 0 when it is damaged or unpacks to any other size.
size_t inflateExact(const uint8_t* src, uint32_t srcSize, uint8_t* dst, uint32_t dstSize) {
  struct Free {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
  };
  static thread_local std::unique_ptr<libdeflate_decompressor, Free> unpacker(
      libdeflate_alloc_decompressor());
  if (!unpacker) return 0;
  size_t used = 0;
  const libdeflate_result rc = libdeflate_zlib_decompress_ex(unpacker.get(), src, srcSize, dst,
                                                             dstSize, &used, nullptr);
  return rc == LIBDEFLATE_SUCCESS ? used : 0;
}

bool deflateAll(const std::vector<uint8_t>& src, std::vector<uint8_t>& out) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  bool ok = false;
  try {
    out.resize(deflateBound(&z, uLong(src.size())));
    z.next_in = const_cast<Bytef*>(src.data());
    z.avail_in = uInt(src.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
    if (ok) out.resize(z.total_out);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  deflateEnd(&z);
  return ok;
}

}  // namespace

bool readTextureRecord(ByteReader& in, TextureRecord& out) {
  out = TextureRecord{};
  TextureRecord t;
  t.width = in.u32();
  t.height = in.u32();
  uint32_t marker = in.u32();
  bool packed = marker == TF_PACKED;
  uint32_t rawSize = 0, packedSize = 0;
  if (packed) {
    t.format = in.u32();
    rawSize = in.u32();
    packedSize = in.u32();
  } else {
    t.format = marker;
    rawSize = in.u32();
  }
  if (!in.ok()) return false;
  uint32_t bpp = textureBytesPerPixel(t.format);
  if (bpp == 0 || t.width == 0 || t.height == 0 || t.width > kMaxTextureSide ||
      t.height > kMaxTextureSide)
    return false;
  if (uint64_t(t.width) * t.height * bpp != rawSize) return false;
  try {
    if (packed) {
      if (packedSize > in.remaining() || rawSize > maxInflatedSize(packedSize)) return false;
      if (!in.spend(rawSize)) return false;
      const uint8_t* src = in.peek(packedSize);
      if (!src && packedSize > 0) return false;
      t.pixels.resize(rawSize);
      const size_t used = inflateExact(src, packedSize, t.pixels.data(), rawSize);
      if (used == 0) return false;
      // Kept for the next save of these pixels (the input's own bytes, so nothing to charge).
      t.packed = std::make_shared<const std::vector<uint8_t>>(src, src + used);
      in.skip(packedSize);
    } else {
      if (rawSize > in.remaining() || !in.spend(rawSize)) return false;
      t.pixels.resize(rawSize);
      in.bytes(t.pixels.data(), rawSize);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!in.ok()) return false;
  out = std::move(t);
  return true;
}

bool packTextureRecord(TextureRecord& t) {
  if (!textureRecordValid(t)) return false;
  try {
    auto packed = std::make_shared<std::vector<uint8_t>>();
    if (!deflateAll(t.pixels, *packed)) return false;
    t.packed = std::move(packed);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool writeTextureRecord(ByteWriter& out, const TextureRecord& t) {
  if (!textureRecordValid(t)) return false;
  out.u32(t.width);
  out.u32(t.height);
  std::vector<uint8_t> fresh;
  const std::vector<uint8_t>* packed = t.packed && !t.packed->empty() ? t.packed.get() : nullptr;
  if (!packed && deflateAll(t.pixels, fresh)) packed = &fresh;
  if (packed) {
    out.u32(TF_PACKED);
    out.u32(t.format);
    out.u32(uint32_t(t.pixels.size()));
    out.u32(uint32_t(packed->size()));
    out.bytes(packed->data(), packed->size());
  } else {
    out.u32(t.format);
    out.u32(uint32_t(t.pixels.size()));
    out.bytes(t.pixels.data(), t.pixels.size());
  }
  return true;
}
