/*
 * Turns indexes and stored positions into screen rectangles, keeping no state: each result depends
 * on the arguments alone. Most boxes are summed in 64 bits and narrowed through box, so an extreme
 * position sticks at the 32-bit limit instead of wrapping. Hit tests and tooltips start from the
 * same box functions, so moving a box moves them with it. For the mesh panel, panelHeaderTop comes
 * first, and its result is the top that the other panel boxes are measured from.
 */
#include "gui/layout.h"

#include <algorithm>
#include <limits>

#include "gui/manager.h"

namespace {

int32_t fit(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

GuiBox box(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return GuiBox{fit(x1), fit(y1), fit(x2), fit(y2)};
}

// Column and row of item j on a mesh panel page.
int32_t column(int32_t item) { return item % kPanelColumns; }
// Items are counted from the start of the page: item 5 stands in column 1, row 1.
int32_t row(int32_t item) { return item / kPanelColumns; }

}  // namespace

int32_t clampCoord(int64_t v) { return int32_t(std::clamp(v, -kCoordLimit, kCoordLimit)); }

bool inBox(const GuiBox& b, int64_t x, int64_t y) {
  return b.x1 <= x && x <= b.x2 && b.y1 <= y && y <= b.y2;
}

GuiBox menuTitleBox(int32_t menu) {
  // Both edges count as inside, so the title ends one pixel before the next: menu 0 has x 0 to 89
  // and menu 1 has 90 to 179.
  return box(int64_t(kMenuStep) * menu, 0, int64_t(kMenuStep) * menu + kMenuStep - 1,
             kMenuBarBottom);
}

GuiBox menuItemBox(int32_t menu, int32_t item) {
  const int64_t x = int64_t(kMenuStep) * menu, top = kMenuBarBottom + int64_t(kMenuItemHeight) * item;
  return box(x, top, x + kMenuDropWidth, top + kMenuItemHeight);
}

bool menuItemHit(int32_t menu, int32_t item, int64_t x, int64_t y) {
  const GuiBox b = menuItemBox(menu, item);
  // Neighbouring items share an edge row, so the top is left out: y 42 belongs to item 0 and not
  // to item 1. It also leaves y 20 to the menu bar.
  return b.x1 + 2 <= x && x <= b.x2 && b.y1 < y && y <= b.y2;
}

GuiBox toolIconBox(int32_t button) {
  const int64_t x = int64_t(kToolStep) * button;
  return box(x + 8, 24, x + 26, 42);
}

GuiBox toolArrowBox(int32_t button) {
  const int64_t x = int64_t(kToolStep) * button;
  // The left edge is also the icon's right edge, so a point there lies in both boxes and the order
  // of the tests decides.
  return box(x + 26, 24, x + 32, 42);
}

GuiBox dropDownItemBox(int32_t button, int32_t alternative) {
  const int64_t x = int64_t(kToolStep) * button, top = 44 + 19 * int64_t(alternative);
  return box(x + 8, top, x + 26, top + 18);
}

bool dropDownItemHit(int32_t button, int32_t alternative, int64_t x, int64_t y) {
  const GuiBox b = dropDownItemBox(button, alternative);
  return b.x1 <= x && x <= b.x2 && b.y1 < y && y <= b.y2;
}

namespace {
// A tooltip stands to the right of the box it explains, 80 pixels wide and 14 tall.
GuiBox tooltipBeside(const GuiBox& b, int32_t top) {
  // The 80 pixels hold for boxes 18 wide: button 0's icon spans x 8 to 26, so its tooltip spans 28
  // to 108.
  return box(int64_t(b.x2) + 2, top, int64_t(b.x1) + 100, int64_t(top) + 14);
}
}  // namespace

GuiBox toolTooltipBox(int32_t button) { return tooltipBeside(toolIconBox(button), 21); }

GuiBox dropDownTooltipBox(int32_t button, int32_t alternative) {
  const GuiBox item = dropDownItemBox(button, alternative);
  return tooltipBeside(item, item.y1);
}

int32_t meshPanelHeight(bool shown, int32_t libraryCount, int32_t openLibrary) {
  if (!shown || libraryCount < 1) return 0;
  // An index outside the list counts as nothing open, so it adds no height. Three libraries give
  // 45, or 445 with one open.
  const bool open = openLibrary >= 0 && openLibrary < libraryCount;
  return fit(int64_t(kPanelHeaderHeight) * libraryCount + (open ? kPanelOpenHeight : 0));
}

int32_t panelHeaderTop(int32_t library, int32_t openLibrary) {
  // Strictly above: an open library's area follows its own header and moves only later ones. With
  // library 0 open, its header stays at 56 and library 2's lies at 56 + 30 + 400 = 486.
  const bool openAbove = openLibrary >= 0 && openLibrary < library;
  return fit(kPanelTop + int64_t(kPanelHeaderHeight) * library + (openAbove ? kPanelOpenHeight : 0));
}

GuiBox panelHeaderBox(int32_t top) {
  return box(kPanelLeft, top, kPanelRight, int64_t(top) + kPanelHeaderHeight);
}

GuiBox panelAreaBox(int32_t top) {
  return box(kPanelLeft, int64_t(top) + kPanelHeaderHeight, kPanelRight,
             int64_t(top) + kPanelHeaderHeight + kPanelOpenHeight);
}

GuiBox panelThumbBox(int32_t top, int32_t item) {
  const int64_t x = 47 * int64_t(column(item)), y = int64_t(top) + 50 * int64_t(row(item));
  return box(x + 15, y + 25, x + 46, y + 56);
}

GuiBox panelCaptionBox(int32_t top, int32_t item) {
  const int64_t x = 47 * int64_t(column(item)), y = int64_t(top) + 50 * int64_t(row(item));
  return box(x + 5, y + 57, x + 56, y + 67);
}

GuiBox panelCaptionCell(int32_t top, int32_t item) {
  // 47 pixels centred under the thumbnail; the next column's cell begins where this one ends.
  const GuiBox c = panelCaptionBox(top, item);
  // For item 0 this is x 7 to 54, centred like the thumbnail at 15 to 46. The caption box itself
  // is 51 wide and would reach into the next column.
  return GuiBox{c.x1 + 2, c.y1, c.x1 + 2 + 47, c.y2};
}

GuiBox panelPageTextBox(int32_t top) {
  return box(10, int64_t(top) + 400, 130, int64_t(top) + 415);
}

GuiBox panelPreviousBox(int32_t top) {
  return box(15, int64_t(top) + 400, 30, int64_t(top) + 413);
}

GuiBox panelNextBox(int32_t top) {
  return box(110, int64_t(top) + 400, 125, int64_t(top) + 413);
}

GuiBox panelDeleteBox(int32_t top) {
  return box(140, int64_t(top) + 400, 195, int64_t(top) + 413);
}

GuiBox panelPageLine(int32_t top) {
  // The band covers the button boxes too, so a click must be tried on the buttons before it.
  return box(kPanelLeft, int64_t(top) + 400, kPanelRight, int64_t(top) + 413);
}

GuiBox popupBox(const GuiPopup& p) {
  return box(p.x, p.y, int64_t(p.x) + p.width, int64_t(p.y) + p.height);
}

GuiBox popupTextItemBox(const GuiPopup& p, int32_t item) {
  // Items are 15 high and 16 apart, so their closed boxes share no row: y + 16 to y + 31, then y +
  // 32 to y + 47.
  const int64_t top = int64_t(p.y) + kPopupTitleHeight + 1 + 16 * int64_t(item);
  return box(int64_t(p.x) + 5, top, int64_t(p.x) + p.width - 5, top + 15);
}

GuiBox popupIconCellBox(const GuiPopup& p, int32_t item) {
  // A popup without columns would otherwise divide by zero below.
  const int32_t cols = std::max(p.columns, 1);
  const int64_t x = int64_t(p.x) + 5 + int64_t(p.cellWidth) * (item % cols);
  const int64_t y = int64_t(p.y) + kPopupTitleHeight + 1 + int64_t(p.cellHeight) * (item / cols);
  // Adjoining cells share an edge; popupItemAt searches upwards, so the lower index gets it.
  return box(x, y, x + p.cellWidth, y + p.cellHeight);
}
