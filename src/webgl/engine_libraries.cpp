/*
 * Copies the loaded mesh libraries out of the engine into plain vectors, then passes them to the
 * export that works without the engine. Positions are kept throughout: entry j stays mesh j and
 * diagram library k stays library k, because the scripts refer to both by number.
 */
#include "webgl/engine_libraries.h"

#include <new>

#include "webgl/export.h"

using namespace irr;

namespace {

void meshOf(const MeshEntry& entry, WebGlMesh& out) {
  out.textureIndex = entry.textureIndex;
  for (int a = 0; a < 3; ++a) out.size[a] = entry.size[a];
  // An entry without geometry keeps its slot, size and texture index, so later entries do not
  // shift.
  if (!entry.mesh || entry.mesh->getMeshBufferCount() == 0) return;
  const scene::IMeshBuffer* b = entry.mesh->getMeshBuffer(0);
  const u32 count = b->getVertexCount();
  // Eight floats per vertex: position, normal, texture coordinates. Vertex 2 starts at float 16.
  out.vertices.reserve(size_t(count) * 8);
  for (u32 v = 0; v < count; ++v) {
    const core::vector3df& p = b->getPosition(v);
    const core::vector3df& n = b->getNormal(v);
    const core::vector2df& t = b->getTCoords(v);
    out.vertices.insert(out.vertices.end(), {p.X, p.Y, p.Z, n.X, n.Y, n.Z, t.X, t.Y});
  }
  // Indices are copied as u16, so a buffer of another index type adds none.
  if (b->getIndexType() != video::EIT_16BIT) return;
  const u16* idx = b->getIndices();
  out.indices.assign(idx, idx + b->getIndexCount());
}

}  // namespace

void webglLibraryOf(const MeshLibrary& lib, WebGlLibrary& out) {
  out.meshes.resize(lib.entries.size());
  for (size_t j = 0; j < lib.entries.size(); ++j) meshOf(lib.entries[j], out.meshes[j]);
  out.textures = lib.textureRecords;
}

void collectWebGlLibraries(const RenderContext& rc, WebGlLibraries& out) {
  // Starting from empty matters because meshOf can return before it touches the vertices or
  // indices.
  out = WebGlLibraries{};
  if (rc.globalLibrary) webglLibraryOf(*rc.globalLibrary, out.global);
  if (rc.snmpLibrary) webglLibraryOf(*rc.snmpLibrary, out.snmp);
  out.diagram.resize(rc.libraries.size());
  for (size_t k = 0; k < rc.libraries.size(); ++k)
    if (rc.libraries[k]) webglLibraryOf(*rc.libraries[k], out.diagram[k]);
}

bool exportWebGL(const Diagram& d, const RenderContext& rc, const std::string& directory,
                 const std::string& installDir) {
  try {
    WebGlPageFiles page;
    if (!loadWebGlPageFiles(installDir, page)) return false;
    WebGlLibraries libs;
    collectWebGlLibraries(rc, libs);
    return exportWebGL(d, libs, directory, page);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
