#include "gui/draw_bars.h"

#include <cstdio>
#include <cstring>

#include "render/render_context.h"
#include "gui/draw_primitives.h"
#include "gui/manager.h"
#include "gui/text_measure.h"

namespace {

constexpr int32_t kBarRight = 2000;  // bars reach past any window width
const SColor kBarLeft(0xFFD0D0FF), kBarRightColor(0xFF9090BF);
const SColor kBarShadow(0x40000000);
const SColor kMenuText(0xFF000040);
const SColor kDisabledText = rgb(170, 170, 170);
const SColor kHighlightLeft(0xFFFFF0F0), kHighlightRight(0xFFDFD0D0);
const SColor kTabEdge(0xFF8080E0);

int32_t labelLength(const char* s, size_t size) { return int32_t(strnlen(s, size)); }

void drawHighlight(RenderContext& rc, const GuiRect& r) {
  fillGradient(rc, r, kHighlightLeft, kHighlightRight);
  outlineRect(rc, r, kHighlightRight);
}

void drawMenuTitle(RenderContext& rc, const GuiManager& gm, int32_t i) {
  const GuiMenu& m = gm.menus[i];
  const GuiRect area = toRect(menuTitleBox(i));
  const int32_t x = area.UpperLeftCorner.X, right = area.LowerRightCorner.X;
  int32_t n = labelLength(m.title, sizeof m.title);
  if (!m.enabled) {
    fillRect(rc, area, rgb(192, 192, 192));
    outlineRect(rc, area, rgb(180, 180, 180));
    drawTextN(rc, FONT_SEGOE, m.title, n, area, kDisabledText, false, 10, 2, &area);
    return;
  }
  if (i == gm.openMenu) {
    // A tab joining the title to its drop-down.
    fillGradient(rc, GuiRect(x + 1, 3, right, 21), SColor(0xFFE0E0FF), SColor(0xFFD4D4F3));
    drawLine(rc, x, 2, x, 21, kTabEdge);
    drawLine(rc, right, 2, right, 21, kTabEdge);
    drawLine(rc, x, 2, right + 1, 2, kTabEdge);
  } else if (i == gm.hoveredMenu) {
    drawHighlight(rc, GuiRect(x + 1, 1, right, 18));
  }
  drawTextN(rc, FONT_SEGOE, m.title, n, area, kMenuText, false, 10, 2, &area);
}

void drawDropDown(RenderContext& rc, const GuiManager& gm, int32_t i) {
  const GuiMenu& m = gm.menus[i];
  int32_t count = m.itemCount < 0 ? 0 : (m.itemCount > kMaxMenuItems ? kMaxMenuItems : m.itemCount);
  const GuiBox first = menuItemBox(i, 0);
  const int32_t x = first.x1, right = first.x2, top0 = first.y1;
  const int32_t bottom = top0 + kMenuItemHeight * count;
  fillRect(rc, GuiRect(x + 5, top0 + 5, right + 5, bottom + 5), kBarShadow);
  fillGradient(rc, GuiRect(x, top0, right, bottom), SColor(0xFFE0E0FF), SColor(0xFFC0C0DF));
  drawLine(rc, x, top0, x, bottom, kTabEdge);
  drawLine(rc, right, top0, right, bottom + 1, kTabEdge);
  drawLine(rc, x, bottom, right, bottom, kTabEdge);
  for (int32_t k = 0; k < count; ++k) {
    const GuiMenuItem& it = m.items[k];
    const GuiRect row = toRect(menuItemBox(i, k));
    const int32_t top = row.UpperLeftCorner.Y;
    int32_t n = labelLength(it.label, sizeof it.label);
    if (!it.enabled) {
      GuiRect inner(x + 1, top, right, row.LowerRightCorner.Y);
      fillRect(rc, inner, rgb(224, 224, 255));
      drawTextN(rc, FONT_SEGOE, it.label, n, row, kDisabledText, false, 20, 2, &row);
      continue;
    }
    bool hovered = k == gm.hoveredItem;
    if (hovered) drawHighlight(rc, GuiRect(x + 4, top + 1, right - 4, top + 20));
    drawTextN(rc, FONT_SEGOE, it.label, n, row, kMenuText, false, hovered ? 23 : 22, 2, &row);
  }
}

void drawTooltip(RenderContext& rc, const GuiRect& r, const char* text, size_t size) {
  fillRect(rc, r, rgb(224, 224, 255));
  outlineRect(rc, r, SColor(kBlack));
  drawTextN(rc, FONT_BUILTIN, text, labelLength(text, size), r, SColor(kBlack), true, 0, 2, &r);
}

bool isSelectedTool(const GuiManager& gm, int32_t i) {
  int32_t g = gm.toolbar[i].group;
  return g >= 0 && g < 4 && gm.groupSelection[g] == i;
}

bool inside(const GuiRect& r, int32_t x, int32_t y) {
  return x >= r.UpperLeftCorner.X && x < r.LowerRightCorner.X && y >= r.UpperLeftCorner.Y &&
         y < r.LowerRightCorner.Y;
}

int32_t altIndex(const ToolbarButton& b) {
  return b.current >= 0 && b.current < kMaxAlternatives ? b.current : 0;
}

int32_t altCount(const ToolbarButton& b) {
  return b.altCount < 0 ? 0 : (b.altCount > kMaxAlternatives ? kMaxAlternatives : b.altCount);
}

void drawSmallButton(RenderContext& rc, const GuiRect& r, const char* text) {
  fillRect(rc, r, SColor(kButtonFill));
  drawText(rc, FONT_SEGOE, text, r, SColor(kBlack), true);
  drawBevelEdges(rc, r, false);
}

}  // namespace

void drawMenuBar(RenderContext& rc, const GuiManager& gm) {
  fillRect(rc, GuiRect(0, 20, kBarRight, 22), kBarShadow);
  fillGradient(rc, GuiRect(0, 0, kBarRight, 20), kBarLeft, kBarRightColor);
  int32_t count = gm.menuCount < 0 ? 0 : (gm.menuCount > kMaxMenus ? kMaxMenus : gm.menuCount);
  for (int32_t i = 0; i < count; ++i) drawMenuTitle(rc, gm, i);
  if (gm.openMenu >= 0 && gm.openMenu < count && gm.menus[gm.openMenu].enabled)
    drawDropDown(rc, gm, gm.openMenu);
}

void drawToolbar(RenderContext& rc, const GuiManager& gm, int32_t mouseX, int32_t mouseY) {
  fillRect(rc, GuiRect(0, 46, kBarRight, 48), kBarShadow);
  fillGradient(rc, GuiRect(0, 20, kBarRight, 46), kBarLeft, kBarRightColor);
  int32_t count = gm.toolbarCount < 0 ? 0
                  : (gm.toolbarCount > kMaxToolbarButtons ? kMaxToolbarButtons : gm.toolbarCount);
  for (int32_t i = 0; i < count; ++i) {
    const ToolbarButton& b = gm.toolbar[i];
    const GuiRect icon = toRect(toolIconBox(i));
    if (b.kind == TB_SEPARATOR) {
      const int32_t x = icon.getCenter().X - 1;
      drawLine(rc, x, icon.UpperLeftCorner.Y, x, icon.LowerRightCorner.Y, SColor(0xFFA0A0A0));
      continue;
    }
    int32_t a = altIndex(b);
    drawBevelBox(rc, icon, imageTexture(rc, b.imageSource[a], b.imageIndex[a]), isSelectedTool(gm, i));
    if (altCount(b) > 1)
      drawBevelBox(rc, toRect(toolArrowBox(i)), rc.guiTextures[6], gm.openDropDown == i);
  }
  if (gm.openDropDown >= 0 && gm.openDropDown < count &&
      gm.toolbar[gm.openDropDown].kind != TB_SEPARATOR) {
    const int32_t i = gm.openDropDown;
    const ToolbarButton& b = gm.toolbar[i];
    for (int32_t k = 0; k < altCount(b); ++k) {
      const GuiRect box = toRect(dropDownItemBox(i, k));
      drawBevelBox(rc, box, imageTexture(rc, b.imageSource[k], b.imageIndex[k]), false);
      if (inside(box, mouseX, mouseY))
        drawTooltip(rc, toRect(dropDownTooltipBox(i, k)), b.altLabel[k], sizeof b.altLabel[k]);
    }
  }
  int32_t h = gm.hoveredButton;
  if (h >= 0 && h < count && gm.toolbar[h].kind != TB_SEPARATOR && !isSelectedTool(gm, h))
    drawTooltip(rc, toRect(toolTooltipBox(h)), gm.toolbar[h].tooltip, sizeof gm.toolbar[h].tooltip);
}

void drawMeshPanel(RenderContext& rc, const GuiManager& gm) {
  const int32_t libraries = panelLibraryCount(rc);
  const int32_t h = meshPanelHeight(gm.meshPanelShown != 0, libraries, gm.openLibrary);
  if (h == 0) return;
  const int32_t left = kPanelLeft - 1, right = kPanelRight + 1, top = kPanelTop - 1;
  drawLine(rc, left, top, left, h + kPanelTop + 1, SColor(kWhite));
  drawLine(rc, left, top, right, top, SColor(kWhite));
  drawLine(rc, right, top, right, h + kPanelTop + 1, SColor(kBlack));
  drawLine(rc, left, h + kPanelTop + 1, right + 1, h + kPanelTop + 1, SColor(kBlack));
  for (int32_t lib = 0; lib < libraries; ++lib) {
    const int32_t y = panelHeaderTop(lib, gm.openLibrary);
    const GuiRect header = toRect(panelHeaderBox(y));
    fillGradient(rc, header, rgb(208, 208, 255), rgb(192, 192, 239));
    outlineRect(rc, header, rgb(224, 224, 255));
    drawText(rc, FONT_SEGOE, panelLibraryName(rc, lib), header, rgb(0, 0, 64), true);
    if (lib != gm.openLibrary) continue;

    const GuiRect area = toRect(panelAreaBox(y));
    fillGradient(rc, area, SColor(0xC0E0E0FF), SColor(0xC0C0C0FF));
    outlineRect(rc, area, SColor(0xFFE0E0FF));
    int32_t n = gm.libraryItemCount;
    int32_t page = gm.libraryPage < 0 ? 0 : gm.libraryPage;
    int64_t first = int64_t(kLibraryPageItems) * page;
    for (int32_t j = 0; j < kLibraryPageItems && first + j < n; ++j) {
      int32_t entry = int32_t(first + j);
      drawImage(rc, imageTexture(rc, IMG_ANY_MESH, lib * 65536 + entry), toRect(panelThumbBox(y, j)));
      // A name wider than its column is cut at a character so it does not run into the next.
      const GuiRect cell = toRect(panelCaptionCell(y, j));
      const char* name = panelEntryName(rc, lib, entry);
      const int32_t fits = fittingLength(rc, FONT_BUILTIN, name, cell.getWidth() - 2);
      drawTextN(rc, FONT_BUILTIN, name, fits, toRect(panelCaptionBox(y, j)), SColor(kBlack), true,
                0, 0, &cell);
    }
    char line[64];
    std::snprintf(line, sizeof line, "Page %i/%i", page + 1, gm.libraryPageCount);
    drawText(rc, FONT_ANDALUS, line, toRect(panelPageTextBox(y)), SColor(kBlack), true);
    if (page > 0) drawSmallButton(rc, toRect(panelPreviousBox(y)), "<");
    if (page < gm.libraryPageCount - 1) drawSmallButton(rc, toRect(panelNextBox(y)), ">");
    drawSmallButton(rc, toRect(panelDeleteBox(y)), "DELETE");
  }
}

void drawPopup(RenderContext& rc, const GuiManager& gm) {
  const GuiPopup& p = gm.popup;
  if (!p.active) return;
  const GuiRect box = toRect(popupBox(p));
  fillRect(rc, box, SColor(0xFFC0C0FF));
  outlineRect(rc, box, SColor(0xFF4040FF));
  GuiRect bar(box.UpperLeftCorner.X, box.UpperLeftCorner.Y, box.LowerRightCorner.X,
              box.UpperLeftCorner.Y + kPopupTitleHeight);
  fillGradient(rc, bar, rgb(64, 64, 255), rgb(128, 128, 255));
  int32_t titleLen = labelLength(p.title, sizeof p.title);
  if (p.style == POPUP_TEXT) {
    outlineRect(rc, bar, rgb(128, 128, 128));
    drawTextN(rc, FONT_SEGOE, p.title, titleLen, bar, SColor(kWhite), true, 0, 0, nullptr);
    for (int32_t k = 0; k < p.itemCount && size_t(k) < p.texts.size(); ++k) {
      const GuiRect item = toRect(popupTextItemBox(p, k));
      fillRect(rc, item, k == p.hovered ? rgb(128, 128, 255) : rgb(160, 160, 255));
      outlineRect(rc, item, rgb(180, 180, 180));
      const auto& t = p.texts[size_t(k)];
      drawTextN(rc, FONT_SEGOE, t.data(), labelLength(t.data(), t.size()), item, SColor(kBlack),
                true, 0, 0, nullptr);
    }
    return;
  }
  drawTextN(rc, FONT_ANDALUS, p.title, titleLen, bar, SColor(kWhite), true, 0, 0, nullptr);
  for (int32_t k = 0; k < p.itemCount && size_t(k) < p.images.size(); ++k) {
    const GuiRect cell = toRect(popupIconCellBox(p, k));
    const auto& img = p.images[size_t(k)];
    drawImage(rc, imageTexture(rc, img[0], img[1]), cell);
    if (k == p.hovered) outlineRect(rc, cell, SColor(kBlack));
  }
}

void drawReadout(RenderContext& rc, const GuiManager& gm) {
  const float* v = gm.readout;
  char text[512];
  switch (gm.readoutKind) {
    case READOUT_POSITION:
      std::snprintf(text, sizeof text, "X:  %.2f  Y: %.2f  Z: %.2f", v[0], v[1], v[2]);
      break;
    case READOUT_TWO_POINTS:
      std::snprintf(text, sizeof text, "X1:  %.2f  Y1: %.2f  Z1: %.2f\nX2:  %.2f  Y2: %.2f  Z2: %.2f",
                    v[0], v[1], v[2], v[3], v[4], v[5]);
      break;
    case READOUT_ANGLE:
      std::snprintf(text, sizeof text, "Angle:  %.2f", v[0]);
      break;
    case READOUT_SCALE:
      std::snprintf(text, sizeof text, "SX:  %.2f  SY: %.2f  SZ: %.2f", v[0], v[1], v[2]);
      break;
    default:
      return;
  }
  int32_t w = viewportWidth(rc);
  drawText(rc, FONT_BUILTIN, text, GuiRect(w - 150, 60, w, 100), SColor(kBlack), true);
}
