/*
 * Turns the fixture's fields into the bytes of a mesh-group file, in stored order: header, mesh
 * with its part, hooks and object window, then the texture. Stored counts and sizes come from
 * their own fields and not from what is written, so a test can make them disagree with the data
 * that follows.
 */
#include "meshgroup/fixture.h"

#include <zlib.h>

#include "common/byte_io.h"

namespace {

// Without termination s is ignored and all n bytes are filled with letters, so the field keeps its
// length but holds no zero.
void fixedText(ByteWriter& w, const std::string& s, size_t n, bool terminated) {
  if (terminated) {
    w.text(s.c_str(), n);
  } else {
    for (size_t i = 0; i < n; ++i) w.u8(uint8_t('A' + i % 26));
  }
}

// Unterminated, it writes 300 digits in place of s and no zero, so a reader runs on into the next
// field.
void zText(ByteWriter& w, const std::string& s, bool terminated) {
  if (terminated) {
    w.bytes(s.data(), s.size());
    w.u8(0);
  } else {
    for (size_t i = 0; i < 300; ++i) w.u8('7');
  }
}

}  // namespace

std::vector<uint8_t> zlibPack(const std::vector<uint8_t>& data) {
  // The upper bound for the packed size; compress2 replaces it with the real size, to which the
  // buffer is then cut.
  uLongf n = compressBound(uLong(data.size()));
  std::vector<uint8_t> out(n);
  compress2(out.data(), &n, data.data(), uLong(data.size()), Z_DEFAULT_COMPRESSION);
  out.resize(n);
  return out;
}

std::vector<uint8_t> M2mFixture::bytes() const {
  ByteWriter w;
  // No padding: a version shorter than three characters shifts everything behind it.
  w.bytes(version.data(), version.size() < 3 ? version.size() : 3);
  fixedText(w, groupName, 128, groupNameTerminated);
  w.i32(meshCount);
  w.i32(textureCount);
  // Mesh record.
  w.i32(77);  // stored index: ignored on reading
  w.i32(meshType);
  fixedText(w, meshName, 128, meshNameTerminated);
  w.i32(textureIndex);
  for (float s : size) w.f32(s);
  w.u8(light);
  w.i32(partCount);
  w.i32(hookCount);
  w.i32(partKind);
  for (size_t i = 0; i < partTexts.size(); ++i)
    zText(w, partTexts[i], i + 1 < partTexts.size() || lastPartTextTerminated);
  // Fewer than four switches leave the record short, and the hooks move up into their place.
  for (int i = 0; i < switchCount && i < 4; ++i) w.u8(switches[i]);
  const float hooks[2][3] = {{0.5f, 0.25f, -0.5f}, {-1, 0, 1}};
  for (const auto& h : hooks)
    for (float v : h) w.f32(v);
  // Object window: title, id, rectangle, one Label widget.
  w.text("Object Window", 128);
  w.i32(0);
  w.i32(700);
  w.i32(100);
  w.i32(950);
  w.i32(350);
  w.i32(windowWidgetCount);
  w.u16(10);
  w.u16(1);
  w.i32(10);
  w.i32(50);
  w.i32(60);
  w.i32(65);
  w.text("IPv4:", 256);
  // Just the flag; no connector data follows, even when it is set.
  w.u8(connectorPresent);
  // Texture.
  zText(w, textureName, textureNameTerminated);
  w.u32(width);
  w.u32(height);
  if (packed) {
    std::vector<uint8_t> z = packedOverride.empty() ? zlibPack(pixels) : packedOverride;
    // Stands where a raw texture has its format; the pixel format, raw size and packed size come
    // after it.
    w.u32(10);
    w.u32(format);
    w.u32(sizeField < 0 ? uint32_t(pixels.size()) : uint32_t(sizeField));
    w.u32(packedField < 0 ? uint32_t(z.size()) : uint32_t(packedField));
    w.bytes(z.data(), z.size());
  } else {
    w.u32(format);
    w.u32(sizeField < 0 ? uint32_t(pixels.size()) : uint32_t(sizeField));
    w.bytes(pixels.data(), pixels.size());
  }
  std::vector<uint8_t> out = std::move(w.buf);
  // The cut comes last, so truncateTo counts bytes of the finished image; the default is too large
  // to cut anything.
  if (truncateTo < out.size()) out.resize(truncateTo);
  return out;
}
