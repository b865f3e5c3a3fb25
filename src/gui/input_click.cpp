// The click test: what a left press hits, in the order menu bar, open menu, popup, open
// drop-down, toolbar, windows, mesh panel: what is drawn on top takes the click.
#include <algorithm>

#include "gui/input.h"
#include "gui/layout.h"

namespace {

ClickResult consumed(int32_t kind, int32_t value) { return ClickResult{true, kind, value}; }

void selectButton(GuiManager& gm, int32_t button) {
  // Only groups 0 to 3 remember their chosen button; a button with another group number leaves the
  // selections alone.
  const int32_t g = gm.toolbar[button].group;
  if (g >= 0 && g < 4) gm.groupSelection[g] = button;
}

// The mesh panel, below the toolbar (its layout in gui/layout.h).
bool clickMeshPanel(GuiManager& gm, const GuiInputEnv& env, int32_t x, int32_t y,
                    ClickResult& out) {
  const int32_t height = meshPanelHeight(gm, env);
  if (height == 0) return false;
  const int32_t libraries = env.libraryCount();
  for (int32_t lib = 0; lib < libraries; ++lib) {
    const int32_t top = panelHeaderTop(lib, gm.openLibrary);
    // The extra y test makes the header's lower edge exclusive, so a click exactly at top +
    // kPanelHeaderHeight is left to what follows.
    if (inBox(panelHeaderBox(top), x, y) && y < top + kPanelHeaderHeight) {
      int32_t items = env.libraryItemCount ? env.libraryItemCount(lib) : 0;
      // Clicking the open library's header closes it; another header replaces it. Returning at
      // once matters, since the header positions depend on the open library.
      if (gm.openLibrary == lib) gm.setOpenLibrary(0, -1);
      else gm.setOpenLibrary(items, lib);
      out = consumed(CLICK_MESH_PANEL, -1);
      return true;
    }
    if (lib != gm.openLibrary) continue;
    const int32_t p = gm.libraryPage < 0 ? 0 : gm.libraryPage;
    const int64_t first = int64_t(kLibraryPageItems) * p;
    // The last page may be partly filled. A page beyond the end gives a count of zero or less, and
    // no thumbnail is tested.
    const int64_t onPage = std::min<int64_t>(gm.libraryItemCount, first + kLibraryPageItems) - first;
    for (int32_t j = 0; j < onPage; ++j) {
      if (inBox(panelThumbBox(top, j), x, y)) {
        // The item index counts across pages: item 7 of library 2 gives 131079.
        out = consumed(CLICK_MESH_PANEL, lib * 65536 + int32_t(first) + j);
        return true;
      }
    }
    if (inBox(panelPageLine(top), x, y)) {
      if (inBox(panelDeleteBox(top), x, y)) {
        gm.openLibrary = -1;
        out = consumed(CLICK_LIBRARY_DELETE, lib);
        return true;
      }
      // Page changes do not return; the click goes on to the panel area test below, which reports
      // -1.
      if (inBox(panelPreviousBox(top), x, y) && p > 0) gm.libraryPage = p - 1;
      else if (inBox(panelNextBox(top), x, y) && p < gm.libraryPageCount - 1) gm.libraryPage = p + 1;
    }
  }
  // Clicks on empty panel space are taken too, so they do not reach a window beneath.
  if (kPanelLeft <= x && x <= kPanelRight && kPanelTop - 1 < y && y <= kPanelTop + height) {
    out = consumed(CLICK_MESH_PANEL, -1);
    return true;
  }
  return false;
}

}  // namespace

ClickResult clickTest(GuiManager& gm, const GuiInputEnv& env, int32_t x, int32_t y) {
  // Any click closes menus and drop-downs; the steps below still see which were open.
  const int32_t wasOpenMenu = gm.openMenu;
  const int32_t wasDropDown = gm.openDropDown;
  gm.openMenu = gm.openDropDown = -1;
  gm.hoveredMenu = gm.hoveredItem = -1;

  // While a modal window exists only it takes clicks; everything else is swallowed.
  if (gm.modal) {
    ClickResult r = windowHitTest(*gm.modal, env, x, y);
    r.consumed = true;
    return r;
  }

  if (y <= kMenuBarBottom) {
    int32_t m = menuTitleAt(gm, x);
    if (m >= 0 && m != wasOpenMenu) gm.openMenu = m;
    return consumed(CLICK_MENU, -1);
  }

  if (wasOpenMenu >= 0) {
    int32_t k = menuItemAt(gm, wasOpenMenu, x, y);
    if (k >= 0) {
      const GuiMenuItem& it = gm.menus[wasOpenMenu].items[k];
      return consumed(CLICK_MENU, it.enabled ? it.command : -1);
    }
  }

  if (gm.popup.active) {
    if (popupContains(gm.popup, x, y)) {
      int32_t k = popupItemAt(gm.popup, x, y);
      return consumed(CLICK_POPUP, k >= 0 ? gm.popup.values[size_t(k)] : -1);
    }
    gm.closePopup();
  }

  if (wasDropDown >= 0) {
    int32_t k = dropDownItemAt(gm, wasDropDown, x, y);
    if (k >= 0) {
      selectButton(gm, wasDropDown);
      gm.toolbar[wasDropDown].current = k;
      return consumed(CLICK_TOOLBAR, gm.toolbar[wasDropDown].command[k]);
    }
  }

  if (y <= kToolbarBottom) {
    int32_t b = toolbarButtonAt(gm, x, y);
    if (b >= 0) {
      selectButton(gm, b);
      const ToolbarButton& tb = gm.toolbar[b];
      int32_t cur = tb.current >= 0 && tb.current < tb.altCount ? tb.current : 0;
      return consumed(CLICK_TOOLBAR, tb.command[cur]);
    }
    for (int32_t i = 0; i < gm.toolbarCount && i < kMaxToolbarButtons; ++i)
      if (toolbarArrowAt(gm, i, x, y)) {
        if (i != wasDropDown) gm.openDropDown = i;
        break;
      }
    return consumed(CLICK_TOOLBAR, -1);
  }

  ClickResult r;
  for (int32_t slot = 0; slot < kWindowStackSize; ++slot) {
    GuiWindow* w = gm.stack[slot];
    if (!w) continue;
    r = windowHitTest(*w, env, x, y);
    if (r.kind == CLICK_NONE) continue;
    // The clicked window comes to the top; those above its old slot move down by one.
    for (int32_t i = slot; i > 0; --i) gm.stack[i] = gm.stack[i - 1];
    gm.stack[0] = w;
    return r;
  }
  if (clickMeshPanel(gm, env, x, y, r)) return r;
  return ClickResult{};
}
