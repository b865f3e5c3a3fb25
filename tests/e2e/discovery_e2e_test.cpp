// A person discovers the lab network (tests/discovery/discovery_lab.h) with the real program
// running in the lab's workstation namespace: the form filled in and started with real X
// input, the status window while it runs, the results window with one row per device and
// network the lab has, then "CANCEL" and "Quit". Checked by what the screen shows and by the
// program's exit (a sanitizer build checks it for leaks then).
#include <gtest/gtest.h>

#include <string>

#include "discovery/discovery_lab.h"
#include "e2e/person.h"

namespace {

using e2e::kTitleActive;
using e2e::kTol;
using e2e::kView;
const Rgb kSelectedItem{0, 0, 255};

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

}  // namespace

TEST(DiscoveringTheLab, TheFormStartsARunAndTheResultsListTheLab) {
  std::string why = live::namespacesUnavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  lab::Lab lab;
  ASSERT_TRUE(lab.ok()) << lab.error;

  ProgramUnderTest p;
  p.prefix = {"ip", "netns", "exec", lab.ws->name()};
  e2e::Person person{p};
  ASSERT_TRUE(e2e::startAndDismiss(p, person)) << p.log();
  person.menu(3, 0);  // Actions > SNMP Autodiscovery: the form at (300, 200)
  ASSERT_TRUE(p.waitForPixel(310, 205, kTitleActive, kTol, 4000)) << "the form";
  person.click(450, 260);  // Initial Device
  person.key("End");
  for (int i = 0; i < 9; ++i) person.key("BackSpace");
  person.type("10.82.4.1");
  person.click(350, 305);  // SNMP Communities
  person.type("qvlab");
  person.key("Return");
  person.type("qvlab2");
  person.click(400, 455);  // START, with "Using ARP tables"
  EXPECT_TRUE(p.waitForPixel(310, 105, kTitleActive, kTol, 4000)) << "the status window";

  // The results window (150, 70): its Devices list at (160, 105), Networks at (160, 310).
  const std::string picture = "/tmp/qv_discovery_e2e_" + std::to_string(getpid()) + ".png";
  if (!p.waitForPixel(360, 108, kSelectedItem, kTol, 90000)) {
    p.savePng(picture);
    FAIL() << "no results window; the screen is in " << picture;
  }
  EXPECT_EQ(rowsWithText(p, 160, 105, 10), 6) << "seven devices: the first one selected";
  EXPECT_EQ(rowsWithText(p, 160, 310, 6), 2) << "three networks";

  person.click(560, 510);  // CANCEL drops the results
  EXPECT_TRUE(p.waitForPixel(560, 300, kView, kTol, 4000)) << "the window is gone";
  person.menu(0, 9);        // File > Quit
  person.click(540, 215);  // OK
  EXPECT_EQ(p.waitExit(10000), 0) << p.log();
}
