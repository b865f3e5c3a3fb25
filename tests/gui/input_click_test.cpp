// Where clicks and hovers land: menu bar, menus, toolbar, drop-downs, popup, mesh panel,
// windows, and the modal window that swallows everything else.
#include <gtest/gtest.h>

#include "gui/input.h"
#include "gui/input_env.h"

namespace {

// Two menus and a toolbar like the diagram editor's: a plain button, a button with three
// alternatives, a separator and a button of radio group 1.
struct Bars {
  GuiManager gm;
  GuiInputEnv env = fixedWidthEnv();
  Bars() {
    int file = gm.addMenu("File");
    gm.addMenuItem(file, 100, "New");
    gm.addMenuItem(file, 107, "Quit");
    int opts = gm.addMenu("Options");
    gm.addMenuItem(opts, 110, "Add");
    gm.addMenuItem(opts, 111, "Connector Settings");
    gm.menus[opts].items[0].enabled = 0;
    gm.addToolbarButton("Move", 0, 0, 1, 150, "Move");                 // button 0: x 8..26
    int conn = gm.addToolbarButton("Connector", 0, 0, 42, 157, "Line");  // button 1: x 32..50
    gm.addToolbarAlternative(conn, 0, 43, 158, "Lightning");
    gm.addToolbarAlternative(conn, 0, 44, 159, "Arrow");
    gm.addToolbarSeparator();                                           // 2
    gm.addToolbarButton("Group", 1, 0, 9, 163, "Background");           // button 3: x 80..98
    gm.groupSelection[0] = 0;
  }
  ClickResult click(int x, int y) { return clickTest(gm, env, x, y); }
};

void expectResult(const ClickResult& r, bool consumed, int kind, int value, const char* what) {
  EXPECT_EQ(r.consumed, consumed) << what;
  EXPECT_EQ(r.kind, kind) << what;
  EXPECT_EQ(r.value, value) << what;
}

}  // namespace

TEST(ClickMenus, TitlesOpenAndCloseAndItemsGiveTheirCommands) {
  Bars b;
  expectResult(b.click(95, 10), true, CLICK_MENU, -1, "Options title");
  EXPECT_EQ(b.gm.openMenu, 1);
  expectResult(b.click(45, 10), true, CLICK_MENU, -1, "File title while Options is open");
  EXPECT_EQ(b.gm.openMenu, 0);
  b.click(45, 10);  // the open menu's title closes it
  EXPECT_EQ(b.gm.openMenu, -1);
  b.click(300, 10);  // no menu there: the bar still takes the click
  EXPECT_EQ(b.gm.openMenu, -1);

  // Items of menu 1 span x 92..330; item k spans 20 + 22k < y <= 42 + 22k.
  struct Case {
    int x, y;
    int value;
    bool consumed;
    const char* what;
  } cases[] = {
      {200, 43, 111, true, "item 1, top row"},
      {330, 64, 111, true, "item 1, right and bottom edge"},
      {92, 30, -1, true, "item 0 is disabled"},
      {91, 50, -1, false, "left of the drop-down"},
      {200, 20 + 22 * 2 + 1, -1, false, "below the last item"},
  };
  for (const Case& c : cases) {
    b.click(95, 10);
    ASSERT_EQ(b.gm.openMenu, 1);
    ClickResult r = b.click(c.x, c.y);
    if (c.consumed) expectResult(r, true, CLICK_MENU, c.value, c.what);
    else EXPECT_FALSE(r.consumed) << c.what;
    EXPECT_EQ(b.gm.openMenu, -1) << c.what << ": any click closes the menu";
  }
}

TEST(ClickToolbar, ButtonsArrowsAndDropDowns) {
  Bars b;
  expectResult(b.click(8, 24), true, CLICK_TOOLBAR, 150, "Move, top left corner");
  expectResult(b.click(50, 42), true, CLICK_TOOLBAR, 157, "Connector, bottom right");
  EXPECT_EQ(b.gm.groupSelection[0], 1);
  expectResult(b.click(27, 30), true, CLICK_TOOLBAR, -1, "between the buttons");
  expectResult(b.click(30, 23), true, CLICK_TOOLBAR, -1, "above the icons, still the band");
  expectResult(b.click(88, 30), true, CLICK_TOOLBAR, 163, "Group");
  EXPECT_EQ(b.gm.groupSelection[1], 3);
  EXPECT_EQ(b.gm.groupSelection[0], 1) << "the other radio group keeps its selection";
  EXPECT_EQ(b.gm.openDropDown, -1);

  // The arrow of button 1 is x 50..56 (x 50 belongs to the button itself).
  expectResult(b.click(53, 30), true, CLICK_TOOLBAR, -1, "arrow");
  EXPECT_EQ(b.gm.openDropDown, 1);
  b.click(53, 30);
  EXPECT_EQ(b.gm.openDropDown, -1) << "the open drop-down's arrow closes it";
  b.click(29, 30);
  EXPECT_EQ(b.gm.openDropDown, -1) << "the single-alternative Move button has no arrow";

  // Alternatives: x 32..50, alternative k at 44 + 19k < y <= 62 + 19k.
  b.gm.groupSelection[0] = 0;
  b.click(53, 30);
  expectResult(b.click(40, 44 + 19 * 2 + 1), true, CLICK_TOOLBAR, 159, "third alternative");
  EXPECT_EQ(b.gm.toolbar[1].current, 2);
  EXPECT_EQ(b.gm.groupSelection[0], 1);
  EXPECT_EQ(b.gm.openDropDown, -1);
  expectResult(b.click(40, 30), true, CLICK_TOOLBAR, 159, "the button now gives its current");

  b.click(53, 30);
  EXPECT_FALSE(b.click(40, 44 + 19 * 3 + 1).consumed) << "below the last alternative";
  EXPECT_EQ(b.gm.openDropDown, -1);
  EXPECT_EQ(b.gm.toolbar[1].current, 2);
}

TEST(ClickPopup, ItemsGiveValuesAndAClickOutsideClosesIt) {
  Bars b;
  b.gm.openTextPopup("Element", 1, 7, "Properties", 300, 200);  // value 0
  b.gm.addTextPopupItem("Data", 5);                              // item 1: y 232..247
  expectResult(b.click(305, 232), true, CLICK_POPUP, 5, "item 1");
  expectResult(b.click(400, 231), true, CLICK_POPUP, 0, "item 0, bottom row");
  expectResult(b.click(302, 220), true, CLICK_POPUP, -1, "margin beside the items");
  EXPECT_TRUE(b.gm.popup.active);
  EXPECT_FALSE(b.click(600, 400).consumed);
  EXPECT_FALSE(b.gm.popup.active);

  b.gm.openIconPopup(2, "Hooks", 2, 0, 100, 100, 0, 1, 10);
  b.gm.addIconPopupItem(0, 2, 11);
  b.gm.addIconPopupItem(0, 3, 12);  // second row
  expectResult(b.click(105 + 32 + 3, 120), true, CLICK_POPUP, 11, "second cell");
  expectResult(b.click(110, 116 + 32 + 5), true, CLICK_POPUP, 12, "second row");
  expectResult(b.click(105 + 40, 116 + 40), true, CLICK_POPUP, -1, "the empty cell");
}

TEST(ClickMeshPanel, HeadersThumbnailsPagesAndDelete) {
  Bars b;
  b.env = fixedWidthEnv({3, 30, 5});
  // Headers at y 56, 71, 86 while nothing is open.
  expectResult(b.click(10, 71), true, CLICK_MESH_PANEL, -1, "header of library 1");
  EXPECT_EQ(b.gm.openLibrary, 1);
  EXPECT_EQ(b.gm.libraryPageCount, 2);
  // Library 1 open: its area is 86..486, the page line at 471..484, library 2's header at 486.
  expectResult(b.click(15, 96), true, CLICK_MESH_PANEL, 1 * 65536 + 0, "first thumbnail");
  expectResult(b.click(47 * 3 + 46, 86 + 50 * 6 + 10 + 31), true, CLICK_MESH_PANEL,
               65536 + 27, "last thumbnail of the page");
  expectResult(b.click(14, 96), true, CLICK_MESH_PANEL, -1, "beside a thumbnail");
  b.click(110, 471);  // ">"
  EXPECT_EQ(b.gm.libraryPage, 1);
  expectResult(b.click(47 + 15, 96), true, CLICK_MESH_PANEL, 65536 + 29, "page 2, item 1");
  expectResult(b.click(47 * 2 + 15, 96), true, CLICK_MESH_PANEL, -1, "only two items there");
  b.click(125, 484);  // ">" on the last page does nothing
  EXPECT_EQ(b.gm.libraryPage, 1);
  b.click(30, 484);  // "<"
  EXPECT_EQ(b.gm.libraryPage, 0);
  expectResult(b.click(100, 486), true, CLICK_MESH_PANEL, -1, "header of library 2");
  EXPECT_EQ(b.gm.openLibrary, 2);
  EXPECT_EQ(b.gm.libraryItemCount, 5);
  // Library 2 is open below the closed headers 0 and 1: area 101..501, page line 486..499.
  expectResult(b.click(140, 486), true, CLICK_LIBRARY_DELETE, 2, "DELETE");
  EXPECT_EQ(b.gm.openLibrary, -1);
  expectResult(b.click(200, 101), true, CLICK_MESH_PANEL, -1, "last row of the closed panel");
  EXPECT_EQ(b.gm.openLibrary, -1) << "below the last header";
  EXPECT_FALSE(b.click(200, 102).consumed) << "below the closed panel";
  b.click(10, 56);
  b.click(10, 56);
  EXPECT_EQ(b.gm.openLibrary, -1) << "a second click on the open header closes it";

  b.gm.meshPanelShown = 0;
  EXPECT_FALSE(b.click(100, 60).consumed) << "a hidden panel takes nothing";
  b.gm.meshPanelShown = 1;
  b.env = fixedWidthEnv({});
  EXPECT_FALSE(b.click(100, 56).consumed) << "no library: no panel";
}

TEST(ClickWindows, CloseBoxTitleClientAndRaising) {
  Bars b;
  GuiWindow w[3];
  for (int i = 0; i < 3; ++i) {
    w[i].create("w", 200 + i, 100 + 50 * i, 100, 300 + 50 * i, 300);
    w[i].addLabel(5, 10, 10, 100, 25, "label");
    b.gm.openWindow(&w[i]);  // stack: w2 w1 w0
  }
  w[1].addButton(9, 10, 50, 60, 70, "GO", "GO");
  // (170, 250) lies in w0 and w1 only; w1 is higher.
  expectResult(b.click(170, 250), true, CLICK_WINDOW, 201, "client of w1");
  EXPECT_EQ(b.gm.stack[0], &w[1]);
  EXPECT_EQ(b.gm.stack[1], &w[2]);
  EXPECT_EQ(b.gm.stack[2], &w[0]);
  EXPECT_EQ(w[1].focusedWidgetId(), kNoFocus);

  // Button 9 of w1: screen (160..210, 165..185).
  expectResult(b.click(160, 165), true, CLICK_WINDOW, 201, "button corner");
  EXPECT_EQ(w[1].focusedWidgetId(), 9);
  EXPECT_EQ(widgetData<ButtonData>(w[1], 9)->pressed, 1);

  expectResult(b.click(110, 280), true, CLICK_WINDOW, 200, "w0 below the others");
  EXPECT_EQ(b.gm.stack[0], &w[0]);
  EXPECT_EQ(b.gm.stack[1], &w[1]);
  EXPECT_EQ(b.gm.stack[2], &w[2]);
  EXPECT_EQ(w[1].focusedWidgetId(), 9) << "other windows keep their focus";

  expectResult(b.click(300, 100), true, CLICK_CLOSE_BOX, 200, "close box, top right corner");
  expectResult(b.click(285, 115), true, CLICK_CLOSE_BOX, 200, "close box, bottom left");
  expectResult(b.click(284, 115), true, CLICK_TITLE_BAR, 200, "title bar next to it");
  expectResult(b.click(100, 100), true, CLICK_TITLE_BAR, 200, "title bar corner");
  EXPECT_EQ(b.gm.stack[0], &w[0]) << "close box and title bar raise too";
  EXPECT_FALSE(b.click(99, 200).consumed);
}

// A window drawn over the mesh panel takes the clicks there; the panel beside it keeps its own.
TEST(ClickWindows, AWindowOverTheMeshPanelTakesTheClick) {
  Bars b;
  b.env = fixedWidthEnv({3, 30, 5});
  b.gm.setOpenLibrary(30, 0);  // thumbnails from (15, 81)
  GuiWindow w;
  w.create("over", 122, 150, 70, 450, 300);
  w.addButton(9, 10, 20, 60, 40, "GO", "GO");  // screen (160..210, 105..125)
  b.gm.openWindow(&w);
  expectResult(b.click(170, 110), true, CLICK_WINDOW, 122, "a button over the panel");
  EXPECT_EQ(w.focusedWidgetId(), 9);
  expectResult(b.click(155, 75), true, CLICK_TITLE_BAR, 122, "the title bar over a header");
  expectResult(b.click(15, 81), true, CLICK_MESH_PANEL, 0, "a thumbnail beside the window");
}

TEST(ClickWindows, ClosingAnElementWindowRenamesWhenTheElementAgrees) {
  Bars b;
  GuiWindow w;
  w.create("old", 300, 100, 100, 300, 300);
  std::string longName(200, 'n');
  w.addEditField(10, 10, 10, 100, 25, longName.c_str(), EV_TEXT, 0, 0);
  int dummy = 0;
  w.boundElement = reinterpret_cast<Element*>(&dummy);
  b.gm.openWindow(&w);
  std::string seen;
  bool agree = false;
  b.env.renameBoundElement = [&](GuiWindow&, const char* name) {
    seen = name;
    return agree;
  };
  b.click(295, 105);
  EXPECT_EQ(seen.size(), 127u) << "names are cut to 127 characters";
  EXPECT_STREQ(w.title, "old") << "an element that refuses keeps the window's title";
  agree = true;
  b.click(295, 105);
  EXPECT_EQ(std::string(w.title), longName.substr(0, 127));
}

TEST(ClickModal, OnlyTheModalWindowTakesClicks) {
  Bars b;
  GuiWindow under, modal;
  under.create("under", 200, 100, 100, 600, 600);
  modal.create("Quit", 115, 300, 140, 700, 255);
  modal.addButton(10, 210, 50, 270, 70, "OK", "OK");
  b.gm.openWindow(&under);
  b.gm.setModal(&modal);
  b.gm.openMenu = 0;
  b.gm.openDropDown = 1;
  struct Case {
    int x, y;
    const char* what;
  } outside[] = {{95, 10, "menu title"}, {8, 24, "toolbar button"}, {120, 300, "window below"}};
  for (const Case& c : outside) {
    ClickResult r = b.click(c.x, c.y);
    EXPECT_TRUE(r.consumed) << c.what;
    EXPECT_NE(r.kind, CLICK_WINDOW) << c.what;
    EXPECT_EQ(r.value, -1) << c.what;
  }
  EXPECT_EQ(b.gm.openMenu, -1);
  EXPECT_EQ(b.gm.openDropDown, -1);
  EXPECT_EQ(b.gm.groupSelection[0], 0);
  expectResult(b.click(515, 210), true, CLICK_WINDOW, 115, "OK button");
  EXPECT_EQ(modal.focusedWidgetId(), 10);
  EXPECT_TRUE(hoverTest(b.gm, b.env, 900, 600)) << "with a modal window all is GUI";
  EXPECT_EQ(b.gm.hoveredButton, -1);
}

TEST(Hover, HighlightsAndWhatCountsAsGui) {
  Bars b;
  b.env = fixedWidthEnv({4});
  EXPECT_TRUE(hoverTest(b.gm, b.env, 100, 19));
  EXPECT_EQ(b.gm.hoveredMenu, 1);
  EXPECT_FALSE(hoverTest(b.gm, b.env, 500, 300));
  EXPECT_EQ(b.gm.hoveredMenu, -1);

  b.gm.openMenu = 0;
  EXPECT_TRUE(hoverTest(b.gm, b.env, 100, 50));
  EXPECT_EQ(b.gm.hoveredItem, 1);
  b.gm.openMenu = -1;

  EXPECT_TRUE(hoverTest(b.gm, b.env, 40, 30));
  EXPECT_EQ(b.gm.hoveredButton, 1);
  EXPECT_TRUE(hoverTest(b.gm, b.env, 700, 46)) << "the toolbar band";
  EXPECT_EQ(b.gm.hoveredButton, -1);
  EXPECT_TRUE(hoverTest(b.gm, b.env, 200, 71)) << "mesh panel, last row";
  EXPECT_FALSE(hoverTest(b.gm, b.env, 200, 72));

  GuiWindow w;
  w.create("w", 200, 300, 300, 500, 500);
  b.gm.openWindow(&w);
  EXPECT_FALSE(hoverTest(b.gm, b.env, 400, 400)) << "windows reach the editor as the scene";

  b.gm.openTextPopup("P", 0, 0, "One", 300, 100);
  EXPECT_TRUE(hoverTest(b.gm, b.env, 350, 120));
  EXPECT_EQ(b.gm.popup.hovered, 0);
  EXPECT_TRUE(hoverTest(b.gm, b.env, 350, 105));
  EXPECT_EQ(b.gm.popup.hovered, -1);
  EXPECT_FALSE(hoverTest(b.gm, b.env, 350, 200));
  EXPECT_FALSE(b.gm.popup.active) << "leaving a popup closes it";
}

// A press that the GUI takes (a right press asks before it reaches the scene) is exactly one
// that a left press there would take; asking changes nothing.
TEST(PressReachesGui, AgreesWithWhereALeftPressLands) {
  struct Case {
    const char* what;
    int x, y;
    bool gui;
  } cases[] = {
      {"the menu bar", 500, 5, true},
      {"the toolbar's band", 700, 46, true},
      {"the mesh panel", 200, 71, true},
      {"below the mesh panel", 200, 72, false},
      {"a window", 400, 400, true},
      {"a window's edge", 500, 500, true},
      {"beside the window", 501, 400, false},
      {"an open menu's item", 100, 50, true},
      {"the popup", 350, 120, true},
      {"an open drop-down's alternative", 40, 44 + 19 * 2 + 1, true},
      {"the scene", 800, 600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GuiWindow w;
    w.create("w", 200, 300, 300, 500, 500);
    Bars b;
    b.env = fixedWidthEnv({4});
    b.gm.openWindow(&w);
    b.gm.openMenu = 0;
    b.gm.openDropDown = 1;
    b.gm.openTextPopup("P", 0, 0, "One", 300, 100);
    EXPECT_EQ(pressReachesGui(b.gm, b.env, c.x, c.y), c.gui);
    EXPECT_EQ(b.gm.openMenu, 0);
    EXPECT_TRUE(b.gm.popup.active);
    EXPECT_EQ(b.click(c.x, c.y).consumed, c.gui) << "a left press there";
  }
  Bars b;
  GuiWindow modal;
  modal.create("m", 100, 100, 100, 200, 200);
  b.gm.setModal(&modal);
  EXPECT_TRUE(pressReachesGui(b.gm, b.env, 800, 600)) << "with a modal window all is GUI";
}
