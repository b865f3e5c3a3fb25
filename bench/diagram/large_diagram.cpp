#include "large_diagram.h"

#include <algorithm>
#include <cstdio>

#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "meshgroup/mesh_library.h"

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

std::vector<MeshRef> allMeshes(const RenderContext& rc) {
  std::vector<MeshRef> refs;
  for (int32_t lib = 0; lib < int32_t(rc.libraries.size()); ++lib)
    for (int32_t e = 0; e < entryCount(rc, lib); ++e) refs.push_back(makeMeshRef(lib, e));
  return refs;
}

// Connectors go to the right-hand neighbour (even ones) or lie free beside it (odd ones),
// with 2, 3 or 4 points.
void buildDiagram(Diagram& d, const SceneLink* link, const std::vector<MeshRef>& meshes,
                  int32_t count) {
  int32_t side = kSide;
  while (side * side < count) ++side;
  char name[32];
  for (int i = 0; i < count; ++i) {
    const Vec3 pos{(i % side) * kSpacing, 0, (i / side) * kSpacing};
    const int32_t slot = addElement(d, link, pos, {0, float(i % 4) * 90, 0}, {-1, -1, -1}, kColour,
                                    meshes[size_t(i) % meshes.size()]);
    std::snprintf(name, sizeof name, "E%d", i);
    setElementName(d, link, slot, name);
  }
  for (int i = 0; i < count; ++i) {
    const int32_t a = i, b = (i % side == side - 1 || i + 1 == count) ? i - 1 : i + 1;
    const float x = (i % side) * kSpacing, z = (i / side) * kSpacing;
    const int32_t points = 2 + i % 3;
    Vec3 pts[4];
    for (int32_t p = 0; p < points; ++p)
      pts[p] = {x + 0.5f + p * 0.6f, 0.3f + 0.2f * float(p % 2), z + 1.2f};
    if (i % 2 == 0)
      newConnector(d, link, kConnectorLine + i % 4, a, -1, b, -1, pts, points, kColour, 0.25f);
    else
      newConnector(d, link, kConnectorLine + i % 4, -1, -1, -1, -1, pts, points, kColour, 0.25f);
  }
}

void overview(irr::scene::ICameraSceneNode* camera) {
  const float mid = kSide * kSpacing / 2;
  camera->setPosition(irr::core::vector3df(mid, 260, mid - 120));
  camera->setTarget(irr::core::vector3df(mid, 0, mid));
  camera->setFarValue(2000);
}

MeshRef meshWithTwoHooks(const RenderContext& rc, const std::vector<MeshRef>& meshes) {
  for (MeshRef r : meshes) {
    const MeshEntry* m = findEntry(rc, meshRefEntry(r), meshRefLibrary(r));
    if (m && m->mesh && m->hookCount >= 2) return r;
  }
  return -1;
}

std::vector<int32_t> addBoundChain(Diagram& d, const SceneLink& link, MeshRef mesh, Vec3 root) {
  std::vector<int32_t> chain;
  for (int i = 0; i < kChainLength; ++i) {
    const Vec3 at{root.x + float(i % kSide) * kSpacing, root.y, root.z - float(i / kSide)};
    const int32_t s = addElement(d, &link, at, {}, {-1, -1, -1}, kColour, mesh);
    if (s < 0) break;
    if (!chain.empty()) bind(d, &link, s, chain.back(), 0, 1);
    chain.push_back(s);
  }
  for (size_t i = 0; i < chain.size(); ++i) {
    const Element* from = liveElement(d, chain[i]);
    const Element* to = liveElement(d, int32_t(i));
    if (!from || !to) break;
    const Vec3 pts[2] = {{from->position.x, 0.5f, from->position.z + 1},
                         {to->position.x, 0.5f, to->position.z - 1}};
    newConnector(d, &link, kConnectorLine, chain[i], -1, int32_t(i), -1, pts, 2, kColour, 0.25f);
  }
  return chain;
}

Spread spread(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  const size_t p95 = std::min(v.size() - 1, (v.size() * 95 + 99) / 100 - 1);
  return {v[v.size() / 2], v[p95]};
}
