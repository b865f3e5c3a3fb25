// A person at the real program, through real X input (xdotool): menus, toolbar drop-downs,
// dragging and closing windows, typing into a validated field, scrolling a list, and the
// "Quit" window's two answers. Checked by what the screen shows and by the program's exit.
#include <gtest/gtest.h>

#include "e2e/person.h"

namespace {

using namespace e2e;

const Rgb kWhite{255, 255, 255};
const Rgb kEdgeGrey{128, 128, 128};  // the dark edge of a sunken (selected) toolbar button
const Rgb kInvalidField{205, 165, 165};
const Rgb kSelectedItem{0, 0, 255};

}  // namespace

TEST(UsingTheProgram, MenusWindowsAndToolbarDropDowns) {
  ProgramUnderTest p;
  Person person{p};
  ASSERT_TRUE(startAndDismiss(p, person)) << p.log();

  // Options > Connector Settings opens that window at (500, 200, 700, 440).
  person.menu(2, 1);
  EXPECT_PIXEL(p, 510, 205, kTitleActive, "Connector Settings title bar");

  // Dragged by its title bar 50 pixels left and 50 down.
  person.drag(520, 205, 470, 255);
  EXPECT_PIXEL(p, 460, 255, kTitleActive, "title bar at its new place");
  EXPECT_PIXEL(p, 690, 205, kView, "the old place is empty");

  // Its close box (now at 635..650, 250..265) takes it off the screen.
  person.click(645, 258);
  EXPECT_PIXEL(p, 460, 255, kView, "closed window");

  // The Connector button (x 56..74) has a drop-down arrow at 74..80; its alternatives are
  // 19 pixels apart from y = 44. Move is the selected tool at first.
  EXPECT_PIXEL(p, 17, 24, kEdgeGrey, "Move starts sunken");
  person.click(77, 30);
  EXPECT_PIXEL(p, 65, 44 + 19 * 3, kWhite, "drop-down shows the fourth alternative");
  person.click(65, 44 + 19 * 2 + 6);  // "Arrow"
  EXPECT_PIXEL(p, 65, 44 + 19 * 3, kView, "drop-down closed");
  EXPECT_PIXEL(p, 65, 24, kEdgeGrey, "Connector is the selected tool");
  EXPECT_PIXEL(p, 17, 24, kWhite, "Move is raised again");
  // F1 chooses Move again from the keyboard.
  person.key("F1");
  EXPECT_PIXEL(p, 17, 24, kEdgeGrey, "F1 selects Move");
  EXPECT_PIXEL(p, 65, 24, kWhite, "Connector raised");

  EXPECT_TRUE(p.running()) << p.log();
  if (HasFailure()) p.savePng("/tmp/qv_e2e_input_windows.png");
}

TEST(UsingTheProgram, ValidatedFieldAndScrolledList) {
  ProgramUnderTest p;
  Person person{p};
  ASSERT_TRUE(startAndDismiss(p, person)) << p.log();

  // Actions > SNMP Autodiscovery: the "Initial Device" field (screen 335..460, 255..270) holds
  // a valid IPv4 address; one more character makes it invalid, Backspace valid again.
  person.menu(3, 0);
  EXPECT_PIXEL(p, 455, 262, kWhite, "valid field");
  person.click(450, 262);
  person.key("End");
  person.type("x");
  EXPECT_PIXEL(p, 455, 262, kInvalidField, "invalid IPv4 address");
  person.key("BackSpace");
  EXPECT_PIXEL(p, 455, 262, kWhite, "valid again");
  person.type(".5");
  EXPECT_PIXEL(p, 455, 262, kInvalidField, "five numbers");
  person.click(492, 205);  // close box
  EXPECT_PIXEL(p, 455, 262, kView, "window closed");

  // Options > Add MeshGroup: 11 items in a 140-pixel list (screen 320..485, 205..345) need a
  // scroll bar (x 470..485). Row r of the view spans y 206 + 15 r .. + 14.
  person.menu(2, 0);
  person.click(400, 212);  // item 0
  EXPECT_PIXEL(p, 440, 212, kSelectedItem, "item 0 selected");
  person.click(478, 340);  // the down arrow
  EXPECT_PIXEL(p, 440, 212, kWhite, "scrolled by one: item 1 on the first row");
  person.key("Down");  // the list has the focus: item 1 is selected
  EXPECT_PIXEL(p, 440, 212, kSelectedItem, "Down selects item 1");
  person.key("Up");  // item 0, above the view: the list follows
  EXPECT_PIXEL(p, 440, 212, kSelectedItem, "Up selects item 0 and shows it");
  EXPECT_PIXEL(p, 440, 227, kWhite, "item 1 on the second row");
  person.key("Up");  // wraps to item 10, shown on the last row (first visible 2)
  EXPECT_PIXEL(p, 440, 206 + 15 * 8 + 5, kSelectedItem, "wrapped to the last item");
  EXPECT_PIXEL(p, 440, 212, kWhite, "first row no longer selected");

  EXPECT_TRUE(p.running()) << p.log();
  if (HasFailure()) p.savePng("/tmp/qv_e2e_input_fields.png");
}

TEST(UsingTheProgram, QuitCancelKeepsWorkingAndQuitOkEnds) {
  ProgramUnderTest p;
  Person person{p};
  ASSERT_TRUE(startAndDismiss(p, person)) << p.log();

  person.menu(0, 12);  // File > Quit
  EXPECT_PIXEL(p, 310, 146, kTitleActive, "Quit window");
  EXPECT_FALSE(near(p.pixel(900, 600), kView, kTol)) << "the view is dimmed";
  person.click(460, 215);  // CANCEL
  EXPECT_PIXEL(p, 900, 600, kView, "back to the diagram");
  ASSERT_TRUE(p.running()) << p.log();

  // Still working: Options > Element Settings opens its window.
  person.menu(2, 2);
  EXPECT_PIXEL(p, 510, 205, kTitleActive, "Element Settings after CANCEL");

  person.menu(0, 12);
  EXPECT_PIXEL(p, 310, 146, kTitleActive, "Quit window again");
  person.click(540, 215);  // OK
  EXPECT_EQ(p.waitExit(kWaitMs), 0) << p.log();
  if (HasFailure() && p.running()) p.savePng("/tmp/qv_e2e_input_quit.png");
}
