/*
 * Drives a GuiManager and then reads its public fields: the window stack, the modal window,
 * popups, the readout and the menu and toolbar limits. Every test builds its own manager, so
 * nothing carries over between tests, but inside a test the steps build on each other and their
 * order matters. Manager and window point at each other, so the stack tests check both ends: the
 * slot in the manager and the window's own manager pointer.
 */
#include <gtest/gtest.h>

#include "gui/manager.h"
#include "gui/window.h"

namespace {
// Twenty windows, more than the sixteen that the full-stack test expects to find room for.
struct Windows {
  GuiWindow w[20];
  Windows() {
    for (int i = 0; i < 20; ++i) w[i].create("w", 100 + i, 0, 50, 100, 150);
  }
};
}  // namespace

TEST(GuiManagerStack, OpenPutsOnTopAndFillsTheFirstHole) {
  // Declared before the windows, so it is destroyed after them: a window that dies while open
  // still has to take itself off its manager's stack.
  GuiManager m;
  Windows ws;
  for (int i = 0; i < 5; ++i) m.openWindow(&ws.w[i]);  // stack: 4 3 2 1 0
  m.closeWindow(&ws.w[1]);                            // hole in slot 3
  EXPECT_EQ(m.stack[3], nullptr);
  m.openWindow(&ws.w[9]);
  EXPECT_EQ(m.stack[0], &ws.w[9]);
  EXPECT_EQ(m.stack[1], &ws.w[4]);
  // Windows 4, 3 and 2 each moved down one slot, and window 2 filled the hole; the shift stops
  // there.
  EXPECT_EQ(m.stack[3], &ws.w[2]);
  EXPECT_EQ(m.stack[4], &ws.w[0]);  // below the hole: unmoved
  EXPECT_EQ(ws.w[9].manager, &m);
  EXPECT_EQ(ws.w[1].manager, nullptr);
}

TEST(GuiManagerStack, OpenTwiceDoesNotRaiseAndAFullStackRefuses) {
  GuiManager m;
  Windows ws;
  m.openWindow(&ws.w[0]);
  m.openWindow(&ws.w[1]);
  // Window 0 is already open, so this call must leave the order alone, with window 1 still on top.
  m.openWindow(&ws.w[0]);
  EXPECT_EQ(m.stack[0], &ws.w[1]);
  // Windows 2 to 16 bring the number offered to 17. The last one finds no room, and its manager
  // pointer must stay null so that it does not claim to be open.
  for (int i = 2; i < 17; ++i) m.openWindow(&ws.w[i]);
  EXPECT_FALSE(m.isOnStack(&ws.w[16]));
  EXPECT_EQ(ws.w[16].manager, nullptr);
}

TEST(GuiManagerStack, LeavingReleasesButtonsAndClearedWindowsLeave) {
  GuiManager m;
  Windows ws;
  ws.w[0].addButton(10, 0, 0, 1, 1, "OK", "OK");
  // Pressed by hand, so that the zero expected after the window leaves shows a release and not
  // just the initial state.
  widgetData<ButtonData>(ws.w[0], 10)->pressed = 1;
  m.setModal(&ws.w[0]);
  m.setModal(&ws.w[1]);  // the previous modal window leaves
  EXPECT_EQ(ws.w[0].manager, nullptr);
  EXPECT_EQ(widgetData<ButtonData>(ws.w[0], 10)->pressed, 0);
  m.openWindow(&ws.w[2]);
  ws.w[2].clear();
  EXPECT_FALSE(m.isOnStack(&ws.w[2]));
  ws.w[1].clear();
  EXPECT_EQ(m.modal, nullptr);
  {
    GuiWindow temp;
    temp.create("t", 1, 0, 50, 10, 60);
    m.openWindow(&temp);
  }  // a destroyed window never stays on the stack
  // Window 2 left through clear() and the temporary one through its destructor, so no slot may
  // still hold a pointer.
  for (GuiWindow* s : m.stack) EXPECT_EQ(s, nullptr);
}

TEST(GuiManagerStack, MoveWindowStaysInsideTheViewport) {
  GuiManager m;
  GuiWindow w;
  w.create("w", 5, 10, 50, 110, 150);
  m.openWindow(&w);
  struct Case {
    int dx, dy, mx, my, x1, y1;
  } cases[] = {
      {5, 5, 5, 5, 15, 55},        // free move
      {-20, 0, 0, 0, 15, 55},      // left edge would be negative
      {0, -10, 0, 0, 15, 55},      // top would be 45: not greater than 45
      {0, 644, 0, 0, 15, 55},      // bottom would reach the viewport height
      {908, 544, 908, 544, 923, 599},  // right edge 1023, bottom 699: still inside
  };
  // The window keeps its place from case to case, so the order of the table counts. The first move
  // brings it to (15, 55)-(115, 155), the refused ones leave it there, and the last adds 908 and
  // 544 to that. The reported movement is 0 for a refused move.
  for (const Case& c : cases) {
    int mx = 0, my = 0;
    m.moveWindow(5, c.dx, c.dy, mx, my, 1024, 700);
    EXPECT_EQ(mx, c.mx);
    EXPECT_EQ(my, c.my);
    EXPECT_EQ(w.x1, c.x1);
    EXPECT_EQ(w.y1, c.y1);
  }
}

TEST(GuiManagerPopup, GrowthOfTextAndIconPopups) {
  GuiManager m;
  ASSERT_TRUE(m.openIconPopup(4, "Icons", 1, 2, 10, 10, 0, 1, 7));
  EXPECT_EQ(m.popup.width, 4 * 32 + 10);
  // Opening the popup already put in the first item, so three more fill the row of four columns.
  for (int i = 1; i < 4; ++i) m.addIconPopupItem(0, i, i);
  EXPECT_EQ(m.popup.height, 53);
  m.addIconPopupItem(0, 5, 5);  // fifth item opens a second row
  // A new row adds the 32 pixels of an icon: 53 + 32 = 85.
  EXPECT_EQ(m.popup.height, 85);
  EXPECT_FALSE(m.openTextPopup("T", 0, 0, "a", 0, 0));  // one popup at a time
  EXPECT_FALSE(m.addTextPopupItem("x", 1));             // wrong style
  m.closePopup();
  ASSERT_TRUE(m.openTextPopup("T", 0, 0, "first", 0, 0));
  m.addTextPopupItem("second", 9);
  EXPECT_EQ(m.popup.height, 37 + 16);
  EXPECT_EQ(m.popup.values[1], 9);
  // A refused open must leave the popup on screen untouched, so its style and its two items are
  // checked afterwards.
  EXPECT_FALSE(m.openIconPopup(2, "second", 0, 0, 0, 0, 0, 0, 0)) << "one popup at a time";
  EXPECT_EQ(m.popup.style, POPUP_TEXT);
  EXPECT_EQ(m.popup.itemCount, 2);
  m.closePopup();
  EXPECT_FALSE(m.openIconPopup(0, "bad", 0, 0, 0, 0, 0, 0, 0)) << "no columns";
  EXPECT_FALSE(m.popup.active);
}

TEST(GuiManagerReadout, ValuesAreScaledForTheUser) {
  GuiManager m;
  struct Case {
    float in, out;
  } angles[] = {{-30, 330}, {725, 5}, {360, 0}, {0, 0}, {-720, 0}};
  // Angles are brought into the range from 0 up to but not including 360: -30 becomes 330, and 725
  // - 2 * 360 = 5.
  for (const Case& c : angles) {
    m.showAngle(c.in);
    EXPECT_FLOAT_EQ(m.readout[0], c.out) << c.in;
  }
  EXPECT_EQ(m.readoutKind, READOUT_ANGLE);
  // Positions are shown halved (-6 gives -3) and scales doubled (0.5 gives 1). With two points,
  // the second one's last coordinate lands in readout[5], again halved.
  m.showPosition(2, 4, -6);
  EXPECT_FLOAT_EQ(m.readout[2], -3);
  m.showScale(0.5f, 1, 2);
  EXPECT_FLOAT_EQ(m.readout[0], 1);
  m.showTwoPoints(2, 2, 2, 4, 4, 4);
  EXPECT_FLOAT_EQ(m.readout[5], 2);
}

TEST(GuiManagerBars, LimitsOfMenusToolbarAndAlternatives) {
  GuiManager m;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.addMenu("M"), i);
  EXPECT_EQ(m.addMenu("M"), -1);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(m.addMenuItem(0, 100 + i, "item"));
  EXPECT_FALSE(m.addMenuItem(0, 200, "item"));
  int b = m.addToolbarButton("Connector", 0, 0, 42, 157, "Line");
  // The button's own command counts as alternative 0, so seven more make eight and the next is
  // refused. Command 159 = 157 + 2 is therefore found as alternative 2.
  for (int i = 1; i < 8; ++i) EXPECT_TRUE(m.addToolbarAlternative(b, 0, 42, 157 + i, "x"));
  EXPECT_FALSE(m.addToolbarAlternative(b, 0, 42, 170, "x"));
  int s = m.addToolbarSeparator();
  EXPECT_FALSE(m.addToolbarAlternative(s, 0, 0, 1, "x"));
  int button = -1, alt = -1;
  EXPECT_TRUE(m.findToolbarCommand(159, button, alt));
  EXPECT_EQ(button, b);
  EXPECT_EQ(alt, 2);
  // The page count follows from the first argument: 30 needs a second page, 28 fits on one.
  m.setOpenLibrary(30, 2);
  EXPECT_EQ(m.libraryPageCount, 2);
  m.setOpenLibrary(28, 2);
  EXPECT_EQ(m.libraryPageCount, 1);
  m.reset();
  EXPECT_EQ(m.menuCount, 0);
  EXPECT_EQ(m.toolbarCount, 0);
  EXPECT_EQ(m.openLibrary, -1);
}
