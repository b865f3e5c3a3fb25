#include "gui/manager.h"

#include <cmath>

#include "common/fixed_text.h"
#include "gui/window.h"
#include "gui/window_view.h"

GuiManager::~GuiManager() { closeAll(); }

bool GuiManager::isOnStack(const GuiWindow* w) const {
  for (GuiWindow* s : stack)
    if (s == w) return true;
  return false;
}

void GuiManager::openWindow(GuiWindow* w) {
  if (!w || isOnStack(w)) return;
  int hole = -1;
  for (int i = 0; i < kWindowStackSize; ++i)
    if (!stack[i]) {
      hole = i;
      break;
    }
  if (hole < 0) return;
  for (int i = hole; i > 0; --i) stack[i] = stack[i - 1];
  stack[0] = w;
  w->manager = this;
}

void GuiManager::leave(GuiWindow* w, bool release) {
  if (!w) return;
  w->manager = nullptr;
  if (release) w->releaseButtons();
}

void GuiManager::closeWindow(GuiWindow* w) {
  if (!w) return;
  for (GuiWindow*& s : stack)
    if (s == w) s = nullptr;
  // A window that is still modal keeps its link.
  if (modal != w) leave(w, true);
  else w->releaseButtons();
}

void GuiManager::setModal(GuiWindow* w) {
  if (modal && modal != w && !isOnStack(modal)) leave(modal, true);
  else if (modal) modal->releaseButtons();
  modal = w;
  if (w) w->manager = this;
}

void GuiManager::clearModal() {
  GuiWindow* w = modal;
  modal = nullptr;
  if (w) {
    if (isOnStack(w)) w->releaseButtons();
    else leave(w, true);
  }
}

void GuiManager::closeAll() {
  for (GuiWindow*& s : stack) {
    if (s) leave(s, true);
    s = nullptr;
  }
  clearModal();
}

void GuiManager::forget(GuiWindow* w) {
  for (GuiWindow*& s : stack)
    if (s == w) s = nullptr;
  if (modal == w) modal = nullptr;
  if (w) w->manager = nullptr;
}

void GuiManager::releaseAllButtons() {
  if (modal) {
    modal->releaseButtons();
    return;
  }
  for (GuiWindow* s : stack)
    if (s) s->releaseButtons();
}

void GuiManager::moveWindow(int32_t id, int32_t dx, int32_t dy, int32_t& mx, int32_t& my,
                            int32_t vw, int32_t vh) {
  for (GuiWindow* w : stack) {
    if (!w || w->id != id) continue;
    // In 64 bits: a stored window may hold any rectangle. A window that scrolls keeps its
    // scroll bar on screen as well.
    const int64_t right = windowView(*w, vh).right;
    if (int64_t(w->x1) + dx >= 0 && right + dx < vw) {
      w->x1 += dx;
      w->x2 += dx;
      mx += dx;
    }
    if (int64_t(w->y1) + dy > 45 && int64_t(w->y2) + dy < vh) {
      w->y1 += dy;
      w->y2 += dy;
      my += dy;
    }
  }
}

int32_t GuiManager::addMenu(const char* title) {
  if (menuCount >= kMaxMenus) return -1;
  GuiMenu& m = menus[menuCount];
  m = GuiMenu{};
  copyFixed(m.title, title);
  return menuCount++;
}

bool GuiManager::addMenuItem(int32_t menu, int32_t command, const char* label) {
  if (menu < 0 || menu >= menuCount) return false;
  GuiMenu& m = menus[menu];
  if (m.itemCount >= kMaxMenuItems) return false;
  GuiMenuItem& it = m.items[m.itemCount++];
  it = GuiMenuItem{};
  it.command = command;
  copyFixed(it.label, label);
  return true;
}

int32_t GuiManager::addToolbarButton(const char* tooltip, int32_t group, int32_t source,
                                     int32_t index, int32_t command, const char* label) {
  if (toolbarCount >= kMaxToolbarButtons) return -1;
  ToolbarButton& b = toolbar[toolbarCount];
  b = ToolbarButton{};
  copyFixed(b.tooltip, tooltip);
  b.kind = TB_BUTTON;
  b.group = group;
  b.altCount = 1;
  b.imageSource[0] = source;
  b.imageIndex[0] = index;
  b.command[0] = command;
  copyFixed(b.altLabel[0], label);
  return toolbarCount++;
}

bool GuiManager::addToolbarAlternative(int32_t button, int32_t source, int32_t index,
                                       int32_t command, const char* label) {
  if (button < 0 || button >= toolbarCount) return false;
  ToolbarButton& b = toolbar[button];
  if (b.kind != TB_BUTTON || b.altCount >= kMaxAlternatives) return false;
  int k = b.altCount++;
  b.imageSource[k] = source;
  b.imageIndex[k] = index;
  b.command[k] = command;
  copyFixed(b.altLabel[k], label);
  return true;
}

int32_t GuiManager::addToolbarSeparator() {
  if (toolbarCount >= kMaxToolbarButtons) return -1;
  ToolbarButton& b = toolbar[toolbarCount];
  b = ToolbarButton{};
  b.kind = TB_SEPARATOR;
  b.group = -1;
  b.command[0] = -1;
  return toolbarCount++;
}

bool GuiManager::findToolbarCommand(int32_t command, int32_t& button, int32_t& alt) const {
  for (int32_t i = 0; i < toolbarCount; ++i) {
    const ToolbarButton& b = toolbar[i];
    if (b.kind != TB_BUTTON) continue;
    for (int32_t k = 0; k < b.altCount; ++k)
      if (b.command[k] == command) {
        button = i;
        alt = k;
        return true;
      }
  }
  return false;
}

void GuiManager::setOpenLibrary(int32_t itemCount, int32_t index) {
  openLibrary = index;
  libraryItemCount = itemCount;
  libraryPageCount = (itemCount - 1) / kLibraryPageItems + 1;
  libraryPage = 0;
}

bool GuiManager::openTextPopup(const char* title, int32_t ownerKind, int32_t ownerValue,
                               const char* firstItem, int32_t x, int32_t y) {
  if (popup.active) return false;
  popup = GuiPopup{};
  popup.active = 1;
  popup.style = POPUP_TEXT;
  popup.ownerKind = ownerKind;
  popup.ownerValue = ownerValue;
  copyFixed(popup.title, title);
  popup.texts.emplace_back();
  copyFixed(popup.texts[0].data(), kLabelSize, firstItem);
  popup.values.push_back(0);
  popup.itemCount = 1;
  popup.x = x;
  popup.y = y;
  popup.width = 210;
  popup.height = 37;
  popup.hovered = -1;
  return true;
}

bool GuiManager::addTextPopupItem(const char* text, int32_t value) {
  if (!popup.active || popup.style != POPUP_TEXT) return false;
  popup.texts.emplace_back();
  copyFixed(popup.texts.back().data(), kLabelSize, text);
  popup.values.push_back(value);
  popup.itemCount++;
  popup.height += 16;
  return true;
}

bool GuiManager::openIconPopup(int32_t columns, const char* title, int32_t ownerKind,
                               int32_t ownerValue, int32_t x, int32_t y, int32_t source,
                               int32_t index, int32_t value) {
  if (popup.active || columns < 1) return false;
  popup = GuiPopup{};
  popup.active = 1;
  popup.style = POPUP_ICONS;
  popup.ownerKind = ownerKind;
  popup.ownerValue = ownerValue;
  copyFixed(popup.title, title);
  popup.images.push_back({source, index});
  popup.values.push_back(value);
  popup.itemCount = 1;
  popup.cellWidth = 32;
  popup.cellHeight = 32;
  popup.columns = columns;
  popup.x = x;
  popup.y = y;
  popup.width = columns * 32 + 10;
  popup.height = 53;
  popup.hovered = -1;
  return true;
}

bool GuiManager::addIconPopupItem(int32_t source, int32_t index, int32_t value) {
  if (!popup.active || popup.style != POPUP_ICONS) return false;
  if (popup.itemCount % popup.columns == 0) popup.height += popup.cellHeight;
  popup.images.push_back({source, index});
  popup.values.push_back(value);
  popup.itemCount++;
  return true;
}

void GuiManager::closePopup() { popup = GuiPopup{}; }

void GuiManager::showPosition(float x, float y, float z) {
  readoutKind = READOUT_POSITION;
  readout[0] = x / 2;
  readout[1] = y / 2;
  readout[2] = z / 2;
}

void GuiManager::showTwoPoints(float x1, float y1, float z1, float x2, float y2, float z2) {
  readoutKind = READOUT_TWO_POINTS;
  float v[6] = {x1, y1, z1, x2, y2, z2};
  for (int i = 0; i < 6; ++i) readout[i] = v[i] / 2;
}

void GuiManager::showAngle(float a) {
  readoutKind = READOUT_ANGLE;
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a = 0;  // -tiny + 360 rounds up to 360
  readout[0] = a;
}

void GuiManager::showScale(float x, float y, float z) {
  readoutKind = READOUT_SCALE;
  readout[0] = x * 2;
  readout[1] = y * 2;
  readout[2] = z * 2;
}

void GuiManager::reset() {
  toolbarCount = 0;
  hoveredButton = -1;
  for (int32_t& g : groupSelection) g = -1;
  openDropDown = -1;
  closePopup();
  openLibrary = -1;
  menuCount = 0;
  openMenu = hoveredMenu = hoveredItem = -1;
  rubberBandShown = 0;
  readoutKind = READOUT_NONE;
  closeAll();
}
