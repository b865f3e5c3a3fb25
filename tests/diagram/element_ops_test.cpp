// Element operations on the model: the layout of handles, labels and the 3D text, lifting and
// scaling limits, names, texts and replacing the mesh.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "model_env.h"

namespace {

struct Ops : ::testing::Test {
  ModelScene scene;
  SceneLink link = scene.link();
  Diagram d;
  void SetUp() override { addStandardMeshes(scene); }
  int32_t add(Vec3 pos = {}, Vec3 scale = {1, 1, 1}, MeshRef m = kBox) {
    return addElement(d, &link, pos, {}, scale, kGrey, m);
  }
  Element& el(int32_t slot) { return *d.elements[size_t(slot)]; }
};

}  // namespace

TEST_F(Ops, HandleAndLabelGapsKeepTheirWorldSize) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Vec3 scale;
    Vec3 inverse;
  } cases[] = {
      {"unit", {1, 1, 1}, {1, 1, 1}},
      {"half wide", {0.5f, 1, 1}, {2, 1, 1}},
      {"tall and deep", {1, 4, 0.25f}, {1, 0.25f, 4}},
      {"zero counts as 1", {0, 2, 1}, {1, 0.5f, 1}},
      {"infinity counts as 1", {inf, 1, 2}, {1, 1, 0.5f}},
      {"NaN counts as 1", {1, nan, 1}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    Element e;
    e.scale = c.scale;
    e.boundsMin = {-0.5f, 0, -0.5f};
    e.boundsMax = {0.5f, 1, 0.5f};
    SCOPED_TRACE(c.what);
    const Vec3 inv = inverseScale(e);
    EXPECT_TRUE(near3(inv, c.inverse));
    EXPECT_TRUE(near3(scaleHandlePosition(e), {0.1f * inv.x + 0.5f, 0, -0.5f - 0.1f * inv.z}));
    EXPECT_TRUE(near3(heightHandlePosition(e), {0, 0.1f * inv.y + 1, 0}));
    EXPECT_TRUE(near3(rotateHandlePosition(e), {0, 0, -0.5f - 0.1f * inv.z}));
    EXPECT_TRUE(std::isfinite(textScale(e).x) && std::isfinite(textScale(e).y));
  }
  // Scale 0.5 on x: the scale handle sits 0.1 world units beyond the right side.
  Element e;
  e.scale = {0.5f, 1, 1};
  e.boundsMax = {0.5f, 1, 0.5f};
  EXPECT_FLOAT_EQ((scaleHandlePosition(e).x - e.boundsMax.x) * e.scale.x, 0.1f);
}

TEST_F(Ops, NamePositionsPlaceTheLabel) {
  Element e;
  e.scale = {2, 0.5f, 4};
  e.boundsMin = {-1, -2, -3};
  e.boundsMax = {1, 2, 3};
  struct Case {
    int32_t position;
    Vec3 want;
  } cases[] = {
      {kNameTop, {0, 2 + 0.3f / 0.5f, 0}},
      {kNameLeft, {-1 - 0.6f / 2, 0, 0}},
      {kNameRight, {1 + 0.6f / 2, 0, 0}},
      {kNameFront, {0, 0, -3 - 0.6f / 4}},
      {kNameFrontLeft, {-1 - 0.5f / 2, 0, -3 - 0.4f / 4}},
      {kNameFrontRight, {1 + 0.5f / 2, 0, -3 - 0.4f / 4}},
      {6, {0, 0, 0}},
      {200, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    e.namePosition = uint8_t(c.position);
    EXPECT_TRUE(near3(nameLabelPosition(e), c.want)) << c.position;
  }
}

TEST_F(Ops, TheTextScaleUndoesTheElementsScaleInTheTextsFrame) {
  Element e;
  e.scale = {2, 4, 8};
  e.textRotation = {0, 0, 0};
  EXPECT_TRUE(near3(textScale(e), {0.5f, 0.25f, 0.125f}));
  // Quarter turns swap axes; no turn makes a scale negative, which would mirror the text.
  const struct {
    Vec3 rotation, want;
  } turns[] = {
      {{0, 90, 0}, {0.125f, 0.25f, 0.5f}},   // about y: x and z trade places
      {{0, 270, 0}, {0.125f, 0.25f, 0.5f}},
      {{0, 180, 0}, {0.5f, 0.25f, 0.125f}},  // half a turn: as it was, not mirrored
      {{90, 0, 0}, {0.5f, 0.125f, 0.25f}},   // about x: y and z
      {{0, 0, 90}, {0.25f, 0.5f, 0.125f}},   // about z: x and y
  };
  for (const auto& t : turns) {
    e.textRotation = t.rotation;
    EXPECT_TRUE(near3(textScale(e), t.want))
        << t.rotation.x << " " << t.rotation.y << " " << t.rotation.z;
  }
}

TEST_F(Ops, LiftingStopsAtTheFloorAndScalingTheHeightKeepsTheBottom) {
  const int32_t a = add();  // bottom at 0
  EXPECT_FALSE(liftElement(d, &link, a, -0.1f));
  EXPECT_TRUE(liftElement(d, &link, a, 0.5f));
  EXPECT_TRUE(liftElement(d, &link, a, -0.5f));
  EXPECT_FALSE(liftElement(d, &link, a, -0.01f));
  EXPECT_FLOAT_EQ(el(a).position.y, 0);

  // A slab centred on its origin at y = 3: scaling its height leaves its bottom at 2.
  const int32_t s = add({0, 3, 0}, {1, 2, 1}, kSlab);
  const float bottom = el(s).position.y + el(s).boundsMin.y * el(s).scale.y;
  ASSERT_TRUE(scaleElementY(d, &link, s, 5));  // height 1: +0.5
  EXPECT_NEAR(el(s).scale.y, 2.5f, 1e-5);
  EXPECT_NEAR(el(s).position.y + el(s).boundsMin.y * el(s).scale.y, bottom, 1e-5);
  EXPECT_FALSE(scaleElementY(d, &link, s, -30));  // below 0.1
  EXPECT_NEAR(el(s).scale.y, 2.5f, 1e-5);

  // A width drag that would bring x below 0.1 leaves x and scales z.
  ASSERT_TRUE(setElementScale(d, &link, a, {0.15f, 1, 1}));
  ASSERT_TRUE(scaleElementXZ(d, &link, a, -1, 1));
  EXPECT_FLOAT_EQ(el(a).scale.x, 0.15f);
  EXPECT_NEAR(el(a).scale.z, 1.1f, 1e-5);

  // Only editable elements are dragged.
  ASSERT_TRUE(setElementLayer(d, &link, a, 1));
  EXPECT_FALSE(liftElement(d, &link, a, 1));
  EXPECT_FALSE(moveElement(d, &link, a, 1, 1));
}

TEST_F(Ops, NamesTextsAndVisibility) {
  const int32_t a = add();
  const std::string longName(200, 'n');
  scene.events.clear();
  ASSERT_TRUE(setElementName(d, &link, a, longName.c_str()));
  EXPECT_EQ(std::strlen(el(a).name), 127u);
  EXPECT_EQ(scene.count(el(a).id, kElementNamed), 1);

  ASSERT_TRUE(setElementText(d, &link, a, "Rack 4\nrow B", {1, 2, 3}, {0, 90, 0}));
  EXPECT_EQ(el(a).hasText, 1);
  EXPECT_EQ(el(a).text, "Rack 4\nrow B");
  EXPECT_TRUE(near3(el(a).textOffset, {1, 2, 3}));
  ASSERT_TRUE(setElementText(d, &link, a, nullptr, {9, 9, 9}, {}));
  EXPECT_EQ(el(a).hasText, 0);
  EXPECT_TRUE(near3(el(a).textOffset, {1, 2, 3}));  // kept: no text given

  EXPECT_TRUE(toggleHooks(d, &link, a));
  EXPECT_EQ(el(a).hooksShown, 1);
  EXPECT_TRUE(setNamePosition(d, &link, a, kNameFrontLeft));
  EXPECT_EQ(el(a).namePosition, kNameFrontLeft);
  EXPECT_EQ(scene.count(el(a).id, kElementLabelPlaced), 1);
  EXPECT_TRUE(setPickable(d, &link, a, false));
  EXPECT_EQ(scene.count(el(a).id, kElementPickableOff), 1);

  // Names change only on the current layer.
  ASSERT_TRUE(setElementLayer(d, &link, a, 4));
  EXPECT_FALSE(setElementName(d, &link, a, "x"));
}

TEST_F(Ops, ReplacingTheMesh) {
  // A box bound to another, with a connector at its hook.
  const int32_t a = add({0, 0, 0}, {2, 2, 2});
  const int32_t b = add({5, 0, 0});
  ASSERT_TRUE(bind(d, &link, b, a, 1, 0));
  const int32_t k = newConnector(d, &link, 0, a, 2, -1, -1, std::vector<Vec3>{{0, 0, 9}}.data(),
                                 1, kGrey, 0.5f);
  ASSERT_GE(k, 0);

  EXPECT_FALSE(replaceMesh(d, &link, a, makeMeshRef(7, 0)));  // not loaded
  EXPECT_FALSE(replaceMesh(d, &link, a, makeMeshRef(1, 9)));  // no such mesh
  ASSERT_TRUE(replaceMesh(d, &link, a, kSlab));
  const Element& e = el(a);
  EXPECT_EQ(e.meshRef, kSlab);
  // Size kept relative to the mesh's default: box default 1, slab default (2, 1, 2).
  EXPECT_TRUE(near3(e.scale, {4, 2, 4}));
  EXPECT_TRUE(near3(e.boundsMin, {-1, -0.5f, -1}));
  EXPECT_EQ(e.hookCount, 1);
  EXPECT_TRUE(e.bindings.empty());
  EXPECT_TRUE(el(b).bindings.empty());
  // Its bottom was below the floor: lifted onto it.
  EXPECT_FLOAT_EQ(e.position.y, 1.0f);
  // The connector stays, at the element's origin now.
  EXPECT_EQ(d.connectors[size_t(k)]->end1, a);
  EXPECT_EQ(d.connectors[size_t(k)]->end1Hook, -1);
}
