// Editing a diagram in the real program with real X input: two meshes dragged from the mesh
// panel onto the floor, one moved by dragging it, a connector drawn between them, the view
// panned, and Auto View entered and left. Each step is checked by what the screen shows.
#include <gtest/gtest.h>

#include <string>

#include "e2e/person.h"
#include "e2e/screen_change.h"

using namespace e2e;

namespace {

constexpr int kLoadMs = kStartMs;
const Rgb kHeader{208, 208, 255};

}  // namespace

TEST(Editing, PlaceTwoMeshesMoveOneConnectThemPanAndAutoView) {
  ProgramUnderTest p;
  Person person{p};
  checkLeaksOutsideTheDriver();
  ASSERT_TRUE(p.start()) << p.log();
  ASSERT_TRUE(p.waitForPixel(210, 146, kTitleActive, kTol, kLoadMs)) << p.log();
  person.click(300, 285);  // "New Diagram": Network
  ASSERT_TRUE(p.waitForPixel(12, 56 + 7, kHeader, kTol, kLoadMs)) << "library headers";
  ASSERT_TRUE(p.waitForPixel(900, 600, kView, kTol, kWaitMs));
  const Area thumbnails{10, 75, 190, 100};
  const std::vector<Rgb> closed = grab(p, thumbnails);
  person.key("1");  // the first library's thumbnails
  ASSERT_TRUE(waitChange(p, thumbnails, closed, 200)) << "the thumbnails show";

  const Area left{430, 400, 60, 60}, right{730, 400, 60, 60}, between{520, 410, 180, 40};
  const std::vector<Rgb> emptyLeft = grab(p, left), emptyRight = grab(p, right);

  // 1. Two meshes dragged from the panel onto the floor.
  person.drag(30, 146, 460, 430, 8);  // "Home"
  EXPECT_TRUE(waitChange(p, left, emptyLeft, 200)) << "the first mesh stands on the floor";
  person.drag(30, 146, 760, 430, 8);
  EXPECT_TRUE(waitChange(p, right, emptyRight, 200)) << "the second mesh";
  if (HasFailure()) p.savePng("/tmp/qv_e2e_editing_placed.png");

  // 2. A connector from the first to the second (F3: Line).
  const std::vector<Rgb> beforeLine = grab(p, between);
  person.key("F3");
  person.drag(460, 430, 760, 430, 8);
  EXPECT_TRUE(waitChange(p, between, beforeLine, 60)) << "the connector between them";
  if (HasFailure()) p.savePng("/tmp/qv_e2e_editing_connected.png");

  // 3. The first mesh dragged down and to the left: its old place shows the floor again, the
  // new one the mesh.
  const Area below{300, 530, 60, 60};
  const std::vector<Rgb> emptyBelow = grab(p, below);
  person.drag(460, 430, 330, 560, 10);
  EXPECT_TRUE(waitSame(p, left, emptyLeft, 100)) << "the first place is empty again";
  EXPECT_TRUE(waitChange(p, below, emptyBelow, 200)) << "the mesh at its new place";
  if (HasFailure()) p.savePng("/tmp/qv_e2e_editing_moved.png");

  // 4. Panning the view by dragging empty floor moves everything on the screen.
  const Area rightWide{680, 360, 160, 140};
  const std::vector<Rgb> beforePan = grab(p, rightWide);
  person.drag(900, 650, 960, 650, 6);
  EXPECT_TRUE(waitChange(p, rightWide, beforePan, 200)) << "the view moved";

  // 5. Auto View draws the diagram from its own camera without the GUI; Escape brings the
  // main camera and the GUI back.
  const Area bars{0, 0, 400, 44};  // the menu bar and the toolbar, no view
  const std::vector<Rgb> withBars = grab(p, bars);
  person.menu(1, 2);  // "View" > "Auto View"
  EXPECT_TRUE(waitChange(p, bars, withBars, 1500)) << "the menu bar and toolbar are hidden";
  person.key("Escape");
  EXPECT_TRUE(waitSame(p, bars, withBars, 50)) << "the GUI is back";
  EXPECT_TRUE(p.running()) << p.log();
  if (HasFailure()) p.savePng("/tmp/qv_e2e_editing_end.png");
}
