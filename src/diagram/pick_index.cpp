#include "diagram/pick_index.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "diagram/handles.h"

using irr::core::aabbox3df;
using irr::core::line3df;
using irr::core::matrix4;
using irr::core::triangle3df;
using irr::core::vector3df;

namespace {

// World units of a grid cell: a few elements wide.
constexpr float kCell = 4.0f;
// An item over more cells than this is looked at by every pick instead.
constexpr int64_t kMaxCells = 256;

int32_t cellOf(float v) { return int32_t(std::floor(v / kCell)); }

uint64_t key(int32_t x, int32_t z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }

bool finiteBox(const aabbox3df& b) {
  return std::isfinite(b.MinEdge.X) && std::isfinite(b.MinEdge.Z) && std::isfinite(b.MaxEdge.X) &&
         std::isfinite(b.MaxEdge.Z) && std::abs(b.MinEdge.X) < 1e9f &&
         std::abs(b.MaxEdge.X) < 1e9f && std::abs(b.MinEdge.Z) < 1e9f &&
         std::abs(b.MaxEdge.Z) < 1e9f;
}

aabbox3df worldBounds(const aabbox3df& local, const matrix4& world) {
  aabbox3df b = local;
  world.transformBoxEx(b);
  return b;
}

// The nearest point where the ray meets one of the triangles, as the engine's collision
// manager finds it (ISceneCollisionManager::getCollisionPoint): both sides of a triangle, and
// only within the ray's length from either end.
struct NearestHit {
  line3df ray;
  vector3df direction;
  float length, nearest = FLT_MAX;
  vector3df minimum, maximum, point;
  bool found = false;

  explicit NearestHit(const line3df& r) : ray(r), direction(r.getVector().normalize()),
                                          length(r.getLengthSQ()) {
    minimum.set(std::min(r.start.X, r.end.X), std::min(r.start.Y, r.end.Y),
                std::min(r.start.Z, r.end.Z));
    maximum.set(std::max(r.start.X, r.end.X), std::max(r.start.Y, r.end.Y),
                std::max(r.start.Z, r.end.Z));
  }
  void test(const triangle3df& t) {
    const vector3df &a = t.pointA, &b = t.pointB, &c = t.pointC;
    if ((minimum.X > a.X && minimum.X > b.X && minimum.X > c.X) ||
        (maximum.X < a.X && maximum.X < b.X && maximum.X < c.X) ||
        (minimum.Y > a.Y && minimum.Y > b.Y && minimum.Y > c.Y) ||
        (maximum.Y < a.Y && maximum.Y < b.Y && maximum.Y < c.Y) ||
        (minimum.Z > a.Z && minimum.Z > b.Z && minimum.Z > c.Z) ||
        (maximum.Z < a.Z && maximum.Z < b.Z && maximum.Z < c.Z))
      return;
    vector3df at;
    if (!t.getIntersectionWithLine(ray.start, direction, at)) return;
    const float fromStart = at.getDistanceFromSQ(ray.start);
    const float fromEnd = at.getDistanceFromSQ(ray.end);
    if (fromStart < length && fromEnd < length && fromStart < nearest) {
      nearest = fromStart;
      point = at;
      found = true;
    }
  }
};

}  // namespace

// The ray as the picking shortens it, with what the bounds test needs of it.
struct PickIndex::Way {
  line3df& ray;
  vector3df direction;  // of the whole ray, one unit long
  vector3df middle, unit;
  float half = 0;
  Way(line3df& r, const vector3df& d) : ray(r), direction(d) { update(); }
  void update() {
    middle = ray.getMiddle();
    unit = ray.getVector().normalize();
    half = float(ray.getLength() * 0.5);
  }
};

int32_t PickIndex::add(int32_t nodeId, irr::scene::IMesh* mesh, bool byBox,
                       const matrix4& world) {
  if (!mesh) return -1;
  const int32_t handle = takeHandle(items, freeItems);
  Item& it = items[size_t(handle)];
  it.id = nodeId;
  it.mesh = mesh;
  mesh->grab();
  it.byBox = byBox;
  it.moved = false;
  it.local = mesh->getBoundingBox();
  it.world = world;
  it.seen = 0;
  list(handle);
  return handle;
}

void PickIndex::move(int32_t item, const matrix4& world) {
  if (item < 0 || size_t(item) >= items.size() || items[size_t(item)].id == -1) return;
  Item& it = items[size_t(item)];
  it.world = world;
  if (it.moved) return;
  it.moved = true;
  moved.push_back(item);
}

void PickIndex::listMoved() {
  for (int32_t item : moved) {
    Item& it = items[size_t(item)];
    if (it.id == -1 || !it.moved) continue;  // removed since, or taken again
    unlist(item);
    list(item);
    it.moved = false;
  }
  moved.clear();
}

void PickIndex::remove(int32_t item) {
  if (item < 0 || size_t(item) >= items.size() || items[size_t(item)].id == -1) return;
  unlist(item);
  Item& it = items[size_t(item)];
  if (it.mesh) it.mesh->drop();
  it = Item{};
  freeItems.push_back(item);
}

bool PickIndex::bounds(int32_t item, aabbox3df& out) const {
  if (item < 0 || size_t(item) >= items.size() || items[size_t(item)].id == -1) return false;
  out = worldBounds(items[size_t(item)].local, items[size_t(item)].world);
  return true;
}

bool PickIndex::transform(int32_t item, matrix4& out) const {
  if (item < 0 || size_t(item) >= items.size() || items[size_t(item)].id == -1) return false;
  out = items[size_t(item)].world;
  return true;
}

irr::scene::IMesh* PickIndex::mesh(int32_t item) const {
  if (item < 0 || size_t(item) >= items.size() || items[size_t(item)].id == -1) return nullptr;
  return items[size_t(item)].mesh;
}

void PickIndex::clear() {
  for (Item& it : items)
    if (it.mesh) it.mesh->drop();
  items.clear();
  freeItems.clear();
  moved.clear();
  cells.clear();
  large.clear();
  anyListed = false;
}

void PickIndex::list(int32_t item) {
  Item& it = items[size_t(item)];
  it.bounds = worldBounds(it.local, it.world);
  it.invertible = it.world.getInverse(it.inverse);
  it.x1 = it.z1 = -1;
  it.x0 = it.z0 = 0;
  if (finiteBox(it.bounds)) {
    const int32_t x0 = cellOf(it.bounds.MinEdge.X), x1 = cellOf(it.bounds.MaxEdge.X);
    const int32_t z0 = cellOf(it.bounds.MinEdge.Z), z1 = cellOf(it.bounds.MaxEdge.Z);
    if ((int64_t(x1) - x0 + 1) * (int64_t(z1) - z0 + 1) <= kMaxCells &&
        std::isfinite(it.bounds.MinEdge.Y) && std::isfinite(it.bounds.MaxEdge.Y)) {
      it.x0 = x0, it.x1 = x1, it.z0 = z0, it.z1 = z1;
      for (int32_t x = x0; x <= x1; ++x)
        for (int32_t z = z0; z <= z1; ++z) cells[key(x, z)].push_back(item);
      if (anyListed) extent.addInternalBox(it.bounds);
      else extent = it.bounds;
      anyListed = true;
      return;
    }
  }
  large.push_back(item);
}

void PickIndex::unlist(int32_t item) {
  const Item& it = items[size_t(item)];
  auto drop = [item](std::vector<int32_t>& v) {
    auto at = std::find(v.begin(), v.end(), item);
    if (at == v.end()) return;
    *at = v.back();
    v.pop_back();
  };
  if (it.x1 < it.x0) {
    drop(large);
    return;
  }
  for (int32_t x = it.x0; x <= it.x1; ++x)
    for (int32_t z = it.z0; z <= it.z1; ++z) {
      auto cell = cells.find(key(x, z));
      if (cell == cells.end()) continue;
      drop(cell->second);
      if (cell->second.empty()) cells.erase(cell);
    }
}

bool PickIndex::hit(const Item& it, const line3df& ray, vector3df& at) const {
  // The engine's order: the ray in the node's own frame against its bounding box first.
  if (!it.invertible) return false;
  line3df line(ray);
  it.inverse.transformVect(line.start);
  it.inverse.transformVect(line.end);
  if (!it.local.intersectsWithLine(line)) return false;
  NearestHit h(ray);
  if (!it.byBox) {
    for (irr::u32 b = 0; b < it.mesh->getMeshBufferCount(); ++b) {
      const irr::scene::IMeshBuffer* mb = it.mesh->getMeshBuffer(b);
      const irr::u16* idx = mb->getIndices();
      for (irr::u32 i = 0; i + 2 < mb->getIndexCount(); i += 3) {
        triangle3df t(mb->getPosition(idx[i]), mb->getPosition(idx[i + 1]),
                      mb->getPosition(idx[i + 2]));
        it.world.transformVect(t.pointA);
        it.world.transformVect(t.pointB);
        it.world.transformVect(t.pointC);
        h.test(t);
      }
    }
  } else {
    // The twelve triangles of the box, as diagram/node_selectors.h makes them for a node.
    vector3df c[8];
    it.local.getEdges(c);
    for (vector3df& v : c) it.world.transformVect(v);
    static const irr::u8 faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5},
                                         {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3},
                                         {0, 4, 5}, {0, 5, 1}, {2, 3, 7}, {2, 7, 6}};
    for (const auto& f : faces) h.test(triangle3df(c[f[0]], c[f[1]], c[f[2]]));
  }
  if (h.found) at = h.point;
  return h.found;
}

void PickIndex::consider(int32_t item, Way& way, float& best, int32_t& bestId,
                         vector3df& point) {
  Item& it = items[size_t(item)];
  if (it.seen == stamp) return;
  it.seen = stamp;
  if (!it.bounds.intersectsWithLine(way.middle, way.unit, way.half)) return;
  ++lookedAt;
  vector3df at;
  if (!hit(it, way.ray, at)) return;
  const float d = (at - way.ray.start).getLengthSQ();
  if (d >= best) return;
  best = d;
  bestId = it.id;
  point = at;
  way.ray.end = way.ray.start + way.direction * std::sqrt(d);
  way.update();
}

int32_t PickIndex::pick(line3df& ray, vector3df& point) {
  listMoved();
  lookedAt = 0;
  if (++stamp == 0) {  // wrapped: no item may look seen by this pick
    for (Item& it : items) it.seen = 0;
    stamp = 1;
  }
  const vector3df start = ray.start, way = ray.end - ray.start;
  const vector3df direction = way;
  vector3df unit = way;
  unit.normalize();
  const float wayLength = way.getLength();
  float best = FLT_MAX;
  int32_t bestId = -1;
  Way w(ray, unit);
  for (int32_t item : large) consider(item, w, best, bestId, point);
  if (!anyListed || !(wayLength > 0)) return bestId;

  // The part of the ray within the listed items' extent.
  float t0 = 0, t1 = 1;
  const float lo[3] = {extent.MinEdge.X, extent.MinEdge.Y, extent.MinEdge.Z};
  const float hi[3] = {extent.MaxEdge.X, extent.MaxEdge.Y, extent.MaxEdge.Z};
  const float s[3] = {start.X, start.Y, start.Z}, d[3] = {direction.X, direction.Y, direction.Z};
  for (int a = 0; a < 3; ++a) {
    if (d[a] == 0) {
      if (s[a] < lo[a] || s[a] > hi[a]) return bestId;
      continue;
    }
    float ta = (lo[a] - s[a]) / d[a], tb = (hi[a] - s[a]) / d[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  if (!(t0 <= t1)) return bestId;

  // The cells under that part, in the order the ray crosses them (nearest first): once a cell
  // begins beyond the best hit, no item left can be nearer.
  const float x0 = start.X + direction.X * t0, z0 = start.Z + direction.Z * t0;
  const float x1 = start.X + direction.X * t1, z1 = start.Z + direction.Z * t1;
  int32_t cx = cellOf(x0), cz = cellOf(z0);
  const int32_t ex = cellOf(x1), ez = cellOf(z1);
  const int32_t sx = direction.X > 0 ? 1 : -1, sz = direction.Z > 0 ? 1 : -1;
  auto firstCrossing = [](float from, float d, int32_t cell, int32_t step) {
    if (d == 0) return FLT_MAX;
    const float border = float(step > 0 ? cell + 1 : cell) * kCell;
    return (border - from) / d;
  };
  float nextX = firstCrossing(start.X, direction.X, cx, sx);
  float nextZ = firstCrossing(start.Z, direction.Z, cz, sz);
  const float stepX = direction.X != 0 ? kCell / std::abs(direction.X) : FLT_MAX;
  const float stepZ = direction.Z != 0 ? kCell / std::abs(direction.Z) : FLT_MAX;
  float enter = t0;
  const int64_t steps = std::abs(int64_t(ex) - cx) + std::abs(int64_t(ez) - cz) + 1;
  for (int64_t i = 0; i < steps; ++i) {
    const float reach = enter * wayLength;
    if (bestId != -1 && reach * reach > best) break;
    auto cell = cells.find(key(cx, cz));
    if (cell != cells.end())
      for (int32_t item : cell->second) consider(item, w, best, bestId, point);
    if (cx == ex && cz == ez) break;
    if (nextX < nextZ) {
      enter = nextX;
      nextX += stepX;
      cx += sx;
    } else {
      enter = nextZ;
      nextZ += stepZ;
      cz += sz;
    }
  }
  return bestId;
}
