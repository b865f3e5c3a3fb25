// The dialog dispatcher and the diagram editor's dispatcher with its mouse and key handlers.
// The editing tools and the camera gestures hang on the marked hooks below; until they exist,
// an event that reaches such a hook changes nothing. The mesh-group editor's dispatcher is in
// meshgroup_editor_input.cpp.
#include "app/dispatch.h"

#include "app/editor/actions.h"
#include "app/editor/context_menus.h"
#include "app/editor/editor_tools.h"
#include "app/editor/element_windows.h"
#include "app/dialogs/file_dialog.h"
#include "app/dialogs/new_diagram.h"
#include "app/editor/edit_history.h"
#include "app/quorvandel.h"
#include "app/scene_setup.h"
#include "app/editor/view_camera.h"
#include "data/element_window.h"
#include "gui/draw_primitives.h"

using namespace irr;

namespace {

uint8_t keyCharacter(const SEvent::SKeyInput& k) { return uint8_t(uint32_t(k.Char) & 0xFF); }

// --- The popups of elements and connectors. --------------------------------------------------
void popupChoice(Quorvandel& app, int32_t ownerKind, int32_t ownerValue, int32_t value) {
  diagramPopupChoice(app, ownerKind, ownerValue, value);
}
// ---------------------------------------------------------------------------------------------

GuiWindow* topWindow(GuiManager& gm) { return gm.modal ? gm.modal : gm.stack[0]; }

GuiWindow* stackedWindow(GuiManager& gm, int32_t id) {
  for (GuiWindow* w : gm.stack)
    if (w && w->id == id) return w;
  return nullptr;
}

void applyModeChange(Quorvandel& app, const ModeChange& c) {
  if (!c.change) return;
  enterMode(app, c.mode);
  if (c.selectMove) selectToolbarCommand(*app.gui, CMD_MOVE);
  if (c.followTool) {
    int cmd = toolCommandForMode(app.mode, app.connectorType);
    if (cmd >= 0) selectToolbarCommand(*app.gui, cmd);
  }
  if (c.clearReadout) app.gui->readoutKind = READOUT_NONE;
}

// What a click on the GUI does in the diagram editor.
void performGuiClick(Quorvandel& app, const ClickResult& r) {
  GuiManager& gm = *app.gui;
  switch (r.kind) {
    case CLICK_MENU:
      if (r.value != -1) runMenuCommand(app, r.value);
      break;
    case CLICK_TOOLBAR:
      if (r.value != -1) runToolbarCommand(app, r.value);
      break;
    case CLICK_MESH_PANEL:
      // A thumbnail: its mesh follows the pointer until the release places it.
      if (r.value != -1) startPlacing(app, r.value / 65536, r.value % 65536);
      break;
    case CLICK_LIBRARY_DELETE:
      deleteMeshLibrary(app, r.value);
      break;
    case CLICK_WINDOW:
      if (GuiWindow* w = stackedWindow(gm, r.value)) windowButton(app, w->id, w->focusedWidgetId());
      break;
    case CLICK_CLOSE_BOX:
      if (GuiWindow* w = stackedWindow(gm, r.value)) gm.closeWindow(w);
      if (r.value == kWindowSnmpProfiles) snmpProfilesClosed(app);  // its secrets go too
      elementWindowClosed(app, r.value);  // windows of elements and connectors are deleted
      break;
    case CLICK_TITLE_BAR:
      app.dragWindowId = r.value;
      enterMode(app, MODE_WINDOW_DRAG);
      break;
    case CLICK_POPUP:
      if (r.value != -1) {
        GuiPopup& p = gm.popup;
        int32_t kind = p.ownerKind, owner = p.ownerValue;
        gm.closePopup();
        popupChoice(app, kind, owner, r.value);
      }
      break;
    default:
      break;
  }
}

bool leftPress(Quorvandel& app, int32_t x, int32_t y) {
  app.lastMouseX = x;
  app.lastMouseY = y;
  ClickResult r = clickTest(*app.gui, app.inputEnv, x, y);
  if (r.consumed) {
    performGuiClick(app, r);
    return true;
  }
  toolLeftPress(app, x, y);
  return true;
}

// Whether the pointer is over the GUI, windows included: a mesh, connector end or binding
// dragged there shows no preview and is not dropped into the scene hidden behind the window.
// hoverTest runs first for the highlights it keeps.
bool overGuiOrWindow(Quorvandel& app, int32_t x, int32_t y) {
  const bool overGui = hoverTest(*app.gui, app.inputEnv, x, y);
  return overGui || pressReachesGui(*app.gui, app.inputEnv, x, y);
}

bool leftRelease(Quorvandel& app, int32_t x, int32_t y) {
  GuiManager& gm = *app.gui;
  gm.releaseAllButtons();  // a button looks pressed only while the mouse button is held
  if (app.mode == MODE_WINDOW_DRAG) {
    setPointerVisible(app, true);
    app.dragWindowId = -1;
  } else {
    toolLeftRelease(app, x, y, overGuiOrWindow(app, x, y));
  }
  applyModeChange(app, afterLeftRelease(app.mode, app.previousMode));
  return true;
}

bool rightRelease(Quorvandel& app) {
  setPointerVisible(app, true);
  applyModeChange(app, afterRightRelease(app.mode, app.previousMode));
  return true;
}

bool mouseMove(Quorvandel& app, int32_t x, int32_t y) {
  const bool overGui = overGuiOrWindow(app, x, y);
  if (app.mode == MODE_WINDOW_DRAG) {
    moveDraggedWindow(app, x, y);
    return true;
  }
  toolMove(app, x, y, overGui);  // measures from the last position, then stores this one
  return true;
}

bool wheel(Quorvandel& app, const SEvent::SMouseInput& m) {
  if (hoverTest(*app.gui, app.inputEnv, m.X, m.Y)) return true;  // over the GUI: ignored
  toolWheel(app, m.Wheel);
  return true;
}

bool diagramKey(Quorvandel& app, const SEvent::SKeyInput& k) {
  if (!k.PressedDown) return false;
  GuiManager& gm = *app.gui;
  if (keyTest(gm, app.inputEnv, k.Key, keyCharacter(k), k.Shift)) {
    GuiWindow* top = topWindow(gm);
    // Up and Down in these windows' lists update them as clicks do.
    if (top && (top->id == kWindowDiscoveredData || top->id == kWindowSnmpProfiles ||
                top->id == elementWindowTag(kElementInterfacesWindow, elementWindowIndex(top->id))))
      windowButton(app, top->id, top->focusedWidgetId());
    return true;
  }
  Shortcut s = shortcutFor(app.mode, k.Key, k.Control, k.Shift);
  switch (s.action) {
    case SHORTCUT_DELETE: deleteSelection(app); return true;
    case SHORTCUT_COPY: copySelection(app); return true;
    case SHORTCUT_PASTE: pasteAtViewCentre(app); return true;
    case SHORTCUT_UNDO: undoCommand(app); return true;
    case SHORTCUT_REDO: redoCommand(app); return true;
    case SHORTCUT_OPEN_LIBRARY:
      if (s.value >= panelLibraryCount(app.rc)) return false;  // not loaded
      gm.setOpenLibrary(panelEntryCount(app.rc, s.value), s.value);
      return true;
    case SHORTCUT_TOOL:
      if (s.value == MODE_CONNECTOR) app.connectorType = s.connectorType;
      enterToolMode(app, s.value);
      return true;
    case SHORTCUT_HOOKS:
      toggleHooks(app);
      enterMode(app, MODE_HOOKS_TOGGLED);
      return true;
    default: return false;
  }
}

}  // namespace

void enterMode(Quorvandel& app, int mode) {
  if (mode == app.mode) return;  // staying in a mode keeps the one to return to
  app.previousMode = app.mode;
  app.mode = mode;
}

void enterToolMode(Quorvandel& app, int mode) {
  enterMode(app, mode);
  int cmd = toolCommandForMode(mode, app.connectorType);
  if (cmd >= 0) selectToolbarCommand(*app.gui, cmd);
}

void moveDraggedWindow(Quorvandel& app, int32_t x, int32_t y) {
  // Only the part of the move that the window could follow moves the stored position; the
  // pointer goes back there, so at a screen limit it stays on the title bar. When the whole
  // move applied the pointer already is there: putting it back anyway would, with motions
  // still queued, start an endless exchange of warps and motions.
  app.gui->moveWindow(app.dragWindowId, x - app.lastMouseX, y - app.lastMouseY, app.lastMouseX,
                      app.lastMouseY, viewportWidth(app.rc), viewportHeight(app.rc));
  if (app.lastMouseX != x || app.lastMouseY != y) putPointer(app, app.lastMouseX, app.lastMouseY);
  setPointerVisible(app, false);
}

void setPointerVisible(Quorvandel& app, bool visible) {
  if (!app.rc.device) return;
  if (gui::ICursorControl* c = app.rc.device->getCursorControl()) c->setVisible(visible);
}

void putPointer(Quorvandel& app, int x, int y) {
  if (!app.rc.device) return;
  if (gui::ICursorControl* c = app.rc.device->getCursorControl()) c->setPosition(x, y);
}

bool dialogDispatch(Quorvandel& app, const SEvent& e) {
  if (e.EventType == EET_KEY_INPUT_EVENT) {
    if (!e.KeyInput.PressedDown) return false;
    if (!keyTest(*app.gui, app.inputEnv, e.KeyInput.Key, keyCharacter(e.KeyInput),
                 e.KeyInput.Shift))
      return false;
    if (int(e.KeyInput.Key) == GKEY_RETURN) fileDialogReturn(app);  // GO, Save or Load
    return true;
  }
  if (e.EventType != EET_MOUSE_INPUT_EVENT) return false;
  const SEvent::SMouseInput& m = e.MouseInput;
  switch (m.Event) {
    case EMIE_LMOUSE_PRESSED_DOWN:
      app.lastMouseX = m.X;
      app.lastMouseY = m.Y;
      dialogClick(app, m.X, m.Y);
      return true;
    case EMIE_MOUSE_MOVED:
      app.lastMouseX = m.X;
      app.lastMouseY = m.Y;
      hoverTest(*app.gui, app.inputEnv, m.X, m.Y);
      return false;
    case EMIE_LMOUSE_DOUBLE_CLICK:
      dialogDoubleClick(app, m.X, m.Y);
      return true;
    default:
      return false;
  }
}

bool diagramDispatch(Quorvandel& app, const SEvent& e) {
  if (app.mode == MODE_AUTO_VIEW) return autoViewEvent(app, e);
  if (e.EventType == EET_KEY_INPUT_EVENT) return diagramKey(app, e.KeyInput);
  if (e.EventType != EET_MOUSE_INPUT_EVENT) return false;
  const SEvent::SMouseInput& m = e.MouseInput;
  switch (m.Event) {
    case EMIE_LMOUSE_PRESSED_DOWN: return leftPress(app, m.X, m.Y);
    case EMIE_RMOUSE_PRESSED_DOWN:
      app.lastMouseX = m.X;
      app.lastMouseY = m.Y;
      // Like a left press, a right press on the GUI stays there: it neither turns the view nor
      // reaches what lies behind the program's windows.
      if (!pressReachesGui(*app.gui, app.inputEnv, m.X, m.Y)) toolRightPress(app, m.X, m.Y);
      return true;
    case EMIE_LMOUSE_LEFT_UP:
      return leftRelease(app, m.X, m.Y);
    case EMIE_RMOUSE_LEFT_UP: return rightRelease(app);
    case EMIE_MOUSE_MOVED: return mouseMove(app, m.X, m.Y);
    case EMIE_MOUSE_WHEEL: return wheel(app, m);
    default: return false;  // middle button and double clicks
  }
}
