#pragma once
// Drawing of one window with its widgets.
#include <cstdint>

struct RenderContext;
struct GuiWindow;
struct GuiWidget;

// Moves the stored rectangle so the window lies on screen: up so y2 <= the viewport height,
// then down so y1 >= 46 (below the toolbar; a window taller than the screen ends with its top
// at 46 and scrolls), then right so x1 >= 0, then left so its frame's right edge (x2, or its
// scroll bar's) <= the viewport width.
void bringOnScreen(GuiWindow& w, int32_t viewWidth, int32_t viewHeight);

// Brings the window on screen, then (only if it is created) draws shadow, body, title bar,
// close box and the widgets. The active window has the dark title bar. A window that scrolls
// (gui/window_view.h) shows the widgets of its client area's part on screen, cut at its edges,
// and its scroll bar beside its right edge.
void drawWindow(RenderContext& rc, GuiWindow& w, bool active);

// One widget of a window whose top-left corner is (originX, originY). A focused EditField or
// TextArea shows its cursor; a focused TextArea first scrolls so the cursor is in view.
void drawWidget(RenderContext& rc, GuiWidget& wd, int32_t originX, int32_t originY, bool focused);
