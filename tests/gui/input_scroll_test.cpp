// Windows taller than the screen: clicks in the scrolled client area, the wheel, the scroll bar
// beside the window (arrows, track and thumb), and Tab bringing a field into view.
#include <gtest/gtest.h>

#include <string>

#include "gui/input.h"
#include "gui/input_env.h"
#include "gui/window_view.h"

namespace {

constexpr int kView = 700;  // the viewport's height

GuiInputEnv viewEnv() {
  GuiInputEnv env = fixedWidthEnv();
  env.viewportHeight = [] { return kView; };
  return env;
}

// A window 1000 pixels tall with its top below the toolbar (46), as drawing leaves one that is
// taller than the screen: client rows 0..984 from screen y 61, of which 0..638 show at first;
// it scrolls by at most 1046 - 700 = 346. Twenty buttons, button i (id 100 + i) at client
// rows 5 + 50i .. 35 + 50i; the last one, at 955..985, is the window's "OK".
struct Tall {
  GuiManager gm;
  GuiWindow w;
  GuiInputEnv env = viewEnv();
  Tall() {
    w.create("Tall", 9, 100, 46, 500, 1046);
    for (int i = 0; i < 20; ++i)
      w.addButton(int16_t(100 + i), 10, 5 + 50 * i, 390, 35 + 50 * i, "", "b");
    gm.openWindow(&w);
  }
  // The widget a click at screen row y (inside the window's columns) focuses, or 0xFFFF.
  uint16_t hit(int y) {
    clickTest(gm, env, 200, y);
    return w.focusedWidgetId();
  }
  // The screen row of client row y now.
  int screenRow(int y) const { return 46 + 15 + y - w.scrollY; }
  bool wheel(float notches, int x = 200, int y = 300) { return wheelTest(gm, env, x, y, notches); }
};

}  // namespace

TEST(ScrolledWindow, TheWheelBringsTheLastButtonsOnScreenAndClicksFollow) {
  Tall t;
  EXPECT_EQ(t.hit(t.screenRow(25)), 100);
  EXPECT_GT(t.screenRow(955), kView) << "the OK button starts below the screen";
  ASSERT_TRUE(t.wheel(-1));  // towards the user: further down the window
  EXPECT_EQ(t.w.scrollY, 45);
  EXPECT_EQ(t.hit(t.screenRow(25)), 100) << "the same client row, lower on the screen";
  EXPECT_EQ(t.hit(61 + 25), 101) << "the same screen row now shows the next button";
  for (int i = 0; i < 20; ++i) t.wheel(-1);
  EXPECT_EQ(t.w.scrollY, 346) << "no further than the window's end";
  EXPECT_EQ(t.screenRow(985), kView) << "the window's end at the screen's";
  EXPECT_EQ(t.hit(t.screenRow(970)), 119) << "the OK button takes the click";
  t.wheel(2.0f);
  EXPECT_EQ(t.w.scrollY, 256);
  for (int i = 0; i < 20; ++i) t.wheel(3);
  EXPECT_EQ(t.w.scrollY, 0);

  // Rows scrolled out at the top are not under the title bar's clicks, nor is the bar a widget.
  t.w.scrollY = 100;
  EXPECT_EQ(clickTest(t.gm, t.env, 200, 50).kind, CLICK_TITLE_BAR);
  const ClickResult closeBox = clickTest(t.gm, t.env, 510, 50);
  EXPECT_EQ(closeBox.kind, CLICK_CLOSE_BOX) << "the close box ends the frame, beyond the bar";
  clickTest(t.gm, t.env, 507, 300);
  EXPECT_EQ(t.w.focusedWidgetId(), kNoFocus) << "the bar focuses nothing";
}

TEST(ScrolledWindow, TheScrollBarsArrowsTrackAndThumb) {
  // The bar: x 500..515 beside the window, y 61..700; arrows 61..77 and 685..700; the track
  // between, 608 pixels, holds a thumb of 608 * 639 / 985 = 394 pixels.
  Tall t;
  const WindowView v = windowView(t.w, kView);
  ASSERT_TRUE(v.scrolls());
  EXPECT_EQ(v.right, 515);
  EXPECT_EQ(v.bottom, kView);
  EXPECT_EQ(v.thumb.y2 - v.thumb.y1, 394);
  auto bar = [&](int y) { return clickTest(t.gm, t.env, 507, y); };
  struct Case {
    int from, y, to;
    const char* what;
  } cases[] = {
      {0, 65, 0, "up arrow at the top"},
      {0, 690, 15, "down arrow: a row"},
      {30, 70, 15, "up arrow: a row"},
      {15, 600, 346, "below the thumb: a page (639 - 15), up to the end"},
      {346, 200, 0, "above the thumb: a page, down to the top"},
      {346, 695, 346, "down arrow at the end"},
  };
  for (const Case& c : cases) {
    t.w.scrollY = c.from;
    const ClickResult r = bar(c.y);
    EXPECT_EQ(r.kind, CLICK_WINDOW) << c.what;
    EXPECT_EQ(t.w.scrollY, c.to) << c.what;
    EXPECT_EQ(t.w.thumbGrab, -1) << c.what;
  }

  // The thumb, taken 23 pixels below its top, follows the pointer; its room is 608 - 394.
  t.w.scrollY = 0;
  bar(100);
  EXPECT_EQ(t.w.thumbGrab, 23);
  EXPECT_EQ(t.w.scrollY, 0) << "taking the thumb scrolls nothing";
  ASSERT_TRUE(scrollDragTest(t.gm, t.env, 100 + 107));
  EXPECT_EQ(t.w.scrollY, 173) << "half the room, half the scroll";
  scrollDragTest(t.gm, t.env, 2000);
  EXPECT_EQ(t.w.scrollY, 346);
  scrollDragTest(t.gm, t.env, -2000);
  EXPECT_EQ(t.w.scrollY, 0);
  endScrollDrag(t.gm);
  EXPECT_FALSE(scrollDragTest(t.gm, t.env, 400)) << "let go";
  EXPECT_EQ(t.w.scrollY, 0);
  // A window leaving the screen lets go of its thumb as well.
  bar(100);
  t.gm.closeWindow(&t.w);
  EXPECT_EQ(t.w.thumbGrab, -1);
}

TEST(ScrolledWindow, OnlyWindowsThatDoNotFitScroll) {
  Tall t;
  GuiWindow small;
  small.create("Small", 8, 600, 100, 900, 400);
  small.addButton(5, 10, 10, 100, 30, "", "b");
  t.gm.openWindow(&small);
  EXPECT_FALSE(t.wheel(-1, 700, 200)) << "over a window that fits the wheel is the editor's";
  EXPECT_EQ(small.scrollY, 0);
  EXPECT_FALSE(t.wheel(-1, 950, 200)) << "over no window";
  EXPECT_FALSE(windowView(small, kView).scrolls());
  EXPECT_EQ(windowView(small, kView).right, 900);
  // A window whose height is not known to be too much shows whole.
  GuiInputEnv unknown = fixedWidthEnv();
  EXPECT_FALSE(wheelTest(t.gm, unknown, 200, 300, -1));
  EXPECT_EQ(t.w.scrollY, 0);
  // With a modal window the wheel is the GUI's wherever it turns; only the modal one scrolls.
  t.gm.closeWindow(&t.w);
  t.gm.setModal(&t.w);
  EXPECT_TRUE(t.wheel(-1, 700, 200));
  EXPECT_EQ(t.w.scrollY, 0);
  EXPECT_TRUE(t.wheel(-1));
  EXPECT_EQ(t.w.scrollY, 45);
  EXPECT_EQ(t.hit(61 + 25), 101) << "a modal window's clicks follow its scroll too";
}

TEST(ScrolledWindow, TabBringsTheFieldItFocusesIntoView) {
  Tall t;
  // Two fields between the buttons, near the top and near the end.
  t.w.addEditField(60, 50, 37, 150, 52, "top", EV_TEXT, 0, 0);
  t.w.addEditField(61, 50, 937, 150, 952, "low", EV_TEXT, 0, 0);
  EXPECT_EQ(t.hit(t.screenRow(45)), 60);
  keyTest(t.gm, t.env, GKEY_TAB, 0, false);
  ASSERT_EQ(t.w.focusedWidgetId(), 61);
  EXPECT_EQ(t.w.scrollY, 952 - 639) << "just far enough for its bottom to show";
  keyTest(t.gm, t.env, GKEY_TAB, 0, false);
  EXPECT_EQ(t.w.scrollY, 37) << "back up to the first field's top";
}

TEST(ScrolledWindow, DraggingKeepsTheScrollBarOnScreen) {
  Tall t;
  int32_t mx = 0, my = 0;
  t.gm.moveWindow(9, 520, 0, mx, my, 1024, kView);
  EXPECT_EQ(t.w.x1, 100) << "the bar would leave the screen at 1035";
  t.gm.moveWindow(9, 500, 0, mx, my, 1024, kView);
  EXPECT_EQ(t.w.x1, 600);
  EXPECT_EQ(mx, 500);
}
