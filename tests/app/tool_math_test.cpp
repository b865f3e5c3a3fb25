// The numbers of the editing tools and the view on their own: drag factors, the wheel, where
// a placed mesh stands, the rubber band's pixels, Control-click, the camera's limits and the
// Auto View limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/modes.h"
#include "app/editor/tool_math.h"
#include "diagram/diagram.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
}  // namespace

TEST(ToolMath, DragFactorsAndTheirLimits) {
  EXPECT_FLOAT_EQ(moveStep(10, 20).dx, 0.1f);
  EXPECT_FLOAT_EQ(moveStep(10, 20).dy, -0.2f);  // up on the screen is ahead
  EXPECT_FLOAT_EQ(rotateStep(10, -4).dx, 5.0f);
  EXPECT_FLOAT_EQ(rotateStep(10, -4).dy, -2.0f);
  EXPECT_FLOAT_EQ(scaleStep(10, 20).dy, 0.2f);
  EXPECT_FLOAT_EQ(heightStep(10), -0.1f);
  EXPECT_FLOAT_EQ(kPanFactor, 0.05f);
  EXPECT_FLOAT_EQ(kTurnFactor, 0.2f);
  // A confused event source cannot send a drag off to infinity.
  EXPECT_EQ(dragPixels(INT32_MIN, INT32_MAX), float(kMaxDragPixels));
  EXPECT_EQ(dragPixels(INT32_MAX, INT32_MIN), -float(kMaxDragPixels));
  EXPECT_EQ(dragPixels(3, 10), 7.0f);
}

TEST(ToolMath, TheWheelLiftsAQuarterOfATenthPerNotch) {
  EXPECT_FLOAT_EQ(wheelLift(1), 0.025f);
  EXPECT_FLOAT_EQ(wheelLift(-2), -0.05f);
  EXPECT_EQ(wheelLift(kNaN), 0.0f);
  EXPECT_EQ(wheelLift(kInf), 0.0f);
}

TEST(ToolMath, EditBoundsRejectTheMissAndNonNumbers) {
  struct Case {
    Vec3 p;
    bool in;
  } cases[] = {
      {{0, 0, 0}, true},          {{999, -1, -999}, true},   {{0, -1.01f, 0}, false},
      {{0, 1000, 0}, false},      {{1000, 0, 0}, false},     {{0, 0, -1000}, false},
      {{100000, -100000, 100000}, false},  // what a pick that met nothing reports
      {{kNaN, 0, 0}, false},      {{0, kNaN, 0}, false},     {{0, 0, kInf}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(withinEditBounds(c.p), c.in) << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST(ToolMath, APlacedMeshStandsOnThePickedPoint) {
  // A mesh from -0.5 to 0.5 in y, sized 2: its bottom is 1 below its origin.
  const Vec3 at = placedPosition({1, 0, 2}, -0.5f, 2);
  EXPECT_FLOAT_EQ(at.x, 1);
  EXPECT_FLOAT_EQ(at.y, 1.01f);
  EXPECT_FLOAT_EQ(at.z, 2);
  EXPECT_FLOAT_EQ(placedPosition({0, 3, 0}, 0, 5).y, 3.01f);  // on top of something 3 high
}

TEST(ToolMath, RubberBandPicksEveryFourPixels) {
  auto band = rubberBandPixels(10, 20, 12, 20);  // 3 pixels wide, one row
  ASSERT_EQ(band.size(), 1u);
  EXPECT_EQ(band[0].x, 10);
  // Corners in any order give the same pixels; both corners count.
  band = rubberBandPixels(18, 28, 10, 20);
  ASSERT_EQ(band.size(), 9u);
  EXPECT_EQ(band.front().x, 10);
  EXPECT_EQ(band.front().y, 20);
  EXPECT_EQ(band.back().x, 18);
  EXPECT_EQ(band.back().y, 28);
  EXPECT_EQ(rubberBandPixels(5, 5, 5, 5).size(), 1u);
}

// A band over a large diagram must not go on picking once nothing more can be selected.
TEST(ToolMath, TheRubberBandStopsPickingOnceTheSelectionIsFull) {
  std::unique_ptr<Diagram> d = createDiagram();
  const int32_t grey[3] = {128, 128, 128};
  for (int32_t i = 0; i < 150; ++i)
    ASSERT_EQ(addElement(*d, nullptr, {float(i), 0, 0}, {}, {1, 1, 1}, grey, 0), i);
  const Vec3 path[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const int32_t k = newConnector(*d, nullptr, kConnectorLine, -1, -1, -1, -1, path, 3, grey, 1);
  ASSERT_GE(k, 0);
  // The band from (0, 0) to (76, 36) picks 20 x 10 pixels; pixel n is the n-th picked.
  struct Case {
    const char* what;
    int32_t (*at)(int32_t n, int32_t connector);
    int32_t picked, selected;
  } cases[] = {
      {"a new element under every pixel", [](int32_t n, int32_t) {
         return n < 150 ? elementNodeId(n, n % 2 ? kPartBody : kPartRotateHandle) : 100;
       }, kMaxSelected, kMaxSelected},
      {"three elements under the whole band",
       [](int32_t n, int32_t) { return elementNodeId(n % 3, kPartBody); }, 200, 3},
      {"point handles, and segments and the floor that select nothing",
       [](int32_t n, int32_t c) {
         return n % 2 ? pointHandleNodeId(c, n % 3) : n % 4 ? segmentNodeId(c, 1) : 100;
       }, 200, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Selection sel;
    select(*d, sel, nullptr, elementNodeId(149, kPartBody));  // cleared first
    int32_t calls = 0;
    const int32_t picked = selectUnderBand(*d, sel, nullptr, 76, 36, 0, 0, [&](int32_t, int32_t) {
      return c.at(calls++, k);
    });
    EXPECT_EQ(picked, c.picked);
    EXPECT_EQ(calls, c.picked);
    EXPECT_EQ(sel.selectedCount, c.selected);
    EXPECT_EQ(d->elements[149]->selected, 0);
    clearSelection(*d, sel, nullptr);
  }
}

TEST(ToolMath, ControlClickKeepsOnlyASelectionThatStartsWithAnElement) {
  const int32_t a = elementNodeId(0, kPartBody), b = elementNodeId(1, kPartBody);
  Selection elements;
  elements.selectedCount = 1;
  elements.selected[0] = a;
  Selection connector;
  connector.selectedCount = 1;
  connector.selected[0] = segmentNodeId(0, 0);
  EXPECT_TRUE(pressKeepsSelection(elements, a, false)) << "the element itself is selected";
  EXPECT_FALSE(pressKeepsSelection(elements, b, false));
  EXPECT_TRUE(pressKeepsSelection(elements, b, true));
  EXPECT_FALSE(pressKeepsSelection(connector, b, true));
  EXPECT_FALSE(pressKeepsSelection(Selection{}, b, true));
  // A handle of a selected element is not the element: the selection shrinks to it.
  EXPECT_FALSE(pressKeepsSelection(elements, elementNodeId(0, kPartRotateHandle), false));
}

TEST(ToolMath, ThePartOfAnElementChoosesTheDrag) {
  struct Case {
    int32_t part;
    bool control;
    int32_t mode;
  } cases[] = {
      {kPartBody, false, MODE_MOVING},          {kPartBody, true, MODE_MOVING},
      {kPartScaleHandle, false, MODE_SCALING},  {kPartHeightHandle, false, MODE_SCALING_HEIGHT},
      {kPartRotateHandle, false, MODE_ROTATING}, {kPartRotateHandle, true, -1},
      {kPartFirstHook + 3, false, MODE_BINDING}, {kPartFirstHook + 3, true, -1},
      {kPartNameLabel, false, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pressModeForPart(c.part, c.control), c.mode) << c.part << " " << c.control;
}

TEST(ViewMath, TheCameraStaysAboveTheFloorAndInsideTheWorld) {
  struct Case {
    Vec3 p;
    bool ok;
  } cases[] = {
      {{0, 5, -5}, true},     {{0, 0.05f, 0}, false}, {{0, 0.051f, 0}, true},
      {{999, 1, 0}, true},    {{1000, 1, 0}, false},  {{0, 1, -1000}, false},
      {{kNaN, 1, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(viewPositionAllowed(c.p), c.ok) << c.p.x << " " << c.p.y;
}

TEST(ViewMath, OffsetsFollowTheHeading) {
  // Looking along +x, "ahead" is +x and "right" is -z.
  EXPECT_FLOAT_EQ(headingOf({1, -1, 0}), 90);
  Vec3 ahead = viewOffset({0, 0, 1}, 90);
  EXPECT_NEAR(ahead.x, 1, 1e-6);
  EXPECT_NEAR(ahead.z, 0, 1e-6);
  Vec3 right = viewOffset({1, 0, 0}, 90);
  EXPECT_NEAR(right.z, -1, 1e-6);
  EXPECT_FLOAT_EQ(viewOffset({0, 2, 0}, 37).y, 2);
}

TEST(ViewMath, TurningKeepsThePitchBetweenOneAnd179) {
  const Vec3 level{0, 0, 1};  // pitch 90, yaw 90
  float pitch = 0, yaw = 0;
  ASSERT_TRUE(directionAngles(turnedDirection(level, 30, 0), pitch, yaw));
  EXPECT_NEAR(pitch, 120, 1e-3);  // looking down more
  EXPECT_NEAR(yaw, 90, 1e-3);
  ASSERT_TRUE(directionAngles(turnedDirection(level, 89.5f, 10), pitch, yaw));
  EXPECT_NEAR(pitch, 90, 1e-3) << "179.5 is refused";
  EXPECT_NEAR(yaw, 80, 1e-3) << "the yaw still changes";
  ASSERT_TRUE(directionAngles(turnedDirection(level, -89.5f, 0), pitch, yaw));
  EXPECT_NEAR(pitch, 90, 1e-3);
  // Huge or broken numbers leave a unit direction.
  EXPECT_NEAR(length(turnedDirection(level, kNaN, kInf)), 1, 1e-5);
  EXPECT_NEAR(length(turnedDirection({0, 0, 0}, 1, 1)), 1, 1e-5);
}

TEST(ViewMath, TheOrthographicWheelResizesAndStopsAtOne) {
  float w = 20, h = 12;
  ASSERT_TRUE(orthoWheelResize(w, h, 1));
  EXPECT_FLOAT_EQ(w, 22);
  EXPECT_FLOAT_EQ(h, 13.2f);
  w = h = 1;  // "100" x "100" in the window
  EXPECT_FALSE(orthoWheelResize(w, h, -1));
  EXPECT_EQ(w, 1);
  w = 5, h = 3;
  EXPECT_FALSE(orthoWheelResize(w, h, -10)) << "the size would be 0";
  EXPECT_FALSE(orthoWheelResize(w, h, kNaN));
  EXPECT_EQ(w, 5);
}

TEST(AutoViewMath, OrbitKeepsTheDistanceAndThePitchAboveTheFloor) {
  const Vec3 target{1, 0, 1};
  const Vec3 start{1, 10, 11};
  Vec3 p = orbitPosition(start, target, 100, 0);  // yaw -10 degrees
  EXPECT_NEAR(length({p.x - 1, p.y, p.z - 1}), length({0, 10, 10}), 1e-4);
  EXPECT_NEAR(p.y, 10, 1e-4);
  // Pitch 45 + 500 * 0.1 = 95 is refused; the camera never goes below its target.
  p = orbitPosition(start, target, 0, 500);
  EXPECT_NEAR(p.y, 10, 1e-4);
  p = orbitPosition(start, target, 0, 300);  // pitch 75
  EXPECT_GT(p.y, 0);
  EXPECT_LT(p.y, 10);
  EXPECT_TRUE(finite(orbitPosition(start, target, kNaN, kInf)));
}

TEST(AutoViewMath, PanKeepsTheTargetNearTheOrigin) {
  const Vec3 position{0, 10, 10};
  Vec3 target{0, 0, 0};
  EXPECT_TRUE(panAutoViewTarget(position, target, {5, 0, 0}));
  EXPECT_NEAR(length(target), 5, 1e-4);
  target = {99, 0, 0};
  EXPECT_FALSE(panAutoViewTarget({99, 10, 10}, target, {5, 0, 0})) << "beyond 100";
  EXPECT_FLOAT_EQ(target.x, 99);
  target = {0, 0, 0};
  EXPECT_FALSE(panAutoViewTarget(position, target, {0, -1, 0})) << "below 0";
  target = {0, 99.5f, 0};
  EXPECT_FALSE(panAutoViewTarget({0, 110, 10}, target, {0, 1, 0})) << "up to 100";
}

TEST(AutoViewMath, ZoomStopsFiveUnitsFromTheTarget) {
  Vec3 position{0, 0, 10};
  EXPECT_TRUE(zoomAutoViewPosition(position, {0, 0, 0}, -4));
  EXPECT_NEAR(position.z, 6, 1e-5);
  EXPECT_FALSE(zoomAutoViewPosition(position, {0, 0, 0}, -1)) << "exactly 5 is too close";
  EXPECT_NEAR(position.z, 6, 1e-5);
  EXPECT_FALSE(zoomAutoViewPosition(position, {0, 0, 0}, kNaN));
  EXPECT_TRUE(zoomAutoViewPosition(position, {0, 0, 0}, 4));
  EXPECT_NEAR(position.z, 10, 1e-5);
}

TEST(AutoViewMath, TheSpinCirclesTheTarget) {
  // 8000 ms is a quarter turn.
  const Vec3 p = spinAutoViewPosition({10, 3, 0}, {0, 0, 0}, 8000);
  EXPECT_NEAR(length({p.x, 0, p.z}), 10, 1e-4);
  EXPECT_NEAR(p.y, 3, 1e-6);
  EXPECT_NEAR(std::fabs(p.z), 10, 1e-3);
}
