// The pick index on its own (no device): the nearest item along a ray, by its triangles or by
// its bounding box, whatever cells the ray crosses and from whichever side; the ray ends at the
// hit; moved and removed items follow; and a ray looks closely only at the items along it.
#include <gtest/gtest.h>

#include <vector>

#include <irrlicht.h>

#include "diagram/pick_index.h"

using irr::core::line3df;
using irr::core::matrix4;
using irr::core::vector3df;

namespace {

// A mesh of one triangle in the plane z = 0 with corners (-1, 0), (1, 0), (0, 1) (its bounding
// box is larger than the triangle: the box's upper corners are not on it).
irr::scene::SMesh* triangleMesh() {
  auto* b = new irr::scene::SMeshBuffer();
  const irr::video::SColor white(255, 255, 255, 255);
  b->Vertices.push_back(irr::video::S3DVertex(-1, 0, 0, 0, 0, -1, white, 0, 0));
  b->Vertices.push_back(irr::video::S3DVertex(1, 0, 0, 0, 0, -1, white, 1, 0));
  b->Vertices.push_back(irr::video::S3DVertex(0, 1, 0, 0, 0, -1, white, 0, 1));
  for (irr::u16 i : {0, 1, 2}) b->Indices.push_back(i);
  b->recalculateBoundingBox();
  auto* m = new irr::scene::SMesh();
  m->addMeshBuffer(b);
  b->drop();
  m->recalculateBoundingBox();
  return m;
}

matrix4 at(vector3df p, vector3df turn = {}, vector3df scale = {1, 1, 1}) {
  matrix4 m;
  m.setRotationDegrees(turn);
  m.setTranslation(p);
  matrix4 s;
  s.setScale(scale);
  return m * s;
}

struct Index : ::testing::Test {
  irr::scene::SMesh* mesh = triangleMesh();
  PickIndex index;
  ~Index() override { mesh->drop(); }
  int32_t pick(vector3df from, vector3df to, vector3df* point = nullptr) {
    line3df ray(from, to);
    vector3df p;
    const int32_t id = index.pick(ray, p);
    if (point) *point = p;
    if (id != -1) EXPECT_TRUE(ray.end.equals(p, 1e-4f)) << "the ray ends at the hit";
    else EXPECT_TRUE(ray.end.equals(to)) << "a miss leaves the ray";
    return id;
  }
};

}  // namespace

TEST_F(Index, TheNearestItemAlongTheRayWinsFromEverySide) {
  // Three triangles facing -z one behind the other at x = 10, and one far off at negative
  // coordinates, several cells away.
  index.add(101, mesh, false, at({10, 0, 5}));
  index.add(102, mesh, false, at({10, 0, 2}));
  index.add(103, mesh, false, at({10, 0, 8}));
  index.add(104, mesh, false, at({-37, 0, -41}, {0, 90, 0}));
  struct Case {
    const char* what;
    vector3df from, to;
    int32_t id;
    float z;  // where it is hit
  } const cases[] = {
      {"from the front", {10, 0.2f, -50}, {10, 0.2f, 50}, 102, 2},
      {"from behind (both sides count)", {10, 0.2f, 50}, {10, 0.2f, -50}, 103, 8},
      {"slanting across many cells", {-20, 0.2f, -28}, {40, 0.2f, 32}, 102, 2},
      {"ending before the first", {10, 0.2f, -50}, {10, 0.2f, 1}, -1, 0},
      {"through a corner of the box only", {10.9f, 0.9f, -50}, {10.9f, 0.9f, 50}, -1, 0},
      {"at negative coordinates", {-50, 0.3f, -41}, {50, 0.3f, -41}, 104, -41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vector3df p;
    const int32_t id = pick(c.from, c.to, &p);
    EXPECT_EQ(id, c.id);
    if (id != -1) {
      EXPECT_NEAR(p.Z, c.z, 1e-3);
    }
  }
}

TEST_F(Index, SmallShapesArePickedByTheirBoxes) {
  const int32_t triangle = index.add(201, mesh, false, at({0, 0, 0}));
  // The box corner is not on the triangle; as a box-picked shape it is.
  EXPECT_EQ(pick({0.9f, 0.9f, -5}, {0.9f, 0.9f, 5}), -1);
  index.remove(triangle);
  index.add(202, mesh, true, at({0, 0, 0}));
  EXPECT_EQ(pick({0.9f, 0.9f, -5}, {0.9f, 0.9f, 5}), 202);
}

TEST_F(Index, MovedAndRemovedItemsFollow) {
  const int32_t a = index.add(301, mesh, false, at({0, 0, 0}));
  index.add(302, mesh, false, at({0, 0, 4}));
  EXPECT_EQ(pick({0, 0.2f, -10}, {0, 0.2f, 10}), 301);
  index.move(a, at({100, 0, 100}));
  EXPECT_EQ(pick({0, 0.2f, -10}, {0, 0.2f, 10}), 302);
  EXPECT_EQ(pick({100, 0.2f, 90}, {100, 0.2f, 110}), 301);
  index.remove(a);
  EXPECT_EQ(pick({100, 0.2f, 90}, {100, 0.2f, 110}), -1);
  EXPECT_EQ(index.size(), 1u);
  // A freed handle is taken again by the next item.
  EXPECT_EQ(index.add(303, mesh, false, at({5, 0, 5})), a);
}

TEST_F(Index, LargeItemsAreFoundAndARayLooksOnlyAlongItsWay) {
  // Lying flat: a triangle spread over hundreds of cells below a grid of small ones.
  const matrix4 large = at({0, -1, 0}, {90, 0, 0}, {500, 500, 1});
  index.add(401, mesh, false, large);
  for (int x = 0; x < 50; ++x)
    for (int z = 0; z < 50; ++z)
      index.add(1000 + x * 50 + z, mesh, false, at({x * 4.f, 0, z * 4.f}, {90, 0, 0}));
  // Straight down through the middle of a triangle, wherever the turn put it.
  auto down = [&](const matrix4& m) {
    vector3df c(0, 0.4f, 0);
    m.transformVect(c);
    return pick(c + vector3df(0, 30, 0), c - vector3df(0, 30, 0));
  };
  EXPECT_EQ(down(at({-300, -1, -300}) * at({0, 0, 0})), -1) << "nothing out there";
  EXPECT_EQ(down(large), 401) << "the large one, far from the grid";
  EXPECT_EQ(down(at({20, 0, 20}, {90, 0, 0})), 1000 + 5 * 50 + 5) << "a small one above it";
  EXPECT_LE(index.lastLookedAt(), 3u) << "a ray straight down looks at the items below it";
}
