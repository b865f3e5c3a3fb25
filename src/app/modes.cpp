#include "app/modes.h"

#include "gui/manager.h"

namespace {

// Engine key codes of the shortcuts.
constexpr int kKeyDelete = 0x2E;
constexpr int kKey1 = 0x31, kKey9 = 0x39;
constexpr int kKeyC = 0x43, kKeyV = 0x56, kKeyY = 0x59, kKeyZ = 0x5A;
constexpr int kKeyF1 = 0x70, kKeyF12 = 0x7B;

ModeChange to(int mode) {
  ModeChange c;
  c.change = true;
  c.mode = mode;
  return c;
}

ModeChange toMove() {
  ModeChange c = to(MODE_MOVE);
  c.selectMove = true;
  return c;
}

}  // namespace

ModeChange afterLeftRelease(int mode, int previousMode) {
  switch (mode) {
    case MODE_DRAWING_CONNECTOR:
    case MODE_WINDOW_DRAG:
    case MODE_COPY:
    case MODE_PASTE:
    case MODE_DELETE:
    case MODE_PAN:
    case MODE_TURN:
    case MODE_PLACING:
    case MODE_RUBBER_BAND:
      return toMove();
    case MODE_MOVING:
    case MODE_ROTATING:
    case MODE_SCALING:
    case MODE_SCALING_HEIGHT: {
      ModeChange c = to(MODE_MOVE);
      c.clearReadout = true;
      return c;
    }
    case MODE_BINDING:
      return to(MODE_MOVE);
    case MODE_HOOKS_TOGGLED:
    case MODE_PANEL_TOGGLED: {
      ModeChange c = to(previousMode);
      c.followTool = true;
      return c;
    }
    default:  // the tools, choosing a connector end, Auto View
      return ModeChange{};
  }
}

ModeChange afterRightRelease(int mode, int previousMode) {
  if (mode == MODE_TURN || mode == MODE_SCALING_HEIGHT) return to(previousMode);
  return ModeChange{};
}

int toolCommandForMode(int mode, int connectorType) {
  switch (mode) {
    case MODE_MOVE: return CMD_MOVE;
    case MODE_CONNECTOR:
      return connectorType >= 0 && connectorType <= 3 ? CMD_LINE + connectorType : CMD_LINE;
    case MODE_SELECT: return CMD_SELECT;
    case MODE_BEND: return CMD_BEND;
    default: return -1;
  }
}

bool selectToolbarCommand(GuiManager& gm, int command) {
  int32_t button = -1, alt = -1;
  if (!gm.findToolbarCommand(command, button, alt)) return false;
  const int32_t group = gm.toolbar[button].group;
  if (group >= 0 && group < 4) gm.groupSelection[group] = button;
  gm.toolbar[button].current = alt;
  return true;
}

bool shortcutsActive(int mode) {
  return mode == MODE_MOVE || mode == MODE_CONNECTOR || mode == MODE_SELECT || mode == MODE_BEND;
}

Shortcut shortcutFor(int mode, int key, bool control, bool shift) {
  Shortcut s;
  if (!shortcutsActive(mode)) return s;
  if (key == kKeyDelete) {
    s.action = SHORTCUT_DELETE;
  } else if (key >= kKey1 && key <= kKey9) {
    s.action = SHORTCUT_OPEN_LIBRARY;
    s.value = key - kKey1;
  } else if (key == kKeyC && control) {
    s.action = SHORTCUT_COPY;
  } else if (key == kKeyV && control) {
    s.action = SHORTCUT_PASTE;
  } else if (key == kKeyZ && control) {
    s.action = shift ? SHORTCUT_REDO : SHORTCUT_UNDO;
  } else if (key == kKeyY && control) {
    s.action = SHORTCUT_REDO;
  } else if (key == kKeyF1) {
    s.action = SHORTCUT_TOOL;
    s.value = MODE_MOVE;
  } else if (key == kKeyF1 + 1) {
    s.action = SHORTCUT_TOOL;
    s.value = MODE_SELECT;
  } else if (key >= kKeyF1 + 2 && key <= kKeyF1 + 5) {
    s.action = SHORTCUT_TOOL;
    s.value = MODE_CONNECTOR;
    s.connectorType = key - (kKeyF1 + 2);
  } else if (key == kKeyF1 + 6) {
    s.action = SHORTCUT_TOOL;
    s.value = MODE_BEND;
  } else if (key == kKeyF12) {
    s.action = SHORTCUT_HOOKS;
  }
  return s;
}
