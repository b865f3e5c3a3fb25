// Turned elements as the engine really draws them (NULL driver, the generated libraries): the
// model's arithmetic for points of an element's frame (labels, 3D texts, hooks), for the 3D
// text's scale and for drags must agree with where the engine puts the element's child nodes.
// The engine turns a node about y in the opposite sense of its vector rotateXZBy, so these are
// easy to get backwards; quarter turns alone would not show it, hence the odd angles.
#include <gtest/gtest.h>

#include <cmath>

#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/diagram_scene.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"
#include "meshgroup/engine_env.h"
#include "meshgroup/mesh_library.h"

using irr::core::vector3df;
using irr::scene::ISceneNode;

namespace {

constexpr int32_t kWhite[3] = {255, 255, 255};

const Vec3 kTurns[] = {{0, 0, 0},   {0, 30, 0},   {0, 90, 0},    {0, 135, 0},
                       {0, 200, 0}, {0, -70, 0},  {25, 40, -15}, {-60, 10, 80}};


::testing::AssertionResult sameSpot(Vec3 model, const vector3df& engine) {
  if (std::abs(model.x - engine.X) < 1e-4f && std::abs(model.y - engine.Y) < 1e-4f &&
      std::abs(model.z - engine.Z) < 1e-4f)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "model (" << model.x << ", " << model.y << ", "
                                       << model.z << ") but the engine draws it at ("
                                       << engine.X << ", " << engine.Y << ", " << engine.Z << ")";
}

struct TurnScene : ::testing::Test {
  EngineContext e{false};
  RenderContext& rc = e.rc;
  DiagramScene scene{rc};
  SceneLink link = sceneLinkOf(scene);
  Diagram d;
  MeshRef hooked = -1;

  void SetUp() override {
    ASSERT_TRUE(e.ok());
    ASSERT_TRUE(loadGlobalLibrary(rc, meshFile("globalMeshes.m2m")));
    ASSERT_TRUE(addLibrary(rc, meshFile("network.m2m")));
    for (int32_t i = 0; i < entryCount(rc, 0) && hooked < 0; ++i)
      if (findEntry(rc, i, 0)->hookCount >= 2) hooked = makeMeshRef(0, i);
    ASSERT_GE(hooked, 0) << "no generated mesh has two hooks";
  }
  void TearDown() override { removeDiagramNodes(scene); }

  // The absolute position of a child of an element's body, as the engine draws it.
  vector3df drawnAt(int32_t slot, int32_t part) {
    ISceneNode* body = elementBody(scene, slot);
    ISceneNode* child = elementChild(scene, slot, elementNodeId(slot, part));
    EXPECT_NE(child, nullptr) << "part " << part;
    if (!body || !child) return {};
    body->updateAbsolutePosition();
    child->updateAbsolutePosition();
    return child->getAbsolutePosition();
  }
};

TEST_F(TurnScene, LabelsTextsAndHooksStandWhereTheModelSays) {
  for (const Vec3& turn : kTurns) {
    const int32_t s = addElement(d, &link, {3, 1, -2}, turn, {2, 0.5f, 3}, kWhite, hooked);
    ASSERT_GE(s, 0);
    ASSERT_TRUE(setElementName(d, &link, s, "name"));
    ASSERT_TRUE(setElementText(d, &link, s, "text", {0.3f, 0.5f, -0.8f}, {10, 20, 0}));
    ASSERT_TRUE(toggleHooks(d, &link, s));
    const Element& el = *d.elements[size_t(s)];
    for (int32_t position = 0; position < 6; ++position) {
      ASSERT_TRUE(setNamePosition(d, &link, s, position));
      EXPECT_TRUE(sameSpot(elementPointInWorld(el, nameLabelPosition(el)),
                           drawnAt(s, kPartNameLabel)))
          << "turn " << turn.x << " " << turn.y << " " << turn.z << ", name position " << position;
    }
    EXPECT_TRUE(sameSpot(elementPointInWorld(el, el.textOffset), drawnAt(s, kPartText)))
        << "turn " << turn.x << " " << turn.y << " " << turn.z;
    // Connectors start at hooks by hookWorldPosition, which counts only the y rotation.
    if (turn.x == 0 && turn.z == 0) {
      for (int32_t h = 0; h < el.hookCount; ++h) {
        Vec3 world;
        ASSERT_TRUE(hookWorldPosition(d, s, h, world));
        EXPECT_TRUE(sameSpot(world, drawnAt(s, kPartFirstHook + h)))
            << "turn " << turn.y << ", hook " << h;
      }
    }
    deleteElement(d, s, &link);
  }
}

// An element not being edited has its name drawn by the label batch from a place of its own:
// the model's, and to the last bit where the label node of the same element (once selected)
// stands.
TEST_F(TurnScene, AFixedLabelStandsWhereTheLabelNodeWould) {
  for (const Vec3& turn : kTurns) {
    const int32_t s = addElement(d, &link, {3, 1, -2}, turn, {2, 0.5f, 3}, kWhite, hooked);
    ASSERT_TRUE(setElementName(d, &link, s, "name"));
    const Element& el = *d.elements[size_t(s)];
    for (int32_t position = 0; position < 6; ++position) {
      SCOPED_TRACE("turn " + std::to_string(turn.x) + " " + std::to_string(turn.y) + " " +
                   std::to_string(turn.z) + ", name position " + std::to_string(position));
      ASSERT_TRUE(setNamePosition(d, &link, s, position));
      vector3df fixed, node;
      irr::core::stringw text;
      ASSERT_TRUE(elementBatched(scene, s));
      ASSERT_TRUE(elementLabelShown(scene, s, fixed, text));
      EXPECT_TRUE(sameSpot(elementPointInWorld(el, nameLabelPosition(el)), fixed));
      Selection sel;
      ASSERT_TRUE(select(d, sel, &link, el.id));
      ASSERT_TRUE(elementLabelShown(scene, s, node, text));
      EXPECT_EQ(fixed.X, node.X);
      EXPECT_EQ(fixed.Y, node.Y);
      EXPECT_EQ(fixed.Z, node.Z);
      clearSelection(d, sel, &link);
    }
    deleteElement(d, s, &link);
  }
}

TEST_F(TurnScene, ThreeDTextKeepsItsSizeAndIsNeverMirrored) {
  const Vec3 textTurns[] = {{0, 0, 0},  {0, 90, 0},  {0, 180, 0}, {0, 270, 0}, {90, 0, 0},
                            {0, 0, 90}, {30, 0, 0},  {0, 45, 0},  {15, 200, 35}};
  for (const Vec3& turn : {Vec3{0, 0, 0}, Vec3{0, 60, 0}, Vec3{20, 45, 10}}) {
    for (const Vec3& textTurn : textTurns) {
      const int32_t s = addElement(d, &link, {0, 0, 0}, turn, {2, 4, 8}, kWhite, hooked);
      ASSERT_TRUE(setElementText(d, &link, s, "text", {0, 1, 0}, textTurn));
      ISceneNode* text = elementChild(scene, s, elementNodeId(s, kPartText));
      ASSERT_NE(text, nullptr);
      elementBody(scene, s)->updateAbsolutePosition();
      text->updateAbsolutePosition();
      const irr::core::matrix4& m = text->getAbsoluteTransformation();
      vector3df axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      for (vector3df& a : axes) m.rotateVect(a);
      const std::string what = "turn " + std::to_string(turn.y) + ", text turn " +
                                std::to_string(textTurn.x) + " " + std::to_string(textTurn.y) +
                                " " + std::to_string(textTurn.z);
      // Each of the text's axes is one unit long in the world: the element's scale is undone.
      for (const vector3df& a : axes) EXPECT_NEAR(a.getLength(), 1.0, 1e-4) << what;
      // Its x and y axes keep their hand: the text reads from left to right, upright.
      EXPECT_GT(axes[0].crossProduct(axes[1]).dotProduct(axes[2]), 0.0f) << what;
      deleteElement(d, s, &link);
    }
  }
}

TEST_F(TurnScene, DragsFollowTheCameraAndTheElementAsTheEngineTurnsThem) {
  irr::scene::ICameraSceneNode* camera = rc.smgr->getActiveCamera();
  ASSERT_NE(camera, nullptr);
  for (float yaw : {0.0f, 90.0f, 35.0f, -120.0f}) {
    camera->setRotation({0, yaw, 0});
    ASSERT_FLOAT_EQ(linkCameraYaw(&link), yaw);
    camera->updateAbsolutePosition();
    // Moving: the drag (dx, 0, dy) in the camera's frame is the world offset.
    const int32_t s = addElement(d, &link, {0, 0, 0}, {}, {1, 1, 1}, kWhite, hooked);
    ASSERT_TRUE(moveElement(d, &link, s, 2, 1));
    vector3df offset(2, 0, 1);
    camera->getAbsoluteTransformation().rotateVect(offset);
    EXPECT_TRUE(sameSpot(d.elements[size_t(s)]->position, offset)) << "yaw " << yaw;
    deleteElement(d, s, &link);

    for (float turn : {0.0f, 90.0f, 30.0f, 200.0f}) {
      // A drag along the element's own x axis as the engine draws it widens x alone.
      const int32_t t = addElement(d, &link, {0, 0, 0}, {0, turn, 0}, {1, 1, 1}, kWhite, hooked);
      irr::core::matrix4 drawn;
      ASSERT_TRUE(itemTransform(scene, elementNodeId(t, kPartBody), drawn));
      vector3df along(1, 0, 0);
      drawn.rotateVect(along);
      // The pointer movement whose world offset that is: the camera's turn undone.
      irr::core::matrix4 undo;
      camera->getAbsoluteTransformation().getInverse(undo);
      undo.rotateVect(along);
      const Element& el = *d.elements[size_t(t)];
      const float widthX = el.boundsMax.x - el.boundsMin.x;
      ASSERT_TRUE(scaleElementXZ(d, &link, t, along.X * 5, along.Z * 5));
      EXPECT_NEAR(el.scale.x, 1 + 0.5f / widthX, 1e-3) << "yaw " << yaw << ", turn " << turn;
      EXPECT_NEAR(el.scale.z, 1, 1e-3) << "yaw " << yaw << ", turn " << turn;
      deleteElement(d, t, &link);
    }
  }
}

}  // namespace
