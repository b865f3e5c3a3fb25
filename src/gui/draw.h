#pragma once
// Drawing of the whole GUI over the 3D view, once per drawn frame.
#include <cstdint>

struct RenderContext;
struct GuiManager;

// Draws, later items on top: the mesh panel, the stacked windows (slot 15 first, slot 0
// active), the coordinate readout, the toolbar, the popup, the menu bar with the open drop-down, the drag
// icon at the mouse, the rubber band, and, when there is a modal window, the dimmed viewport
// with the modal window on it. Windows are moved back on screen as they are drawn (their stored
// rectangles change). Does nothing without a driver.
void drawGui(RenderContext& rc, GuiManager& gm, int32_t mouseX, int32_t mouseY);
