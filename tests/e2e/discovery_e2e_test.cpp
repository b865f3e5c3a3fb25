// A person discovers the lab network (tests/discovery/discovery_lab.h) with the real program
// running in the lab's workstation namespace: the form filled in and started with real X
// input, the status window while it runs, the results window with one row per device and
// network the lab has, then "CANCEL" and "Quit". Checked by what the screen shows and by the
// program's exit (a sanitizer build checks it for leaks then).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "discovery/discovery_lab.h"
#include "e2e/program.h"

namespace {

const Rgb kTitleActive{64, 64, 255};
const Rgb kSelectedItem{0, 0, 255};
const Rgb kView{215, 219, 223};
constexpr int kTol = 12;

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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

  checkLeaksOutsideTheDriver();
  ProgramUnderTest p;
  p.prefix = {"ip", "netns", "exec", lab.ws->name()};
  ASSERT_TRUE(p.start()) << p.log();
  const std::string win = std::to_string(p.window);
  auto click = [&](int x, int y) {
    p.xdotool({"mousemove", "--window", win, std::to_string(x), std::to_string(y), "click", "1"});
    pause(150);
  };
  auto keys = [&](std::initializer_list<const char*> names) {
    for (const char* k : names) p.xdotool({"key", k});
    pause(100);
  };
  auto type = [&](const char* text) {
    p.xdotool({"type", "--delay", "30", text});
    pause(100);
  };

  ASSERT_TRUE(p.waitForPixel(210, 146, kTitleActive, kTol, 4000)) << "New Diagram";
  click(792, 147);  // its close box
  ASSERT_TRUE(p.waitForPixel(900, 600, kView, kTol, 4000));
  click(290, 10);  // Actions
  click(310, 31);  // SNMP Autodiscovery: the form at (300, 200)
  ASSERT_TRUE(p.waitForPixel(310, 205, kTitleActive, kTol, 4000)) << "the form";
  click(450, 260);  // Initial Device
  keys({"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
        "BackSpace", "BackSpace", "BackSpace"});
  type("10.82.4.1");
  click(350, 305);  // SNMP Communities
  type("qvlab");
  keys({"Return"});
  type("qvlab2");
  click(400, 455);  // START, with "Using ARP tables"
  EXPECT_TRUE(p.waitForPixel(310, 105, kTitleActive, kTol, 4000)) << "the status window";

  // The results window (150, 70): its Devices list at (160, 105), Networks at (160, 310).
  const std::string picture = "/tmp/qv_discovery_e2e_" + std::to_string(getpid()) + ".png";
  if (!p.waitForPixel(360, 108, kSelectedItem, kTol, 90000)) {
    p.savePng(picture);
    FAIL() << "no results window; the screen is in " << picture;
  }
  EXPECT_EQ(rowsWithText(p, 160, 105, 10), 6) << "seven devices: the first one selected";
  EXPECT_EQ(rowsWithText(p, 160, 310, 6), 2) << "three networks";

  click(560, 510);  // CANCEL drops the results
  EXPECT_TRUE(p.waitForPixel(560, 300, kView, kTol, 4000)) << "the window is gone";
  click(20, 10);   // File
  click(40, 229);  // Quit
  click(540, 215); // OK
  EXPECT_EQ(p.waitExit(10000), 0) << p.log();
}
