#include "meshgroup/library_block.h"

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "data/data_def_io.h"
#include "data/remote_access_io.h"
#include "gui/window.h"
#include "gui/window_store.h"
#include "meshgroup/texture_codec.h"

namespace {

constexpr size_t kNameSize = 128;
constexpr size_t kVertexSize = 36;
constexpr uint32_t kMaxBufferVertices = 65536;  // what 16-bit indices can reach
// The fewest bytes a library, an entry, a buffer and a texture record can take; counts are
// checked against the rest of the input divided by these.
constexpr size_t kMinLibrary = kNameSize + 4 + 4;
constexpr size_t kMinTexture = 4 + 4 + 4 + 4 + 1;
constexpr size_t kMinEntry = kNameSize + 4 + 4 + kMinTexture + 24 + 12 + 1 + 4 + 2;
constexpr size_t kMinBuffer = 8;

// A vertex lies in memory as the file stores it (nine 4-byte numbers, on the little-endian
// machines the formats assume): buffers are written and read as whole arrays.
static_assert(std::is_trivially_copyable_v<Vertex> && sizeof(Vertex) == kVertexSize);
static_assert(offsetof(Vertex, nx) == 12 && offsetof(Vertex, color) == 24 &&
              offsetof(Vertex, u) == 28 && offsetof(Vertex, v) == 32);

bool previewValid(const TextureRecord& t) {
  return textureRecordValid(t) && t.width == uint32_t(kPreviewSize) &&
         t.height == uint32_t(kPreviewSize);
}

bool writable(const std::vector<const StoredLibrary*>& libs) {
  if (libs.size() > size_t(kMaxLibraries)) return false;
  for (const StoredLibrary* one : libs) {
    const StoredLibrary& lib = *one;
    if (lib.entries.size() > size_t(kMaxMeshes) || lib.textures.size() > size_t(kMaxTextures))
      return false;
    for (const TextureRecord& t : lib.textures)
      if (!textureRecordValid(t)) return false;
    for (const StoredEntry& e : lib.entries) {
      if (!previewValid(e.preview) || e.hookCount < 0 || e.hookCount > kMaxHooks) return false;
      for (const StoredBuffer& b : e.buffers)
        if (b.vertices.size() > kMaxBufferVertices) return false;
    }
  }
  return true;
}

void writeEntry(ByteWriter& out, const StoredEntry& e) {
  out.text(e.name, kNameSize);
  out.u32(uint32_t(e.buffers.size()));
  for (const StoredBuffer& b : e.buffers) {
    out.u32(uint32_t(b.vertices.size()));
    out.u32(uint32_t(b.indices.size()));
    out.bytes(b.vertices.data(), b.vertices.size() * kVertexSize);
    out.bytes(b.indices.data(), b.indices.size() * sizeof(uint16_t));
  }
  out.i32(e.textureIndex);
  writeTextureRecord(out, e.preview);
  for (float f : e.bounds) out.f32(f);
  for (float f : e.size) out.f32(f);
  out.u8(e.light);
  out.i32(e.hookCount);
  for (int32_t h = 0; h < e.hookCount; ++h) {
    out.f32(e.hooks[h].x);
    out.f32(e.hooks[h].y);
    out.f32(e.hooks[h].z);
  }
  writeDataDef(out, e.defaultData);
  writeRemoteAccessList(out, e.defaultRemote);
}

bool readBuffer(ByteReader& in, StoredBuffer& b) {
  uint32_t vertices = in.u32();
  uint32_t indices = in.u32();
  if (!in.ok() || vertices > kMaxBufferVertices || indices % 3 != 0) return false;
  if (uint64_t(vertices) * kVertexSize + uint64_t(indices) * 2 > in.remaining() ||
      !in.spend(uint64_t(vertices) * sizeof(Vertex) + uint64_t(indices) * sizeof(uint16_t)))
    return false;
  b.vertices.resize(vertices);
  b.indices.resize(indices);
  if (!in.bytes(b.vertices.data(), size_t(vertices) * kVertexSize) ||
      !in.bytes(b.indices.data(), size_t(indices) * sizeof(uint16_t)))
    return false;
  for (uint16_t i : b.indices)
    if (i >= vertices) return false;
  return true;
}

// A window of an old file's entry, read to be skipped.
bool skipOldWindow(ByteReader& in) {
  uint8_t present = in.u8();
  if (!in.ok()) return false;
  if (present != 1) return true;
  auto w = std::make_unique<GuiWindow>();
  return readWindow(in, *w, nullptr);
}

bool readEntry(ByteReader& in, int32_t version, StoredEntry& e) {
  if (!in.text(e.name)) return false;
  uint32_t buffers = in.u32();
  if (!in.ok() || buffers > in.remaining() / kMinBuffer ||
      !in.spend(uint64_t(buffers) * sizeof(StoredBuffer)))
    return false;
  e.buffers.resize(buffers);
  for (StoredBuffer& b : e.buffers)
    if (!readBuffer(in, b)) return false;
  e.textureIndex = in.i32();
  if (!in.ok() || !readTextureRecord(in, e.preview) || !previewValid(e.preview)) return false;
  for (float& f : e.bounds) f = in.f32();
  for (float& f : e.size) f = in.f32();
  e.light = in.u8();
  e.hookCount = in.i32();
  if (!in.ok() || e.hookCount < 0 || e.hookCount > kMaxHooks ||
      size_t(e.hookCount) * 12 > in.remaining())
    return false;
  for (int32_t h = 0; h < e.hookCount; ++h) {
    e.hooks[h].x = in.f32();
    e.hooks[h].y = in.f32();
    e.hooks[h].z = in.f32();
  }
  if (version < kLibraryDefaultsVersion) return skipOldWindow(in) && skipOldWindow(in);
  return readDataDef(in, e.defaultData) && readRemoteAccessList(in, e.defaultRemote);
}

bool readLibrary(ByteReader& in, int32_t version, StoredLibrary& lib) {
  if (!in.text(lib.name)) return false;
  int32_t entries = in.i32();
  if (!in.ok() || entries < 0 || entries > kMaxMeshes ||
      size_t(entries) > in.remaining() / kMinEntry ||
      !in.spend(uint64_t(entries) * sizeof(StoredEntry)))
    return false;
  lib.entries.resize(size_t(entries));
  for (StoredEntry& e : lib.entries)
    if (!readEntry(in, version, e)) return false;
  int32_t textures = in.i32();
  if (!in.ok() || textures < 0 || textures > kMaxTextures ||
      size_t(textures) > in.remaining() / kMinTexture ||
      !in.spend(uint64_t(textures) * sizeof(TextureRecord)))
    return false;
  lib.textures.resize(size_t(textures));
  for (TextureRecord& t : lib.textures)
    if (!readTextureRecord(in, t)) return false;
  for (const StoredEntry& e : lib.entries)
    if (e.textureIndex < 0 || e.textureIndex >= textures) return false;
  return true;
}

}  // namespace

bool writeLibraryBlock(ByteWriter& out, const std::vector<StoredLibrary>& libs) {
  std::vector<const StoredLibrary*> refs;
  refs.reserve(libs.size());
  for (const StoredLibrary& lib : libs) refs.push_back(&lib);
  return writeLibraryBlock(out, refs);
}

bool writeLibraryBlock(ByteWriter& out, const std::vector<const StoredLibrary*>& libs) {
  if (!writable(libs)) return false;
  out.u32(uint32_t(libs.size()));
  for (const StoredLibrary* one : libs) {
    const StoredLibrary& lib = *one;
    out.text(lib.name, kNameSize);
    out.i32(int32_t(lib.entries.size()));
    for (const StoredEntry& e : lib.entries) writeEntry(out, e);
    out.i32(int32_t(lib.textures.size()));
    for (const TextureRecord& t : lib.textures) writeTextureRecord(out, t);
  }
  return true;
}

bool readLibraryBlock(ByteReader& in, int32_t version, std::vector<StoredLibrary>& libs) {
  libs.clear();
  try {
    uint32_t count = in.u32();
    if (!in.ok() || count > uint32_t(kMaxLibraries) || count > in.remaining() / kMinLibrary ||
        !in.spend(uint64_t(count) * sizeof(StoredLibrary)))
      return false;
    libs.resize(count);
    for (StoredLibrary& lib : libs) {
      if (!readLibrary(in, version, lib)) {
        libs.clear();
        return false;
      }
    }
  } catch (const std::bad_alloc&) {
    libs.clear();
    return false;
  }
  return true;
}
