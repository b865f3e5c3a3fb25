#pragma once
// Picking what the diagram draws without nodes of its own (diagram/scene_batches.h): the
// items' world bounds listed in a grid over the floor (x and z), so that a ray looks only at
// the few items along its way, nearest first; for each of those, the test the engine's picking
// makes of a node: the ray against the item's bounding box in the item's own frame, then
// against its triangles in the world, the triangles of its mesh or, for the small shapes that
// are picked by their bounds, the twelve triangles of that box. The nearest hit wins and the
// ray is shortened to it, as the engine's picking does. A moved item is listed again at the
// next pick, so that dragging many items costs the index nothing until then.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <irrlicht.h>

class PickIndex {
 public:
  PickIndex() = default;
  ~PickIndex() { clear(); }
  PickIndex(const PickIndex&) = delete;
  PickIndex& operator=(const PickIndex&) = delete;

  // An item with a node id showing mesh (held while listed) with the transformation `world`:
  // picked by the mesh's triangles, or by its bounding box when byBox. Its handle.
  int32_t add(int32_t nodeId, irr::scene::IMesh* mesh, bool byBox, const irr::core::matrix4& world);
  void move(int32_t item, const irr::core::matrix4& world);
  void remove(int32_t item);
  void clear();

  // The node id of the nearest item the ray meets before its end, with the point; the ray then
  // ends at that point. -1 (ray unchanged) when it meets none.
  int32_t pick(irr::core::line3df& ray, irr::core::vector3df& point);

  // The item's bounds in the world, its transformation and mesh; false or null for no such
  // item.
  bool bounds(int32_t item, irr::core::aabbox3df& out) const;
  bool transform(int32_t item, irr::core::matrix4& out) const;
  irr::scene::IMesh* mesh(int32_t item) const;

  size_t size() const { return items.size() - freeItems.size(); }
  // How many items the last pick looked at closely (their bounds met the ray's way).
  size_t lastLookedAt() const { return lookedAt; }

 private:
  struct Item {
    int32_t id = -1;  // -1: a free handle
    irr::scene::IMesh* mesh = nullptr;
    bool byBox = false;
    irr::core::aabbox3df local, bounds;
    irr::core::matrix4 world, inverse;
    bool invertible = false;
    int32_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // the cells it is listed in; none: a large item
    uint32_t seen = 0;
    bool moved = false;  // listed where it was before its last move
  };
  void listMoved();
  void list(int32_t item);
  void unlist(int32_t item);
  // The item's hit by the ray, as the engine finds a node's; true with the point.
  bool hit(const Item& it, const irr::core::line3df& ray, irr::core::vector3df& at) const;
  struct Way;
  void consider(int32_t item, Way& way, float& best, int32_t& bestId,
                irr::core::vector3df& point);

  std::vector<Item> items;
  std::vector<int32_t> freeItems;
  std::unordered_map<uint64_t, std::vector<int32_t>> cells;
  std::vector<int32_t> large;  // items too large (or too strange) for the grid
  std::vector<int32_t> moved;  // to be listed again
  irr::core::aabbox3df extent;  // of every item listed in the grid (grows only)
  bool anyListed = false;
  uint32_t stamp = 0;
  size_t lookedAt = 0;
};
