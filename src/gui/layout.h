#pragma once
// Where things are on screen: the menu bar with its drop-downs, the toolbar with its drop-down
// lists and tooltips, the mesh panel and the popup. Drawing puts them here and clicks and hovers
// look for them here, so the two cannot drift apart. Plain arithmetic, no engine.
#include <cstdint>

struct GuiPopup;

// A screen rectangle in pixels; what is inside depends on the user (see each function).
struct GuiBox {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Whether (x, y) lies in the box, both edges included.
bool inBox(const GuiBox& b, int64_t x, int64_t y);

// Widget and window rectangles come from files too and may hold any value. Drawing and hit
// tests bring coordinates into this range before computing with them: far off screen, and so
// small that no product of two of them overflows.
constexpr int64_t kCoordLimit = int64_t(1) << 24;
int32_t clampCoord(int64_t v);

// --- Menu bar: menu i's title spans x 90i to 90i + 89, y 0 to 20. ------------------------------
constexpr int32_t kMenuBarBottom = 20;
constexpr int32_t kMenuStep = 90;
constexpr int32_t kMenuDropWidth = 240;
constexpr int32_t kMenuItemHeight = 22;

GuiBox menuTitleBox(int32_t menu);
// Item k of menu i's drop-down: (90i, 20 + 22k, 90i + 240, 42 + 22k). A click or hover takes
// it for 90i + 2 <= x <= 90i + 240 and top < y <= bottom.
GuiBox menuItemBox(int32_t menu, int32_t item);
bool menuItemHit(int32_t menu, int32_t item, int64_t x, int64_t y);

// --- Toolbar: button i's icon box at x 24i + 8 to 24i + 26, y 24 to 42. -------------------------
constexpr int32_t kToolbarBottom = 46;  // the toolbar band ends here; below begins the rest
constexpr int32_t kToolStep = 24;

GuiBox toolIconBox(int32_t button);
// The narrow box with the arrow of a button with alternatives.
GuiBox toolArrowBox(int32_t button);
// Alternative k of an open drop-down list, 19 pixels apart below the toolbar. A click takes it
// for left <= x <= right and top < y <= bottom.
GuiBox dropDownItemBox(int32_t button, int32_t alternative);
bool dropDownItemHit(int32_t button, int32_t alternative, int64_t x, int64_t y);
// Tooltips: of the hovered button, and of the alternative under the mouse in a drop-down.
GuiBox toolTooltipBox(int32_t button);
GuiBox dropDownTooltipBox(int32_t button, int32_t alternative);

// --- Mesh panel: library headers from y 56, 15 pixels each; the open library's 400-pixel area
// follows its header, with 28 thumbnails a page in 4 columns of 47 and 7 rows of 50 pixels, and
// the page line at its header's top + 400. ------------------------------------------------------
constexpr int32_t kPanelLeft = 10;
constexpr int32_t kPanelRight = 200;
constexpr int32_t kPanelTop = 56;
constexpr int32_t kPanelHeaderHeight = 15;
constexpr int32_t kPanelOpenHeight = 400;
constexpr int32_t kPanelColumns = 4;

// 15 per library, 400 more when one of them is open; 0 when hidden or empty.
int32_t meshPanelHeight(bool shown, int32_t libraryCount, int32_t openLibrary);
// Top of library lib's header, the libraries before it and an open one among them counted.
int32_t panelHeaderTop(int32_t library, int32_t openLibrary);
GuiBox panelHeaderBox(int32_t headerTop);
GuiBox panelAreaBox(int32_t headerTop);
// Item j of the page below the header at headerTop: its thumbnail, the box its caption is
// centred in, and the column's cell that the caption must not leave (cells do not overlap).
GuiBox panelThumbBox(int32_t headerTop, int32_t item);
GuiBox panelCaptionBox(int32_t headerTop, int32_t item);
GuiBox panelCaptionCell(int32_t headerTop, int32_t item);
// The page line: "Page i/n", the "<" and ">" buttons and "DELETE".
GuiBox panelPageTextBox(int32_t headerTop);
GuiBox panelPreviousBox(int32_t headerTop);
GuiBox panelNextBox(int32_t headerTop);
GuiBox panelDeleteBox(int32_t headerTop);
// The whole band of the page line (its clicks that hit no button do nothing).
GuiBox panelPageLine(int32_t headerTop);

// --- Popup: title bar 15 pixels, then its items. ------------------------------------------------
constexpr int32_t kPopupTitleHeight = 15;

GuiBox popupBox(const GuiPopup& p);
// Item k of a text list: (x + 5, y + 16 + 16k, x + w - 5, y + 31 + 16k).
GuiBox popupTextItemBox(const GuiPopup& p, int32_t item);
// Cell k of an icon grid.
GuiBox popupIconCellBox(const GuiPopup& p, int32_t item);
