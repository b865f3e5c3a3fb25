// The diagram editor's tools through the application's event handler on the NULL driver:
// placing meshes from the panel, selecting (click, Control-click, rubber band), moving,
// drawing connectors, the wheel, the view gestures and Auto View. Picking works without a
// display: the scene's nodes and the camera are the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/app_fixture.h"
#include "app/editor/editor_tools.h"
#include "app/diagram_editor.h"
#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/diagram_scene.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "diagram/scene_link.h"
#include "diagram/selection.h"
#include "meshgroup/engine_env.h"
#include "meshgroup/m2m_file.h"
#include "meshgroup/scene_nodes.h"
#include "app/dispatch.h"
#include "app/scene_setup.h"
#include "common/fixed_text.h"
#include "diagram/clipboard.h"

using namespace irr;


TEST(Tools, AMeshFromThePanelStandsOnTheFloorWhereItIsReleased) {
  DiagramEditor d;
  ASSERT_EQ(d.gui().openLibrary, 0);
  const int32_t slot = d.place(600, 400);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  EXPECT_EQ(d.gui().dragIconValue, -1);
  EXPECT_EQ(d.app->rc.smgr->getSceneNodeFromId(12), nullptr) << "the ghost is gone";
  const Element& e = d.element(slot);
  MeshFacts facts;
  ASSERT_TRUE(meshFactsOf(d.app->rc, e.meshRef, facts));
  EXPECT_EQ(e.meshRef, makeMeshRef(0, 0));
  EXPECT_NEAR(e.position.y, -facts.boundsMin.y * facts.size.y + 0.01f, 1e-4);
  EXPECT_NEAR(e.scale.y, facts.size.y, 1e-5) << "the mesh's default size";
  EXPECT_GT(e.position.z, -5);  // in front of the camera
  // The colour of "Element Settings".
  EXPECT_EQ(e.colour[0], 254);
}

TEST(Tools, AReleaseWhereTheRayMeetsNothingPlacesNothing) {
  DiagramEditor d;
  d.lookUp();
  ASSERT_EQ(pickScene(*d.app, 700, 200).id, -1);
  EXPECT_EQ(d.place(700, 200), -1);
  EXPECT_EQ(d.liveElements(), 0);
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  EXPECT_EQ(d.gui().dragIconValue, -1);
}

TEST(Tools, AMeshReleasedOverAWindowIsNotPlacedBehindIt) {
  DiagramEditor d;
  d.gui().openWindow(&d.fixed(FW_CAMERA_SETTINGS));  // (500, 200) to (800, 430)
  ASSERT_NE(pickScene(*d.app, 650, 300).id, -1) << "the floor lies behind the window";
  d.press(15 + 10, 56 + 15 + 10 + 10);  // the panel's first thumbnail
  d.move(650, 300);
  EXPECT_NE(d.gui().dragIconValue, -1) << "over the window the mesh shows as a dragged icon";
  d.release(650, 300);
  EXPECT_EQ(d.liveElements(), 0);
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  EXPECT_EQ(d.app->rc.smgr->getSceneNodeFromId(12), nullptr) << "no ghost is left";
}

TEST(Tools, ClickControlClickAndDragSelectAndMove) {
  DiagramEditor d;
  const int32_t a = d.place(450, 450), b = d.place(750, 450);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  int ax, ay, bx, by;
  ASSERT_TRUE(d.findOnScreen(a, ax, ay));
  ASSERT_TRUE(d.findOnScreen(b, bx, by));
  d.click(ax, ay);
  EXPECT_EQ(d.app->selection.selectedCount, 1);
  d.controlClick(bx, by);
  EXPECT_EQ(d.app->selection.selectedCount, 2) << "Control adds to a selection of elements";
  d.click(bx, by);
  EXPECT_EQ(d.app->selection.selectedCount, 2) << "a selected element keeps the selection";

  // Dragging moves both by 0.01 per pixel in the camera's frame.
  const Vec3 a0 = d.element(a).position, b0 = d.element(b).position;
  d.press(bx, by);
  EXPECT_EQ(d.app->mode, MODE_MOVING);
  d.move(bx + 50, by);
  EXPECT_EQ(d.gui().readoutKind, READOUT_POSITION);
  d.release(bx + 50, by);
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  EXPECT_EQ(d.gui().readoutKind, READOUT_NONE);
  const float dxa = d.element(a).position.x - a0.x, dxb = d.element(b).position.x - b0.x;
  EXPECT_NEAR(std::hypot(dxa, d.element(a).position.z - a0.z), 0.5f, 1e-3);
  EXPECT_NEAR(dxa, dxb, 1e-5);
  EXPECT_GT(dxa, 0.45f) << "right on the screen is +x seen from the default view";
  EXPECT_NEAR(d.element(a).position.y, a0.y, 1e-6);
  EXPECT_EQ(d.app->diagramScene.unpickable[size_t(a)], 0) << "picking is back on";

  // A click on empty floor clears the selection (and pans).
  d.click(600, 650);
  EXPECT_EQ(d.app->selection.selectedCount, 0);
}

TEST(Tools, TheRubberBandSelectsWhatLiesUnderIt) {
  DiagramEditor d;
  const int32_t a = d.place(450, 450), b = d.place(750, 450);
  ASSERT_GE(b, 0);
  d.key(0x71);  // F2: Select
  ASSERT_EQ(d.app->mode, MODE_SELECT);
  d.press(300, 300);
  EXPECT_EQ(d.app->mode, MODE_RUBBER_BAND);
  EXPECT_TRUE(d.gui().rubberBandShown);
  d.move(900, 600);
  d.release(900, 600);
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  EXPECT_FALSE(d.gui().rubberBandShown);
  EXPECT_EQ(d.app->selection.selectedCount, 2);
  EXPECT_TRUE(d.element(a).selected && d.element(b).selected);
}

TEST(Tools, TheWheelLiftsTheSelectionButNeverBelowTheFloor) {
  DiagramEditor d;
  const int32_t a = d.placeSelected(600, 450);
  ASSERT_GE(a, 0);
  const float y0 = d.element(a).position.y;
  d.wheel(600, 450, 1);
  EXPECT_NEAR(d.element(a).position.y, y0 + 0.025f, 1e-5);
  for (int i = 0; i < 5; ++i) d.wheel(600, 450, -1);
  EXPECT_NEAR(d.element(a).position.y, y0, 1e-4) << "the bottom stays on the floor";
}

TEST(Tools, AConnectorIsDrawnFromOneElementToAnother) {
  DiagramEditor d;
  const int32_t a = d.place(450, 450), b = d.place(750, 450);
  int ax, ay, bx, by;
  ASSERT_TRUE(d.findOnScreen(a, ax, ay));
  ASSERT_TRUE(d.findOnScreen(b, bx, by));
  d.key(0x72 + 2);  // F5: Arrow
  ASSERT_EQ(d.app->mode, MODE_CONNECTOR);
  d.press(ax, ay);
  EXPECT_EQ(d.app->mode, MODE_DRAWING_CONNECTOR);
  EXPECT_NE(d.app->rc.smgr->getSceneNodeFromId(12), nullptr) << "the preview";
  d.move(bx, by);
  EXPECT_EQ(d.gui().readoutKind, READOUT_TWO_POINTS);
  d.release(bx, by);
  EXPECT_EQ(d.app->mode, MODE_MOVE) << "the next connector needs the tool again";
  EXPECT_EQ(d.app->rc.smgr->getSceneNodeFromId(12), nullptr);
  ASSERT_EQ(d.liveConnectors(), 1);
  const Connector& c = *d.diagram().connectors[0];
  EXPECT_EQ(c.type, kConnectorArrow);
  EXPECT_EQ(c.end1, a);
  EXPECT_EQ(c.end2, b);

  // Released where the ray meets nothing: no connector.
  d.key(0x72);
  d.press(ax, ay);
  d.app->rc.mainCamera->setTarget(core::vector3df(0, 10, 0));  // the view looks up meanwhile
  ASSERT_EQ(pickScene(*d.app, 600, 100).id, -1);
  d.release(600, 100);
  EXPECT_EQ(d.liveConnectors(), 1);
  EXPECT_EQ(d.app->mode, MODE_MOVE);
}

TEST(Tools, BendingAddsAPointThatFollowsThePointer) {
  DiagramEditor d;
  d.key(0x72);  // F3: Line, from floor point to floor point
  d.press(450, 550);
  d.release(750, 550);
  ASSERT_EQ(d.liveConnectors(), 1);
  const Connector& c = *d.diagram().connectors[0];
  ASSERT_EQ(c.pointCount, 2);
  d.app->runPass();  // a frame puts the new nodes where picking finds them
  // The middle of the segment on the screen.
  int sx = -1, sy = -1;
  for (int x = 560; x < 640 && sx < 0; ++x)
    for (int y = 530; y < 570; ++y)
      if (isConnectorNode(pickScene(*d.app, x, y).id)) {
        sx = x;
        sy = y;
        break;
      }
  ASSERT_GE(sx, 0);
  d.key(0x76);  // F7: Bend
  d.press(sx, sy);
  EXPECT_EQ(d.app->mode, MODE_MOVING);
  EXPECT_EQ(c.pointCount, 3);
  const ConnectorPoint p0 = c.points[1];
  d.move(sx, sy - 40);
  d.release(sx, sy - 40);
  EXPECT_NEAR(c.points[1].z - p0.z, 0.4f, 0.01f) << "up on the screen is ahead";
}

TEST(Tools, PanTurnAndWheelMoveTheView) {
  DiagramEditor d;
  scene::ICameraSceneNode* cam = d.app->rc.mainCamera;
  const core::vector3df p0 = cam->getPosition();
  d.press(600, 500);  // nothing of the diagram there: pan
  EXPECT_EQ(d.app->mode, MODE_PAN);
  d.move(620, 500);   // 20 pixels right: the camera goes 1 unit left
  d.release(620, 500);
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  EXPECT_NEAR(cam->getPosition().X - p0.X, -1.0f, 1e-3);
  EXPECT_NEAR((cam->getTarget() - cam->getPosition()).getLength(),
              (core::vector3df(0, 0, 0) - p0).getLength(), 1e-3);

  // A right drag on nothing turns the view; the release returns to the tool.
  d.key(0x71);
  const core::vector3df dir0 = (cam->getTarget() - cam->getPosition()).normalize();
  d.send(mouseEvent(EMIE_RMOUSE_PRESSED_DOWN, 600, 500));
  EXPECT_EQ(d.app->mode, MODE_TURN);
  d.move(650, 500);
  d.send(mouseEvent(EMIE_RMOUSE_LEFT_UP, 650, 500));
  EXPECT_EQ(d.app->mode, MODE_SELECT);
  const core::vector3df dir1 = (cam->getTarget() - cam->getPosition()).normalize();
  EXPECT_NEAR(dir1.Y, dir0.Y, 1e-4) << "only the heading turned";
  EXPECT_GT(dir1.X - dir0.X, 0.1f) << "turned right";

  // The wheel with nothing selected raises the eye; never down to the floor.
  const float y0 = cam->getPosition().Y;
  d.wheel(600, 400, 1);
  EXPECT_NEAR(cam->getPosition().Y - y0, 0.2f, 1e-4);
  for (int i = 0; i < 100; ++i) d.wheel(600, 400, -1);
  EXPECT_GT(cam->getPosition().Y, 0.05f);
}

// The GUI sees right presses first, as it sees left ones: a right drag over the mesh panel, a
// window or the toolbar neither turns the view nor clears the selection.
TEST(Tools, ARightDragOnTheGuiLeavesTheViewAndTheSelection) {
  DiagramEditor d;
  ASSERT_GE(d.placeSelected(600, 500), 0);
  d.gui().openWindow(&d.fixed(FW_CAMERA_SETTINGS));  // (500, 200) to (800, 430)
  scene::ICameraSceneNode* cam = d.app->rc.mainCamera;
  const struct {
    const char* what;
    int x, y;
  } cases[] = {{"the mesh panel", 100, 300}, {"a window", 650, 300}, {"the toolbar", 700, 35}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const core::vector3df target = cam->getTarget();
    d.send(mouseEvent(EMIE_RMOUSE_PRESSED_DOWN, c.x, c.y));
    EXPECT_EQ(d.app->mode, MODE_MOVE);
    d.move(c.x + 60, c.y + 40);
    d.send(mouseEvent(EMIE_RMOUSE_LEFT_UP, c.x + 60, c.y + 40));
    EXPECT_TRUE(cam->getTarget().equals(target, 1e-5f)) << "the view did not turn";
    EXPECT_EQ(d.app->selection.selectedCount, 1);
    EXPECT_FALSE(d.gui().popup.active);
    EXPECT_EQ(d.app->mode, MODE_MOVE);
  }
}

TEST(Tools, AutoViewTakesEveryEventUntilEscape) {
  DiagramEditor d;
  d.key(0x71);  // Select
  // "Auto View" in whichever menu holds it.
  bool found = false;
  for (int m = 0; m < d.gui().menuCount && !found; ++m)
    for (int k = 0; k < d.gui().menus[m].itemCount && !found; ++k)
      if (d.gui().menus[m].items[k].command == 119) {
        d.menu(m, k);
        found = true;
      }
  ASSERT_EQ(d.app->mode, MODE_AUTO_VIEW);
  scene::ICameraSceneNode* cam = d.app->rc.autoViewCamera;
  EXPECT_EQ(d.app->rc.smgr->getActiveCamera(), cam);
  EXPECT_FALSE(d.key(0x70)) << "F1 does nothing";
  EXPECT_EQ(d.app->mode, MODE_AUTO_VIEW);
  for (int i = 0; i < 50; ++i) d.wheel(500, 300, -1);
  EXPECT_GT((cam->getPosition() - cam->getTarget()).getLength(), 5.0f);
  const float before = (cam->getPosition() - cam->getTarget()).getLength();
  d.press(500, 300);
  d.move(540, 300);  // orbit: the distance stays
  d.release(540, 300);
  EXPECT_NEAR((cam->getPosition() - cam->getTarget()).getLength(), before, 1e-3);
  d.app->runPass();  // drawn continuously, the camera circling
  d.key(0x1B);
  EXPECT_EQ(d.app->mode, MODE_SELECT);
  EXPECT_EQ(d.app->rc.smgr->getActiveCamera(), d.app->rc.mainCamera);
}

TEST(SettingsWindows, ElementConnectorNameAndLayerChangesApplyToTheSelection) {
  DiagramEditor d;
  const int32_t a = d.place(450, 450);
  d.key(0x72);
  d.press(600, 600);
  d.release(800, 600);
  ASSERT_EQ(d.liveConnectors(), 1);
  // "Element Settings": a new colour goes to the selected element and to the next placed one.
  auto* colour = widgetData<ColorPickerData>(d.fixed(FW_ELEMENT_SETTINGS), 11);
  ASSERT_NE(colour, nullptr);
  colour->r = 10, colour->g = 20, colour->b = 30;
  select(d.diagram(), d.app->selection, &d.app->diagramLink, elementNodeId(a, kPartBody));
  windowButton(*d.app, 102, 12);
  EXPECT_EQ(d.element(a).colour[1], 20);
  const int32_t b = d.place(750, 450);
  ASSERT_GE(b, 0);
  EXPECT_EQ(d.element(b).colour[2], 30);
  // "Name Position".
  widgetData<OptionListData>(d.fixed(FW_NAME_POSITION), 10)->selected = kNameFrontLeft;
  select(d.diagram(), d.app->selection, &d.app->diagramLink, elementNodeId(a, kPartBody));
  windowButton(*d.app, 118, 11);
  EXPECT_EQ(d.element(a).namePosition, kNameFrontLeft);
  EXPECT_EQ(d.element(b).namePosition, kNameTop);
  // "Connector Settings" only with exactly one connector selected.
  widgetData<OptionListData>(d.fixed(FW_CONNECTOR_SETTINGS), 13)->selected = 3;
  windowButton(*d.app, 100, 14);
  EXPECT_FLOAT_EQ(d.diagram().connectors[0]->width, 0.5f);
  clearSelection(d.diagram(), d.app->selection, &d.app->diagramLink);
  select(d.diagram(), d.app->selection, &d.app->diagramLink, segmentNodeId(0, 1));
  windowButton(*d.app, 100, 14);
  EXPECT_FLOAT_EQ(d.diagram().connectors[0]->width, 1.0f);
  // "Actions": no layer chosen does nothing; then Group 2.
  windowButton(*d.app, 116, 12);
  EXPECT_EQ(d.diagram().connectors[0]->layer, kLayerBackground);
  widgetData<ListBoxData>(d.fixed(FW_ACTIONS), 11)->selected = 2;
  windowButton(*d.app, 116, 12);
  EXPECT_EQ(d.diagram().connectors[0]->layer, 2);
  EXPECT_EQ(d.diagram().connectors[0]->editable, 0);
  EXPECT_EQ(d.app->selection.selectedCount, 1) << "it stays selected";
}

TEST(SettingsWindows, CameraSettingsAndPredefinedViews) {
  DiagramEditor d;
  GuiWindow& cam = d.fixed(FW_CAMERA_SETTINGS);
  auto setField = [&](int16_t id, const char* text) {
    auto* f = widgetData<EditFieldData>(cam, id);
    copyFixed(f->text, text);
    f->valid = editTextValid(f->valueKind, f->text, f->low, f->high);
  };
  setField(13, "50");  // below the bound: nothing happens
  windowButton(*d.app, 101, 22);
  EXPECT_FLOAT_EQ(d.app->rc.viewWidth, 0.07f);
  setField(13, "1400");
  setField(14, "900");
  windowButton(*d.app, 101, 22);
  EXPECT_FLOAT_EQ(d.app->rc.viewWidth, 0.14f);
  EXPECT_FLOAT_EQ(d.app->rc.viewHeight, 0.09f);
  EXPECT_FALSE(d.app->rc.mainCamera->isOrthogonal());

  widgetData<OptionListData>(d.fixed(FW_PREDEFINED_CAMERAS), 10)->selected = 4;  // "2D View"
  windowButton(*d.app, 119, 11);
  EXPECT_TRUE(d.app->rc.mainCamera->isOrthogonal());
  EXPECT_FLOAT_EQ(d.app->rc.viewWidth, 37.5f);
  EXPECT_FLOAT_EQ(d.app->rc.mainCamera->getPosition().Y, 100);
  EXPECT_EQ(widgetData<OptionListData>(cam, 10)->selected, 1);
  EXPECT_STREQ(widgetData<EditFieldData>(cam, 18)->text, "37500");
  // The orthographic wheel resizes the view by a tenth per notch.
  d.wheel(600, 400, 1);
  EXPECT_NEAR(d.app->rc.viewWidth, 41.25f, 1e-4);

  // A new diagram starts with the default view again.
  d.menu(0, 0);
  d.click(200 + 70, 140 + 15 + 125);
  EXPECT_FALSE(d.app->rc.mainCamera->isOrthogonal());
  EXPECT_FLOAT_EQ(d.app->rc.viewWidth, 0.07f);
  EXPECT_FLOAT_EQ(d.app->rc.mainCamera->getPosition().Z, -5);
}

// "Predefined Cameras" puts the eye elsewhere; the drags that follow take their heading from
// the new eye, so a drag to the right moves the element to the right on the screen.
TEST(Tools, ADragRightAfterAPredefinedViewMovesAlongTheScreensX) {
  DiagramEditor d;
  const int32_t a = d.place(600, 450);
  ASSERT_GE(a, 0);
  d.press(600, 650);  // a pan far to the side first
  ASSERT_EQ(d.app->mode, MODE_PAN);
  d.move(800, 650);
  d.release(800, 650);
  widgetData<OptionListData>(d.fixed(FW_PREDEFINED_CAMERAS), 10)->selected = 0;  // "Default"
  windowButton(*d.app, 119, 11);

  int x, y;
  ASSERT_TRUE(d.findOnScreen(a, x, y));
  auto onScreen = [&](Vec3 p) {
    return d.app->rc.smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
        {p.x, p.y, p.z}, d.app->rc.mainCamera);
  };
  const core::position2di before = onScreen(d.element(a).position);
  d.press(x, y);
  ASSERT_EQ(d.app->mode, MODE_MOVING);
  d.move(x + 100, y);
  d.release(x + 100, y);
  const core::position2di after = onScreen(d.element(a).position);
  EXPECT_GT(after.X - before.X, 60) << "it went right on the screen";
  EXPECT_LE(std::abs(after.Y - before.Y), 3) << "and neither towards nor away from the viewer";
}

TEST(Tools, TheHandlesTurnWidenAndHeightenTheElement) {
  DiagramEditor d;
  const int32_t a = d.place(600, 450, 4);
  int x, y;
  ASSERT_TRUE(d.findOnScreen(a, x, y));
  d.click(x, y);  // selected: its handles show
  const Element& e = d.element(a);
  struct Case {
    int32_t part;
    int mode, dx, dy;
    int32_t readout;
  } cases[] = {
      {kPartRotateHandle, MODE_ROTATING, 30, 0, READOUT_ANGLE},
      {kPartScaleHandle, MODE_SCALING, 30, 0, READOUT_SCALE},
      {kPartHeightHandle, MODE_SCALING_HEIGHT, 0, -30, READOUT_SCALE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    int hx, hy;
    ASSERT_TRUE(d.findNode(elementNodeId(a, c.part), hx, hy));
    const Vec3 rot0 = e.rotation, scale0 = e.scale;
    d.press(hx, hy);
    EXPECT_EQ(d.app->mode, c.mode);
    d.move(hx + c.dx, hy + c.dy);
    EXPECT_EQ(d.gui().readoutKind, c.readout);
    d.release(hx + c.dx, hy + c.dy);
    EXPECT_EQ(d.app->mode, MODE_MOVE);
    if (c.part == kPartRotateHandle) { EXPECT_NE(e.rotation.y, rot0.y); }
    if (c.part == kPartScaleHandle) { EXPECT_GT(e.scale.x, scale0.x); }
    if (c.part == kPartHeightHandle) {
      EXPECT_GT(e.scale.y, scale0.y) << "up makes it taller";
      EXPECT_NEAR(e.position.y + e.boundsMin.y * e.scale.y, 0.01f, 1e-3) << "the bottom stays";
    }
    EXPECT_EQ(d.app->selection.selectedCount, 1);
  }
  // Huge pointer jumps leave finite numbers.
  int hx, hy;
  ASSERT_TRUE(d.findNode(elementNodeId(a, kPartScaleHandle), hx, hy));
  d.press(hx, hy);
  d.move(1000000000, -1000000000);
  d.move(-1000000000, 1000000000);
  d.release(0, 0);
  EXPECT_TRUE(std::isfinite(e.scale.x) && std::isfinite(e.scale.z) && std::isfinite(e.position.x));
}

TEST(Tools, ABindingDragJoinsTwoElementsHookToHook) {
  DiagramEditor d;
  const MeshRef ref = d.hookedMesh();
  ASSERT_NE(ref, -1) << "the library with a hooked mesh";
  const int32_t a = d.addAt({-1, 0.5f, -1}, ref), b = d.addAt({1.5f, 0.5f, -1}, ref);
  ASSERT_GE(b, 0);
  ASSERT_TRUE(setElementRotation(d.diagram(), &d.app->diagramLink, a, {0, 30, 0}));
  ASSERT_TRUE(setElementScale(d.diagram(), &d.app->diagramLink, a, {1.5f, 1, 0.8f}));
  toggleHooks(d.diagram(), &d.app->diagramLink, a);
  toggleHooks(d.diagram(), &d.app->diagramLink, b);
  int ax, ay, a1x, a1y, bx, by;
  ASSERT_TRUE(d.findNode(hookNodeId(a, 0), ax, ay));
  ASSERT_TRUE(d.findNode(hookNodeId(a, 1), a1x, a1y));
  ASSERT_TRUE(d.findNode(hookNodeId(b, 1), bx, by));

  // Released over the same element's other hook: nothing (it would bind it to itself).
  d.press(ax, ay);
  EXPECT_EQ(d.app->mode, MODE_BINDING);
  d.move(a1x, a1y);
  d.release(a1x, a1y);
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  EXPECT_TRUE(d.element(a).bindings.empty());

  // Over the other element's hook, a ghost of the first, turned and sized like it, hangs by
  // its own hook exactly from that hook, the marker as large as the element's own markers.
  d.press(ax, ay);
  d.move(bx, by);
  auto settled = [](scene::ISceneNode* n) {
    n->getParent()->updateAbsolutePosition();
    n->updateAbsolutePosition();
    return n;
  };
  scene::ISceneNode* marker = d.app->rc.smgr->getSceneNodeFromId(kPlacementChildId);
  scene::ISceneNode* own = d.app->rc.smgr->getSceneNodeFromId(hookNodeId(b, 1));
  ASSERT_NE(marker, nullptr);
  ASSERT_NE(own, nullptr);
  Vec3 target;
  ASSERT_TRUE(hookWorldPosition(d.element(b), 1, target));
  EXPECT_TRUE(settled(marker)->getAbsolutePosition().equals({target.x, target.y, target.z}, 1e-4f))
      << "the ghost's hook on the hook under the pointer";
  EXPECT_TRUE(marker->getAbsoluteTransformation().getScale().equals(
      settled(own)->getAbsoluteTransformation().getScale(), 1e-4f))
      << "the marker at the size of the element's markers";
  scene::ISceneNode* ghost = marker->getParent();
  EXPECT_TRUE(ghost->getRotation().equals({0, 30, 0}, 1e-4f));
  EXPECT_TRUE(ghost->getScale().equals({1.5f, 1, 0.8f}, 1e-4f));
  // Released there: bound, the first one moved onto it.
  d.release(bx, by);
  ASSERT_EQ(d.element(a).bindings.size(), 1u);
  Vec3 ha, hb;
  ASSERT_TRUE(hookWorldPosition(d.element(a), 0, ha));
  ASSERT_TRUE(hookWorldPosition(d.element(b), 1, hb));
  EXPECT_NEAR(ha.x, hb.x, 1e-4);
  EXPECT_NEAR(ha.z, hb.z, 1e-4);
  EXPECT_EQ(d.app->rc.smgr->getSceneNodeFromId(12), nullptr) << "the ghost is gone";

  // The bound element follows when the other one moves.
  const Vec3 a0 = d.element(a).position;
  clearSelection(d.diagram(), d.app->selection, &d.app->diagramLink);
  int bodyX, bodyY;
  ASSERT_TRUE(d.findOnScreen(b, bodyX, bodyY));
  d.press(bodyX, bodyY);
  d.move(bodyX + 30, bodyY);
  d.release(bodyX + 30, bodyY);
  EXPECT_GT(d.element(a).position.x - a0.x, 0.25f);
}

TEST(Tools, ChangeHookTakesTheNextPressOnTheEndElement) {
  DiagramEditor d;
  const MeshRef ref = d.hookedMesh();
  ASSERT_NE(ref, -1) << "the library with a hooked mesh";
  const int32_t a = d.addAt({-1, 0.5f, -1}, ref), b = d.addAt({1.5f, 0.5f, -1}, ref);
  const int32_t grey[3] = {1, 2, 3};
  const int32_t c = newConnector(d.diagram(), &d.app->diagramLink, 0, a, -1, b, -1, nullptr, 0,
                                 grey, 0.5f);
  ASSERT_GE(c, 0);
  toggleHooks(d.diagram(), &d.app->diagramLink, b);
  int hx, hy;
  ASSERT_TRUE(d.findNode(hookNodeId(b, 1), hx, hy));
  // What the connector's menu item does.
  d.key(0x71);  // Select, the mode to return to
  d.app->tools.changeHookConnector = c;
  enterMode(*d.app, MODE_CONNECTOR_END2);
  d.press(hx, hy);
  EXPECT_EQ(d.diagram().connectors[size_t(c)]->end2Hook, 1);
  EXPECT_EQ(d.app->mode, MODE_SELECT);
  d.release(hx, hy);
  // A press elsewhere ends the mode without a change.
  enterMode(*d.app, MODE_CONNECTOR_END1);
  d.app->tools.changeHookConnector = c;
  d.press(hx, hy);  // b is at the second end, not the first
  EXPECT_EQ(d.diagram().connectors[size_t(c)]->end1Hook, -1);
  EXPECT_EQ(d.app->mode, MODE_SELECT);
}

namespace {

// Where Paste puts things: the point picked under the centre of the viewport.
ScenePick centrePick(DiagramEditor& d) {
  const core::dimension2du size = d.app->rc.driver->getScreenSize();
  return pickScene(*d.app, int32_t(size.Width / 2), int32_t(size.Height / 2));
}

std::vector<int32_t> liveSlots(Diagram& dia, bool connectors) {
  std::vector<int32_t> out;
  const int32_t n = connectors ? dia.connectorCapacity() : dia.elementCapacity();
  for (int32_t i = 0; i < n; ++i)
    if (connectors ? liveConnector(dia, i) != nullptr : liveElement(dia, i) != nullptr)
      out.push_back(i);
  return out;
}

}  // namespace

// Copy takes a and b (bound, joined by a connector with a bend) and c (joined to u, which is
// not copied); each paste re-makes the three with the binding and a's and b's connector only,
// their lowest bottom on the floor point under the view's middle (c stands high above it), on
// that point's row from it towards +x, clear of the originals and of the copy before.
TEST(Tools, CopyAndPasteRemakeElementsBindingsAndConnectorsUnderTheViewCentre) {
  DiagramEditor d;
  const MeshRef ref = d.hookedMesh();
  ASSERT_NE(ref, -1) << "the library with a hooked mesh";
  Diagram& dia = d.diagram();
  const SceneLink* link = &d.app->diagramLink;
  const int32_t a = d.addAt({-1, 0.5f, -1}, ref), b = d.addAt({1.5f, 0.5f, -1}, ref),
                c = d.addAt({0.5f, 2, 1}, ref), u = d.addAt({3, 0.5f, 2}, ref);
  ASSERT_GE(u, 0);
  ASSERT_TRUE(bind(dia, link, b, a, 0, 1));
  ASSERT_TRUE(setElementName(dia, link, b, "switch"));
  ASSERT_TRUE(setElementColour(dia, link, a, 10, 20, 30));
  const int32_t grey[3] = {1, 2, 3};
  const Vec3 bend{0.2f, 0.3f, 0.4f};
  const int32_t ab = newConnector(dia, link, kConnectorArrow, a, 1, b, -1, &bend, 1, grey, 1.0f);
  const int32_t cu = newConnector(dia, link, kConnectorLine, c, -1, u, -1, nullptr, 0, grey, 0.5f);
  ASSERT_GE(cu, 0);
  for (int32_t s : {a, b, c}) select(dia, d.app->selection, link, elementNodeId(s, kPartBody));

  EXPECT_TRUE(d.key(0x43, 1, true));  // Control+C
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  ASSERT_EQ(dia.clipboard.elements.size(), 3u);
  EXPECT_EQ(dia.clipboard.connectors.size(), 1u) << "c's connector leads out of the copy";
  int32_t colour[3];
  elementSettingsColour(*d.app, colour);
  EXPECT_EQ(colour[1], 20) << "the first selected element's colour";

  // Where the copies must go, from the originals.
  const Element* originals[3] = {&d.element(a), &d.element(b), &d.element(c)};
  float cx = 0, cz = 0, bottom = 10000;
  for (const Element* e : originals) {
    cx += e->position.x / 3;
    cz += e->position.z / 3;
    bottom = std::min(bottom, e->position.y + e->boundsMin.y * e->scale.y);
  }
  const std::vector<int32_t> elementsBefore = liveSlots(dia, false);

  const core::dimension2du size = d.app->rc.driver->getScreenSize();
  core::vector3df floor;
  ASSERT_TRUE(floorPointAt(d.app->rc, int32_t(size.Width / 2), int32_t(size.Height / 2), floor));
  const PasteFootprint footprint = clipboardFootprint(dia);
  ASSERT_GT(footprint.width, 1.0f);
  std::vector<Vec3> taken{{cx, 0, cz}};  // the originals' middle, then each copy's

  std::vector<int32_t> seen = elementsBefore, seenConnectors = liveSlots(dia, true);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_TRUE(d.key(0x56, 1, true));  // Control+V
    EXPECT_EQ(d.app->dialogState, DS_NONE);
    std::vector<int32_t> made, madeConnectors;
    for (int32_t s : liveSlots(dia, false))
      if (std::find(seen.begin(), seen.end(), s) == seen.end()) made.push_back(s);
    for (int32_t s : liveSlots(dia, true))
      if (std::find(seenConnectors.begin(), seenConnectors.end(), s) == seenConnectors.end())
        madeConnectors.push_back(s);
    ASSERT_EQ(made.size(), 3u) << "a new copy every time";
    ASSERT_EQ(madeConnectors.size(), 1u);
    EXPECT_EQ(liveElement(dia, u)->connectors.size(), 1u) << "nothing new leads to u";

    // Pasted in clipboard order, all shifted alike.
    const Vec3 p0 = d.element(made[0]).position;
    const Vec3 shift{p0.x - originals[0]->position.x, p0.y - originals[0]->position.y,
                     p0.z - originals[0]->position.z};
    EXPECT_NEAR(shift.y, floor.Y - bottom, 1e-3) << "the lowest bottom on the floor";
    const Vec3 middle{cx + shift.x, 0, cz + shift.z};
    EXPECT_NEAR(middle.z, floor.Z, 1e-3);
    EXPECT_GE(middle.x, floor.X - 1e-3);
    for (const Vec3& t : taken)
      EXPECT_TRUE(std::abs(middle.x - t.x) >= footprint.width + kPasteGap - 1e-3 ||
                  std::abs(middle.z - t.z) >= footprint.depth + kPasteGap - 1e-3)
          << "(" << middle.x << ", " << middle.z << ") is on (" << t.x << ", " << t.z << ")";
    taken.push_back(middle);
    for (int i = 0; i < 3; ++i) {
      const Element& e = d.element(made[size_t(i)]);
      EXPECT_NEAR(e.position.x, originals[i]->position.x + shift.x, 1e-3) << i;
      EXPECT_NEAR(e.position.y, originals[i]->position.y + shift.y, 1e-3) << i;
      EXPECT_NEAR(e.position.z, originals[i]->position.z + shift.z, 1e-3) << i;
      EXPECT_EQ(e.meshRef, ref);
      EXPECT_EQ(e.layer, dia.currentLayer);
      EXPECT_EQ(e.selected, 0);
    }
    EXPECT_EQ(d.element(made[0]).colour[0], 10);
    EXPECT_STREQ(d.element(made[1]).name, "switch");

    // The binding joins the two new elements, with its hooks.
    const Element& nb = d.element(made[1]);
    ASSERT_EQ(nb.bindings.size(), 1u);
    EXPECT_EQ(nb.bindings[0].element, made[0]);
    EXPECT_EQ(nb.bindings[0].ownHook, 0);
    EXPECT_EQ(nb.bindings[0].otherHook, 1);
    EXPECT_TRUE(d.element(made[2]).bindings.empty());
    EXPECT_EQ(d.element(a).bindings.size(), 1u) << "the original keeps only its own binding";

    // The connector joins the new a and b at the same hooks, its bend shifted alike.
    const Connector& k = *liveConnector(dia, madeConnectors[0]);
    EXPECT_EQ(k.end1, made[0]);
    EXPECT_EQ(k.end1Hook, 1);
    EXPECT_EQ(k.end2, made[1]);
    EXPECT_EQ(k.end2Hook, -1);
    EXPECT_EQ(k.type, kConnectorArrow);
    EXPECT_FLOAT_EQ(k.width, 1.0f);
    EXPECT_EQ(k.colour[2], 3);
    ASSERT_EQ(k.pointCount, 1);
    EXPECT_NEAR(k.points[0].x, bend.x + shift.x, 1e-3);
    EXPECT_NEAR(k.points[0].y, std::max(0.0f, bend.y + shift.y), 1e-3);
    EXPECT_NEAR(k.points[0].z, bend.z + shift.z, 1e-3);
    EXPECT_EQ(liveConnector(dia, ab)->end1, a) << "the original stays";

    EXPECT_EQ(dia.clipboard.elements.size(), 3u) << "the clipboard stays for the next paste";
    seen.insert(seen.end(), made.begin(), made.end());
    seenConnectors.insert(seenConnectors.end(), madeConnectors.begin(), madeConnectors.end());
  }
  EXPECT_EQ(liveSlots(dia, false).size(), 10u);
  EXPECT_EQ(liveSlots(dia, true).size(), 4u);
}

TEST(Tools, PasteMakesNothingWithAnEmptyClipboardOrNothingUnderTheViewCentre) {
  struct Case {
    const char* what;
    bool copyTheElement;
    bool thenCopyNothing;  // Copy with an empty selection
    bool lookAtTheSky;
  } cases[] = {
      {"nothing ever copied", false, false, false},
      {"an empty selection copied over the element", true, true, false},
      {"the element copied, the view's centre on the sky", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiagramEditor d;
    const int32_t a = d.place(600, 450);
    ASSERT_GE(a, 0);
    Selection& sel = d.app->selection;
    if (c.copyTheElement) {
      select(d.diagram(), sel, &d.app->diagramLink, elementNodeId(a, kPartBody));
      EXPECT_TRUE(d.key(0x43, 1, true));
      ASSERT_EQ(d.diagram().clipboard.elements.size(), 1u);
    }
    if (c.thenCopyNothing) {
      clearSelection(d.diagram(), sel, &d.app->diagramLink);
      EXPECT_TRUE(d.key(0x43, 1, true));
      EXPECT_TRUE(d.diagram().clipboard.elements.empty());
    }
    if (c.lookAtTheSky) {
      d.app->rc.mainCamera->setTarget(core::vector3df(0, 10, 0));
      ASSERT_EQ(centrePick(d).id, -1);
    } else {
      ASSERT_NE(centrePick(d).id, -1) << "a point to paste at";
    }
    EXPECT_TRUE(d.key(0x56, 1, true));
    EXPECT_EQ(d.app->dialogState, DS_NONE) << "no message";
    EXPECT_EQ(d.liveElements(), 1);
  }
}

// A paste goes onto the floor under the view's middle even where an element stands there, and
// each further paste of the same copy moves aside, so none lands on another.
TEST(Tools, PasteGoesOntoTheFloorUnderTheViewCentreAndRepeatsAside) {
  DiagramEditor d;
  const core::dimension2du size = d.app->rc.driver->getScreenSize();
  const int32_t mx = int32_t(size.Width / 2), my = int32_t(size.Height / 2);
  const int32_t under = d.place(mx, my), b = d.place(850, 150);  // b behind it to the right
  ASSERT_GE(b, 0);
  ASSERT_TRUE(isElementNode(centrePick(d).id)) << "the element stands under the view's middle";
  ASSERT_EQ(nodeSlot(centrePick(d).id), under);
  core::vector3df floor;
  ASSERT_TRUE(floorPointAt(d.app->rc, mx, my, floor));
  select(d.diagram(), d.app->selection, &d.app->diagramLink, elementNodeId(b, kPartBody));
  EXPECT_TRUE(d.key(0x43, 1, true));
  const Element& original = d.element(b);
  const float bottom = original.position.y + original.boundsMin.y * original.scale.y;
  std::vector<Vec3> copies;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(d.key(0x56, 1, true));
    const std::vector<int32_t> live = liveSlots(d.diagram(), false);
    ASSERT_EQ(live.size(), size_t(3 + i));
    const Element& e = d.element(live.back());
    EXPECT_NEAR(e.position.y + e.boundsMin.y * e.scale.y, floor.Y, 1e-3) << "on the floor";
    EXPECT_NEAR(e.position.y - original.position.y, floor.Y - bottom, 1e-3);
    EXPECT_NEAR(e.position.z, floor.Z, 1e-3);
    for (const Vec3& c : copies)
      EXPECT_GT(std::abs(e.position.x - c.x), (e.boundsMax.x - e.boundsMin.x) * e.scale.x)
          << "beside the copy before";
    copies.push_back(e.position);
  }
  EXPECT_NEAR(copies[0].x, floor.X, 1e-3) << "the first copy right under the middle";
}
