// Hit geometry of the menu bar, toolbar, drop-downs and popup, and the window and widget hit
// tests that clicks use.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "common/fixed_text.h"
#include "gui/input.h"
#include "gui/layout.h"
#include "gui/window_view.h"

namespace {

bool between(int64_t v, int64_t lo, int64_t hi) { return lo <= v && v <= hi; }

int32_t clampCursor(int32_t cursor, int32_t len) { return std::clamp(cursor, 0, len); }

// A pixel offset handed to the text measure: far outside any text either way.
int32_t offsetArg(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

// Widget rectangles come from files as well as from the program, so every coordinate below is
// computed in 64 bits: no stored value can make the arithmetic overflow.
void clickEditField(EditFieldData& d, const GuiWidget& wd, const GuiInputEnv& env, int64_t x,
                    bool wasFocused) {
  char masked[kTextSize];
  const char* text = editFieldShownText(d, masked);  // what the user sees is what is measured
  int32_t len = int32_t(strnlen(d.text, sizeof d.text));
  int64_t offset = x - wd.x1 - 5;
  // A focused field whose cursor lies beyond its box shows its text moved left (drawing keeps
  // the cursor in view); the click lands in that moved text.
  if (wasFocused && env.textWidth) {
    const int64_t c = env.textWidth(text, clampCursor(d.cursor, len));
    const int64_t w = int64_t(wd.x2) - wd.x1;
    if (w < c + 5) offset += c - w / 2 + 5;
  }
  int32_t pos = env.charAtPixel ? env.charAtPixel(text, offsetArg(offset)) : 0;
  d.cursor = clampCursor(pos, len);
}

void clickTextArea(TextAreaData& d, const GuiWidget& wd, const GuiInputEnv& env, int64_t x,
                   int64_t y) {
  std::vector<char> masked;
  const char* text = textAreaShownText(d, masked);
  int32_t len = int32_t(std::strlen(text));
  int32_t pos = env.positionAt ? env.positionAt(text, offsetArg(x - wd.x1 - 5 + d.scrollX),
                                                offsetArg(y - wd.y1 - 15 + d.scrollY))
                               : 0;
  d.cursor = clampCursor(pos, len);
}

void clickColorPicker(ColorPickerData& d, const GuiWidget& wd, int64_t x, int64_t y) {
  const int64_t left = wd.x1, top = wd.y1;
  if (x >= left + 128) return;
  // x - x1 lies in 0..127 here, so twice it fits a byte.
  uint8_t v = uint8_t(std::clamp<int64_t>((x - left) * 2, 0, 255));
  if (between(y, top + 20, top + 35)) d.r = v;
  else if (between(y, top + 35, top + 45)) d.g = v;
  else if (between(y, top + 50, top + 60)) d.b = v;
}

void clickOptionList(OptionListData& d, const GuiWidget& wd, int64_t y) {
  int64_t r = (y - wd.y1 - 15) / kRowHeight;
  if (r >= 0 && r < d.count()) d.selected = int32_t(r);
}

void clickListBox(ListBoxData& d, const GuiWidget& wd, int64_t x, int64_t y) {
  // Clamped as drawing clamps (gui/layout.h): the products below then cannot overflow.
  const int64_t top = clampCoord(wd.y1), bottom = clampCoord(wd.y2);
  const int64_t h = bottom - top;
  const int64_t count = d.count;
  int64_t f = d.firstVisible;
  y = std::clamp(y, -2 * kCoordLimit, 2 * kCoordLimit);
  if (count * kRowHeight > h && x >= int64_t(wd.x2) - 15) {
    // The scroll bar: no item was clicked.
    d.lastClicked = -1;
    const int64_t lastFirst = std::max<int64_t>(count - h / kRowHeight, 0);
    const int64_t thumbTop = top + 32 + (h - 32) * f / count;
    const int64_t thumbBottom = thumbTop + h * (h - 32) / (count * kRowHeight);
    if (between(y, top + 15, top + 31)) f = std::max<int64_t>(f - 1, 0);
    else if (between(y, bottom, bottom + 15)) f = f + 1 > lastFirst ? f : f + 1;
    else if (y < thumbTop) f = std::max<int64_t>(f - h / kRowHeight, 0);
    else if (y > thumbBottom) f = std::min<int64_t>(f + h / kRowHeight, lastFirst);
    d.firstVisible = int32_t(std::clamp<int64_t>(f, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
    return;
  }
  // The row under the pointer, then whether an item stands there.
  const int64_t rel = y - top - 16;
  if (rel < 0) return;
  const int64_t i = f + rel / kRowHeight;
  if (i >= std::max<int64_t>(f, 0) && i < count) d.selected = d.lastClicked = int32_t(i);
}

}  // namespace

int32_t menuTitleAt(const GuiManager& gm, int32_t x) {
  for (int32_t i = 0; i < gm.menuCount && i < kMaxMenus; ++i) {
    const GuiBox b = menuTitleBox(i);
    if (between(x, b.x1, b.x2)) return i;
  }
  return -1;
}

int32_t menuItemAt(const GuiManager& gm, int32_t menu, int32_t x, int32_t y) {
  if (menu < 0 || menu >= gm.menuCount || menu >= kMaxMenus) return -1;
  const GuiMenu& m = gm.menus[menu];
  for (int32_t k = 0; k < m.itemCount && k < kMaxMenuItems; ++k)
    if (menuItemHit(menu, k, x, y)) return k;
  return -1;
}

int32_t toolbarButtonAt(const GuiManager& gm, int32_t x, int32_t y) {
  for (int32_t i = 0; i < gm.toolbarCount && i < kMaxToolbarButtons; ++i)
    if (gm.toolbar[i].kind == TB_BUTTON && inBox(toolIconBox(i), x, y)) return i;
  return -1;
}

bool toolbarArrowAt(const GuiManager& gm, int32_t button, int32_t x, int32_t y) {
  if (button < 0 || button >= gm.toolbarCount || button >= kMaxToolbarButtons) return false;
  const ToolbarButton& b = gm.toolbar[button];
  return b.kind == TB_BUTTON && b.altCount > 1 && inBox(toolArrowBox(button), x, y);
}

int32_t dropDownItemAt(const GuiManager& gm, int32_t button, int32_t x, int32_t y) {
  if (button < 0 || button >= gm.toolbarCount || button >= kMaxToolbarButtons) return -1;
  const ToolbarButton& b = gm.toolbar[button];
  if (b.kind != TB_BUTTON) return -1;
  for (int32_t k = 0; k < b.altCount && k < kMaxAlternatives; ++k)
    if (dropDownItemHit(button, k, x, y)) return k;
  return -1;
}

bool popupContains(const GuiPopup& p, int32_t x, int32_t y) {
  return p.active && inBox(popupBox(p), x, y);
}

int32_t popupItemAt(const GuiPopup& p, int32_t x, int32_t y) {
  if (!p.active) return -1;
  const int32_t n = std::min<int32_t>(p.itemCount, int32_t(p.values.size()));
  for (int32_t k = 0; k < n; ++k) {
    const GuiBox b = p.style == POPUP_TEXT ? popupTextItemBox(p, k) : popupIconCellBox(p, k);
    if (inBox(b, x, y)) return k;
  }
  return -1;
}

int32_t meshPanelHeight(const GuiManager& gm, const GuiInputEnv& env) {
  const int32_t libraries = env.libraryCount ? env.libraryCount() : 0;
  return meshPanelHeight(gm.meshPanelShown != 0, libraries, gm.openLibrary);
}

bool widgetHitTest(GuiWidget& wd, const GuiInputEnv& env, int64_t x, int64_t y, bool wasFocused) {
  if (!between(x, wd.x1, wd.x2) || !between(y, int64_t(wd.y1) + kClientTop, int64_t(wd.y2) + kClientTop))
    return false;
  // A click changes the value of lists, options and boxes: a mark on them has done its work.
  // Text fields keep theirs until a key changes them.
  if (wd.kind != WK_EDITFIELD && wd.kind != WK_TEXTAREA) wd.marked = 0;
  if (auto* d = payloadAs<EditFieldData>(&wd)) clickEditField(*d, wd, env, x, wasFocused);
  else if (auto* d = payloadAs<TextAreaData>(&wd)) clickTextArea(*d, wd, env, x, y);
  else if (auto* d = payloadAs<ButtonData>(&wd)) d->pressed = 1;
  else if (auto* d = payloadAs<ColorPickerData>(&wd)) clickColorPicker(*d, wd, x, y);
  else if (auto* d = payloadAs<OptionListData>(&wd)) clickOptionList(*d, wd, y);
  else if (auto* d = payloadAs<ListBoxData>(&wd)) clickListBox(*d, wd, x, y);
  else if (auto* d = payloadAs<CheckBoxData>(&wd)) {
    if (x <= int64_t(wd.x1) + 15 && y <= int64_t(wd.y1) + 30) d->ticked = !d->ticked;
  }
  return true;
}

int32_t envViewportHeight(const GuiInputEnv& env) {
  return env.viewportHeight ? env.viewportHeight() : 0;
}

namespace {

// A click on the scroll bar of a window that scrolls.
void clickScrollBar(GuiWindow& w, const WindowView& v, int32_t viewHeight, int32_t y) {
  const int64_t page = std::max<int64_t>(int64_t(v.bottom) - w.y1 - kClientTop - kWindowScrollStep,
                                         kWindowScrollStep);
  if (between(y, v.up.y1, v.up.y2 - 1)) scrollWindowBy(w, viewHeight, -kWindowScrollStep);
  else if (between(y, v.down.y1, v.down.y2)) scrollWindowBy(w, viewHeight, kWindowScrollStep);
  else if (y < v.thumb.y1) scrollWindowBy(w, viewHeight, -page);
  else if (y > v.thumb.y2) scrollWindowBy(w, viewHeight, page);
  else w.thumbGrab = y - v.thumb.y1;
}

}  // namespace

ClickResult windowHitTest(GuiWindow& w, const GuiInputEnv& env, int32_t x, int32_t y) {
  ClickResult r;
  const int32_t viewHeight = envViewportHeight(env);
  const WindowView view = windowView(w, viewHeight);
  if (!between(x, w.x1, view.right) || !between(y, w.y1, view.bottom)) return r;
  r.consumed = true;
  r.kind = CLICK_WINDOW;
  r.value = w.id;
  const int32_t wasFocused = w.focused;
  w.focused = -1;
  if (between(x, int64_t(view.right) - 15, view.right) &&
      between(y, w.y1, int64_t(w.y1) + kClientTop)) {
    r.kind = CLICK_CLOSE_BOX;
    // A window read for an element names the element after its first field when closed.
    if (w.boundElement && !w.widgets.empty() && env.renameBoundElement) {
      if (const auto* f = payloadAs<EditFieldData>(&w.widgets[0])) {
        char name[kTitleSize];
        copyFixed(name, sizeof name, f->text);
        if (env.renameBoundElement(w, name)) copyFixed(w.title, sizeof w.title, name);
      }
    }
    return r;
  }
  if (y <= int64_t(w.y1) + kClientTop) {
    r.kind = CLICK_TITLE_BAR;
    return r;
  }
  if (view.scrolls() && x > w.x2) {
    clickScrollBar(w, view, viewHeight, y);
    return r;
  }
  const int64_t cx = int64_t(x) - w.x1, cy = int64_t(y) - w.y1 + view.scroll;
  for (size_t i = 0; i < w.widgets.size(); ++i) {
    GuiWidget& wd = w.widgets[i];
    if (wd.kind == WK_GROUPBOX) continue;
    if (widgetHitTest(wd, env, cx, cy, int32_t(i) == wasFocused)) {
      w.focused = int32_t(i);
      break;
    }
  }
  return r;
}
