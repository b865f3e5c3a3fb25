#pragma once
// Mouse and keyboard input of the program's own GUI. The GUI receives no engine events by
// itself: the editors call clickTest for a left press, hoverTest for every mouse move and
// keyTest for every key press, and act on the answers. Widget state that needs no caller
// (cursors, text editing, list scrolling, option, colour and check choices, focus) changes here.
//
// Everything here works on the GUI records alone; text measuring and the mesh panel's
// libraries come from the caller through GuiInputEnv, so the rules test without an engine.
#include <cstdint>
#include <functional>

#include "gui/manager.h"
#include "gui/window.h"

// What a click hit.
enum ClickKind : int32_t {
  CLICK_NONE = -1,
  CLICK_MENU = 0,            // value: command id of the item; -1 for a title or nothing
  CLICK_TOOLBAR = 1,         // value: command id of the chosen alternative; -1 otherwise
  CLICK_MESH_PANEL = 2,      // value: library * 65536 + item for a thumbnail; -1 otherwise
  CLICK_LIBRARY_DELETE = 4,  // value: the library index
  CLICK_WINDOW = 5,          // value: window id; the hit widget is the window's focused one
  CLICK_CLOSE_BOX = 6,       // value: window id
  CLICK_TITLE_BAR = 7,       // value: window id
  CLICK_POPUP = 8,           // value: the item's value, -1 between items
};

struct ClickResult {
  bool consumed = false;
  int32_t kind = CLICK_NONE;
  int32_t value = -1;
};

// Engine key codes the GUI reacts to.
enum GuiKey : int32_t {
  GKEY_BACK = 0x08,
  GKEY_TAB = 0x09,
  GKEY_RETURN = 0x0D,
  GKEY_END = 0x23,
  GKEY_HOME = 0x24,
  GKEY_LEFT = 0x25,
  GKEY_UP = 0x26,
  GKEY_RIGHT = 0x27,
  GKEY_DOWN = 0x28,
  GKEY_DELETE = 0x2E,
};

constexpr int32_t kEditFieldMaxLength = 254;  // an EditField takes no character beyond this
constexpr int32_t kRowHeight = 15;            // ListBox and OptionList rows

// What input needs from outside the GUI records. Text functions measure in the font of edit
// fields, text areas and lists; an empty function measures nothing (width 0, position 0).
struct GuiInputEnv {
  // Pixel width of the first n characters of a one-line text.
  std::function<int32_t(const char* text, int32_t n)> textWidth;
  // Index of the character at pixel x of a one-line text; its length past the end.
  std::function<int32_t(const char* text, int32_t x)> charAtPixel;
  // Position in a multi-line text at (x, y) from its top left.
  std::function<int32_t(const char* text, int32_t x, int32_t y)> positionAt;
  // The mesh panel's libraries: how many are loaded and how many meshes each holds.
  std::function<int32_t()> libraryCount;
  std::function<int32_t(int32_t library)> libraryItemCount;
  // A window read for an element was closed with its close box: name is its first field's
  // text. Returns whether the element took the name (then it also becomes the title).
  std::function<bool(GuiWindow& w, const char* name)> renameBoundElement;
  // Height of the program's drawing area: a window reaching below it scrolls (gui/window_view.h).
  // Empty: unknown, windows show whole.
  std::function<int32_t()> viewportHeight;
};

// The viewport height the environment gives, 0 when it gives none.
int32_t envViewportHeight(const GuiInputEnv& env);

// Entry points.
ClickResult clickTest(GuiManager& gm, const GuiInputEnv& env, int32_t x, int32_t y);
// Whether the pointer is over the GUI (menu bar, open menu, popup, toolbar, mesh panel, or
// anywhere while a modal window exists). Windows do not count.
bool hoverTest(GuiManager& gm, const GuiInputEnv& env, int32_t x, int32_t y);
// Whether a press at (x, y) belongs to the GUI, as a left press there would: the menu bar, an
// open menu's item, the popup, an open drop-down's item, the toolbar, the mesh panel or a
// window (anything while a modal window exists). Changes nothing.
bool pressReachesGui(const GuiManager& gm, const GuiInputEnv& env, int32_t x, int32_t y);
// A key press for the focused widget of the modal window, else of the top window. A Tab that
// moves the focus scrolls the window so the newly focused field shows.
bool keyTest(GuiManager& gm, const GuiInputEnv& env, int32_t key, uint8_t character, bool shift);
// A turn of the mouse wheel (positive: away from the user) at (x, y): the window under the
// pointer that scrolls (the modal window when there is one) scrolls its client area, three rows
// a notch. True when the turn belongs to the GUI: it scrolled a window, or a modal window
// exists. Over a window that does not scroll the turn is not taken.
bool wheelTest(GuiManager& gm, const GuiInputEnv& env, int32_t x, int32_t y, float wheel);
// A mouse move to y while the pointer holds a window's scroll-bar thumb (taken by a click):
// the thumb follows and the window scrolls. False when no thumb is held.
bool scrollDragTest(GuiManager& gm, const GuiInputEnv& env, int32_t y);
// The left button was released: any thumb held is let go.
void endScrollDrag(GuiManager& gm);

// Hit geometry shared by clicks and hovers (the boxes are those of gui/layout.h, which drawing
// uses too); -1 when nothing is there.
int32_t menuTitleAt(const GuiManager& gm, int32_t x);                          // y <= 20
int32_t menuItemAt(const GuiManager& gm, int32_t menu, int32_t x, int32_t y);  // open menu
int32_t toolbarButtonAt(const GuiManager& gm, int32_t x, int32_t y);           // icon box
bool toolbarArrowAt(const GuiManager& gm, int32_t button, int32_t x, int32_t y);
int32_t dropDownItemAt(const GuiManager& gm, int32_t button, int32_t x, int32_t y);
bool popupContains(const GuiPopup& p, int32_t x, int32_t y);
int32_t popupItemAt(const GuiPopup& p, int32_t x, int32_t y);  // index, -1 between items
// The mesh panel's height: 15 per library, 400 more when one is open; 0 when hidden or empty.
int32_t meshPanelHeight(const GuiManager& gm, const GuiInputEnv& env);

// The window hit test: kind CLICK_NONE outside the window; otherwise 5, 6 or 7 with its id.
// A client click focuses the first widget (GroupBoxes skipped) that takes it. In a window that
// scrolls, the click lands in the scrolled client area, and a click on the scroll bar (kind 5,
// no widget focused) scrolls: a row for an arrow, a page for the track, or takes the thumb.
ClickResult windowHitTest(GuiWindow& w, const GuiInputEnv& env, int32_t x, int32_t y);
// One widget at window-relative (x, y); wasFocused tells whether the widget had the focus
// before the click (a focused EditField shows its text shifted to keep the cursor in view).
bool widgetHitTest(GuiWidget& wd, const GuiInputEnv& env, int64_t x, int64_t y, bool wasFocused);

// A key for one widget; true when the widget kind takes keys (EditField, TextArea, ListBox).
bool widgetKey(GuiWidget& wd, int32_t key, uint8_t character);
// Moves the focus to the next (or previous) EditField of the window, wrapping around; the
// newly focused field's cursor goes to the end of its text.
void focusNextEditField(GuiWindow& w, bool backwards);
// Recomputes an EditField's valid flag from its text, value kind and bounds.
void revalidate(EditFieldData& d);
