// A person discovers the lab network (tests/discovery/discovery_lab.h) with the real program
// running in the lab's workstation namespace, in both modes: the form filled in and started
// with real X input, the status window while it runs, the results window with one row per
// device and network the lab has, then "CREATE", which draws them into the view, and "Quit".
// The same for a routed tree and a crowded edge network; the pictures after "CREATE" are kept
// in <build>/discovery_screens/.
// Checked by what the screen shows and by the program's exit (a sanitizer build checks then
// that every record the drawing handed over was freed once).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "discovery/discovery_lab.h"
#include "e2e/person.h"
#include "e2e/screen_change.h"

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

// What the view shows below the toolbar: pixels of the SNMP shapes (clearly blue: the floor is
// grey) and dark pixels (the lines and the names; the floor and the shapes have none).
struct ViewCounts {
  int shape = 0, dark = 0;
};

ViewCounts countView(ProgramUnderTest& p) {
  ViewCounts n;
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  if (!p.picture(w, h, rgb)) return n;
  for (int y = 48; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* c = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
      n.shape += c[2] - c[0] > 40;
      n.dark += near(Rgb{c[0], c[1], c[2]}, kLine, 40);
    }
  return n;
}

// Where a journey keeps its pictures for a look by eye: <build>/discovery_screens/.
std::string screenPath(const std::string& name) {
  const char* build = std::getenv("QV_BUILD_DIR");
  const std::string dir = std::string(build ? build : "/tmp") + "/discovery_screens";
  std::filesystem::create_directories(dir);
  return dir + "/" + name + ".png";
}

struct Journey {
  ProgramUnderTest p;
  e2e::Person person{p};
  std::string name, picture;

  Journey(const live::Netns& ws, const char* n)
      : name(n), picture("/tmp/qv_discovery_e2e_" + std::string(n) + "_" +
                         std::to_string(getpid()) + ".png") {
    p.prefix = {"ip", "netns", "exec", ws.name()};
  }

  // Actions > SNMP Autodiscovery; the initial device and the communities; the mode (0 ARP
  // tables, 1 ping); START; the results window.
  ::testing::AssertionResult discover(int mode, const char* initial = "10.82.4.1",
                                      const std::vector<const char*>& communities = {"qvlab",
                                                                                     "qvlab2"}) {
    if (!e2e::startAndDismiss(p, person))
      return ::testing::AssertionFailure() << "start-up: " << p.log();
    const ViewCounts before = countView(p);
    if (before.shape != 0 || before.dark != 0)
      return ::testing::AssertionFailure() << "something drawn before";
    person.menu(3, 0);  // the form at (300, 200)
    if (!p.waitForPixel(310, 205, kTitleActive, kTol, 4000))
      return ::testing::AssertionFailure() << "no form";
    person.click(450, 260);  // Initial Device
    person.key("End");
    for (int i = 0; i < 9; ++i) person.key("BackSpace");
    person.type(initial);
    person.click(350, 305);  // SNMP Communities
    for (size_t i = 0; i < communities.size(); ++i) {
      if (i > 0) person.key("Return");
      person.type(communities[i]);
    }
    if (mode == 1) person.click(360, 427);  // "PINGing Networks"
    person.click(400, 455);                 // START
    if (!p.waitForPixel(310, 105, kTitleActive, kTol, 4000))
      return ::testing::AssertionFailure() << "no status window";
    // The results window (150, 70): its Devices list at (160, 105), Networks at (160, 310).
    if (!p.waitForPixel(360, 108, kSelectedItem, kTol, 120000)) {
      p.savePng(picture);
      return ::testing::AssertionFailure() << "no results window; the screen is in " << picture;
    }
    return ::testing::AssertionSuccess();
  }

  // CREATE: the window goes (its selected device row with it) and the diagram shows; its
  // picture is kept.
  void create() {
    person.click(440, 510);
    bool gone = false;
    for (int t = 0; t < 4000 && !gone; t += 100) {
      gone = !near(p.pixel(360, 108), kSelectedItem, kTol);
      if (!gone) e2e::pause(100);
    }
    EXPECT_TRUE(gone) << "the results window is gone";
    e2e::steady(p, e2e::Area{0, 48, 1024, 652});  // the frame after it, drawn whole
    p.savePng(screenPath(name));
  }

  // The view shows the shapes (each network's disc, seen whole or nearly, is far more than
  // 150 pixels) and the lines and names.
  void expectDrawn(int networks) {
    const ViewCounts after = countView(p);
    EXPECT_GT(after.shape, 150 * networks) << "the shapes drawn in view";
    EXPECT_GT(after.dark, 200) << "the lines and the names";
  }

  // The drawn diagram is not saved: "Quit" asks first, and DISCARD ends the program.
  void quit() {
    person.menu(0, 12);  // File > Quit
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
  Journey j(*lab.ws, name);
  ASSERT_TRUE(j.discover(mode));
  EXPECT_EQ(rowsWithText(j.p, 160, 105, 10), devices - 1) << "the first device is selected";
  EXPECT_EQ(rowsWithText(j.p, 160, 310, 6), 2) << "three networks";

  j.create();
  j.expectDrawn(3);
  if (::testing::Test::HasFailure()) j.p.savePng(j.picture);
  j.quit();
}

// A grown lab (tests/discovery/discovery_lab.h) with that many networks, discovered from its
// workstation and drawn.
void discoverAndDrawGrown(const char* name, const lab::Plan& plan, int mode, int networks) {
  std::string why = live::namespacesUnavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  lab::GrownLab lab(plan);
  ASSERT_TRUE(lab.ok()) << lab.error;
  Journey j(*lab.ws, name);
  ASSERT_TRUE(j.discover(mode, lab::GrownLab::kFirstRouter, {"qvlab"}));
  j.create();
  j.expectDrawn(networks);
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

TEST(DiscoveringTheLab, ARoutedTreeOfTwelveNetworksIsDrawnInView) {
  discoverAndDrawGrown("routed", lab::routedPlan(), 0, 12);
}

TEST(DiscoveringTheLab, AnEdgeNetworkCrowdedWithHostsIsDrawnInView) {
  discoverAndDrawGrown("edge", lab::edgePlan(), 1, 3);
}
