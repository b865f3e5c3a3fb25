#pragma once
// The diagram editor's modes: the tools the user picks and the short-lived states of a gesture,
// which mode a button release leads to, which toolbar button shows a tool, and the keyboard
// shortcuts. Plain rules, no engine, so they test on their own.
#include <cstdint>

struct GuiManager;

enum Mode : int {
  MODE_MOVE = 0,
  MODE_CONNECTOR = 1,         // the connector type says which shape it draws
  MODE_DRAWING_CONNECTOR = 2,
  MODE_WINDOW_DRAG = 3,
  MODE_COPY = 4,
  MODE_PASTE = 5,
  MODE_SELECT = 6,
  MODE_DELETE = 7,
  MODE_PAN = 8,
  MODE_TURN = 9,
  MODE_MOVING = 10,
  MODE_ROTATING = 11,
  MODE_SCALING = 12,
  MODE_SCALING_HEIGHT = 13,
  MODE_PLACING = 14,
  MODE_RUBBER_BAND = 15,
  MODE_BEND = 16,
  MODE_BINDING = 17,
  MODE_HOOKS_TOGGLED = 18,
  MODE_CONNECTOR_END1 = 19,
  MODE_CONNECTOR_END2 = 20,
  MODE_AUTO_VIEW = 21,
  MODE_PANEL_TOGGLED = 22,
};

// Toolbar commands of the diagram editor.
enum ToolCommand : int {
  CMD_MOVE = 150,
  CMD_COPY = 153,
  CMD_PASTE = 154,
  CMD_SELECT = 155,
  CMD_DELETE = 156,
  CMD_LINE = 157,  // 157..160: Line, Lightning, Arrow, D Arrow
  CMD_BEND = 161,
  CMD_HOOKS = 162,
  CMD_LAYER_BACKGROUND = 163,  // 163..167: background, groups 1 to 4
  CMD_MESH_PANEL = 168,
  CMD_UNDO = 169,
  CMD_REDO = 170,
};

// What a button release does to the mode.
struct ModeChange {
  bool change = false;        // false: the mode stays
  int mode = MODE_MOVE;       // the new mode
  bool selectMove = false;    // the Move button becomes the selected tool
  bool followTool = false;    // the toolbar shows the tool of the new mode
  bool clearReadout = false;  // the edit readout disappears
};

ModeChange afterLeftRelease(int mode, int previousMode);
ModeChange afterRightRelease(int mode, int previousMode);

// The toolbar command whose button shows a tool mode: Move, the connector shape, Select, Bend;
// -1 for modes that are not tools.
int toolCommandForMode(int mode, int connectorType);
// Makes the button holding the command the selected one of its radio group, with that
// alternative current. False when no button holds the command.
bool selectToolbarCommand(GuiManager& gm, int command);

// Whether a mode takes the keyboard shortcuts (the tools Move, Connector, Select and Bend).
bool shortcutsActive(int mode);

enum ShortcutAction : int {
  SHORTCUT_NONE = 0,
  SHORTCUT_DELETE,        // delete the selection
  SHORTCUT_OPEN_LIBRARY,  // value: library index 0..8
  SHORTCUT_COPY,
  SHORTCUT_PASTE,
  SHORTCUT_TOOL,          // value: the tool's mode; connectorType for the Connector tool
  SHORTCUT_HOOKS,         // show or hide all hooks
  SHORTCUT_UNDO,          // Control+Z
  SHORTCUT_REDO,          // Control+Y, Control+Shift+Z
};

struct Shortcut {
  int action = SHORTCUT_NONE;
  int value = 0;
  int connectorType = 0;
};

// The shortcut of a key pressed in a mode; SHORTCUT_NONE outside the tool modes.
Shortcut shortcutFor(int mode, int keyCode, bool control, bool shift = false);
