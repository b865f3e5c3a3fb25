#include "gui/draw.h"

#include "render/render_context.h"
#include "gui/draw_bars.h"
#include "gui/draw_primitives.h"
#include "gui/draw_window.h"
#include "gui/manager.h"
#include "gui/window.h"

void drawGui(RenderContext& rc, GuiManager& gm, int32_t mouseX, int32_t mouseY) {
  if (!rc.driver) return;
  // The panel lies under the windows: a window dragged over it (or opened there, as the
  // discovered data) stays whole.
  drawMeshPanel(rc, gm);
  for (int slot = kWindowStackSize - 1; slot >= 0; --slot)
    if (gm.stack[slot]) drawWindow(rc, *gm.stack[slot], slot == 0);
  drawReadout(rc, gm);
  drawToolbar(rc, gm, mouseX, mouseY);
  drawPopup(rc, gm);
  drawMenuBar(rc, gm);
  if (gm.dragIconValue != -1)
    drawImage(rc, imageTexture(rc, gm.dragIconSource, gm.dragIconValue),
              GuiRect(mouseX - 15, mouseY - 15, mouseX + 16, mouseY + 16));
  if (gm.rubberBandShown) {
    GuiRect band(gm.rubberBandX, gm.rubberBandY, mouseX, mouseY);
    band.repair();
    outlineRect(rc, band, SColor(kBlack));
  }
  if (gm.modal) {
    fillRect(rc, GuiRect(0, 0, viewportWidth(rc), viewportHeight(rc)), SColor(0x80000000));
    drawWindow(rc, *gm.modal, true);
  }
}
