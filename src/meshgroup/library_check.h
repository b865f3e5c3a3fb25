#pragma once
// What keeps a mesh group from loading as a mesh library, in words the user reads. The loader,
// the mesh-group editor's "Save" and the command line say the same thing: a mesh that draws
// something needs one of the group's textures. A mesh that draws nothing (no part yet, or none
// that builds) becomes an empty entry and needs none. No engine.
#include <cstddef>
#include <cstdint>

#include "meshgroup/geometry.h"
#include "meshgroup/mesh_group.h"

constexpr size_t kLibraryFaultSize = 256;

// The reason, or an empty text when none is named (the group as a whole failed: the file does
// not read, it has no mesh, a texture the driver does not take, memory ran out).
struct LibraryFault {
  char text[kLibraryFaultSize] = {};
};

// Whether mesh m, whose geometry build gave built and geo, can become an entry of a group with
// textureCount textures. When a texture is what it lacks, fault (may be null) names the mesh:
// "Mesh %s has no texture.".
bool meshLoadable(const Mesh& m, bool built, const MeshGeometry& geo, int32_t textureCount,
                  LibraryFault* fault);
// The first mesh of g that keeps the group from loading, each mesh's geometry built to see what
// it draws: its index with the fault, or -1 when every mesh can become an entry.
int32_t firstUnloadableMesh(const MeshGroup& g, LibraryFault* fault);
