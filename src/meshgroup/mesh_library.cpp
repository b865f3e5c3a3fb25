#include "meshgroup/mesh_library.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>

#include "common/fixed_text.h"
#include "data/mesh_defaults.h"
#include "meshgroup/geometry.h"
#include "meshgroup/library_check.h"
#include "meshgroup/library_io.h"
#include "meshgroup/m2m_file.h"

using namespace irr;

namespace {

// The preview is rendered 50 units below the floor, out of the way of any diagram content.
constexpr float kPreviewDepth = -50;
const video::SColor kPreviewBackground(0, 128, 128, 128);

// The largest sized extent and the sized centre of an entry's bounds.
void previewFrame(const float b[6], const float sz[3], float& s, core::vector3df& c) {
  s = std::max({sz[0] * (b[3] - b[0]), sz[1] * (b[4] - b[1]), sz[2] * (b[5] - b[2])});
  // A mesh without extent would make a degenerate projection: give it a unit frame.
  if (!(s > 0) || !std::isfinite(s)) s = 1;
  c = core::vector3df((b[3] + b[0]) * sz[0] / 2, (b[4] + b[1]) * sz[1] / 2,
                      (b[5] + b[2]) * sz[2] / 2);
}

// Renders a 64 x 64 picture of mesh with the preview camera; null where the driver has no
// render targets (the NULL driver) or no preview camera exists.
video::ITexture* renderPreview(RenderContext& rc, scene::SMesh* mesh, video::ITexture* texture,
                               const float bounds[6], const float size[3]) {
  if (!rc.driver || !rc.smgr) return nullptr;
  std::string name = nextTextureName(rc);
  if (!rc.previewCamera) return nullptr;
  float s;
  core::vector3df c;
  previewFrame(bounds, size, s, c);
  scene::ICameraSceneNode* cam = rc.previewCamera;
  cam->setPosition(core::vector3df(c.X + 0.2f * s, c.Y + 0.5f * s + kPreviewDepth, c.Z - 0.5f * s));
  cam->setTarget(core::vector3df(c.X, c.Y + kPreviewDepth, c.Z));
  core::matrix4 ortho;
  ortho.buildProjectionMatrixOrthoLH(1.5f * s, 1.5f * s, 0, 20);
  cam->setProjectionMatrix(ortho, true);

  video::ITexture* target =
      rc.driver->addRenderTargetTexture(core::dimension2du(kPreviewSize, kPreviewSize), name.c_str());
  if (!target) return nullptr;

  scene::IMeshSceneNode* node = rc.smgr->addMeshSceneNode(
      mesh, nullptr, -1, core::vector3df(0, kPreviewDepth, 0), core::vector3df(0, 0, 0),
      core::vector3df(size[0], size[1], size[2]));
  if (!node) return target;
  for (u32 i = 0; i < node->getMaterialCount(); ++i) node->getMaterial(i).setTexture(0, texture);
  node->getMaterial(0).NormalizeNormals = true;

  rc.smgr->setActiveCamera(cam);
  rc.driver->beginScene(true, true, kPreviewBackground);
  rc.driver->setRenderTarget(target, true, true, kPreviewBackground);
  rc.smgr->drawAll();
  rc.driver->setRenderTarget(nullptr, false, false);
  rc.driver->endScene();
  node->remove();
  if (rc.mainCamera) rc.smgr->setActiveCamera(rc.mainCamera);
  return target;
}

// Everything of an entry but its geometry and preview.
void describeEntry(MeshEntry& e, const Mesh& m) {
  copyFixed(e.name, sizeof e.name, m.name);
  e.size[0] = m.sizeX;
  e.size[1] = m.sizeY;
  e.size[2] = m.sizeZ;
  e.light = m.light;
  e.hookCount = std::clamp(m.hookCount, 0, kMaxHooks);
  std::copy(m.hooks, m.hooks + e.hookCount, e.hooks);
  applyMeshTypeDefaults(m.meshType, e.defaultData, e.defaultRemote);
}

bool addEntry(RenderContext& rc, MeshLibrary& lib, const Mesh& m, LibraryFault* fault) {
  MeshGeometry geo;
  const bool built = buildMeshGeometry(m, geo);
  if (!meshLoadable(m, built, geo, int32_t(lib.textures.size()), fault)) return false;
  const bool hasTexture = m.textureIndex >= 0 && m.textureIndex < int32_t(lib.textures.size());
  if (geo.geometry.vertices.empty()) {
    // A mesh that draws nothing (no parts yet, or none that builds) is a normal state of a
    // group being edited: it keeps its place as an empty entry, not placeable and without a
    // preview, and the rest of the library loads. Its texture index still names a texture.
    lib.entries.emplace_back();
    MeshEntry& e = lib.entries.back();
    describeEntry(e, m);
    e.textureIndex = hasTexture ? m.textureIndex : 0;
    return true;
  }
  lib.entries.emplace_back();
  MeshEntry& e = lib.entries.back();
  describeEntry(e, m);
  e.mesh = makeEngineMesh(geo.geometry);
  e.textureIndex = m.textureIndex;
  const float b[6] = {geo.minX, geo.minY, geo.minZ, geo.maxX, geo.maxY, geo.maxZ};
  std::copy(b, b + 6, e.bounds);
  e.preview = renderPreview(rc, e.mesh, lib.textures[size_t(e.textureIndex)], e.bounds, e.size);
  return true;
}

bool loadBuiltIn(RenderContext& rc, MeshLibrary*& slot, const char* name, const std::string& path) {
  if (slot) return false;
  attachLibraryView(rc);
  auto lib = std::make_unique<MeshLibrary>();
  copyFixed(lib->name, sizeof lib->name, name);
  if (!buildLibrary(rc, *lib, path)) {
    destroyLibrary(rc, *lib, true, true);
    return false;
  }
  slot = lib.release();
  return true;
}

void deleteLibrary(RenderContext& rc, MeshLibrary*& lib, bool removePreviews, bool removeTextures) {
  if (!lib) return;
  destroyLibrary(rc, *lib, removePreviews, removeTextures);
  delete lib;
  lib = nullptr;
}

// The render context's view of the libraries, for the GUI's thumbnails and mesh panel.
int32_t viewLibraryCount(const RenderContext& rc) { return int32_t(rc.libraries.size()); }

const char* viewLibraryName(const RenderContext& rc, int32_t library) {
  const MeshLibrary* lib = libraryAt(rc, library);
  return lib ? lib->name : nullptr;
}

int32_t viewEntryCount(const RenderContext& rc, int32_t library) { return entryCount(rc, library); }

const char* viewEntryName(const RenderContext& rc, int32_t library, int32_t entry) {
  const MeshEntry* e = findEntry(rc, entry, library);
  return e ? e->name : nullptr;
}

video::ITexture* viewThumbnail(const RenderContext& rc, int32_t library, int32_t entry) {
  const MeshEntry* e = library == kGlobalLibraryView ? findGlobalEntry(rc, entry)
                                                     : findEntry(rc, entry, library);
  return e ? e->preview : nullptr;
}

}  // namespace

bool renderPreviewPixels(RenderContext& rc, const MeshLibrary& lib, int32_t entry,
                         TextureRecord& out) {
  const MeshEntry* e = entryOf(&lib, entry);
  if (!e || !e->mesh || !rc.driver) return false;
  video::ITexture* texture =
      size_t(e->textureIndex) < lib.textures.size() ? lib.textures[size_t(e->textureIndex)] : nullptr;
  video::ITexture* target = renderPreview(rc, e->mesh, texture, e->bounds, e->size);
  if (!target) return false;
  const bool ok = readTextureBack(target, out);
  rc.driver->removeTexture(target);
  return ok;
}

void attachLibraryView(RenderContext& rc) {
  rc.meshView.libraryCount = viewLibraryCount;
  rc.meshView.libraryName = viewLibraryName;
  rc.meshView.entryCount = viewEntryCount;
  rc.meshView.entryName = viewEntryName;
  rc.meshView.thumbnail = viewThumbnail;
}

scene::SMeshBuffer* makeEngineBuffer(const std::vector<Vertex>& vertices,
                                     const std::vector<uint16_t>& indices) {
  auto* buffer = new scene::SMeshBuffer();
  buffer->Vertices.reallocate(u32(vertices.size()));
  for (const Vertex& v : vertices)
    buffer->Vertices.push_back(video::S3DVertex(v.px, v.py, v.pz, v.nx, v.ny, v.nz,
                                                video::SColor(v.color), v.u, v.v));
  buffer->Indices.reallocate(u32(indices.size()));
  for (uint16_t i : indices) buffer->Indices.push_back(i);
  buffer->recalculateBoundingBox();
  return buffer;
}

scene::SMesh* makeEngineMesh(const PartGeometry& g) {
  scene::SMeshBuffer* buffer = makeEngineBuffer(g.vertices, g.indices);
  auto* mesh = new scene::SMesh();
  mesh->addMeshBuffer(buffer);
  buffer->drop();
  mesh->recalculateBoundingBox();
  return mesh;
}

std::string nextTextureName(RenderContext& rc) {
  char name[128];
  std::snprintf(name, sizeof name, kGeneratedTextureName, rc.textureNameCounter);
  ++rc.textureNameCounter;
  return name;
}

video::ITexture* makeTexture(RenderContext& rc, const TextureRecord& t, const char* name) {
  if (!rc.driver || !textureRecordValid(t) || t.format > TF_A8R8G8B8) return nullptr;
  video::IImage* image = rc.driver->createImageFromData(
      video::ECOLOR_FORMAT(t.format), core::dimension2du(t.width, t.height),
      const_cast<uint8_t*>(t.pixels.data()), false, true);
  if (!image) return nullptr;
  video::ITexture* tex = rc.driver->addTexture(name, image);
  image->drop();
  return tex;
}

bool buildLibraryFromGroup(RenderContext& rc, MeshLibrary& lib, const MeshGroup& group,
                           LibraryFault* fault) {
  copyFixed(lib.name, sizeof lib.name, group.name);
  if (group.meshCount < 1) return false;
  if (group.textureCount < 1) {
    firstUnloadableMesh(group, fault);  // names a mesh that would draw without a texture
    return false;
  }
  try {
    lib.entries.reserve(size_t(100 * ((group.meshCount + 99) / 100)));
    for (int32_t i = 0; i < group.textureCount; ++i) {
      video::ITexture* tex = makeTexture(rc, group.textures[i], "obj");
      if (!tex) return false;
      lib.textures.push_back(tex);
      lib.textureRecords.push_back(group.textures[i]);
    }
    for (int32_t i = 0; i < group.meshCount; ++i) {
      const Mesh* m = group.meshes[i].get();
      if (!m || !addEntry(rc, lib, *m, fault)) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool buildLibrary(RenderContext& rc, MeshLibrary& lib, const std::string& path,
                  LibraryFault* fault) {
  auto group = std::make_unique<MeshGroup>();
  if (!loadMeshGroup(path, *group)) return false;
  return buildLibraryFromGroup(rc, lib, *group, fault);
}

void destroyLibrary(RenderContext& rc, MeshLibrary& lib, bool removePreviews, bool removeTextures) {
  for (MeshEntry& e : lib.entries) {
    if (e.mesh) e.mesh->drop();
    e.mesh = nullptr;
    if (removePreviews && e.preview && rc.driver) rc.driver->removeTexture(e.preview);
    e.preview = nullptr;
  }
  if (removeTextures && rc.driver)
    for (video::ITexture* t : lib.textures)
      if (t) rc.driver->removeTexture(t);
  lib.entries.clear();
  lib.textures.clear();
  lib.textureRecords.clear();
  lib.stored.reset();
}

bool loadGlobalLibrary(RenderContext& rc, const std::string& path) {
  return loadBuiltIn(rc, rc.globalLibrary, "global", path);
}

bool loadSnmpLibrary(RenderContext& rc, const std::string& path) {
  return loadBuiltIn(rc, rc.snmpLibrary, "SNMP", path);
}

bool addLibrary(RenderContext& rc, const std::string& path, LibraryFault* fault) {
  attachLibraryView(rc);
  // A diagram file holds no more, so a diagram never gets more than it can save.
  if (rc.libraries.size() >= size_t(kMaxLibraries)) return false;
  try {
    if (rc.libraries.size() == rc.libraries.capacity()) rc.libraries.reserve(rc.libraries.size() + 10);
    auto lib = std::make_unique<MeshLibrary>();
    if (!buildLibrary(rc, *lib, path, fault)) {
      destroyLibrary(rc, *lib, true, true);
      return false;
    }
    rc.libraries.push_back(lib.release());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool removeLibrary(RenderContext& rc, int32_t index) {
  if (index < 0 || size_t(index) >= rc.libraries.size()) return false;
  deleteLibrary(rc, rc.libraries[size_t(index)], true, false);
  rc.libraries.erase(rc.libraries.begin() + index);
  return true;
}

void destroyDiagramLibraries(RenderContext& rc) {
  for (MeshLibrary*& lib : rc.libraries) deleteLibrary(rc, lib, true, true);
  rc.libraries.clear();
}

void destroyAllLibraries(RenderContext& rc) {
  destroyDiagramLibraries(rc);
  deleteLibrary(rc, rc.globalLibrary, true, true);
  deleteLibrary(rc, rc.snmpLibrary, true, true);
}

video::ITexture* entryTexture(const RenderContext& rc, int32_t entry, int32_t library) {
  const MeshLibrary* lib = libraryAt(rc, library);
  const MeshEntry* e = findEntry(rc, entry, library);
  if (!e || e->textureIndex < 0 || size_t(e->textureIndex) >= lib->textures.size()) return nullptr;
  return lib->textures[size_t(e->textureIndex)];
}

video::ITexture* globalEntryTexture(const RenderContext& rc, int32_t entry) {
  const MeshEntry* e = findGlobalEntry(rc, entry);
  const MeshLibrary* lib = rc.globalLibrary;
  if (!e || e->textureIndex < 0 || size_t(e->textureIndex) >= lib->textures.size()) return nullptr;
  return lib->textures[size_t(e->textureIndex)];
}

int32_t entryHooks(const RenderContext& rc, int32_t entry, int32_t library, float (*out)[3],
                   int32_t cap) {
  const MeshEntry* e = findEntry(rc, entry, library);
  if (!e) return -1;
  for (int32_t i = 0; i < e->hookCount && i < cap; ++i) {
    out[i][0] = e->hooks[i].x;
    out[i][1] = e->hooks[i].y;
    out[i][2] = e->hooks[i].z;
  }
  return e->hookCount;
}
