#pragma once
// What the thumbnail tests share: a diagram using some meshes of the generated network library
// and of the SNMP library, the libraries it needs, and a measure of a picture's content.
#include <cstring>
#include <memory>

#include "diagram/diagram.h"
#include "meshgroup/mesh_library.h"
#include "meshgroup/engine_env.h"

inline constexpr int32_t kThumbWhite[3] = {255, 255, 255};

// Elements of network meshes 0 and 2 and of SNMP mesh 1.
inline std::unique_ptr<Diagram> threeMeshes() {
  auto d = createDiagram();
  addElement(*d, nullptr, {0, 0, 0}, {}, {1, 1, 1}, kThumbWhite, makeMeshRef(0, 0));
  addElement(*d, nullptr, {2, 0, 0}, {}, {1, 1, 1}, kThumbWhite, makeMeshRef(0, 2));
  addElement(*d, nullptr, {4, 0, 0}, {}, {1, 1, 1}, kThumbWhite, makeMeshRef(0, 2));
  addElement(*d, nullptr, {6, 0, 0}, {}, {1, 1, 1}, kThumbWhite, makeMeshRef(kSnmpMeshLibrary, 1));
  return d;
}

inline bool loadLibraries(RenderContext& rc) {
  return loadSnmpLibrary(rc, meshFile("snmp.m2m")) && addLibrary(rc, meshFile("network.m2m"));
}

inline int distinctPixels(const TextureRecord& t) {
  int n = 0;
  for (size_t i = 4; i < t.pixels.size(); i += 4) n += std::memcmp(&t.pixels[i], &t.pixels[0], 4) != 0;
  return n;
}
