#include "meshgroup/library_io.h"

#include <cstring>
#include <memory>
#include <new>

#include "common/fixed_text.h"
#include "meshgroup/texture_codec.h"

using namespace irr;

namespace {

// A plain grey picture in the preview background colour.
TextureRecord greyPicture(uint32_t w, uint32_t h) {
  TextureRecord t;
  t.width = w;
  t.height = h;
  t.format = TF_A8R8G8B8;
  t.pixels.resize(size_t(w) * h * 4);
  for (size_t i = 0; i < t.pixels.size(); i += 4) {
    t.pixels[i] = t.pixels[i + 1] = t.pixels[i + 2] = 128;  // B, G, R
    t.pixels[i + 3] = 0;
  }
  return t;
}

}  // namespace

bool readTextureBack(video::ITexture* tex, TextureRecord& out) {
  if (!tex) return false;
  core::dimension2du size = tex->getSize();
  uint32_t format = uint32_t(tex->getColorFormat());
  uint32_t bpp = textureBytesPerPixel(format);
  if (size.Width == 0 || size.Height == 0 || format > TF_A8R8G8B8 || bpp == 0) return false;
  const auto* pixels = static_cast<const uint8_t*>(tex->lock(video::ETLM_READ_ONLY));
  if (!pixels) return false;
  size_t row = size_t(size.Width) * bpp;
  size_t pitch = tex->getPitch();
  if (pitch < row) {
    tex->unlock();
    return false;
  }
  out.width = size.Width;
  out.height = size.Height;
  out.format = format;
  out.pixels.resize(row * size.Height);
  for (uint32_t y = 0; y < size.Height; ++y)
    std::memcpy(out.pixels.data() + row * y, pixels + pitch * y, row);
  tex->unlock();
  return true;
}

namespace {

bool storeEntry(const MeshEntry& e, StoredEntry& s) {
  copyFixed(s.name, sizeof s.name, e.name);
  if (e.mesh) {
    for (u32 b = 0; b < e.mesh->getMeshBufferCount(); ++b) {
      const scene::IMeshBuffer* mb = e.mesh->getMeshBuffer(b);
      if (mb->getVertexType() != video::EVT_STANDARD || mb->getIndexType() != video::EIT_16BIT)
        return false;
      StoredBuffer sb;
      const auto* v = static_cast<const video::S3DVertex*>(mb->getVertices());
      for (u32 i = 0; i < mb->getVertexCount(); ++i) {
        Vertex out;
        out.px = v[i].Pos.X, out.py = v[i].Pos.Y, out.pz = v[i].Pos.Z;
        out.nx = v[i].Normal.X, out.ny = v[i].Normal.Y, out.nz = v[i].Normal.Z;
        out.color = v[i].Color.color;
        out.u = v[i].TCoords.X, out.v = v[i].TCoords.Y;
        sb.vertices.push_back(out);
      }
      const u16* idx = mb->getIndices();
      sb.indices.assign(idx, idx + mb->getIndexCount());
      s.buffers.push_back(std::move(sb));
    }
  }
  s.textureIndex = e.textureIndex;
  // The file keeps previews of one size only. A preview never changes: read back and packed
  // once, it is stored the same way by every later save.
  if (!e.storedPreview.packed) {
    TextureRecord preview;
    if (!readTextureBack(e.preview, preview) || preview.width != uint32_t(kPreviewSize) ||
        preview.height != uint32_t(kPreviewSize))
      preview = greyPicture(kPreviewSize, kPreviewSize);
    if (!packTextureRecord(preview)) return false;
    e.storedPreview = std::move(preview);
  }
  s.preview = e.storedPreview;
  std::memcpy(s.bounds, e.bounds, sizeof s.bounds);
  std::memcpy(s.size, e.size, sizeof s.size);
  s.light = e.light;
  s.hookCount = e.hookCount;
  std::copy(e.hooks, e.hooks + e.hookCount, s.hooks);
  s.defaultData = e.defaultData;
  s.defaultRemote.defs = e.defaultRemote.defs;
  return true;
}

scene::SMesh* restoreMesh(const StoredEntry& s) {
  auto* mesh = new scene::SMesh();
  for (const StoredBuffer& sb : s.buffers) {
    scene::SMeshBuffer* buffer = makeEngineBuffer(sb.vertices, sb.indices);
    mesh->addMeshBuffer(buffer);
    buffer->drop();
  }
  mesh->recalculateBoundingBox();
  return mesh;
}

}  // namespace

bool storeLibrary(const MeshLibrary& lib, StoredLibrary& out) {
  out = StoredLibrary{};
  try {
    copyFixed(out.name, sizeof out.name, lib.name);
    out.entries.resize(lib.entries.size());
    for (size_t i = 0; i < lib.entries.size(); ++i)
      if (!storeEntry(lib.entries[i], out.entries[i])) return false;
    out.textures = lib.textureRecords;
  } catch (const std::bad_alloc&) {
    out = StoredLibrary{};
    return false;
  }
  return true;
}

const StoredLibrary* storedForm(const MeshLibrary& lib) {
  if (!lib.stored) {
    try {
      auto made = std::make_shared<StoredLibrary>();
      if (!storeLibrary(lib, *made)) return nullptr;
      lib.stored = std::move(made);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return lib.stored.get();
}

bool restoreLibrary(RenderContext& rc, const StoredLibrary& stored, MeshLibrary& lib) {
  try {
    copyFixed(lib.name, sizeof lib.name, stored.name);
    for (const TextureRecord& t : stored.textures) {
      video::ITexture* tex = makeTexture(rc, t, nextTextureName(rc).c_str());
      if (!tex) {
        destroyLibrary(rc, lib, true, true);
        return false;
      }
      lib.textures.push_back(tex);
      lib.textureRecords.push_back(t);
    }
    lib.entries.reserve(stored.entries.size() + 10);
    for (const StoredEntry& s : stored.entries) {
      lib.entries.emplace_back();
      MeshEntry& e = lib.entries.back();
      copyFixed(e.name, sizeof e.name, s.name);
      // An entry stored without geometry stays empty: no mesh to place, no preview.
      e.mesh = s.buffers.empty() ? nullptr : restoreMesh(s);
      e.textureIndex = s.textureIndex;
      e.preview = e.mesh ? makeTexture(rc, s.preview, nextTextureName(rc).c_str()) : nullptr;
      if (e.preview && s.preview.packed) e.storedPreview = s.preview;
      std::memcpy(e.bounds, s.bounds, sizeof e.bounds);
      std::memcpy(e.size, s.size, sizeof e.size);
      e.light = s.light;
      e.hookCount = s.hookCount;
      std::copy(s.hooks, s.hooks + s.hookCount, e.hooks);
      e.defaultData = s.defaultData;
      e.defaultRemote.defs = s.defaultRemote.defs;
    }
  } catch (const std::bad_alloc&) {
    destroyLibrary(rc, lib, true, true);
    return false;
  }
  return true;
}

bool writeLoadedLibraries(const RenderContext& rc, ByteWriter& out) {
  std::vector<const StoredLibrary*> stored;
  for (const MeshLibrary* lib : rc.libraries) {
    stored.push_back(lib ? storedForm(*lib) : nullptr);
    if (!stored.back()) return false;
  }
  return writeLibraryBlock(out, stored);
}

bool loadedLibraryImage(const RenderContext& rc, int32_t index, std::vector<uint8_t>& out) {
  if (index < 0 || size_t(index) >= rc.libraries.size() || !rc.libraries[size_t(index)])
    return false;
  const StoredLibrary* stored = storedForm(*rc.libraries[size_t(index)]);
  if (!stored) return false;
  ByteWriter w;
  if (!writeLibraryBlock(w, std::vector<const StoredLibrary*>{stored})) return false;
  out = std::move(w.buf);
  return true;
}

bool insertLibraryImage(RenderContext& rc, int32_t index, const std::vector<uint8_t>& image) {
  if (index < 0 || size_t(index) > rc.libraries.size()) return false;
  ByteReader in(image.data(), image.size());
  std::vector<StoredLibrary> one;
  if (!readLibraryBlock(in, kLibraryDefaultsVersion, one) || one.size() != 1) return false;
  try {
    rc.libraries.reserve(rc.libraries.size() + 1);
    auto lib = std::make_unique<MeshLibrary>();
    if (!restoreLibrary(rc, one[0], *lib)) return false;
    rc.libraries.insert(rc.libraries.begin() + index, lib.release());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool readLoadedLibraries(RenderContext& rc, ByteReader& in, int32_t version) {
  attachLibraryView(rc);
  // Scene nodes of the old diagram may still show the old textures: they stay with the driver
  // until the next scene reset; the previews go now.
  for (MeshLibrary*& lib : rc.libraries) {
    if (!lib) continue;
    destroyLibrary(rc, *lib, true, false);
    delete lib;
  }
  rc.libraries.clear();
  std::vector<StoredLibrary> stored;
  if (!readLibraryBlock(in, version, stored)) return false;
  try {
    rc.libraries.reserve(stored.size() + 10);
    for (const StoredLibrary& s : stored) {
      auto lib = std::make_unique<MeshLibrary>();
      if (!restoreLibrary(rc, s, *lib)) {
        destroyDiagramLibraries(rc);
        return false;
      }
      rc.libraries.push_back(lib.release());
    }
  } catch (const std::bad_alloc&) {
    destroyDiagramLibraries(rc);
    return false;
  }
  return true;
}
