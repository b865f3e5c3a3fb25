// Editing a diagram in the real program with real X input, handle by handle: two meshes placed
// from the mesh panel; one widened, raised and turned with its three handles; a connector drawn
// between them, bent, and its new point dragged; a hook of one bound to a hook of the other, and
// the bound element following when the other moves; a click and Delete on another layer that
// reach nothing; one element deleted with its connector. Each step is checked by what the screen
// shows and by the diagram file the program saves through its own "Save File" dialog.
//
// Screen positions come from the saved file: the elements' positions, bounds, scales and hooks,
// projected through the view every new diagram starts with.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "e2e/mesh_panel.h"
#include "e2e/saved_journey.h"
#include "e2e/person.h"
#include "e2e/screen_change.h"
#include "files/diagram_file.h"
#include "gui/layout.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

constexpr int kA = 0, kB = 1;  // the slots of the first and the second placed element
constexpr float kNear = 0.05f;  // world units: a projected press lands this close

}  // namespace

TEST(EditingHandles, HandlesConnectorBendBindingLayersAndDeleteSavedToTheFile) {
  checkLeaksOutsideTheDriver();
  Journey j;
  ProgramUnderTest& p = j.p;
  Person& person = j.person;
  ASSERT_TRUE(p.start()) << p.log();
  ASSERT_TRUE(p.windowSize(j.view.width, j.view.height));
  ASSERT_TRUE(p.waitForPixel(210, 146, kTitleActive, kTol, kLoadMs)) << p.log();
  person.click(300, 285);  // "New Diagram": Network
  ASSERT_TRUE(headersAre(p, 5));
  ASSERT_TRUE(p.waitForPixel(900, 600, kView, kTol, kWaitMs));
  person.key("1");  // the first library's thumbnails
  ASSERT_GT(thumbnailInk(p, headerY(0), kLoadMs), 40);

  // 1. Two meshes of the first library dragged from the panel onto the floor, left and right
  // of the middle.
  const Vec3 floorA{-2, 0, -1}, floorB{2, 0, -1};
  const Px thumb = middle(panelThumbBox(panelHeaderTop(0, 0), 4));
  const Area placeA = around(j.screenOf(floorA), 25), placeB = around(j.screenOf(floorB), 25);
  const std::vector<Rgb> emptyA = steady(p, placeA), emptyB = steady(p, placeB);
  j.drag(thumb, j.screenOf(floorA));
  EXPECT_TRUE(waitChange(p, placeA, emptyA, 200)) << "the first mesh stands on the floor";
  j.drag(thumb, j.screenOf(floorB));
  EXPECT_TRUE(waitChange(p, placeB, emptyB, 200)) << "the second mesh";
  ASSERT_TRUE(j.saveAs("handles"));
  ASSERT_EQ(j.liveElements(), 2);
  {
    const Element& a = j.element(kA);
    const Element& b = j.element(kB);
    EXPECT_NEAR(a.position.x, floorA.x, kNear);
    EXPECT_NEAR(a.position.z, floorA.z, kNear);
    EXPECT_NEAR(b.position.x, floorB.x, kNear);
    EXPECT_NEAR(a.position.y + a.boundsMin.y * a.scale.y, 0.01f, 1e-3) << "standing on the floor";
    ASSERT_GT(a.hookCount, 5) << "a mesh with the six hooks of a box";
  }
  if (HasFailure()) j.picture("placed");

  // 2. The first element selected: its handles show. Its scale handle dragged right and down
  // widens it along x and z; the readout shows the scale while the drag goes on.
  Vec3 scale0, position0;
  {
    const Element& a = j.element(kA);
    scale0 = a.scale;
    position0 = a.position;
    const Px handle = j.screenOf(elementPointInWorld(a, scaleHandlePosition(a)));
    const Area handleArea = around(handle, 6);
    const std::vector<Rgb> noHandle = steady(p, handleArea);
    j.click(j.screenOf(bodyPoint(a)));
    EXPECT_TRUE(waitChange(p, handleArea, noHandle, 8)) << "the scale handle shows";
    const Area readout = readoutArea(j.view);
    const std::vector<Rgb> noReadout = steady(p, readout);
    j.pressAndMove(handle, {handle.x + 50, handle.y + 30}, 10);
    EXPECT_TRUE(waitChange(p, readout, noReadout, 30)) << "the readout shows the scale";
    j.release();
    EXPECT_TRUE(waitSame(p, readout, noReadout, 5))
        << "the readout goes off: " << changed(noReadout, grab(p, readout));
    if (HasFailure()) j.picture("scaled");
  }

  // 3. Its height handle dragged up raises it.
  {
    ASSERT_TRUE(j.save());
    const Element& a = j.element(kA);
    // 0.01 a pixel across the mesh's extent: 50 pixels right widens x, 30 down deepens z.
    EXPECT_NEAR(a.scale.x, scale0.x + 0.5f * 0.1f / (a.boundsMax.x - a.boundsMin.x), 1e-3)
        << "wider";
    EXPECT_NEAR(a.scale.z, scale0.z + 0.3f * 0.1f / (a.boundsMax.z - a.boundsMin.z), 1e-3)
        << "deeper";
    EXPECT_FLOAT_EQ(a.scale.y, scale0.y) << "as high as before";
    EXPECT_NEAR(a.position.x, position0.x, 1e-4) << "standing where it stood";
    const Px handle = j.screenOf(elementPointInWorld(a, heightHandlePosition(a)));
    const Area top = around(j.screenOf(elementPointInWorld(a, {0, a.boundsMax.y, 0})), 30);
    const std::vector<Rgb> before = steady(p, top);
    j.drag(handle, {handle.x, handle.y - 40});
    EXPECT_TRUE(waitChange(p, top, before, 30)) << "the roof rises";
    if (HasFailure()) j.picture("raised");
  }

  // 4. Its rotate handle dragged to the right turns it.
  Vec3 scale1;
  {
    ASSERT_TRUE(j.save());
    const Element& a = j.element(kA);
    EXPECT_NEAR(a.scale.y, scale0.y + 0.4f * 0.1f / (a.boundsMax.y - a.boundsMin.y), 1e-3)
        << "40 pixels up: higher";
    EXPECT_NEAR(a.position.y + a.boundsMin.y * a.scale.y, 0.01f, 1e-3) << "its bottom stays";
    scale1 = a.scale;
    // The ring stands upright, seen on its edge: its top is where a press meets it.
    const Vec3 ring = elementPointInWorld(a, rotateHandlePosition(a));
    const Px handle = j.screenOf({ring.x, ring.y + 0.03f, ring.z});
    const Area body = around(j.screenOf(bodyPoint(a)), 30);
    const std::vector<Rgb> before = steady(p, body);
    j.drag(handle, {handle.x + 60, handle.y}, 10);
    EXPECT_TRUE(waitChange(p, body, before, 60)) << "it turns";
    if (HasFailure()) j.picture("turned");
  }

  // 5. A connector drawn from the first element to the second (F3: Line).
  Vec3 middleOfLine;
  {
    ASSERT_TRUE(j.save());
    const Element& a = j.element(kA);
    const Element& b = j.element(kB);
    // Half a degree a pixel along the element's own x axis, which turns away as it goes.
    EXPECT_LT(a.rotation.y, -20) << "dragging right turns it clockwise seen from above";
    EXPECT_GE(a.rotation.y, -30.01f) << "at most 60 pixels x 0.5";
    EXPECT_EQ(a.scale.x, scale1.x);
    EXPECT_EQ(a.scale.y, scale1.y);
    EXPECT_EQ(b.rotation.y, 0) << "the other element stays as it was";
    middleOfLine = {(a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2,
                    (a.position.z + b.position.z) / 2};
    const Area between = around(j.screenOf(middleOfLine), 20);
    const std::vector<Rgb> before = steady(p, between);
    person.key("F3");
    j.drag(j.screenOf(bodyPoint(a)), j.screenOf(bodyPoint(b)));
    EXPECT_TRUE(waitChange(p, between, before, 20)) << "the connector between them";
    if (HasFailure()) j.picture("connected");
  }

  // 6. Bend (F7): a press on the connector puts a point there, and the same drag moves it
  // away from the camera.
  Vec3 bent;
  {
    ASSERT_TRUE(j.save());
    ASSERT_EQ(j.liveConnectors(), 1);
    const Connector& c = *liveConnector(*j.saved.diagram, 0);
    EXPECT_EQ(c.end1, kA);
    EXPECT_EQ(c.end2, kB);
    EXPECT_EQ(c.pointCount, 0);
    const Px at = j.screenOf(middleOfLine);
    const Area there = around(at, 12);
    const std::vector<Rgb> before = steady(p, there);
    person.key("F7");
    j.drag(at, {at.x, at.y - 40});
    EXPECT_TRUE(waitChange(p, there, before, 20)) << "the line leaves its straight path";
    if (HasFailure()) j.picture("bent");
    ASSERT_TRUE(j.save());
    const Connector& d = *liveConnector(*j.saved.diagram, 0);
    ASSERT_EQ(d.pointCount, 1) << "one bend point";
    bent = {d.points[0].x, d.points[0].y, d.points[0].z};
    EXPECT_NEAR(bent.x, middleOfLine.x, 0.1f);
    EXPECT_NEAR(bent.z, middleOfLine.z + 0.4f, 0.1f) << "40 pixels up: 0.4 away";
  }

  // 7. The new point's handle dragged to the right in the Move tool (F1).
  {
    person.key("F1");
    const Px handle = j.screenOf(bent);
    const Area there = around(handle, 10);
    const std::vector<Rgb> before = steady(p, there);
    j.drag(handle, {handle.x + 50, handle.y});
    EXPECT_TRUE(waitChange(p, there, before, 20)) << "the point moved";
    ASSERT_TRUE(j.save());
    const Connector& c = *liveConnector(*j.saved.diagram, 0);
    ASSERT_EQ(c.pointCount, 1);
    EXPECT_NEAR(c.points[0].x, bent.x + 0.5f, 0.02f) << "50 pixels right: 0.5";
    EXPECT_NEAR(c.points[0].z, bent.z, 0.02f);
    EXPECT_NEAR(c.points[0].y, bent.y, 1e-4);
    if (HasFailure()) j.picture("point");
  }

  // 8. Hooks shown, element by element, with the toolbar's "Show/Hide Hooks". A drag from the
  // first one's hook at the bottom of its front onto the second one's hook on top of its roof
  // binds them: the first moves so the two hooks meet, standing on the roof. (The hooks half-way
  // up the side walls hide under the eaves from this view.)
  constexpr int kBottomFront = 0, kTop = 1;
  {
    const Element& a = j.element(kA);
    const Element& b = j.element(kB);
    const Px hookA = j.screenOf(hookAt(a, kBottomFront)), hookB = j.screenOf(hookAt(b, kTop));
    const Area markerA = around(hookA, 5), markerB = around(hookB, 5);
    const std::vector<Rgb> bareA = steady(p, markerA), bareB = steady(p, markerB);
    j.click(j.screenOf(bodyPoint(a)));
    j.tool(kToolHooks);
    EXPECT_TRUE(waitChange(p, markerA, bareA, 10)) << "the first element's hooks show";
    j.click(j.screenOf(bodyPoint(b)));
    j.tool(kToolHooks);
    EXPECT_TRUE(waitChange(p, markerB, bareB, 10)) << "the second element's hooks show";
    if (HasFailure()) j.picture("hooks");
    const Area placeOfA = around(j.screenOf(bodyPoint(a)), 25);
    const std::vector<Rgb> withA = steady(p, placeOfA);
    j.drag(hookA, hookB, 10);
    EXPECT_TRUE(waitChange(p, placeOfA, withA, 100)) << "the first element left its place";
    if (HasFailure()) j.picture("bound");
  }

  // 9. The second element dragged away from the camera: the first follows.
  Vec3 boundA, boundB;
  {
    ASSERT_TRUE(j.save());
    const Element& a = j.element(kA);
    const Element& b = j.element(kB);
    ASSERT_EQ(a.bindings.size(), 1u) << "the binding is stored";
    EXPECT_EQ(a.bindings[0].element, kB);
    EXPECT_EQ(a.bindings[0].ownHook, kBottomFront);
    EXPECT_EQ(a.bindings[0].otherHook, kTop);
    ASSERT_EQ(b.bindings.size(), 1u);
    EXPECT_EQ(b.bindings[0].element, kA);
    const Vec3 ha = hookAt(a, kBottomFront), hb = hookAt(b, kTop);
    EXPECT_NEAR(ha.x, hb.x, 1e-3) << "the hooks meet";
    EXPECT_NEAR(ha.y, hb.y, 1e-3);
    EXPECT_NEAR(ha.z, hb.z, 1e-3);
    boundA = a.position;
    boundB = b.position;
    const Px from = j.screenOf(bodyPoint(b));
    const Area placeOfA = around(j.screenOf(bodyPoint(a)), 20);
    const std::vector<Rgb> withA = steady(p, placeOfA);
    j.drag(from, {from.x, from.y - 50}, 10);
    EXPECT_TRUE(waitChange(p, placeOfA, withA, 100)) << "the first element followed";
    if (HasFailure()) j.picture("followed");
  }

  // 10. "Group 1": the elements and the connector of the background stay in sight but can no
  // longer be reached. A click on the second element selects nothing, Delete deletes nothing.
  const GuiBox icon = toolIconBox(kToolGroup);
  const Area groupButton{icon.x1, icon.y1, icon.x2 - icon.x1, icon.y2 - icon.y1};
  {
    ASSERT_TRUE(j.save());
    const Element& a = j.element(kA);
    const Element& b = j.element(kB);
    const Vec3 whereB = b.position;
    EXPECT_NEAR(b.position.z - boundB.z, 0.5f, 0.02f) << "50 pixels up: 0.5 away";
    EXPECT_NEAR(b.position.x, boundB.x, 0.02f);
    EXPECT_NEAR(a.position.x - boundA.x, b.position.x - boundB.x, 1e-4) << "the same move";
    EXPECT_NEAR(a.position.y - boundA.y, b.position.y - boundB.y, 1e-4);
    EXPECT_NEAR(a.position.z - boundA.z, b.position.z - boundB.z, 1e-4);

    // Each choice shows on the Group button; once it shows, what came before it is done.
    auto choose = [&](int k) {
      const std::vector<Rgb> before = steady(p, groupButton);
      j.alternative(kToolGroup, k);
      person.moveTo(j.view.width - 20, j.view.height - 20);
      return waitChange(p, groupButton, before, 10);
    };
    // The second element as it looks unselected on its own layer.
    const Area placeOfB = around(j.screenOf(bodyPoint(b)), 40);
    EXPECT_TRUE(choose(kAltGroup1)) << "Group 1 (the selection is cleared)";
    EXPECT_TRUE(choose(kAltBackground)) << "Background";
    const std::vector<Rgb> unselected = steady(p, placeOfB);
    EXPECT_TRUE(choose(kAltGroup1)) << "Group 1 again";
    j.click(j.screenOf(bodyPoint(b)));
    person.key("Delete");
    EXPECT_TRUE(choose(kAltBackground)) << "Background again";
    EXPECT_LE(changed(unselected, steady(p, placeOfB)), 20) << "not selected, not deleted";
    if (HasFailure()) j.picture("layer");
    ASSERT_TRUE(j.save());
    EXPECT_EQ(j.liveElements(), 2);
    EXPECT_EQ(j.liveConnectors(), 1);
    EXPECT_EQ(j.element(kB).position.x, whereB.x);
    EXPECT_EQ(j.element(kB).position.z, whereB.z);
  }

  // 11. On the background again: the second element clicked and deleted; its connector and
  // its binding go with it.
  {
    const Element& b = j.element(kB);
    const Area placeOfB = around(j.screenOf(bodyPoint(b)), 15);
    const std::vector<Rgb> withB = steady(p, placeOfB);
    j.click(j.screenOf(bodyPoint(b)));
    person.key("Delete");
    EXPECT_TRUE(waitChange(p, placeOfB, withB, 100)) << "the second element is gone";
    if (HasFailure()) j.picture("deleted");
    ASSERT_TRUE(j.save());
    EXPECT_EQ(j.liveElements(), 1);
    EXPECT_TRUE(j.live(kA));
    EXPECT_EQ(j.liveConnectors(), 0) << "the connector went with it";
    EXPECT_TRUE(j.element(kA).bindings.empty()) << "so did the binding";
  }

  // 12. "File" > "Quit" > "OK": the program ends normally (and a sanitizer build checks it).
  person.menu(0, 12);
  EXPECT_TRUE(p.waitForPixel(310, 146, kTitleActive, kTol, kWaitMs)) << "Quit window";
  person.click(540, 215);
  EXPECT_EQ(p.waitExit(kWaitMs), 0) << p.log();
}
