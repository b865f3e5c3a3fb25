#pragma once
// Drawing of one window with its widgets.
#include <cstdint>

struct RenderContext;
struct GuiWindow;
struct GuiWidget;

// Moves the stored rectangle so the window lies on screen: right so x1 >= 0, then left so
// x2 <= the viewport width, then up so y2 <= the viewport height, then down so y1 >= 46 (below
// the toolbar; a window taller than the screen ends with its top at 46).
void bringOnScreen(GuiWindow& w, int32_t viewWidth, int32_t viewHeight);

// Brings the window on screen, then (only if it is created) draws shadow, body, title bar,
// close box and the widgets. The active window has the dark title bar.
void drawWindow(RenderContext& rc, GuiWindow& w, bool active);

// One widget of a window whose top-left corner is (originX, originY). A focused EditField or
// TextArea shows its cursor; a focused TextArea first scrolls so the cursor is in view.
void drawWidget(RenderContext& rc, GuiWidget& wd, int32_t originX, int32_t originY, bool focused);
