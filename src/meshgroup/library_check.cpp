#include "meshgroup/library_check.h"

#include <cstdio>

bool meshLoadable(const Mesh& m, bool built, const MeshGeometry& geo, int32_t textureCount,
                  LibraryFault* fault) {
  if (!built) return false;  // memory ran out: the field bounds keep every mesh in one buffer
  if (geo.geometry.vertices.empty()) return true;  // an empty entry
  if (m.textureIndex < 0 || m.textureIndex >= textureCount) {
    if (fault) std::snprintf(fault->text, sizeof fault->text, "Mesh %s has no texture.", m.name);
    return false;
  }
  return true;
}

int32_t firstUnloadableMesh(const MeshGroup& g, LibraryFault* fault) {
  for (int32_t i = 0; i < g.meshCount; ++i) {
    const Mesh* m = g.meshes[i].get();
    if (!m) continue;
    MeshGeometry geo;
    const bool built = buildMeshGeometry(*m, geo);
    if (!meshLoadable(*m, built, geo, g.textureCount, fault)) return i;
  }
  return -1;
}
