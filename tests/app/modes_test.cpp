// The mode rules on their own: which release leads to which mode, and where shortcuts work.
#include <gtest/gtest.h>

#include "app/modes.h"
#include "gui/manager.h"

TEST(ModeRules, LeftReleaseByMode) {
  constexpr int kPrevious = MODE_SELECT;
  struct Case {
    int mode;
    bool change;
    int to;
    bool selectMove, followTool, clearReadout;
  } cases[] = {
      {MODE_MOVE, false, 0, false, false, false},
      {MODE_CONNECTOR, false, 0, false, false, false},
      {MODE_DRAWING_CONNECTOR, true, MODE_MOVE, true, false, false},
      {MODE_WINDOW_DRAG, true, MODE_MOVE, true, false, false},
      {MODE_COPY, true, MODE_MOVE, true, false, false},
      {MODE_PASTE, true, MODE_MOVE, true, false, false},
      {MODE_SELECT, false, 0, false, false, false},
      {MODE_DELETE, true, MODE_MOVE, true, false, false},
      {MODE_PAN, true, MODE_MOVE, true, false, false},
      {MODE_TURN, true, MODE_MOVE, true, false, false},
      {MODE_MOVING, true, MODE_MOVE, false, false, true},
      {MODE_ROTATING, true, MODE_MOVE, false, false, true},
      {MODE_SCALING, true, MODE_MOVE, false, false, true},
      {MODE_SCALING_HEIGHT, true, MODE_MOVE, false, false, true},
      {MODE_PLACING, true, MODE_MOVE, true, false, false},
      {MODE_RUBBER_BAND, true, MODE_MOVE, true, false, false},
      {MODE_BEND, false, 0, false, false, false},
      {MODE_BINDING, true, MODE_MOVE, false, false, false},
      {MODE_HOOKS_TOGGLED, true, kPrevious, false, true, false},
      {MODE_CONNECTOR_END1, false, 0, false, false, false},
      {MODE_CONNECTOR_END2, false, 0, false, false, false},
      {MODE_AUTO_VIEW, false, 0, false, false, false},
      {MODE_PANEL_TOGGLED, true, kPrevious, false, true, false},
  };
  for (const Case& c : cases) {
    ModeChange m = afterLeftRelease(c.mode, kPrevious);
    EXPECT_EQ(m.change, c.change) << "mode " << c.mode;
    if (!c.change) continue;
    EXPECT_EQ(m.mode, c.to) << "mode " << c.mode;
    EXPECT_EQ(m.selectMove, c.selectMove) << "mode " << c.mode;
    EXPECT_EQ(m.followTool, c.followTool) << "mode " << c.mode;
    EXPECT_EQ(m.clearReadout, c.clearReadout) << "mode " << c.mode;
  }
}

TEST(ModeRules, RightReleaseReturnsOnlyFromTurningAndHeightScaling) {
  for (int mode = 0; mode <= 22; ++mode) {
    ModeChange m = afterRightRelease(mode, MODE_BEND);
    bool returns = mode == MODE_TURN || mode == MODE_SCALING_HEIGHT;
    EXPECT_EQ(m.change, returns) << mode;
    if (returns) {
      EXPECT_EQ(m.mode, MODE_BEND);
    }
  }
}

TEST(ModeRules, ShortcutsOnlyInTheToolModes) {
  constexpr int kF1 = 0x70;
  for (int mode = 0; mode <= 22; ++mode) {
    bool tool = mode == 0 || mode == 1 || mode == 6 || mode == 16;
    EXPECT_EQ(shortcutsActive(mode), tool) << mode;
    EXPECT_EQ(shortcutFor(mode, kF1, false).action, tool ? SHORTCUT_TOOL : SHORTCUT_NONE) << mode;
    EXPECT_EQ(shortcutFor(mode, 0x2E, false).action, tool ? SHORTCUT_DELETE : SHORTCUT_NONE);
  }
  struct Case {
    int key;
    bool control;
    int action, value, connectorType;
    bool shift = false;
  } keys[] = {
      {0x70, false, SHORTCUT_TOOL, MODE_MOVE, 0},
      {0x71, false, SHORTCUT_TOOL, MODE_SELECT, 0},
      {0x72, false, SHORTCUT_TOOL, MODE_CONNECTOR, 0},
      {0x75, false, SHORTCUT_TOOL, MODE_CONNECTOR, 3},
      {0x76, false, SHORTCUT_TOOL, MODE_BEND, 0},
      {0x77, false, SHORTCUT_NONE, 0, 0},  // F8
      {0x7B, false, SHORTCUT_HOOKS, 0, 0},
      {0x31, false, SHORTCUT_OPEN_LIBRARY, 0, 0},
      {0x39, false, SHORTCUT_OPEN_LIBRARY, 8, 0},
      {0x30, false, SHORTCUT_NONE, 0, 0},  // "0"
      {0x43, false, SHORTCUT_NONE, 0, 0},  // "C" alone
      {0x43, true, SHORTCUT_COPY, 0, 0},
      {0x56, false, SHORTCUT_NONE, 0, 0},
      {0x56, true, SHORTCUT_PASTE, 0, 0},
      {0x5A, true, SHORTCUT_UNDO, 0, 0},
      {0x5A, true, SHORTCUT_REDO, 0, 0, true},  // Control+Shift+Z
      {0x59, true, SHORTCUT_REDO, 0, 0},
      {0x5A, false, SHORTCUT_NONE, 0, 0},
      {0x59, false, SHORTCUT_NONE, 0, 0},
  };
  for (const Case& c : keys) {
    Shortcut s = shortcutFor(MODE_CONNECTOR, c.key, c.control, c.shift);
    EXPECT_EQ(s.action, c.action) << std::hex << c.key;
    if (c.action == SHORTCUT_TOOL || c.action == SHORTCUT_OPEN_LIBRARY) {
      EXPECT_EQ(s.value, c.value) << std::hex << c.key;
    }
    if (c.action == SHORTCUT_TOOL) {
      EXPECT_EQ(s.connectorType, c.connectorType);
    }
  }
  EXPECT_EQ(shortcutFor(MODE_MOVING, 0x43, true).action, SHORTCUT_NONE) << "Ctrl+C while moving";
  EXPECT_EQ(shortcutFor(MODE_MOVING, 0x5A, true).action, SHORTCUT_NONE) << "Ctrl+Z while moving";
}

TEST(ModeRules, TheToolbarShowsTheToolOfAMode) {
  EXPECT_EQ(toolCommandForMode(MODE_MOVE, 2), CMD_MOVE);
  EXPECT_EQ(toolCommandForMode(MODE_CONNECTOR, 2), 159);
  EXPECT_EQ(toolCommandForMode(MODE_SELECT, 0), CMD_SELECT);
  EXPECT_EQ(toolCommandForMode(MODE_BEND, 0), CMD_BEND);
  EXPECT_EQ(toolCommandForMode(MODE_PAN, 0), -1);

  GuiManager gm;
  gm.addToolbarButton("Move", 0, 0, 1, 150, "Move");
  int conn = gm.addToolbarButton("Connector", 0, 0, 42, 157, "Line");
  gm.addToolbarAlternative(conn, 0, 43, 158, "Lightning");
  EXPECT_TRUE(selectToolbarCommand(gm, 158));
  EXPECT_EQ(gm.groupSelection[0], conn);
  EXPECT_EQ(gm.toolbar[conn].current, 1);
  EXPECT_FALSE(selectToolbarCommand(gm, 999));
  EXPECT_EQ(gm.groupSelection[0], conn);
}
