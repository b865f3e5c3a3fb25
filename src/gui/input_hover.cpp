// The hover test: highlights under the pointer, and whether the pointer is over the GUI; and
// whether a press there is the GUI's.
#include "gui/input.h"
#include "gui/layout.h"
#include "gui/window_view.h"

bool hoverTest(GuiManager& gm, const GuiInputEnv& env, int32_t x, int32_t y) {
  gm.hoveredMenu = gm.hoveredItem = -1;
  gm.hoveredButton = -1;
  if (gm.modal) return true;

  if (y < kMenuBarBottom) {  // the bar's last row belongs to clicks only
    int32_t m = menuTitleAt(gm, x);
    if (m >= 0 && gm.menus[m].enabled) gm.hoveredMenu = m;
    return true;
  }

  if (gm.openMenu >= 0) {
    int32_t k = menuItemAt(gm, gm.openMenu, x, y);
    if (k >= 0) {
      gm.hoveredItem = k;
      return true;
    }
  }

  if (gm.popup.active) {
    if (popupContains(gm.popup, x, y)) {
      gm.popup.hovered = popupItemAt(gm.popup, x, y);
      return true;
    }
    gm.closePopup();
  }

  gm.hoveredButton = toolbarButtonAt(gm, x, y);
  if (y <= kToolbarBottom) return true;

  int32_t h = meshPanelHeight(gm, env);
  return h > 0 && kPanelLeft <= x && x <= kPanelRight && kPanelTop <= y && y <= kPanelTop + h;
}

bool pressReachesGui(const GuiManager& gm, const GuiInputEnv& env, int32_t x, int32_t y) {
  if (gm.modal || y <= kToolbarBottom) return true;  // the menu bar and the toolbar's band
  if (gm.openMenu >= 0 && menuItemAt(gm, gm.openMenu, x, y) >= 0) return true;
  if (gm.popup.active && popupContains(gm.popup, x, y)) return true;
  if (gm.openDropDown >= 0 && dropDownItemAt(gm, gm.openDropDown, x, y) >= 0) return true;
  const int32_t h = meshPanelHeight(gm, env);
  if (h > 0 && kPanelLeft <= x && x <= kPanelRight && kPanelTop - 1 < y && y <= kPanelTop + h)
    return true;
  // A window that scrolls reaches to its scroll bar and the bottom of its view, as clicks see it.
  const int32_t viewHeight = envViewportHeight(env);
  for (const GuiWindow* w : gm.stack) {
    if (!w) continue;
    const WindowView view = windowView(*w, viewHeight);
    if (w->x1 <= x && x <= view.right && w->y1 <= y && y <= view.bottom) return true;
  }
  return false;
}
