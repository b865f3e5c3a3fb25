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
#include "e2e/discovery_journey.h"

namespace {

using e2e::rowsWithText;

// Where a journey keeps its pictures for a look by eye: <build>/discovery_screens/.
std::string screenPath(const std::string& name) {
  const char* build = std::getenv("QV_BUILD_DIR");
  const std::string dir = std::string(build ? build : "/tmp") + "/discovery_screens";
  std::filesystem::create_directories(dir);
  return dir + "/" + name + ".png";
}

struct Journey : e2e::DiscoveryJourney {
  using DiscoveryJourney::DiscoveryJourney;
  // CREATE, and the picture of the drawn diagram kept.
  void create() {
    DiscoveryJourney::create();
    p.savePng(screenPath(name));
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
