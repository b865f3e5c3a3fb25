#include "gui/draw_bars.h"

#include <cstdio>
#include <cstring>

#include "render/render_context.h"
#include "gui/draw_primitives.h"
#include "gui/manager.h"

namespace {

constexpr int32_t kBarRight = 2000;  // bars reach past any window width
constexpr int32_t kMenuWidth = 90;
constexpr int32_t kDropWidth = 240;
constexpr int32_t kItemHeight = 22;
constexpr int32_t kToolStep = 24;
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
  int32_t x = kMenuWidth * i;
  GuiRect area(x, 0, x + kMenuWidth - 1, 20);
  int32_t n = labelLength(m.title, sizeof m.title);
  if (!m.enabled) {
    fillRect(rc, area, rgb(192, 192, 192));
    outlineRect(rc, area, rgb(180, 180, 180));
    drawTextN(rc, FONT_SEGOE, m.title, n, area, kDisabledText, false, 10, 2, &area);
    return;
  }
  if (i == gm.openMenu) {
    // A tab joining the title to its drop-down.
    fillGradient(rc, GuiRect(x + 1, 3, x + kMenuWidth - 1, 21), SColor(0xFFE0E0FF), SColor(0xFFD4D4F3));
    drawLine(rc, x, 2, x, 21, kTabEdge);
    drawLine(rc, x + kMenuWidth - 1, 2, x + kMenuWidth - 1, 21, kTabEdge);
    drawLine(rc, x, 2, x + kMenuWidth, 2, kTabEdge);
  } else if (i == gm.hoveredMenu) {
    drawHighlight(rc, GuiRect(x + 1, 1, x + kMenuWidth - 1, 18));
  }
  drawTextN(rc, FONT_SEGOE, m.title, n, area, kMenuText, false, 10, 2, &area);
}

void drawDropDown(RenderContext& rc, const GuiManager& gm, int32_t i) {
  const GuiMenu& m = gm.menus[i];
  int32_t count = m.itemCount < 0 ? 0 : (m.itemCount > kMaxMenuItems ? kMaxMenuItems : m.itemCount);
  int32_t x = kMenuWidth * i;
  int32_t bottom = 20 + kItemHeight * count;
  fillRect(rc, GuiRect(x + 5, 25, x + kDropWidth + 5, bottom + 5), kBarShadow);
  fillGradient(rc, GuiRect(x, 20, x + kDropWidth, bottom), SColor(0xFFE0E0FF), SColor(0xFFC0C0DF));
  drawLine(rc, x, 20, x, bottom, kTabEdge);
  drawLine(rc, x + kDropWidth, 20, x + kDropWidth, bottom + 1, kTabEdge);
  drawLine(rc, x, bottom, x + kDropWidth, bottom, kTabEdge);
  for (int32_t k = 0; k < count; ++k) {
    const GuiMenuItem& it = m.items[k];
    int32_t top = 20 + kItemHeight * k;
    GuiRect row(x, top, x + kDropWidth, top + kItemHeight);
    int32_t n = labelLength(it.label, sizeof it.label);
    if (!it.enabled) {
      GuiRect inner(x + 1, top, x + kDropWidth, top + kItemHeight);
      fillRect(rc, inner, rgb(224, 224, 255));
      drawTextN(rc, FONT_SEGOE, it.label, n, row, kDisabledText, false, 20, 2, &row);
      continue;
    }
    bool hovered = k == gm.hoveredItem;
    if (hovered) drawHighlight(rc, GuiRect(x + 4, top + 1, x + 236, top + 20));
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
    int32_t x = kToolStep * i;
    if (b.kind == TB_SEPARATOR) {
      drawLine(rc, x + 16, 24, x + 16, 42, SColor(0xFFA0A0A0));
      continue;
    }
    int32_t a = altIndex(b);
    drawBevelBox(rc, GuiRect(x + 8, 24, x + 26, 42), imageTexture(rc, b.imageSource[a], b.imageIndex[a]),
                 isSelectedTool(gm, i));
    if (altCount(b) > 1)
      drawBevelBox(rc, GuiRect(x + 26, 24, x + 32, 42), rc.guiTextures[6], gm.openDropDown == i);
  }
  if (gm.openDropDown >= 0 && gm.openDropDown < count &&
      gm.toolbar[gm.openDropDown].kind != TB_SEPARATOR) {
    const ToolbarButton& b = gm.toolbar[gm.openDropDown];
    int32_t x = kToolStep * gm.openDropDown;
    for (int32_t k = 0; k < altCount(b); ++k) {
      GuiRect box(x + 8, 44 + 19 * k, x + 26, 62 + 19 * k);
      drawBevelBox(rc, box, imageTexture(rc, b.imageSource[k], b.imageIndex[k]), false);
      if (inside(box, mouseX, mouseY))
        drawTooltip(rc, GuiRect(x + 28, 44 + 19 * k, x + 108, 58 + 19 * k), b.altLabel[k],
                    sizeof b.altLabel[k]);
    }
  }
  int32_t h = gm.hoveredButton;
  if (h >= 0 && h < count && gm.toolbar[h].kind != TB_SEPARATOR && !isSelectedTool(gm, h)) {
    int32_t x = kToolStep * h;
    drawTooltip(rc, GuiRect(x + 28, 21, x + 108, 35), gm.toolbar[h].tooltip,
                sizeof gm.toolbar[h].tooltip);
  }
}

void drawMeshPanel(RenderContext& rc, const GuiManager& gm) {
  int32_t libraries = panelLibraryCount(rc);
  if (!gm.meshPanelShown || libraries < 1) return;
  bool open = gm.openLibrary >= 0 && gm.openLibrary < libraries;
  int32_t h = 15 * libraries + (open ? 400 : 0);
  drawLine(rc, 9, 55, 9, h + 57, SColor(kWhite));
  drawLine(rc, 9, 55, 201, 55, SColor(kWhite));
  drawLine(rc, 201, 55, 201, h + 57, SColor(kBlack));
  drawLine(rc, 9, h + 57, 202, h + 57, SColor(kBlack));
  int32_t y = 56;
  for (int32_t lib = 0; lib < libraries; ++lib, y += 15) {
    GuiRect header(10, y, 200, y + 15);
    fillGradient(rc, header, rgb(208, 208, 255), rgb(192, 192, 239));
    outlineRect(rc, header, rgb(224, 224, 255));
    drawText(rc, FONT_SEGOE, panelLibraryName(rc, lib), header, rgb(0, 0, 64), true);
    if (lib != gm.openLibrary) continue;

    GuiRect area(10, y + 15, 200, y + 415);
    fillGradient(rc, area, SColor(0xC0E0E0FF), SColor(0xC0C0C0FF));
    outlineRect(rc, area, SColor(0xFFE0E0FF));
    int32_t n = gm.libraryItemCount;
    int32_t page = gm.libraryPage < 0 ? 0 : gm.libraryPage;
    int64_t first = int64_t(kLibraryPageItems) * page;
    for (int32_t j = 0; j < kLibraryPageItems && first + j < n; ++j) {
      int32_t entry = int32_t(first + j);
      int32_t c = j % 4, r = j / 4;
      drawImage(rc, imageTexture(rc, IMG_ANY_MESH, lib * 65536 + entry),
                GuiRect(47 * c + 15, y + 25 + 50 * r, 47 * c + 46, y + 56 + 50 * r));
      drawText(rc, FONT_BUILTIN, panelEntryName(rc, lib, entry),
               GuiRect(47 * c + 5, y + 57 + 50 * r, 47 * c + 56, y + 67 + 50 * r), SColor(kBlack), true);
    }
    char line[64];
    std::snprintf(line, sizeof line, "Page %i/%i", page + 1, gm.libraryPageCount);
    drawText(rc, FONT_ANDALUS, line, GuiRect(10, y + 400, 130, y + 415), SColor(kBlack), true);
    if (page > 0) drawSmallButton(rc, GuiRect(15, y + 400, 30, y + 413), "<");
    if (page < gm.libraryPageCount - 1) drawSmallButton(rc, GuiRect(110, y + 400, 125, y + 413), ">");
    drawSmallButton(rc, GuiRect(140, y + 400, 195, y + 413), "DELETE");
    y += 400;
  }
}

void drawPopup(RenderContext& rc, const GuiManager& gm) {
  const GuiPopup& p = gm.popup;
  if (!p.active) return;
  GuiRect box(p.x, p.y, p.x + p.width, p.y + p.height);
  fillRect(rc, box, SColor(0xFFC0C0FF));
  outlineRect(rc, box, SColor(0xFF4040FF));
  GuiRect bar(p.x, p.y, p.x + p.width, p.y + 15);
  fillGradient(rc, bar, rgb(64, 64, 255), rgb(128, 128, 255));
  int32_t titleLen = labelLength(p.title, sizeof p.title);
  if (p.style == POPUP_TEXT) {
    outlineRect(rc, bar, rgb(128, 128, 128));
    drawTextN(rc, FONT_SEGOE, p.title, titleLen, bar, SColor(kWhite), true, 0, 0, nullptr);
    for (int32_t k = 0; k < p.itemCount && size_t(k) < p.texts.size(); ++k) {
      GuiRect item(p.x + 5, p.y + 16 + 16 * k, p.x + p.width - 5, p.y + 31 + 16 * k);
      fillRect(rc, item, k == p.hovered ? rgb(128, 128, 255) : rgb(160, 160, 255));
      outlineRect(rc, item, rgb(180, 180, 180));
      const auto& t = p.texts[size_t(k)];
      drawTextN(rc, FONT_SEGOE, t.data(), labelLength(t.data(), t.size()), item, SColor(kBlack),
                true, 0, 0, nullptr);
    }
    return;
  }
  drawTextN(rc, FONT_ANDALUS, p.title, titleLen, bar, SColor(kWhite), true, 0, 0, nullptr);
  int32_t cols = p.columns < 1 ? 1 : p.columns;
  for (int32_t k = 0; k < p.itemCount && size_t(k) < p.images.size(); ++k) {
    int32_t cx = p.x + 5 + p.cellWidth * (k % cols);
    int32_t cy = p.y + 16 + p.cellHeight * (k / cols);
    GuiRect cell(cx, cy, cx + p.cellWidth, cy + p.cellHeight);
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
