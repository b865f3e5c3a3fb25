// A person discovers the lab network (tests/discovery/discovery_lab.h) with the real program
// running in the lab's workstation namespace, in both modes: the form filled in and started
// with real X input, the status window while it runs, the results window with one row per
// device and network the lab has, then "CREATE", which draws them into the view, and "Quit".
// Checked by what the screen shows and by the program's exit (a sanitizer build checks then
// that every record the drawing handed over was freed once).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discovery/discovery_lab.h"
#include "e2e/person.h"

namespace {

using e2e::kTitleActive;
using e2e::kTol;
using e2e::kView;
const Rgb kSelectedItem{0, 0, 255};
const Rgb kLine{0, 0, 0};  // the lines discovery draws

// Whether a list row (screen rows are 15 pixels from the list's top + 1) shows dark text.
bool rowHasText(ProgramUnderTest& p, int listX, int listY, int row) {
  const int top = listY + 1 + 15 * row;
  for (int y = top + 3; y < top + 12; y += 2)
    for (int x = listX + 16; x < listX + 120; ++x) {
      Rgb c = p.pixel(x, y);
      if (c.r < 100 && c.g < 100 && c.b < 100) return true;
    }
  return false;
}

int rowsWithText(ProgramUnderTest& p, int listX, int listY, int rows) {
  int n = 0;
  for (int r = 1; r < rows; ++r) n += rowHasText(p, listX, listY, r);
  return n;
}

// How many rows of the column x = 512 between y0 and y1 show a line (nearly black); the view's
// floor and the SNMP shapes have no such pixels.
int lineRows(ProgramUnderTest& p, int y0, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    bool dark = false;
    for (int x = 509; x <= 515 && !dark; ++x) dark = near(p.pixel(x, y), kLine, 40);
    n += dark;
  }
  return n;
}

struct Journey {
  lab::Lab& lab;
  ProgramUnderTest p;
  e2e::Person person{p};
  std::string picture;

  explicit Journey(lab::Lab& l, const char* name)
      : lab(l), picture("/tmp/qv_discovery_e2e_" + std::string(name) + "_" +
                        std::to_string(getpid()) + ".png") {
    p.prefix = {"ip", "netns", "exec", lab.ws->name()};
  }

  // Actions > SNMP Autodiscovery; the first router and both communities; the mode (0 ARP
  // tables, 1 ping); START; the results window.
  ::testing::AssertionResult discover(int mode) {
    if (!e2e::startAndDismiss(p, person))
      return ::testing::AssertionFailure() << "start-up: " << p.log();
    if (lineRows(p, 60, 300) != 0) return ::testing::AssertionFailure() << "lines before";
    person.menu(3, 0);  // the form at (300, 200)
    if (!p.waitForPixel(310, 205, kTitleActive, kTol, 4000))
      return ::testing::AssertionFailure() << "no form";
    person.click(450, 260);  // Initial Device
    person.key("End");
    for (int i = 0; i < 9; ++i) person.key("BackSpace");
    person.type("10.82.4.1");
    person.click(350, 305);  // SNMP Communities
    person.type("qvlab");
    person.key("Return");
    person.type("qvlab2");
    if (mode == 1) person.click(360, 427);  // "PINGing Networks"
    person.click(400, 455);                 // START
    if (!p.waitForPixel(310, 105, kTitleActive, kTol, 4000))
      return ::testing::AssertionFailure() << "no status window";
    // The results window (150, 70): its Devices list at (160, 105), Networks at (160, 310).
    if (!p.waitForPixel(360, 108, kSelectedItem, kTol, 90000)) {
      p.savePng(picture);
      return ::testing::AssertionFailure() << "no results window; the screen is in " << picture;
    }
    return ::testing::AssertionSuccess();
  }

  // CREATE: the window goes (its selected device row with it) and the diagram shows.
  void create() {
    person.click(440, 510);
    bool gone = false;
    for (int t = 0; t < 4000 && !gone; t += 100) {
      gone = !near(p.pixel(360, 108), kSelectedItem, kTol);
      if (!gone) e2e::pause(100);
    }
    EXPECT_TRUE(gone) << "the results window is gone";
    e2e::pause(500);  // the frame after it
  }

  // The drawn diagram is not saved: "Quit" asks first, and DISCARD ends the program.
  void quit() {
    person.menu(0, 9);  // File > Quit
    EXPECT_TRUE(p.waitForPixel(e2e::kPromptTitleX, e2e::kPromptTitleY, e2e::kTitleActive,
                               e2e::kTol, e2e::kWaitMs))
        << "Unsaved Changes";
    person.click(e2e::kPromptDiscardX, e2e::kPromptY);
    EXPECT_EQ(p.waitExit(10000), 0) << p.log();
  }
};

// The whole journey in one mode (0 ARP tables, 1 ping): the results list `devices` devices and
// the lab's three networks; "CREATE" draws the lines; "Quit".
void discoverAndDraw(const char* name, int mode, int devices) {
  std::string why = live::namespacesUnavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  lab::Lab lab;
  ASSERT_TRUE(lab.ok()) << lab.error;
  Journey j(lab, name);
  ASSERT_TRUE(j.discover(mode));
  EXPECT_EQ(rowsWithText(j.p, 160, 105, 10), devices - 1) << "the first device is selected";
  EXPECT_EQ(rowsWithText(j.p, 160, 310, 6), 2) << "three networks";

  // The networks lie on the line straight ahead from the view's centre (the first in the
  // middle, the next two further off), each router between two of them joined by black lines.
  j.create();
  EXPECT_GT(lineRows(j.p, 60, 300), 30) << "the lines from the routers to their networks";
  if (::testing::Test::HasFailure()) j.p.savePng(j.picture);
  j.quit();
}

}  // namespace

TEST(DiscoveringTheLab, ArpTablesListTheLabAndCreateDrawsIt) {
  discoverAndDraw("arp", 0, 7);
}

TEST(DiscoveringTheLab, PingingNetworksListsTheHostsThatAnswerAndCreateDrawsThem) {
  discoverAndDraw("ping", 1, 6);  // the host that ignores pings is not found
}
