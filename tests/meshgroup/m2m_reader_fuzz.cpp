// Fuzz target: any byte string given to the .m2m reader is either refused with the group left
// empty, or read into a group that writes back and builds its geometry without faults.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "meshgroup/geometry.h"
#include "meshgroup/m2m_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MeshGroup* g = new MeshGroup;
  if (!readMeshGroup(data, size, *g)) {
    if (g->meshCount != 0 || g->textureCount != 0) std::abort();
    return 0;
  }
  std::vector<uint8_t> again;
  if (!writeMeshGroup(*g, again)) std::abort();  // whatever reads must write
  for (int32_t i = 0; i < g->meshCount; ++i) {
    MeshGeometry mg;
    buildMeshGeometry(*g->meshes[i], mg);
  }
  return 0;
}
