// Hooks and bindings: hook world positions, binding with its refusals, snapping, and every
// transform carrying the binding tree along.
#include <gtest/gtest.h>

#include <algorithm>

#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "model_env.h"

namespace {

struct Bound : ::testing::Test {
  ModelScene scene;
  SceneLink link = scene.link();
  Diagram d;
  void SetUp() override { addStandardMeshes(scene); }
  int32_t add(Vec3 pos = {}, Vec3 rot = {}, Vec3 scale = {1, 1, 1}, MeshRef m = kBox) {
    return addElement(d, &link, pos, rot, scale, kGrey, m);
  }
  Vec3 hook(int32_t slot, int32_t h) {
    Vec3 v{-99, -99, -99};
    EXPECT_TRUE(hookWorldPosition(d, slot, h, v));
    return v;
  }
  const Element& el(int32_t slot) { return *d.elements[size_t(slot)]; }
  // Three boxes in a row, each one's right hook (0) bound to the next one's left hook (1).
  void chain(int32_t& a, int32_t& b, int32_t& c) {
    a = add({0, 0, 0});
    b = add({5, 0, 0});
    c = add({9, 0, 3});
    ASSERT_TRUE(bind(d, &link, b, a, 1, 0));
    ASSERT_TRUE(bind(d, &link, c, b, 1, 0));
  }
  void expectJoined(int32_t a, int32_t b) {
    EXPECT_TRUE(near3(hook(a, 0), hook(b, 1))) << a << " and " << b << " apart";
  }
};

}  // namespace

TEST_F(Bound, HookWorldPositionsTurnWithTheYRotationOnly) {
  struct Case {
    const char* what;
    Vec3 rot, scale;
    int32_t hook;
    Vec3 want;
  } cases[] = {
      {"plain", {0, 0, 0}, {1, 1, 1}, 0, {1.5f, 0.5f, 2}},
      {"scaled", {0, 0, 0}, {2, 3, 1}, 0, {2, 1.5f, 2}},
      {"turned 90", {0, 90, 0}, {2, 1, 1}, 0, {1, 0.5f, 1}},
      {"turned 180", {0, 180, 0}, {1, 1, 1}, 0, {0.5f, 0.5f, 2}},
      {"turned 45", {0, 45, 0}, {1, 1, 1}, 0, {1.3535534f, 0.5f, 1.6464466f}},
      {"x and z turns ignored", {30, 0, 60}, {1, 1, 1}, 0, {1.5f, 0.5f, 2}},
      {"top hook", {0, 90, 0}, {1, 2, 1}, 2, {1, 2, 2}},
  };
  for (const Case& c : cases) {
    const int32_t s = add({1, 0, 2}, c.rot, c.scale);
    Vec3 v;
    ASSERT_TRUE(hookWorldPosition(d, s, c.hook, v)) << c.what;
    EXPECT_TRUE(near3(v, c.want)) << c.what << ": " << testing::PrintToString(v);
  }
  // An invalid hook yields nothing and leaves the caller's value.
  const int32_t s = add();
  for (int32_t h : {-1, 3, 64, 1000}) {
    Vec3 v{7, 7, 7};
    EXPECT_FALSE(hookWorldPosition(d, s, h, v)) << h;
    EXPECT_TRUE(near3(v, {7, 7, 7}));
  }
}

TEST_F(Bound, BindingIsStoredTwiceAndLoopsAreRefused) {
  const int32_t a = add(), b = add({4, 0, 0}), c = add({8, 0, 0}), e = add({0, 0, 9});
  struct Step {
    const char* what;
    int32_t x, y, hx, hy;
    bool ok;
  } steps[] = {
      {"A to B", a, b, 0, 1, true},
      {"B to A again", b, a, 1, 0, false},
      {"A to itself", a, a, 0, 1, false},
      {"B to C", b, c, 0, 1, true},
      {"C to A closes a loop", c, a, 0, 1, false},
      {"A to C closes it the other way", a, c, 2, 2, false},
      {"invalid hook on A", e, a, 3, 0, false},
      {"invalid hook on B", e, a, 0, -1, false},
      {"B missing", e, 70, 0, 0, false},
      {"E to C", e, c, 1, 2, true},
  };
  for (const Step& s : steps) EXPECT_EQ(bind(d, &link, s.x, s.y, s.hx, s.hy), s.ok) << s.what;

  ASSERT_EQ(el(a).bindings.size(), 1u);
  EXPECT_EQ(el(a).bindings[0].element, b);
  EXPECT_EQ(el(a).bindings[0].ownHook, 0);
  EXPECT_EQ(el(a).bindings[0].otherHook, 1);
  ASSERT_EQ(el(b).bindings.size(), 2u);
  EXPECT_EQ(el(b).bindings[0].element, a);
  EXPECT_EQ(el(b).bindings[0].ownHook, 1);
  EXPECT_EQ(el(b).bindings[0].otherHook, 0);
  EXPECT_TRUE(boundTo(d, a, e));

  // Unbinding removes both entries of each binding.
  unbindAll(d, c);
  EXPECT_TRUE(el(c).bindings.empty());
  EXPECT_EQ(el(b).bindings.size(), 1u);
  EXPECT_TRUE(el(e).bindings.empty());
  EXPECT_FALSE(boundTo(d, a, e));
  EXPECT_TRUE(bind(d, &link, c, a, 0, 1));  // no loop any more
}

TEST_F(Bound, BindingMovesTheFirstElementAndItsTreeOntoTheSecond) {
  const int32_t a = add({0, 0, 0}, {0, 90, 0});
  const int32_t tail = add({-3, 0, 0});
  ASSERT_TRUE(bind(d, &link, tail, a, 0, 1));  // tail's right hook on a's left hook
  const int32_t b = add({10, 2, 10});
  scene.events.clear();
  ASSERT_TRUE(bind(d, &link, a, b, 0, 2));  // a's right hook onto b's top hook
  EXPECT_TRUE(near3(hook(a, 0), hook(b, 2)));
  EXPECT_TRUE(near3(hook(tail, 0), hook(a, 1)));  // carried along
  EXPECT_TRUE(near3(el(b).position, {10, 2, 10}));  // b stays
  EXPECT_EQ(scene.count(el(a).id, kElementPlaced), 1);
  EXPECT_EQ(scene.count(el(tail).id, kElementPlaced), 1);
  EXPECT_EQ(scene.count(el(b).id, kElementPlaced), 0);

  // Readers restore entries without moving anything, and are refused loops alike.
  const int32_t r1 = add({50, 0, 0}), r2 = add({60, 0, 0});
  ASSERT_TRUE(linkBinding(d, r1, r2, 0, 1));
  EXPECT_TRUE(near3(el(r1).position, {50, 0, 0}));
  EXPECT_FALSE(linkBinding(d, r2, r1, 1, 0));
}

TEST_F(Bound, MovingLiftingAndTurningCarryTheWholeTree) {
  int32_t a, b, c;
  chain(a, b, c);
  expectJoined(a, b);
  expectJoined(b, c);

  // Move the middle one: both others follow.
  ASSERT_TRUE(moveElement(d, &link, b, 1, 2));
  EXPECT_TRUE(near3(el(b).position, {2, 0, 2}));
  expectJoined(a, b);
  expectJoined(b, c);
  EXPECT_TRUE(near3(el(a).position, {1, 0, 2}));

  // The camera turned 90 degrees: a drag along screen x moves along world -z.
  scene.yaw = 90;
  const Vec3 before = el(a).position;
  ASSERT_TRUE(moveElement(d, &link, a, 1, 0));
  EXPECT_TRUE(near3(el(a).position, {before.x, 0, before.z - 1}));
  expectJoined(a, b);
  scene.yaw = 0;

  // Lifting the end of the chain lifts all.
  ASSERT_TRUE(liftElement(d, &link, c, 0.5f));
  EXPECT_FLOAT_EQ(el(a).position.y, 0.5f);
  expectJoined(a, b);

  // Turning one turns all three by the same angle and keeps their hooks together.
  const float ra = el(a).rotation.y, rb = el(b).rotation.y, rc = el(c).rotation.y;
  ASSERT_TRUE(rotateElement(d, &link, b, 20, 0));
  EXPECT_FLOAT_EQ(el(b).rotation.y, rb - 20);
  EXPECT_FLOAT_EQ(el(a).rotation.y, ra - 20);
  EXPECT_FLOAT_EQ(el(c).rotation.y, rc - 20);
  expectJoined(a, b);
  expectJoined(b, c);
}

TEST_F(Bound, ScalingCarriesTheSameFactorsToTheTree) {
  int32_t a, b, c;
  chain(a, b, c);
  ASSERT_TRUE(scaleElementXZ(d, &link, b, 5, 0));  // the box is 1 wide: x grows by 0.5
  EXPECT_NEAR(el(b).scale.x, 1.5f, 1e-5);
  EXPECT_NEAR(el(a).scale.x, 1.5f, 1e-5);
  EXPECT_NEAR(el(c).scale.z, 1.0f, 1e-5);
  expectJoined(a, b);
  expectJoined(b, c);

  ASSERT_TRUE(scaleElementY(d, &link, a, 10));  // height 1: y grows by 1
  EXPECT_NEAR(el(a).scale.y, 2.0f, 1e-5);
  EXPECT_NEAR(el(c).scale.y, 2.0f, 1e-5);
  expectJoined(a, b);
  expectJoined(b, c);
}

TEST_F(Bound, WalksEndEvenOverADamagedTable) {
  int32_t a, b, c;
  chain(a, b, c);
  // A loop no operation would make, as a damaged table might hold it.
  d.elements[size_t(c)]->bindings.push_back({a, 0, 1});
  d.elements[size_t(a)]->bindings.push_back({c, 1, 0});
  d.elements[size_t(a)]->bindings.push_back({a, 1, 0});
  const std::vector<TreeStep> tree = bindingTree(d, b);
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_TRUE(moveElement(d, &link, b, 1, 0));
  EXPECT_TRUE(rotateElement(d, &link, a, 3, 0));
  // Nearest first: every element comes after the one it was reached from.
  const std::vector<TreeStep> fromA = bindingTree(d, a);
  for (size_t i = 0; i < fromA.size(); ++i) {
    const int32_t from = fromA[i].from;
    EXPECT_TRUE(from == a || std::any_of(fromA.begin(), fromA.begin() + long(i),
                                         [&](const TreeStep& s) { return s.element == from; }));
  }
}
