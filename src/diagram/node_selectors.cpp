#include "diagram/node_selectors.h"

namespace irr {
namespace scene {

CLazyMeshSelector::CLazyMeshSelector(ISceneManager* s, IMesh* m, ISceneNode* n)
    : smgr(s), mesh(m), node(n) {
  if (mesh) mesh->grab();
}

CLazyMeshSelector::~CLazyMeshSelector() {
  if (inner) inner->drop();
  if (mesh) mesh->drop();
}

ITriangleSelector* CLazyMeshSelector::real() const {
  if (!inner && smgr && mesh) inner = smgr->createTriangleSelector(mesh, node);
  return inner;
}

s32 CLazyMeshSelector::getTriangleCount() const {
  ITriangleSelector* s = real();
  return s ? s->getTriangleCount() : 0;
}

void CLazyMeshSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                     s32& outTriangleCount, const core::matrix4* transform) const {
  outTriangleCount = 0;
  if (ITriangleSelector* s = real()) s->getTriangles(triangles, arraySize, outTriangleCount, transform);
}

void CLazyMeshSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                     s32& outTriangleCount, const core::aabbox3d<f32>& box,
                                     const core::matrix4* transform) const {
  outTriangleCount = 0;
  if (ITriangleSelector* s = real())
    s->getTriangles(triangles, arraySize, outTriangleCount, box, transform);
}

void CLazyMeshSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                     s32& outTriangleCount, const core::line3d<f32>& line,
                                     const core::matrix4* transform) const {
  outTriangleCount = 0;
  if (ITriangleSelector* s = real())
    s->getTriangles(triangles, arraySize, outTriangleCount, line, transform);
}

ISceneNode* CLazyMeshSelector::getSceneNodeForTriangle(u32) const { return node; }

void CBoxSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                s32& outTriangleCount, const core::matrix4* transform) const {
  outTriangleCount = 0;
  if (!node || arraySize <= 0) return;
  // The box's corners, as aabbox3d::getEdges numbers them, in the world.
  core::vector3df c[8];
  node->getBoundingBox().getEdges(c);
  core::matrix4 m;
  if (transform) m = *transform;
  m *= node->getAbsoluteTransformation();
  for (core::vector3df& v : c) m.transformVect(v);
  static const u8 faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 2, 6}, {0, 6, 4},
                                  {1, 5, 7}, {1, 7, 3}, {0, 4, 5}, {0, 5, 1}, {2, 3, 7}, {2, 7, 6}};
  const s32 n = core::min_(arraySize, s32(12));
  for (s32 i = 0; i < n; ++i) triangles[i].set(c[faces[i][0]], c[faces[i][1]], c[faces[i][2]]);
  outTriangleCount = n;
}

void CBoxSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                s32& outTriangleCount, const core::aabbox3d<f32>&,
                                const core::matrix4* transform) const {
  getTriangles(triangles, arraySize, outTriangleCount, transform);
}

void CBoxSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                s32& outTriangleCount, const core::line3d<f32>&,
                                const core::matrix4* transform) const {
  getTriangles(triangles, arraySize, outTriangleCount, transform);
}

}  // namespace scene
}  // namespace irr
