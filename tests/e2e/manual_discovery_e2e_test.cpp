// The last step of the manual's walkthrough: discovering a network. The real program runs in
// the workstation namespace of the discovery lab (tests/discovery/discovery_lab.h) and a person
// fills in the "AutoDiscovery" form, starts it, reads the results and presses "CREATE"; the
// pictures of the form, the results and the drawing are kept for the manual
// (e2e/manual_images.h). Checked by what the screen shows: the results list the lab's devices
// and networks, and the drawing shows its shapes, lines and names.
#include <gtest/gtest.h>

#include "discovery/discovery_lab.h"
#include "e2e/discovery_journey.h"
#include "e2e/manual_images.h"

TEST(ManualWalkthrough, ALabNetworkDiscoveredAndDrawn) {
  std::string why = live::namespacesUnavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  lab::Lab lab;
  ASSERT_TRUE(lab.ok()) << lab.error;
  e2e::DiscoveryJourney j(*lab.ws, "manual");
  ASSERT_TRUE(j.fillForm(0, "10.82.4.1", {"qvlab", "qvlab2"}));
  EXPECT_TRUE(e2e::saveManualImage(j.p, "discovery-form"));
  ASSERT_TRUE(j.start());
  // The lab's seven devices (the first one selected) and its three networks.
  EXPECT_EQ(e2e::rowsWithText(j.p, 160, 105, 10), 6);
  EXPECT_EQ(e2e::rowsWithText(j.p, 160, 310, 6), 2);
  EXPECT_TRUE(e2e::saveManualImage(j.p, "discovery-results"));
  j.create();
  j.expectDrawn(3);
  EXPECT_TRUE(e2e::saveManualImage(j.p, "discovery-drawn"));
  if (::testing::Test::HasFailure()) j.p.savePng(j.picture);
  j.quit();
}
