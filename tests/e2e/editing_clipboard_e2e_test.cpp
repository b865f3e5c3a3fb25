// Copy and paste, and the view's gestures, in the real program with real X input: two meshes
// placed from the mesh panel and joined by a connector, both selected with a rubber band,
// copied with the toolbar, pasted with Control+V and with the toolbar after panning the view
// each time, and once more without moving the view (the copy goes aside from the one already
// there), then the view zoomed with the wheel against its floor, panned and turned with the
// pointer coming back where it was pressed. Every step is checked by what the screen shows; the
// diagram saved through the "Save File" dialog is read back and checked too.
//
// Screen positions come from the program's own geometry: the toolbar and the mesh panel from
// the GUI's layout, places in the scene projected through the main camera, which the journey
// follows by the view's own rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "diagram/clipboard.h"
#include "diagram/records.h"
#include "e2e/mesh_panel.h"
#include "e2e/screen_change.h"
#include "e2e/view_camera.h"
#include "files/diagram_file.h"
#include "gui/layout.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// "Save File" (200, 140, 600, 580): its "File Name" field.
constexpr int kSaveNameX = 400, kSaveNameY = 537;
// The toolbar's buttons by position: a separator after the connector shapes.
constexpr int kCopyButton = 4, kPasteButton = 5;

// Waits until the pointer is at (x, y): the view's drags put it back at the press point.
::testing::AssertionResult pointerBackAt(ProgramUnderTest& p, int x, int y) {
  int px = -1, py = -1;
  for (int t = 0; t <= kWaitMs; t += 100) {
    if (p.pointer(px, py) && px == x && py == y) return ::testing::AssertionSuccess();
    pause(100);
  }
  return ::testing::AssertionFailure() << "the pointer is at (" << px << ", " << py
                                       << "), pressed at (" << x << ", " << y << ")";
}

// Like Person::drag, with the right button.
void rightDrag(Person& person, int x1, int y1, int x2, int y2, int steps) {
  person.moveTo(x1, y1);
  person.p.xdotool({"mousedown", "3"});
  pause(100);
  for (int i = 1; i <= steps; ++i) {
    person.moveTo(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    pause(80);
  }
  person.p.xdotool({"mouseup", "3"});
  pause(150);
}

// The wheel turned n notches at (x, y): away from the user (button 4) for n > 0.
void wheel(Person& person, int x, int y, int notches) {
  person.moveTo(x, y);
  person.p.xdotool({"click", "--repeat", std::to_string(std::abs(notches)), "--delay", "20",
                    notches > 0 ? "4" : "5"});
  pause(100);
}

void clickBox(Person& person, const GuiBox& b) {
  person.click((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
}

Vec3 add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The block of the screen around where an element standing on floor point f shows: the pixel
// of f and up to 60 pixels above it (the meshes stand about that tall here).
Area around(const ViewCamera& cam, Vec3 f) {
  int x = 0, y = 0;
  cam.toScreen(f, x, y);
  return {x - 25, y - 60, 50, 70};
}

float distanceXZ(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Whether pixel (x, y) shows floor at least a unit and a half from every floor point of the
// list, so a press there hits no mesh.
::testing::AssertionResult emptyFloorAt(const ViewCamera& cam, int x, int y,
                                        const std::vector<Vec3>& meshes) {
  Vec3 f;
  if (!cam.floorAt(x, y, f)) return ::testing::AssertionFailure() << "no floor there";
  for (const Vec3& m : meshes)
    if (distanceXZ(f, m) < 1.5f)
      return ::testing::AssertionFailure() << "(" << f.x << ", " << f.z << ") is near a mesh";
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(EditingClipboard, RubberBandCopyPasteTwiceThenZoomPanTurnAndSave) {
  ProgramUnderTest p;
  Person person{p};
  ASSERT_TRUE(startNetworkDiagram(p, person)) << p.log();
  ViewCamera cam;
  ASSERT_TRUE(p.windowSize(cam.screenWidth, cam.screenHeight));
  const Area view{kPanelRight + 20, kToolbarBottom + 10, cam.screenWidth - kPanelRight - 30,
                  cam.screenHeight - kToolbarBottom - 20};
  const Area thumbnails{kPanelLeft, headerY(0) + 20, 190, 100};
  const std::vector<Rgb> closed = grab(p, thumbnails);
  person.key("1");  // the first library's thumbnails
  ASSERT_TRUE(waitChange(p, thumbnails, closed, 200)) << "the thumbnails show";
  const GuiBox thumb = panelThumbBox(panelHeaderTop(0, 0), 4);
  const int thumbX = (thumb.x1 + thumb.x2) / 2, thumbY = (thumb.y1 + thumb.y2) / 2;

  // 1. Two meshes from the panel onto the floor, at points chosen in the scene.
  const Vec3 floorA{-1.5f, 0, 1.5f}, floorB{1.5f, 0, 1.5f};
  int ax = 0, ay = 0, bx = 0, by = 0;
  ASSERT_TRUE(cam.toScreen(floorA, ax, ay));
  ASSERT_TRUE(cam.toScreen(floorB, bx, by));
  ASSERT_GT(ax, kPanelRight + 20) << "the first place is clear of the mesh panel";
  const Area atA = around(cam, floorA), atB = around(cam, floorB);
  const std::vector<Rgb> emptyA = grab(p, atA), emptyB = grab(p, atB);
  person.drag(thumbX, thumbY, ax, ay, 8);
  EXPECT_TRUE(waitChange(p, atA, emptyA, 200)) << "the first mesh stands on the floor";
  person.drag(thumbX, thumbY, bx, by, 8);
  EXPECT_TRUE(waitChange(p, atB, emptyB, 200)) << "the second mesh";

  // 2. A connector from the first to the second (F3: Line).
  const Area between{ax + 40, ay - 20, bx - ax - 80, 30};
  const std::vector<Rgb> noLine = grab(p, between);
  person.key("F3");
  person.drag(ax, ay, bx, by, 8);
  EXPECT_TRUE(waitChange(p, between, noLine, 60)) << "the connector between them";
  if (HasFailure()) p.savePng("/tmp/qv_e2e_clipboard_placed.png");

  // 3. The Select tool (F2) and a rubber band around both: they show selected.
  const std::vector<Rgb> plainA = grab(p, atA), plainB = grab(p, atB);
  person.key("F2");
  person.drag(ax - 70, ay - 110, bx + 70, by + 40, 8);
  EXPECT_TRUE(waitChange(p, atA, plainA, 40)) << "the first mesh is selected";
  EXPECT_TRUE(waitChange(p, atB, plainB, 40)) << "the second mesh is selected";
  if (HasFailure()) p.savePng("/tmp/qv_e2e_clipboard_selected.png");

  // 4. "Copy" on the toolbar. Then twice: a pan by one movement (so the view moves by a known
  // amount) brings empty floor under the middle of the view, and a paste puts a copy of both
  // there: with Control+V, then with "Paste" on the toolbar.
  clickBox(person, toolIconBox(kCopyButton));
  const int pressX = cam.screenWidth - 124, pressY = cam.screenHeight - 100;
  const Vec3 centroid{(floorA.x + floorB.x) / 2, 0, (floorA.z + floorB.z) / 2};
  std::vector<Vec3> meshes{floorA, floorB};
  Vec3 targets[2];
  const int panX[2] = {-20, 30}, panY[2] = {-40, -70};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "pasted with Control+V" : "pasted with the toolbar");
    ASSERT_TRUE(emptyFloorAt(cam, pressX, pressY, meshes));
    person.moveTo(pressX, pressY);
    const std::vector<Rgb> beforePan = steady(p, view);
    person.drag(pressX, pressY, pressX + panX[k], pressY + panY[k], 1);
    cam.pan(panX[k], panY[k]);
    EXPECT_TRUE(waitChange(p, view, beforePan, 2000)) << "the view moved";
    EXPECT_TRUE(pointerBackAt(p, pressX, pressY));
    ASSERT_TRUE(cam.floorAtCentre(targets[k]));
    const Vec3 shift{targets[k].x - centroid.x, 0, targets[k].z - centroid.z};
    const Vec3 copyA = add(floorA, shift), copyB = add(floorB, shift);
    const Area atCopyA = around(cam, copyA), atCopyB = around(cam, copyB);
    const std::vector<Rgb> emptyCopyA = grab(p, atCopyA), emptyCopyB = grab(p, atCopyB);
    if (k == 0) person.key("ctrl+v");
    else clickBox(person, toolIconBox(kPasteButton));
    EXPECT_TRUE(waitChange(p, atCopyA, emptyCopyA, 200)) << "the copy's first mesh";
    EXPECT_TRUE(waitChange(p, atCopyB, emptyCopyB, 200)) << "the copy's second mesh";
    meshes.push_back(copyA);
    meshes.push_back(copyB);
  }
  // 5. Control+V once more with the view where it is: the copy cannot lie on the one already
  // under the middle, so it goes one step aside.
  const std::vector<Rgb> beforeThird = steady(p, view);
  person.key("ctrl+v");
  EXPECT_TRUE(waitChange(p, view, beforeThird, 200)) << "a third copy";
  if (HasFailure()) p.savePng("/tmp/qv_e2e_clipboard_pasted.png");

  // 6. Control+C with nothing selected (the pans cleared the selection) empties the
  // clipboard, so Control+V makes nothing more: the saved file shows it.
  person.key("ctrl+c");
  person.key("ctrl+v");

  // 7. The wheel towards the user lowers the eye 0.2 a notch, never below 0.05: forty notches
  // stop it 0.2 above the floor, so twenty-four away bring back the very same view.
  const int midX = cam.screenWidth / 2, midY = cam.screenHeight / 2;
  person.moveTo(midX, midY);
  const std::vector<Rgb> beforeZoom = steady(p, view);
  wheel(person, midX, midY, -40);
  cam.wheel(-40);
  EXPECT_NEAR(cam.position.y, 0.2f, 0.01f);
  EXPECT_TRUE(waitChange(p, view, beforeZoom, 20000)) << "the view came down";
  if (HasFailure()) p.savePng("/tmp/qv_e2e_clipboard_low.png");
  wheel(person, midX, midY, 24);
  cam.wheel(24);
  EXPECT_TRUE(waitSame(p, view, beforeZoom, 400)) << "the view is back where it was: "
      << changed(beforeZoom, grab(p, view)) << " pixels differ";
  if (HasFailure()) p.savePng("/tmp/qv_e2e_clipboard_zoom.png");

  // 8. Panning with several movements and turning with the right button: the view moves,
  // and the hidden pointer comes back to where it was pressed each time. Both move the scene
  // to the left on the screen, so the press point keeps showing empty floor.
  ASSERT_TRUE(emptyFloorAt(cam, pressX, pressY, meshes));
  const std::vector<Rgb> beforePan3 = grab(p, view);
  person.drag(pressX, pressY, pressX - 30, pressY, 3);
  EXPECT_TRUE(waitChange(p, view, beforePan3, 2000)) << "the view panned";
  EXPECT_TRUE(pointerBackAt(p, pressX, pressY));
  const std::vector<Rgb> beforeTurn = steady(p, view);
  rightDrag(person, pressX, pressY, pressX + 30, pressY, 3);
  EXPECT_TRUE(waitChange(p, view, beforeTurn, 2000)) << "the view turned";
  EXPECT_TRUE(pointerBackAt(p, pressX, pressY));
  if (HasFailure()) p.savePng("/tmp/qv_e2e_clipboard_turned.png");

  // 9. "File" > "Save As...": "journey" in the documents folder.
  person.menu(0, 6);
  EXPECT_PIXEL(p, 210, 146, kTitleActive, "Save File");
  person.click(kSaveNameX, kSaveNameY);
  person.type("journey");
  person.key("Return");
  const fs::path saved = fs::path(p.home) / "Documents" / "journey.m2d";
  ASSERT_TRUE(waitForFile(saved, kStartMs)) << p.log();
  EXPECT_TRUE(waitForPixelGone(p, 210, 146, kTitleActive)) << "Save File is gone";
  if (HasFailure()) p.savePng("/tmp/qv_e2e_clipboard_saved.png");

  // 10. The file: the two meshes where they were placed, joined; three copies of them, each
  // joined the same way, their lowest bottom on the floor. The first two are shifted so that
  // their middle lies on the floor point that was under the middle of the view; the third, on
  // the same floor point as the second, lies beside it to the right: one width of the copy and
  // the gap a paste keeps further along x.
  DiagramFileContents file;
  ASSERT_TRUE(loadDiagram(saved.string(), file)) << diagramLoadText(file.stage);
  const Diagram& d = *file.diagram;
  std::vector<const Element*> e;
  for (const auto& slot : d.elements)
    if (slot->inUse) e.push_back(slot.get());
  ASSERT_EQ(e.size(), 8u) << "the two meshes and three copies of them";
  for (int i = 0; i < 8; ++i) ASSERT_EQ(e[size_t(i)]->id, kElementIdBase + i);
  EXPECT_LT(distanceXZ(e[0]->position, floorA), 0.03f) << "the first mesh where it was placed";
  EXPECT_LT(distanceXZ(e[1]->position, floorB), 0.03f) << "the second mesh";
  const float bottom = std::min(e[0]->position.y + e[0]->boundsMin.y * e[0]->scale.y,
                                e[1]->position.y + e[1]->boundsMin.y * e[1]->scale.y);
  EXPECT_NEAR(bottom, 0.01f, 0.001f) << "placed meshes stand 0.01 above the floor";
  const Vec3 placedMiddle{(e[0]->position.x + e[1]->position.x) / 2, 0,
                          (e[0]->position.z + e[1]->position.z) / 2};
  // The copy's width on the floor (the meshes stand unturned).
  float left = 1e9f, right = -1e9f;
  for (const Element* o : {e[0], e[1]}) {
    left = std::min(left, o->position.x + o->boundsMin.x * o->scale.x);
    right = std::max(right, o->position.x + o->boundsMax.x * o->scale.x);
  }
  const Vec3 middles[3] = {targets[0], targets[1],
                           {targets[1].x + (right - left) + kPasteGap, 0, targets[1].z}};
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE("copy " + std::to_string(k));
    const Element* c[2] = {e[size_t(2 * k)], e[size_t(2 * k + 1)]};
    const Vec3 middle{(c[0]->position.x + c[1]->position.x) / 2, 0,
                      (c[0]->position.z + c[1]->position.z) / 2};
    EXPECT_LT(distanceXZ(middle, middles[k - 1]), 0.01f)
        << "middle (" << middle.x << ", " << middle.z << "), expected at ("
        << middles[k - 1].x << ", " << middles[k - 1].z << ")";
    const Vec3 shift{middle.x - placedMiddle.x, -bottom, middle.z - placedMiddle.z};
    for (const Element* copy : c) {
      // Its original: the mesh it stands beside as the whole copy is shifted.
      const Element* from = nullptr;
      for (int o = 0; o < 2; ++o)
        if (distanceXZ(add(e[size_t(o)]->position, shift), copy->position) < 0.001f)
          from = e[size_t(o)];
      ASSERT_NE(from, nullptr) << "a copy shifted like the other";
      EXPECT_NEAR(copy->position.y, from->position.y + shift.y, 0.001f);
      EXPECT_EQ(copy->meshRef, from->meshRef);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(copy->colour[i], from->colour[i]);
      EXPECT_FLOAT_EQ(copy->scale.y, from->scale.y);
      EXPECT_FLOAT_EQ(copy->rotation.y, from->rotation.y);
    }
  }
  int joined[4] = {0, 0, 0, 0}, connectors = 0;
  for (const auto& slot : d.connectors) {
    if (!slot->inUse) continue;
    ++connectors;
    EXPECT_EQ(slot->type, kConnectorLine);
    ASSERT_GE(slot->end1, 0);
    ASSERT_GE(slot->end2, 0);
    EXPECT_EQ(slot->end1 / 2, slot->end2 / 2) << "a connector joins the meshes of one copy";
    EXPECT_NE(slot->end1, slot->end2);
    if (slot->end1 / 2 == slot->end2 / 2 && slot->end1 / 2 < 4) ++joined[slot->end1 / 2];
  }
  EXPECT_EQ(connectors, 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(joined[k], 1) << "pair " << k;

  // 11. "File" > "Quit" > "OK": the program ends normally (and a sanitizer build checks it).
  person.menu(0, 12);
  EXPECT_PIXEL(p, 310, 146, kTitleActive, "Quit window");
  person.click(540, 215);
  EXPECT_EQ(p.waitExit(kWaitMs), 0) << p.log();
}
