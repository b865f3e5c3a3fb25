#pragma once
// How much of a window the screen shows. A window taller than the room below the toolbar (a
// data window with many fields, say) shows the top of its client area; the rest is reached by
// scrolling the client area, with the wheel or with a scroll bar just outside the window's
// right edge. Drawing and input both ask here, so what is clicked is what was drawn. Plain
// arithmetic, no engine.
#include <cstdint>

#include "gui/layout.h"

struct GuiWindow;
struct GuiWidget;

constexpr int32_t kWindowBarWidth = 15;    // the scroll bar, as wide as a list's
constexpr int32_t kWindowScrollStep = 15;  // one row, for the bar's arrows
constexpr int32_t kWindowWheelStep = 45;   // three rows a wheel notch

struct WindowView {
  int32_t right = 0;      // the frame's right edge: x2, or x2 + the bar when it scrolls
  int32_t bottom = 0;     // the lowest row shown: y2, or the viewport's bottom
  int32_t scrollMax = 0;  // 0 when the whole window shows
  int32_t scroll = 0;     // the window's scroll brought into 0..scrollMax
  // The scroll bar's parts, when scrollMax > 0: the arrows at both ends, the track between them
  // (overlapping each by a pixel) and the thumb in the track.
  GuiBox up, down, track, thumb;
  bool scrolls() const { return scrollMax > 0; }
};

// The view of w on a viewport viewHeight pixels tall (0 or less: unknown, the window shows
// whole). A window scrolls when its bottom lies below the viewport's.
WindowView windowView(const GuiWindow& w, int32_t viewHeight);

// Moves the client area by dy pixels (positive: further down the window), kept inside
// 0..scrollMax. True when the scroll changed.
bool scrollWindowBy(GuiWindow& w, int32_t viewHeight, int64_t dy);
// Scrolls so that the thumb's top stands at thumbTop (screen y).
void scrollThumbTo(GuiWindow& w, int32_t viewHeight, int64_t thumbTop);
// Scrolls as little as needed for the widget to show whole (its top when it is taller than
// the view).
void scrollIntoView(GuiWindow& w, int32_t viewHeight, const GuiWidget& wd);
