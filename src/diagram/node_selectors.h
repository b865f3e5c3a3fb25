#pragma once
// Triangle selectors that keep the diagram's many nodes small: picking asks a node for its
// triangles only when the pick ray reaches the node's bounding box, so these make them then.
// Small objects between the nodes also keep the nodes close together in memory, which the
// renderer, walking every node in every frame, is sensitive to.
#include <irrlicht.h>

namespace irr {
namespace scene {

// The triangles of a node's mesh, copied on the first question (the engine's mesh selector).

class CLazyMeshSelector : public ITriangleSelector {
 public:
  CLazyMeshSelector(ISceneManager* smgr, IMesh* mesh, ISceneNode* node);
  ~CLazyMeshSelector() override;

  s32 getTriangleCount() const override;
  void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                    const core::matrix4* transform = 0) const override;
  void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                    const core::aabbox3d<f32>& box,
                    const core::matrix4* transform = 0) const override;
  void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                    const core::line3d<f32>& line,
                    const core::matrix4* transform = 0) const override;
  ISceneNode* getSceneNodeForTriangle(u32 triangleIndex) const override;
  u32 getSelectorCount() const override { return 1; }
  ITriangleSelector* getSelector(u32 index) override { return index == 0 ? this : 0; }
  const ITriangleSelector* getSelector(u32 index) const override { return index == 0 ? this : 0; }

  // Whether the triangles were copied yet.
  bool built() const { return inner != 0; }

 private:
  ITriangleSelector* real() const;
  ISceneManager* smgr;
  IMesh* mesh;
  ISceneNode* node;
  mutable ITriangleSelector* inner = 0;
};

// The twelve triangles of a node's bounding box, following the node, made on each question
// and never stored: enough for small shapes.
class CBoxSelector : public ITriangleSelector {
 public:
  explicit CBoxSelector(ISceneNode* node) : node(node) {}

  s32 getTriangleCount() const override { return 12; }
  void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                    const core::matrix4* transform = 0) const override;
  void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                    const core::aabbox3d<f32>& box,
                    const core::matrix4* transform = 0) const override;
  void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                    const core::line3d<f32>& line,
                    const core::matrix4* transform = 0) const override;
  ISceneNode* getSceneNodeForTriangle(u32) const override { return node; }
  u32 getSelectorCount() const override { return 1; }
  ITriangleSelector* getSelector(u32 index) override { return index == 0 ? this : 0; }
  const ITriangleSelector* getSelector(u32 index) const override { return index == 0 ? this : 0; }

 private:
  ISceneNode* node;
};

}  // namespace scene
}  // namespace irr
