// The parts of drawing that change state (windows brought on screen, text areas scrolled to
// their cursor), and drawing with missing resources and odd records, on the NULL driver.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "gui/draw.h"
#include "gui/input.h"
#include "gui/layout.h"
#include "gui/manager.h"
#include "gui/text_measure.h"
#include "gui/window.h"
#include "null_engine.h"

namespace {

struct Rect {
  int32_t x1, y1, x2, y2;
  bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rect& r) {
  return o << "(" << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << ")";
}
Rect rectOf(const GuiWindow& w) { return {w.x1, w.y1, w.x2, w.y2}; }

// Input measuring with the render context's fonts, as the program does (font 1 for fields).
GuiInputEnv measuringEnv(RenderContext& rc) {
  GuiInputEnv env;
  env.textWidth = [&rc](const char* t, int32_t n) { return textWidth(rc, FONT_BUILTIN, t, n); };
  env.charAtPixel = [&rc](const char* t, int32_t x) { return charAtPixel(rc, FONT_BUILTIN, t, x); };
  env.positionAt = [&rc](const char* t, int32_t x, int32_t y) {
    return positionAt(rc, FONT_BUILTIN, t, x, y);
  };
  return env;
}

struct OnScreenCase {
  const char* what;
  Rect before, after;
};

// Viewport 1024 x 700.
const OnScreenCase kOnScreen[] = {
    {"dragged past the right edge", {900, 100, 1100, 300}, {824, 100, 1024, 300}},
    {"left of the screen", {-50, 100, 150, 300}, {0, 100, 200, 300}},
    {"2000 pixels tall: top at 46", {100, 50, 400, 2050}, {100, 46, 400, 2046}},
    {"over the toolbar", {100, 10, 300, 200}, {100, 46, 300, 236}},
    {"below the bottom", {100, 600, 300, 800}, {100, 500, 300, 700}},
    {"wider than the screen: right edge wins", {-100, 100, 1200, 300}, {-276, 100, 1024, 300}},
    {"already on screen", {0, 46, 1024, 700}, {0, 46, 1024, 700}},
};

TEST(DrawWindowOnScreen, WindowsAreMovedOnScreenByDrawing) {
  NullEngine e;
  ASSERT_NE(e.rc.driver, nullptr);
  GuiManager gm;
  for (const OnScreenCase& c : kOnScreen) {
    SCOPED_TRACE(c.what);
    GuiWindow w, modal;
    w.create("w", 1, c.before.x1, c.before.y1, c.before.x2, c.before.y2);
    modal.create("m", 2, c.before.x1, c.before.y1, c.before.x2, c.before.y2);
    gm.openWindow(&w);
    gm.setModal(&modal);
    drawGui(e.rc, gm, 0, 0);
    EXPECT_EQ(rectOf(w), c.after);
    EXPECT_EQ(rectOf(modal), c.after);
    gm.closeAll();
  }
}

TEST(DrawWindowOnScreen, OddViewportSidesAreRoundedDownAndWindowsNotCreatedMoveToo) {
  NullEngine e(1023, 699);
  ASSERT_NE(e.rc.driver, nullptr);
  GuiManager gm;
  GuiWindow w;  // never created: moved, not drawn
  w.x1 = 900, w.y1 = 600, w.x2 = 1100, w.y2 = 800;
  gm.openWindow(&w);
  drawGui(e.rc, gm, 0, 0);
  EXPECT_EQ(rectOf(w), (Rect{822, 498, 1022, 698}));
}

// A focused TextArea scrolls so that its cursor line is in view, measured with its font.
class TextAreaScroll : public ::testing::Test {
 protected:
  NullEngine e;
  GuiManager gm;
  GuiWindow w;
  TextAreaData* area = nullptr;
  int32_t h = 0;
  static constexpr int32_t kBoxW = 100, kBoxH = 45;

  void SetUp() override {
    ASSERT_NE(e.rc.driver, nullptr);
    e.rc.fonts[FONT_COURIER] = e.rc.fonts[FONT_BUILTIN];  // stands in for the edit font
    h = lineHeight(e.rc, FONT_COURIER);
    ASSERT_GT(h, 0);
    ASSERT_GT(10 * h, kBoxH);  // the last line lies below the box
    ASSERT_LT(h, kBoxH);
    w.create("t", 1, 100, 100, 400, 400);
    const float v[6] = {};
    std::string text;
    for (int i = 0; i < 10; ++i) text += "line\r";
    text += "a rather long last line that is wider than the box";
    ASSERT_TRUE(w.addTextArea(text.c_str(), 7, 10, 10, 10 + kBoxW, 10 + kBoxH, 0, v));
    area = widgetData<TextAreaData>(w, 7);
    w.focused = 0;
    gm.openWindow(&w);
  }
  int32_t widthBefore(int32_t pos) {
    TextExtent ex;
    extentAt(e.rc, FONT_COURIER, area->text(), pos, ex);
    return ex.width;
  }
};

TEST_F(TextAreaScroll, FollowsTheCursorDownAndRightThenBackToTheStart) {
  int32_t end = int32_t(std::strlen(area->text()));
  area->cursor = end;  // line 10, far right
  drawGui(e.rc, gm, 0, 0);
  EXPECT_EQ(area->scrollY, 11 * h - kBoxH);
  int32_t c = widthBefore(end);
  ASSERT_GT(c + 5, kBoxW);
  EXPECT_EQ(area->scrollX, c - kBoxW + 15);

  area->cursor = 5;  // start of line 1
  drawGui(e.rc, gm, 0, 0);
  EXPECT_EQ(area->scrollY, h);
  EXPECT_EQ(area->scrollX, 0);
}

TEST_F(TextAreaScroll, AVisibleCursorAndAnUnfocusedAreaKeepTheScrolls) {
  area->cursor = 0;
  area->scrollX = 0;
  area->scrollY = 0;
  drawGui(e.rc, gm, 0, 0);
  EXPECT_EQ(area->scrollY, 0);
  EXPECT_EQ(area->scrollX, 0);

  w.focused = -1;
  area->cursor = int32_t(std::strlen(area->text()));
  area->scrollY = 7;
  drawGui(e.rc, gm, 0, 0);
  EXPECT_EQ(area->scrollY, 7);
  EXPECT_EQ(area->scrollX, 0);
}

// Every widget kind and every screen part with no fonts and no textures, with out-of-range
// indexes and absurd rectangles: nothing is drawn wrongly enough to crash or overflow.
TEST(DrawRobustness, MissingResourcesAndOddRecordsAreDrawnWithoutFaults) {
  NullEngine e;
  ASSERT_NE(e.rc.driver, nullptr);
  e.rc.fonts[FONT_BUILTIN] = nullptr;
  GuiManager gm;
  GuiWindow w, far;
  w.create("every kind", 1, 100, 100, 600, 600);
  const float v[6] = {};
  w.addLabel(1, 0, 0, 10, 10, "label");
  w.addEditField(2, 0, 0, 10, 10, "12345678901234567890", EV_INTEGER, 0, 10);
  w.addTextArea("a\nb", 3, 0, 0, 10, 10, 0, v);
  w.addButton(4, 0, 0, 10, 10, "OK", "OK");
  w.addImage(5, 0, 0, 10, 10, IMG_GUI, 9999);
  w.addImage(5, 0, 0, 10, 10, IMG_ANY_MESH, -1);
  w.addGroupBox(6, 0, 0, 10, 10, "");
  w.addColorPicker(7, 0, 0, 10, 10, 255, 255, 255);
  auto opts = optionTexts({"one", "two"});
  w.addOptionList(8, 0, 0, 10, 10, 2, 5, opts.data());
  auto items = listItems({"a", "b", "c"}, 200);  // icon index beyond the texture table
  w.addListBox(9, 0, 0, 10, 10, 3, 1, items.data(), items.size());
  w.addListBox(9, 0, 0, 10, -100, 3, -1, items.data(), items.size());  // negative height
  w.addListBox(9, 0, 0, 10, 10, 0, -1, nullptr, 0);
  w.addCheckBox(10, 0, 0, 10, 10, 1, "tick");
  w.addTextureView(11, 0, 0, 10, 10, nullptr);
  w.addButton(4, INT_MIN, INT_MAX, INT_MAX, INT_MIN, "odd", "odd");
  w.addLabel(12, INT_MIN, INT_MIN, INT_MAX, INT_MAX, "huge");
  w.addColorPicker(13, INT_MAX, INT_MAX, INT_MIN, INT_MIN, 1, 2, 3);
  w.addListBox(14, 0, 0, 10, 10, 3, 0, items.data(), items.size());
  GuiWidget* huge = w.widget(14);  // as a stored window may bring it
  huge->x1 = huge->y1 = INT_MIN;
  huge->x2 = huge->y2 = INT_MAX;
  widgetData<ListBoxData>(w, 14)->firstVisible = INT_MIN;
  widgetData<TextAreaData>(w, 3)->cursor = 999;  // beyond the text
  widgetData<EditFieldData>(w, 2)->cursor = -4;
  w.focused = 2;
  far.create("far", 2, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  gm.openWindow(&w);
  gm.openWindow(&far);

  int m = gm.addMenu("Menu");
  gm.addMenuItem(m, 100, "Item");
  gm.openMenu = m;
  gm.hoveredItem = 7;
  int b = gm.addToolbarButton("tip", 9, IMG_GUI, -3, 150, "alt");  // group beyond 0..3
  gm.addToolbarAlternative(b, IMG_ANY_MESH, 12345, 151, "alt2");
  gm.toolbar[b].current = 42;
  gm.addToolbarSeparator();
  gm.openDropDown = b;
  gm.hoveredButton = 1;  // the separator has no tooltip
  gm.openIconPopup(3, "icons", 0, 0, 10, 10, IMG_GUI, 500, 1);
  gm.popup.hovered = 0;
  gm.showTwoPoints(1e30f, -1e30f, 0, 3, 4, 5);
  gm.dragIconSource = 7;
  gm.dragIconValue = 3;
  gm.rubberBandShown = 1;
  gm.setModal(&far);
  gm.setOpenLibrary(30, 0);

  drawGui(e.rc, gm, 5000, -5000);
  EXPECT_EQ(rectOf(w), (Rect{100, 100, 600, 600})) << "a window on screen stays";
  EXPECT_EQ(far.x2, 1024);
  EXPECT_EQ(far.y1, 46) << "taller than the screen: the top below the toolbar";

  // The same records take clicks, hovers and keys. The modal window covers the screen.
  const GuiInputEnv env = measuringEnv(e.rc);
  ClickResult r = clickTest(gm, env, 300, 300);
  EXPECT_TRUE(r.consumed);
  EXPECT_EQ(r.kind, CLICK_WINDOW);
  EXPECT_EQ(r.value, 2);
  EXPECT_TRUE(hoverTest(gm, env, 300, 300));
  EXPECT_FALSE(keyTest(gm, env, GKEY_DOWN, 0, false)) << "nothing focused in the modal window";
  gm.clearModal();
  gm.closeWindow(&far);
  gm.closePopup();

  // In the window: the huge label comes first at any point of the client area.
  r = clickTest(gm, env, 300, 300);
  EXPECT_EQ(r.kind, CLICK_WINDOW);
  EXPECT_EQ(w.focusedWidgetId(), 12);
  EXPECT_FALSE(hoverTest(gm, env, 300, 300)) << "windows do not count as GUI for hovers";
  EXPECT_FALSE(keyTest(gm, env, 'a', 'a', false)) << "a label takes no keys";
  // Keys for the huge list box and the odd fields, as focus puts them there.
  for (int16_t id : {int16_t(14), int16_t(9), int16_t(2), int16_t(3)}) {
    for (size_t i = 0; i < w.widgets.size(); ++i)
      if (w.widgets[i].id == id) w.focused = int32_t(i);
    for (int32_t key : {int32_t(GKEY_UP), int32_t(GKEY_DOWN), int32_t(GKEY_END),
                        int32_t(GKEY_HOME), int32_t(GKEY_LEFT), int32_t(GKEY_BACK),
                        int32_t(GKEY_DELETE), int32_t(GKEY_RETURN), int32_t('x')})
      EXPECT_TRUE(keyTest(gm, env, key, key == 'x' ? 'x' : 0, false)) << id << " " << key;
  }
  const auto* hugeList = widgetData<ListBoxData>(w, 14);
  EXPECT_GE(hugeList->selected, 0);
  EXPECT_LT(hugeList->selected, 3);
  drawGui(e.rc, gm, 300, 300);
}

// Widgets and windows whose rectangles hold the extremes of their type, as files may bring
// them: drawn, clicked at every corner of the screen, hovered and typed into, nothing in the
// arithmetic overflows (the sanitizer would stop the test) and what is hit is what covers the
// point.
TEST(DrawRobustness, ExtremeRectanglesAreDrawnClickedHoveredAndTyped) {
  NullEngine e;
  ASSERT_NE(e.rc.driver, nullptr);
  const GuiInputEnv env = measuringEnv(e.rc);
  struct R {
    int32_t x1, y1, x2, y2;
  };
  const R rects[] = {
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
      {INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5},
      {0, 0, INT_MAX, INT_MAX}, {INT_MIN, 0, 0, INT_MAX}, {10, 10, 200, 150},
  };
  const R windows[] = {
      {100, 100, 600, 600}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX - 10, 50, INT_MAX, 400},
      {INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10},
  };
  const float v[6] = {};
  auto items = listItems({"a", "b", "c"});
  auto opts = optionTexts({"one", "two"});
  using Add = void (*)(GuiWindow&, const R&, const std::vector<uint8_t>&, const std::vector<char>&,
                       const float*);
  const Add kinds[] = {
      [](GuiWindow& w, const R& r, auto&, auto&, const float*) {
        w.addEditField(1, r.x1, r.y1, r.x2, r.y2, "1234567890", EV_INTEGER, 0, 99999);
      },
      [](GuiWindow& w, const R& r, auto&, auto&, const float* v) {
        w.addTextArea("a\nbc\rdef", 1, r.x1, r.y1, r.x2, r.y2, 0, v);
      },
      [](GuiWindow& w, const R& r, auto&, auto&, const float*) {
        w.addButton(1, r.x1, r.y1, r.x2, r.y2, "GO", "GO");
      },
      [](GuiWindow& w, const R& r, auto&, auto&, const float*) {
        w.addColorPicker(1, r.x1, r.y1, r.x2, r.y2, 1, 2, 3);
      },
      [](GuiWindow& w, const R& r, auto&, auto& o, const float*) {
        w.addOptionList(1, r.x1, r.y1, r.x2, r.y2, 2, 0, o.data());
      },
      [](GuiWindow& w, const R& r, auto& it, auto&, const float*) {
        w.addListBox(1, r.x1, r.y1, r.x2, r.y2, 3, 2, it.data(), it.size());
      },
      [](GuiWindow& w, const R& r, auto&, auto&, const float*) {
        w.addCheckBox(1, r.x1, r.y1, r.x2, r.y2, 0, "tick");
      },
      [](GuiWindow& w, const R& r, auto&, auto&, const float*) {
        w.addLabel(1, r.x1, r.y1, r.x2, r.y2, "label");
      },
  };
  const int32_t points[][2] = {{0, 0}, {300, 300}, {1023, 699}, {-5, 5000}, {150, 130}};
  for (const R& wr : windows) {
    for (const R& r : rects) {
      for (size_t k = 0; k < std::size(kinds); ++k) {
        SCOPED_TRACE(testing::Message() << "window " << wr.x1 << "," << wr.y1 << " widget "
                                        << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2
                                        << " kind " << k);
        GuiManager gm;
        GuiWindow w;
        w.create("x", 7, wr.x1, wr.y1, wr.x2, wr.y2);
        kinds[k](w, r, items, opts, v);
        gm.openWindow(&w);
        for (int round = 0; round < 2; ++round) {  // before and after drawing moved the window
          for (const auto& p : points) {
            const int64_t cx = int64_t(p[0]) - w.x1, cy = int64_t(p[1]) - w.y1;
            const bool inWindow = w.x1 <= p[0] && p[0] <= w.x2 && w.y1 <= p[1] && p[1] <= w.y2;
            const bool inClient = inWindow && cy > kClientTop;
            const bool onWidget = inClient && r.x1 <= cx && cx <= r.x2 &&
                                  int64_t(r.y1) + kClientTop <= cy && cy <= int64_t(r.y2) + kClientTop;
            ClickResult c = clickTest(gm, env, p[0], p[1]);
            // The menu bar and toolbar bands take every click; below them only the window.
            EXPECT_EQ(c.consumed, inWindow || p[1] <= kToolbarBottom) << p[0] << "," << p[1];
            if (inClient && p[1] > kToolbarBottom) {
              EXPECT_EQ(c.kind, CLICK_WINDOW);
              EXPECT_EQ(w.focused, onWidget ? 0 : -1) << p[0] << "," << p[1];
            }
            hoverTest(gm, env, p[0], p[1]);
            w.focused = 0;
            for (int32_t key : {int32_t(GKEY_UP), int32_t(GKEY_DOWN), int32_t(GKEY_END),
                                int32_t(GKEY_HOME), int32_t(GKEY_LEFT), int32_t(GKEY_RIGHT),
                                int32_t(GKEY_BACK), int32_t(GKEY_DELETE), int32_t(GKEY_RETURN),
                                int32_t(GKEY_TAB), int32_t('x')})
              keyTest(gm, env, key, key == 'x' ? 'x' : 0, false);
          }
          drawGui(e.rc, gm, 300, 300);
        }
        int32_t mx = 0, my = 0;
        gm.moveWindow(7, 5, 5, mx, my, 1024, 700);
        gm.moveWindow(7, -5, -5, mx, my, 1024, 700);
      }
    }
  }
}

}  // namespace
