// The click test: what a left press hits, in the order menu bar, open menu, popup, open
// drop-down, toolbar, mesh panel, windows.
#include <algorithm>

#include "gui/input.h"

namespace {

ClickResult consumed(int32_t kind, int32_t value) { return ClickResult{true, kind, value}; }

void selectButton(GuiManager& gm, int32_t button) {
  const int32_t g = gm.toolbar[button].group;
  if (g >= 0 && g < 4) gm.groupSelection[g] = button;
}

// The mesh panel, below the toolbar. Headers are 15 pixels apart from y = 56; the open
// library's 400-pixel area follows its header, with the page line at its header top + 400.
bool clickMeshPanel(GuiManager& gm, const GuiInputEnv& env, int32_t x, int32_t y,
                    ClickResult& out) {
  const int32_t height = meshPanelHeight(gm, env);
  if (height == 0) return false;
  const int32_t libraries = env.libraryCount();
  int32_t top = 56;
  for (int32_t lib = 0; lib < libraries; ++lib) {
    if (10 <= x && x <= 200 && top <= y && y < top + 15) {
      int32_t items = env.libraryItemCount ? env.libraryItemCount(lib) : 0;
      if (gm.openLibrary == lib) gm.setOpenLibrary(0, -1);
      else gm.setOpenLibrary(items, lib);
      out = consumed(CLICK_MESH_PANEL, -1);
      return true;
    }
    if (lib != gm.openLibrary) {
      top += 15;
      continue;
    }
    const int32_t headerBottom = top + 15;
    const int32_t p = gm.libraryPage < 0 ? 0 : gm.libraryPage;
    const int64_t first = int64_t(kLibraryPageItems) * p;
    const int64_t onPage = std::min<int64_t>(gm.libraryItemCount, first + kLibraryPageItems) - first;
    for (int32_t j = 0; j < onPage; ++j) {
      int32_t left = 47 * (j % 4) + 15;
      int32_t itemTop = headerBottom + 50 * (j / 4) + 10;
      if (left <= x && x <= left + 31 && itemTop <= y && y <= itemTop + 31) {
        out = consumed(CLICK_MESH_PANEL, lib * 65536 + int32_t(first) + j);
        return true;
      }
    }
    if (top + 400 <= y && y <= top + 413) {
      if (140 <= x && x <= 195) {
        gm.openLibrary = -1;
        out = consumed(CLICK_LIBRARY_DELETE, lib);
        return true;
      }
      if (15 <= x && x <= 30 && p > 0) gm.libraryPage = p - 1;
      else if (110 <= x && x <= 125 && p < gm.libraryPageCount - 1) gm.libraryPage = p + 1;
    }
    top += 15 + 400;
  }
  if (10 <= x && x <= 200 && 55 < y && y <= 56 + height) {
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

  if (y <= 20) {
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

  if (y <= 46) {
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
  if (clickMeshPanel(gm, env, x, y, r)) return r;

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
  return ClickResult{};
}
