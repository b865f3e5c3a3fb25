#include "meshgroup/mesh_group.h"

#include <new>
#include <utility>

#include "common/fixed_text.h"
#include "meshgroup/data_windows.h"
#include "meshgroup/part_params.h"

const char* meshTypeText(int32_t type) {
  static const char* const texts[kMeshTypeCount] = {
      " Furniture", " L3 Device", " Physical Device", " Generic Server", " LAN",
      " Web Server", " Blade Center", " Blade", " Chassis", " Chassis PIC",
      " Power Supply", " HDD", " Rack", " Text V", " Text H"};
  return type >= 0 && type < kMeshTypeCount ? texts[type] : nullptr;
}

uint32_t textureBytesPerPixel(uint32_t format) {
  switch (format) {
    case TF_A1R5G5B5:
    case TF_R5G6B5:
    case TF_R16F: return 2;
    case TF_R8G8B8: return 3;
    case TF_A8R8G8B8:
    case TF_G16R16F:
    case TF_R32F: return 4;
    case TF_A16B16G16R16F:
    case TF_G32R32F: return 8;
    case TF_A32B32G32R32F: return 16;
    default: return 0;
  }
}

bool textureRecordValid(const TextureRecord& t) {
  uint32_t bpp = textureBytesPerPixel(t.format);
  if (bpp == 0 || t.width == 0 || t.height == 0 || t.width > kMaxTextureSide ||
      t.height > kMaxTextureSide)
    return false;
  uint64_t bytes = uint64_t(t.width) * t.height * bpp;
  return bytes <= 0xFFFFFFFFu && bytes == t.pixels.size();
}

void clearMeshGroupContent(MeshGroup& g) {
  for (auto& m : g.meshes) m.reset();
  g.meshCount = 0;
  for (int32_t i = 0; i < kMaxTextures; ++i) {
    g.textures[i] = TextureRecord{};
    g.textureNames[i][0] = 0;
  }
  g.textureCount = 0;
}

void clearMeshGroup(MeshGroup& g) {
  clearMeshGroupContent(g);
  g.name[0] = 0;
  g.filePath.clear();
}

// --- textures ---

int32_t addTexture(MeshGroup& g, TextureRecord t, const char* name) {
  if (g.textureCount >= kMaxTextures || !textureRecordValid(t)) return -1;
  int32_t i = g.textureCount++;
  g.textures[i] = std::move(t);
  copyFixed(g.textureNames[i], name);
  return i;
}

bool renameTexture(MeshGroup& g, int32_t i, const char* name) {
  if (i < 0 || i >= g.textureCount) return false;
  copyFixed(g.textureNames[i], name);
  return true;
}

const char* textureName(const MeshGroup& g, int32_t i) {
  return i >= 0 && i < g.textureCount ? g.textureNames[i] : nullptr;
}

const TextureRecord* texture(const MeshGroup& g, int32_t i) {
  return i >= 0 && i < g.textureCount ? &g.textures[i] : nullptr;
}

bool swapTextures(MeshGroup& g, int32_t a, int32_t b) {
  if (a < 0 || a >= g.textureCount || b < 0 || b >= g.textureCount) return false;
  if (a == b) return true;
  std::swap(g.textures[a], g.textures[b]);
  char tmp[kTextureNameSize];
  copyFixed(tmp, g.textureNames[a]);
  copyFixed(g.textureNames[a], g.textureNames[b]);
  copyFixed(g.textureNames[b], tmp);
  for (int32_t j = 0; j < g.meshCount; ++j) {
    Mesh& m = *g.meshes[j];
    if (m.textureIndex == a)
      m.textureIndex = b;
    else if (m.textureIndex == b)
      m.textureIndex = a;
  }
  return true;
}

bool removeTexture(MeshGroup& g, int32_t i) {
  if (i < 0 || i >= g.textureCount) return false;
  for (int32_t k = i; k + 1 < g.textureCount; ++k) {
    g.textures[k] = std::move(g.textures[k + 1]);
    copyFixed(g.textureNames[k], g.textureNames[k + 1]);
  }
  --g.textureCount;
  g.textures[g.textureCount] = TextureRecord{};
  g.textureNames[g.textureCount][0] = 0;
  for (int32_t j = 0; j < g.meshCount; ++j) {
    Mesh& m = *g.meshes[j];
    if (m.textureIndex == i)
      m.textureIndex = -1;
    else if (m.textureIndex > i)
      --m.textureIndex;
  }
  return true;
}

// --- meshes ---

Mesh* mesh(MeshGroup& g, int32_t i) {
  return i >= 0 && i < g.meshCount ? g.meshes[i].get() : nullptr;
}
const Mesh* mesh(const MeshGroup& g, int32_t i) {
  return i >= 0 && i < g.meshCount ? g.meshes[i].get() : nullptr;
}

int32_t addMesh(MeshGroup& g) {
  if (g.meshCount >= kMaxMeshes) return -1;
  try {
    auto m = std::make_unique<Mesh>();
    copyFixed(m->name, "Name");
    // A mesh without a texture keeps the whole group from loading as a library: a new one
    // takes the first texture when there is one.
    if (g.textureCount > 0) m->textureIndex = 0;
    if (!buildMeshDataWindows(m->meshType, m->objectWindow, m->connectorWindow)) return -1;
    m->index = g.meshCount;
    g.meshes[g.meshCount] = std::move(m);
    return g.meshCount++;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int32_t duplicateMesh(MeshGroup& g, int32_t i) {
  const Mesh* src = mesh(g, i);
  if (!src || g.meshCount >= kMaxMeshes) return -1;
  try {
    auto m = std::make_unique<Mesh>();
    copyFixed(m->name, src->name);
    m->meshType = src->meshType;
    m->textureIndex = src->textureIndex;
    m->sizeX = src->sizeX;
    m->sizeY = src->sizeY;
    m->sizeZ = src->sizeZ;
    m->light = src->light;
    m->hookCount = src->hookCount;
    for (int32_t h = 0; h < src->hookCount; ++h) m->hooks[h] = src->hooks[h];
    for (int32_t p = 0; p < src->partCount; ++p) {
      auto part = std::make_unique<MeshPart>();
      part->number = p;
      part->kind = src->parts[p]->kind;
      const GuiWindow& sw = src->parts[p]->params;
      part->params.create(sw.title, sw.id, sw.x1, sw.y1, sw.x2, sw.y2);
      part->params.copyFrom(sw);
      m->parts[p] = std::move(part);
    }
    m->partCount = src->partCount;
    if (!buildMeshDataWindows(m->meshType, m->objectWindow, m->connectorWindow)) return -1;
    m->index = g.meshCount;
    g.meshes[g.meshCount] = std::move(m);
    return g.meshCount++;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

bool deleteMesh(MeshGroup& g, int32_t i) {
  if (i < 0 || i >= g.meshCount) return false;
  for (int32_t k = i; k + 1 < g.meshCount; ++k) {
    g.meshes[k] = std::move(g.meshes[k + 1]);
    g.meshes[k]->index = k;
  }
  g.meshes[--g.meshCount].reset();
  return true;
}

bool swapMeshes(MeshGroup& g, int32_t a, int32_t b) {
  if (a < 0 || a >= g.meshCount || b < 0 || b >= g.meshCount) return false;
  std::swap(g.meshes[a], g.meshes[b]);
  g.meshes[a]->index = a;
  g.meshes[b]->index = b;
  return true;
}

bool renameMesh(Mesh& m, const char* name) {
  copyFixed(m.name, name);
  return true;
}

bool setMeshTextureIndex(const MeshGroup& g, Mesh& m, int32_t t) {
  if (t < -1 || t >= g.textureCount) return false;
  m.textureIndex = t;
  return true;
}

bool setMeshType(Mesh& m, int32_t type) {
  m.meshType = type;
  return buildMeshDataWindows(type, m.objectWindow, m.connectorWindow);
}

void setMeshSize(Mesh& m, float x, float y, float z) {
  m.sizeX = x;
  m.sizeY = y;
  m.sizeZ = z;
}

void setMeshLight(Mesh& m, uint8_t light) { m.light = light; }

// --- parts ---

int32_t addPart(Mesh& m, int32_t kind) {
  if (m.partCount >= kMaxParts || kind < PK_CUBE || kind > PK_TORUS) return -1;
  try {
    auto p = std::make_unique<MeshPart>();
    p->number = m.partCount;
    p->kind = kind;
    if (!buildPartWindow(p->params, kind, p->number)) return -1;
    m.parts[m.partCount] = std::move(p);
    return m.partCount++;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

bool removePart(Mesh& m, int32_t i) {
  if (i < 0 || i >= m.partCount) return false;
  for (int32_t k = i; k + 1 < m.partCount; ++k) {
    m.parts[k] = std::move(m.parts[k + 1]);
    m.parts[k]->number = k;
    m.parts[k]->params.id = kPartWindowBit | k;
  }
  m.parts[--m.partCount].reset();
  return true;
}

GuiWindow* partWindow(Mesh& m, int32_t i) {
  return i >= 0 && i < m.partCount ? &m.parts[i]->params : nullptr;
}
const GuiWindow* partWindow(const Mesh& m, int32_t i) {
  return i >= 0 && i < m.partCount ? &m.parts[i]->params : nullptr;
}

// --- hooks ---

bool addHook(Mesh& m, float x, float y, float z) {
  if (m.hookCount >= kMaxHooks || m.sizeX == 0 || m.sizeY == 0 || m.sizeZ == 0) return false;
  m.hooks[m.hookCount++] = Hook{x / m.sizeX, y / m.sizeY, z / m.sizeZ};
  return true;
}

bool setHookPosition(Mesh& m, int32_t i, float x, float y, float z) {
  if (i < 0 || i >= m.hookCount) return false;
  m.hooks[i] = Hook{x, y, z};
  return true;
}

bool removeHook(Mesh& m, int32_t i) {
  if (i < 0 || i >= m.hookCount) return false;
  for (int32_t k = i; k + 1 < m.hookCount; ++k) m.hooks[k] = m.hooks[k + 1];
  --m.hookCount;
  return true;
}

bool swapHooks(Mesh& m, int32_t a, int32_t b) {
  if (a < 0 || a >= m.hookCount || b < 0 || b >= m.hookCount) return false;
  std::swap(m.hooks[a], m.hooks[b]);
  return true;
}
