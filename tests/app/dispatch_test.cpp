// Event dispatch of the running application (NULL driver): dialogs take everything while they
// are pending, menus and toolbar run their commands, modes follow presses, releases and keys.
#include <gtest/gtest.h>

#include "app/app_fixture.h"

using namespace irr;

namespace {

// The diagram toolbar: button i spans x 24i+8..24i+26, its drop-down arrow 24i+26..24i+32.
int buttonX(int i) { return 24 * i + 16; }
constexpr int kMoveButton = 0, kSelectButton = 1, kConnectorButton = 2, kGroupButton = 7,
              kHooksButton = 9, kMeshesButton = 10;

}  // namespace

TEST(Dispatch, EveryEventAsksForAFrameAndLogTextIsSwallowed) {
  AppDriver d;
  struct Case {
    SEvent e;
    const char* what;
  } cases[] = {
      {mouseEvent(EMIE_MMOUSE_PRESSED_DOWN, 500, 500), "middle press"},
      {mouseEvent(EMIE_MOUSE_MOVED, 500, 500), "move"},
      {keyEvent(0x77), "F8"},
      {keyEvent(0x70, 0, false, false, false), "a key release"},
  };
  for (Case& c : cases) {
    d.app->redraw = false;
    d.send(c.e);
    EXPECT_TRUE(d.app->redraw) << c.what;
  }
  EXPECT_FALSE(d.send(mouseEvent(EMIE_MMOUSE_PRESSED_DOWN, 500, 500)));
  EXPECT_FALSE(d.send(keyEvent(0x70, 0, false, false, false))) << "releases are not taken";
  SEvent log{};
  log.EventType = EET_LOG_TEXT_EVENT;
  log.LogEvent.Text = "engine chatter";
  log.LogEvent.Level = ELL_INFORMATION;
  EXPECT_TRUE(d.send(log));
}

TEST(Dispatch, TheModalWindowSwallowsOtherInput) {
  AppDriver d(false);  // "New Diagram" is still modal
  ASSERT_EQ(d.app->dialogState, DS_NEW_DIAGRAM);
  d.key(0x71);  // F2
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  d.click(buttonX(kSelectButton), 30);
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  EXPECT_EQ(d.gui().groupSelection[0], kMoveButton);
  d.click(10, 10);
  EXPECT_EQ(d.gui().openMenu, -1);
  EXPECT_FALSE(d.send(mouseEvent(EMIE_MOUSE_MOVED, 30, 30))) << "moves are not consumed";
  EXPECT_EQ(d.gui().hoveredButton, -1);
  // A CREATE button ends the dialog (creating the diagram itself joins later).
  d.click(200 + 70, 140 + 15 + 125);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.gui().modal, nullptr);
  d.key(0x71);
  EXPECT_EQ(d.app->mode, MODE_SELECT);
}

TEST(Dispatch, QuitCancelKeepsWorkingAndOkEndsTheProgram) {
  AppDriver d;
  d.menu(0, 12);  // File > Quit
  ASSERT_EQ(d.app->dialogState, DS_QUIT);
  ASSERT_EQ(d.gui().modal, &d.fixed(FW_QUIT));
  d.key(0x70);
  d.click(buttonX(kSelectButton), 30);
  EXPECT_EQ(d.app->mode, MODE_MOVE) << "F1 and the toolbar do nothing while Quit is asked";
  // CANCEL: (130, 50, 190, 70) in the window at (300, 140).
  d.click(300 + 150, 140 + 15 + 60);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_EQ(d.gui().modal, nullptr);
  EXPECT_FALSE(d.app->quit);
  EXPECT_EQ(widgetData<ButtonData>(d.fixed(FW_QUIT), 11)->pressed, 0);
  d.key(0x71);
  EXPECT_EQ(d.app->mode, MODE_SELECT) << "editing goes on";

  d.menu(0, 12);
  d.click(300 + 100, 140 + 15 + 60);  // between the buttons: nothing
  EXPECT_EQ(d.app->dialogState, DS_QUIT);
  d.click(300 + 240, 140 + 15 + 60);  // OK
  EXPECT_TRUE(d.app->quit);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  d.app->run();  // returns at once
}

TEST(Dispatch, AboutMessageBoxAndCloseBoxesEndTheirDialogs) {
  AppDriver d;
  d.menu(4, 1);  // Help > About
  EXPECT_EQ(d.app->dialogState, DS_ABOUT);
  d.click(300 + 200, 140 + 15 + 90);  // OK
  EXPECT_EQ(d.app->dialogState, DS_NONE);

  d.menu(0, 11);  // Print...
  ASSERT_EQ(d.app->dialogState, DS_MESSAGE);
  GuiWindow& box = d.fixed(FW_MESSAGE);
  EXPECT_STREQ(box.title, "Error");
  EXPECT_EQ(widgetData<ImageData>(box, 5)->index, 40);
  d.click(300 + 200, 140 + 15 + 75);  // the box's button
  EXPECT_EQ(d.app->dialogState, DS_NONE);

  struct Case {
    int menu, item, state, closeX, closeY;
    const char* what;
  } cases[] = {
      {0, 0, DS_NEW_DIAGRAM, 792, 147, "New Diagram"},
      {4, 1, DS_ABOUT, 692, 147, "About"},
      {0, 12, DS_QUIT, 692, 147, "Quit"},
      {0, 1, DS_OPEN_DIAGRAM, 595, 155, "Open Diagram... (Load File)"},
      {0, 6, DS_SAVE_DIAGRAM, 595, 145, "Save As... (Save File)"},
      {0, 2, DS_IMPORT_XML, 595, 155, "Open XML Diagram... (Load File)"},
  };
  for (const Case& c : cases) {
    d.menu(c.menu, c.item);
    EXPECT_EQ(d.app->dialogState, c.state) << c.what;
    d.click(c.closeX, c.closeY);
    EXPECT_EQ(d.app->dialogState, DS_NONE) << c.what;
    EXPECT_EQ(d.gui().modal, nullptr) << c.what;
  }
}

TEST(Dispatch, MenusOpenTheSettingsWindows) {
  AppDriver d;
  struct Case {
    int menu, item, window;
  } cases[] = {
      {1, 0, FW_CAMERA_SETTINGS}, {1, 1, FW_PREDEFINED_CAMERAS}, {2, 0, FW_ADD_MESHGROUP},
      {2, 1, FW_CONNECTOR_SETTINGS}, {2, 2, FW_ELEMENT_SETTINGS}, {2, 3, FW_NAME_POSITION},
      {2, 4, FW_ACTIONS}, {3, 0, FW_AUTODISCOVERY},
  };
  for (const Case& c : cases) {
    d.menu(c.menu, c.item);
    EXPECT_EQ(d.gui().stack[0], &d.fixed(c.window)) << d.fixed(c.window).title;
    EXPECT_EQ(d.app->dialogState, DS_NONE);
  }
  // Opening an open window again does not raise it.
  d.menu(2, 1);
  EXPECT_EQ(d.gui().stack[0], &d.fixed(FW_AUTODISCOVERY));
  // Its close box takes it off the screen; its contents stay.
  GuiWindow& disc = d.fixed(FW_AUTODISCOVERY);
  d.click(disc.x2 - 5, disc.y1 + 5);
  EXPECT_FALSE(d.gui().isOnStack(&disc));
  EXPECT_STREQ(disc.widgetText(11), "127.0.0.1");
}

TEST(Dispatch, TypingIntoAValidatedFieldAndTheShortcutsItHides) {
  AppDriver d;
  d.menu(3, 0);  // Actions > SNMP Autodiscovery
  GuiWindow& w = d.fixed(FW_AUTODISCOVERY);
  // EditField 11 (35, 40, 160, 55) in the window at (300, 200).
  d.click(300 + 150, 200 + 15 + 45);
  EXPECT_EQ(w.focusedWidgetId(), 11);
  d.key(0x23);  // End
  d.type(".5");
  EXPECT_EQ(widgetData<EditFieldData>(w, 11)->valid, 0);
  EXPECT_EQ(w.widgetText(11), nullptr);
  d.key(0x71);  // F2 goes to the field, not to the tools
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  d.key(0x08);
  d.key(0x08);
  EXPECT_STREQ(w.widgetText(11), "127.0.0.1");
  // The communities TextArea 12 (15, 80, 185, 170) takes Return as a line break.
  d.click(300 + 50, 200 + 15 + 90);
  d.type("public");
  d.key(0x0D, L'\r');
  d.type("private");
  EXPECT_STREQ(w.widgetText(12), "public\rprivate");
  // A click on the window's empty part leaves no focused widget: shortcuts work again.
  d.click(300 + 190, 200 + 15 + 260);
  d.key(0x71);
  EXPECT_EQ(d.app->mode, MODE_SELECT);
}

TEST(Dispatch, ToolbarDropDownsAndTheModesTheyChoose) {
  AppDriver d;
  const ToolbarButton& conn = d.gui().toolbar[kConnectorButton];
  d.click(24 * kConnectorButton + 29, 30);  // the arrow
  EXPECT_EQ(d.gui().openDropDown, kConnectorButton);
  d.click(buttonX(kConnectorButton), 44 + 19 * 2 + 5);  // "Arrow"
  EXPECT_EQ(d.app->mode, MODE_CONNECTOR);
  EXPECT_EQ(d.app->connectorType, 2);
  EXPECT_EQ(conn.current, 2);
  EXPECT_EQ(d.gui().groupSelection[0], kConnectorButton);
  d.click(24 * kConnectorButton + 29, 30);
  d.click(buttonX(kConnectorButton), 44 + 19 * 4 + 5);  // "Bend"
  EXPECT_EQ(d.app->mode, MODE_BEND);

  d.click(24 * kGroupButton + 29, 30);
  d.click(buttonX(kGroupButton), 44 + 19 * 3 + 5);  // "Group 3"
  EXPECT_EQ(d.gui().groupSelection[1], kGroupButton);
  EXPECT_EQ(d.gui().toolbar[kGroupButton].current, 3);
  EXPECT_EQ(d.gui().groupSelection[0], kConnectorButton) << "the layer choice is no tool";
  EXPECT_EQ(d.app->mode, MODE_BEND);
  EXPECT_EQ(d.app->dialogState, DS_NONE) << "the layer choice shows no message";

  // Copy, Paste and Delete last until the release, then Move is selected.
  for (int b : {4, 5, 6}) {
    d.press(buttonX(b), 30);
    EXPECT_EQ(d.gui().groupSelection[0], b);
    d.release(buttonX(b), 30);
    EXPECT_EQ(d.app->dialogState, DS_NONE) << b;
    EXPECT_EQ(d.app->mode, MODE_MOVE) << b;
    EXPECT_EQ(d.gui().groupSelection[0], kMoveButton) << b;
  }
}

TEST(Dispatch, HooksAndPanelTogglesReturnToTheToolThatWasActive) {
  AppDriver d;
  d.key(0x74);  // F5: Connector, Arrow
  ASSERT_EQ(d.app->mode, MODE_CONNECTOR);
  EXPECT_EQ(d.gui().groupSelection[0], kConnectorButton);
  EXPECT_EQ(d.gui().toolbar[kConnectorButton].current, 2);
  d.press(buttonX(kMeshesButton), 30);
  EXPECT_EQ(d.app->mode, MODE_PANEL_TOGGLED);
  EXPECT_EQ(d.gui().meshPanelShown, 0);
  d.release(buttonX(kMeshesButton), 30);
  EXPECT_EQ(d.app->mode, MODE_CONNECTOR);
  EXPECT_EQ(d.gui().groupSelection[0], kConnectorButton);
  EXPECT_EQ(d.gui().toolbar[kConnectorButton].current, 2);

  d.key(0x71);  // F2
  d.click(buttonX(kHooksButton), 30);
  EXPECT_EQ(d.app->mode, MODE_SELECT);
  EXPECT_EQ(d.gui().groupSelection[0], kSelectButton);
  d.key(0x7B);  // F12 also passes through mode 18
  EXPECT_EQ(d.app->mode, MODE_HOOKS_TOGGLED);
  d.press(300 + 200, 140 + 15 + 75);  // on the scene: no tool acts in this mode
  d.key(0x70);
  EXPECT_EQ(d.app->mode, MODE_HOOKS_TOGGLED) << "no shortcuts until the release";
  d.release(300 + 200, 140 + 15 + 75);
  EXPECT_EQ(d.app->mode, MODE_SELECT);
  d.key(0x70);
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  EXPECT_EQ(d.gui().groupSelection[0], kMoveButton);
}

TEST(Dispatch, ReleasesEndGesturesAndAutoViewLeavesWithEscape) {
  AppDriver d;
  struct Case {
    int mode, previous;
    bool right;
    int want;
    const char* what;
  } cases[] = {
      {MODE_TURN, MODE_BEND, true, MODE_BEND, "right release after turning"},
      {MODE_TURN, MODE_BEND, false, MODE_MOVE, "a left release while turning"},
      {MODE_SCALING_HEIGHT, MODE_SELECT, true, MODE_SELECT, "height scaling, right release"},
      {MODE_MOVING, MODE_SELECT, true, MODE_MOVING, "moving ignores the right button"},
      {MODE_MOVING, MODE_SELECT, false, MODE_MOVE, "moving ends with the left release"},
      {MODE_CONNECTOR_END1, MODE_MOVE, false, MODE_CONNECTOR_END1, "choosing a hook goes on"},
  };
  for (const Case& c : cases) {
    d.app->mode = c.mode;
    d.app->previousMode = c.previous;
    d.gui().readoutKind = READOUT_ANGLE;
    d.send(mouseEvent(c.right ? EMIE_RMOUSE_LEFT_UP : EMIE_LMOUSE_LEFT_UP, 600, 600));
    EXPECT_EQ(d.app->mode, c.want) << c.what;
    if (c.mode == MODE_MOVING && !c.right) {
      EXPECT_EQ(d.gui().readoutKind, READOUT_NONE);
    }
  }

  d.app->previousMode = MODE_BEND;
  d.app->mode = MODE_AUTO_VIEW;
  EXPECT_FALSE(d.key(0x70));
  EXPECT_EQ(d.app->mode, MODE_AUTO_VIEW) << "F1 does nothing in Auto View";
  d.click(90 * 2 + 10, 10);
  EXPECT_EQ(d.gui().openMenu, -1) << "nor do clicks on the hidden GUI";
  EXPECT_FALSE(d.key(0x1B));
  EXPECT_EQ(d.app->mode, MODE_BEND);
}

TEST(Dispatch, DraggingAWindowByItsTitleBar) {
  AppDriver d;
  d.menu(2, 1);  // Connector Settings (500, 200, 700, 440)
  GuiWindow& w = d.fixed(FW_CONNECTOR_SETTINGS);
  d.menu(2, 3);  // Name Position (600, 200, 800, 390) on top of it
  d.press(520, 205);
  EXPECT_EQ(d.app->mode, MODE_WINDOW_DRAG);
  EXPECT_EQ(d.app->dragWindowId, 100);
  EXPECT_EQ(d.gui().stack[0], &w) << "the dragged window comes to the top";
  d.move(470, 255);
  EXPECT_EQ(w.x1, 450);
  EXPECT_EQ(w.y1, 250);
  EXPECT_EQ(d.app->lastMouseX, 470);
  // The right edge may not reach the viewport's width (1024): only the vertical part applies.
  d.move(470 + 400, 265);
  EXPECT_EQ(w.x1, 450);
  EXPECT_EQ(w.y1, 260);
  EXPECT_EQ(d.app->lastMouseX, 470) << "the pointer stays on the title bar";
  EXPECT_EQ(d.app->lastMouseY, 265);
  if (gui::ICursorControl* cc = d.app->rc.device->getCursorControl()) {
    EXPECT_EQ(cc->getPosition(), core::position2di(470, 265)) << "the pointer is put back";
    EXPECT_FALSE(cc->isVisible());
  }
  d.move(470 + 300, 265);
  EXPECT_EQ(w.x1, 750);
  EXPECT_EQ(w.x2, 950);
  // Nor may the top reach the toolbar.
  d.move(770, 265 - 215);
  EXPECT_EQ(w.y1, 260);
  d.release(770, 50);
  if (gui::ICursorControl* cc = d.app->rc.device->getCursorControl()) {
    EXPECT_TRUE(cc->isVisible()) << "the release shows the pointer";
  }
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  EXPECT_EQ(d.gui().groupSelection[0], kMoveButton);
  d.move(100, 600);
  EXPECT_EQ(w.x1, 750) << "after the release moves do not drag";
}

TEST(Dispatch, ADialogDuringADragDoesNotKeepTheDrag) {
  AppDriver d;
  d.menu(2, 1);
  d.press(600, 205);
  ASSERT_EQ(d.app->mode, MODE_WINDOW_DRAG);
  d.app->onCloseRequest();  // the window manager asks to close mid-drag
  d.release(600, 205);
  EXPECT_EQ(d.app->mode, MODE_MOVE);
  EXPECT_EQ(d.app->dialogState, DS_QUIT);
}

TEST(Dispatch, ShortcutKeysChooseToolsAndOpenOnlyLoadedLibraries) {
  AppDriver d;
  struct Case {
    int key;
    int mode, connectorType, button;
  } cases[] = {
      {0x71, MODE_SELECT, -1, kSelectButton},  {0x72, MODE_CONNECTOR, 0, kConnectorButton},
      {0x73, MODE_CONNECTOR, 1, kConnectorButton}, {0x76, MODE_BEND, -1, kConnectorButton},
      {0x70, MODE_MOVE, -1, kMoveButton},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(d.key(c.key));
    EXPECT_EQ(d.app->mode, c.mode) << std::hex << c.key;
    EXPECT_EQ(d.gui().groupSelection[0], c.button) << std::hex << c.key;
    if (c.connectorType >= 0) {
      EXPECT_EQ(d.app->connectorType, c.connectorType);
      EXPECT_EQ(d.gui().toolbar[kConnectorButton].current, c.connectorType);
    }
  }
  EXPECT_EQ(d.gui().toolbar[kConnectorButton].current, 4) << "Bend is the button's fifth";
  EXPECT_FALSE(d.key(0x35, L'5')) << "no library 4 is loaded";
  EXPECT_EQ(d.gui().openLibrary, -1);
  EXPECT_FALSE(d.key(0x43, L'c')) << "C without Control";
  EXPECT_TRUE(d.key(0x43, 3, true));
}
