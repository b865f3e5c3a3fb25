#pragma once
// The one screen-level GUI object: menu bar, toolbar, mesh panel, the stack of open windows,
// the modal window, one popup, the coordinate readout, the drag icon and the rubber band.
#include <array>
#include <cstdint>
#include <vector>

#include "gui/widget.h"

struct GuiWindow;

constexpr int kMaxMenus = 16;
constexpr int kMaxMenuItems = 16;
constexpr int kMaxToolbarButtons = 64;
constexpr int kMaxAlternatives = 8;
constexpr int kWindowStackSize = 16;
constexpr int kLabelSize = 32;
constexpr int kLibraryPageItems = 28;

struct GuiMenuItem {
  int32_t kind = 0;  // always 0
  int32_t command = 0;
  char label[kLabelSize] = {};
  uint8_t enabled = 1;
};

struct GuiMenu {
  char title[kLabelSize] = {};
  uint8_t enabled = 1;
  int32_t itemCount = 0;
  GuiMenuItem items[kMaxMenuItems];
};

enum ToolbarButtonKind : int32_t { TB_BUTTON = 0, TB_SEPARATOR = 1 };

struct ToolbarButton {
  char tooltip[kLabelSize] = {};
  int32_t kind = TB_BUTTON;
  int32_t group = 0;
  int32_t altCount = 0;
  int32_t current = 0;
  int32_t imageSource[kMaxAlternatives] = {};
  int32_t imageIndex[kMaxAlternatives] = {};
  int32_t command[kMaxAlternatives] = {};
  char altLabel[kMaxAlternatives][kLabelSize] = {};
};

enum PopupStyle : uint8_t { POPUP_TEXT = 0, POPUP_ICONS = 1 };

struct GuiPopup {
  uint8_t active = 0;
  uint8_t style = POPUP_TEXT;
  int32_t ownerKind = 0;
  int32_t ownerValue = 0;
  char title[kLabelSize] = {};
  int32_t itemCount = 0;
  std::vector<std::array<char, kLabelSize>> texts;  // text list items
  std::vector<std::array<int32_t, 2>> images;       // icon grid items: image source, index
  std::vector<int32_t> values;
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t cellWidth = 32, cellHeight = 32;
  int32_t columns = 1;
  int32_t hovered = -1;
};

enum ReadoutKind : int32_t {
  READOUT_NONE = 0,
  READOUT_POSITION = 1,
  READOUT_TWO_POINTS = 2,
  READOUT_ANGLE = 3,
  READOUT_SCALE = 4,
};

struct GuiManager {
  int32_t menuCount = 0;
  int32_t openMenu = -1;
  int32_t hoveredMenu = -1, hoveredItem = -1;
  int32_t toolbarCount = 0;
  int32_t hoveredButton = -1;
  int32_t groupSelection[4] = {-1, -1, -1, -1};
  int32_t openDropDown = -1;
  GuiMenu menus[kMaxMenus];
  ToolbarButton toolbar[kMaxToolbarButtons];

  uint8_t meshPanelShown = 1;
  int32_t openLibrary = -1;
  int32_t libraryItemCount = 0, libraryPageCount = 0, libraryPage = 0;

  int32_t dragIconSource = -1, dragIconValue = -1;
  uint8_t rubberBandShown = 0;
  int32_t rubberBandX = 0, rubberBandY = 0;
  float readout[6] = {};
  int32_t readoutKind = READOUT_NONE;

  GuiWindow* stack[kWindowStackSize] = {};  // slot 0 is the top window
  GuiWindow* modal = nullptr;
  GuiPopup popup;

  GuiManager() = default;
  GuiManager(const GuiManager&) = delete;
  GuiManager& operator=(const GuiManager&) = delete;
  ~GuiManager();  // every window leaves the manager

  // Window stack.
  void openWindow(GuiWindow* w);
  void closeWindow(GuiWindow* w);
  void setModal(GuiWindow* w);
  void clearModal();
  void closeAll();
  void releaseAllButtons();
  // Moves every stacked window with the id, within the viewport; adds the applied part of the
  // move to mx and my.
  void moveWindow(int32_t id, int32_t dx, int32_t dy, int32_t& mx, int32_t& my,
                  int32_t viewportWidth, int32_t viewportHeight);
  bool isOnStack(const GuiWindow* w) const;
  // Takes w out of every place of the manager (stack slots and modal place) without touching
  // its buttons; used when a window is cleared or destroyed.
  void forget(GuiWindow* w);

  // Menu bar and toolbar.
  int32_t addMenu(const char* title);  // index, or -1 when 16 menus exist
  bool addMenuItem(int32_t menu, int32_t command, const char* label);
  // A button with its first alternative; returns its index or -1 when the toolbar is full.
  int32_t addToolbarButton(const char* tooltip, int32_t group, int32_t source, int32_t index,
                           int32_t command, const char* label);
  bool addToolbarAlternative(int32_t button, int32_t source, int32_t index, int32_t command,
                             const char* label);
  int32_t addToolbarSeparator();
  // The toolbar button and alternative that carry a command, or false.
  bool findToolbarCommand(int32_t command, int32_t& button, int32_t& alternative) const;

  // Mesh panel.
  void setOpenLibrary(int32_t itemCount, int32_t index);

  // Popup.
  bool openTextPopup(const char* title, int32_t ownerKind, int32_t ownerValue,
                     const char* firstItem, int32_t x, int32_t y);
  bool addTextPopupItem(const char* text, int32_t value);
  bool openIconPopup(int32_t columns, const char* title, int32_t ownerKind, int32_t ownerValue,
                     int32_t x, int32_t y, int32_t source, int32_t index, int32_t value);
  bool addIconPopupItem(int32_t source, int32_t index, int32_t value);
  void closePopup();

  // Readout of the editing tools: positions shown halved, scales doubled.
  void showPosition(float x, float y, float z);
  void showTwoPoints(float x1, float y1, float z1, float x2, float y2, float z2);
  void showAngle(float a);
  void showScale(float x, float y, float z);

  // Empties menu bar and toolbar, closes the popup and the library, every window leaves.
  void reset();

 private:
  void leave(GuiWindow* w, bool release);
};
