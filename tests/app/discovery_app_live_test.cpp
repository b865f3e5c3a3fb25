// Autodiscovery started through the application's form, running in the workstation namespace
// of the discovery lab (see tests/discovery/discovery_lab.h) against real agents: the results
// window lists what the lab has.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "discovery/discovery_lab.h"

namespace {

std::vector<std::string> lines(GuiWindow& w, int16_t id) {
  std::vector<std::string> out;
  const ListBoxData* l = widgetData<ListBoxData>(w, id);
  for (int32_t i = 0; l && i < l->count; ++i) out.push_back(listItemText(*l, i));
  return out;
}

}  // namespace

TEST(DiscoveryAppLive, TheFormStartsARunWhoseResultsListTheLab) {
  std::string why = live::namespacesUnavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  lab::Lab lab;
  ASSERT_TRUE(lab.ok()) << lab.error;
  // The application lives on a thread inside the workstation's namespace; so do its workers.
  ASSERT_TRUE(lab.ws->run([&] {
    AppDriver d;
    d.menu(3, 0);  // Actions > SNMP Autodiscovery, at (300, 200)
    d.click(300 + 150, 200 + 15 + 45);  // the initial device field
    for (int i = 0; i < 9; ++i) d.key(0x08);  // Backspace over "127.0.0.1"
    d.type("10.82.4.1");
    d.click(300 + 50, 200 + 15 + 90);  // the communities
    d.type("qvlab");
    d.key(0x0D, L'\r');
    d.type("qvlab2");
    d.click(300 + 100, 200 + 15 + 240);  // START ("Using ARP tables" is chosen)
    ASSERT_EQ(d.app->discoveryState, 1) << d.fixed(FW_MESSAGE).title;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
    while (d.app->discoveryState == 1 && std::chrono::steady_clock::now() < deadline)
      d.app->runPass();
    ASSERT_EQ(d.app->discoveryState, 2);
    GuiWindow& w = d.fixed(FW_DISCOVERED_DATA);
    ASSERT_EQ(d.gui().stack[0], &w);
    EXPECT_EQ(lines(w, 10),
              (std::vector<std::string>{"lab-r1", "10.82.4.10", "lab-ha1", "10.82.4.21",
                                        "lab-r2", "lab-hc1", "10.82.3.30"}));
    EXPECT_EQ(lines(w, 12),
              (std::vector<std::string>{"10.82.4.0/24", "10.82.2.0/24", "10.82.3.0/24"}));
    EXPECT_EQ(lines(w, 14), (std::vector<std::string>{"brA", lab.r1b}));
    EXPECT_EQ(lines(w, 15), (std::vector<std::string>{"10.82.4.1/24"}));
  }));
}
