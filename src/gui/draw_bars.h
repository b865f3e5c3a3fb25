#pragma once
// Drawing of the screen-level parts of the GUI: menu bar, toolbar, mesh panel, popup, readout.
#include <cstdint>

struct RenderContext;
struct GuiManager;

// The bar across the top with its menus, and the open menu's drop-down.
void drawMenuBar(RenderContext& rc, const GuiManager& gm);
// The toolbar below the menu bar; the mouse position picks the alternative of an open
// drop-down whose label is shown.
void drawToolbar(RenderContext& rc, const GuiManager& gm, int32_t mouseX, int32_t mouseY);
// The mesh-library panel at the left, when shown and a library is loaded.
void drawMeshPanel(RenderContext& rc, const GuiManager& gm);
// The popup, if active: a text list or an icon grid.
void drawPopup(RenderContext& rc, const GuiManager& gm);
// The coordinate readout at the top right, if its kind is not 0.
void drawReadout(RenderContext& rc, const GuiManager& gm);
