// Autodiscovery started through the application's form, running in the workstation namespace
// of the discovery lab (see tests/discovery/discovery_lab.h) against real agents: the results
// window lists what the lab has, "CREATE" draws exactly the lab's devices, networks and
// interfaces, and the scan of one drawn device merges it again.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/dialogs/discovery_control.h"
#include "app/lab_expected.h"
#include "data/remote_command.h"
#include "diagram/diagram.h"
#include "discovery/discovery_lab.h"
#include "discovery/drawn_diagram.h"

namespace {

using lab::Expected;
using lab::Lines;

Lines lines(GuiWindow& w, int16_t id) {
  Lines out;
  const ListBoxData* l = widgetData<ListBoxData>(w, id);
  for (int32_t i = 0; l && i < l->count; ++i) out.push_back(listItemText(*l, i));
  return out;
}

// Main-loop passes while the discovery runs (deadline 100 s); true when its results show.
bool untilResults(AppDriver& d) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
  while (d.app->discoveryState == 1 && std::chrono::steady_clock::now() < deadline)
    d.app->runPass();
  return d.app->discoveryState == 2;
}

// The form filled in as a person does: the first router, both communities, the mode (0 ARP
// tables, 1 ping), "START".
void startFromTheForm(AppDriver& d, int mode) {
  d.menu(3, 0);  // Actions > SNMP Autodiscovery, at (300, 200)
  d.click(300 + 150, 200 + 15 + 45);  // the initial device field
  for (int i = 0; i < 9; ++i) d.key(0x08);  // Backspace over "127.0.0.1"
  d.type("10.82.4.1");
  d.click(300 + 50, 200 + 15 + 90);  // the communities
  d.type("qvlab");
  d.key(0x0D, L'\r');
  d.type("qvlab2");
  if (mode == 1) d.click(300 + 60, 200 + 15 + 190 + 22);  // "PINGing Networks"
  d.click(300 + 100, 200 + 15 + 270);                      // START
}

void create(AppDriver& d) { d.click(150 + 290, 70 + 15 + 425); }

void inTheLab(const std::function<void(const lab::Lab&, AppDriver&)>& journey) {
  std::string why = live::namespacesUnavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  lab::Lab lab;
  ASSERT_TRUE(lab.ok()) << lab.error;
  // The application lives on a thread inside the workstation's namespace; so do its workers.
  ASSERT_TRUE(lab.ws->run([&] {
    AppDriver d;
    journey(lab, d);
  }));
}

}  // namespace

TEST(DiscoveryAppLive, ArpTablesDrawTheLabAndAScanOfOneRouterMergesItAgain) {
  inTheLab([](const lab::Lab& lab, AppDriver& d) {
    const Expected want{lab};
    startFromTheForm(d, 0);
    ASSERT_EQ(d.app->discoveryState, 1) << d.fixed(FW_MESSAGE).title;
    ASSERT_TRUE(untilResults(d));
    GuiWindow& w = d.fixed(FW_DISCOVERED_DATA);
    ASSERT_EQ(d.gui().stack[0], &w);
    EXPECT_EQ(lines(w, 10), (Lines{"lab-r1", "10.82.4.10", "lab-ha1", "10.82.4.21", "lab-r2",
                                   "lab-hc1", "10.82.3.30"}));
    EXPECT_EQ(lines(w, 12), (Lines{"10.82.4.0/24", "10.82.2.0/24", "10.82.3.0/24"}));
    EXPECT_EQ(lines(w, 14), (Lines{"brA", lab.r1b}));
    EXPECT_EQ(lines(w, 15), (Lines{"10.82.4.1/24"}));

    create(d);
    ASSERT_EQ(d.app->discoveryState, 0);
    const Diagram& g = *d.app->diagram;
    EXPECT_EQ(drawn::names(g), (Lines{"10.82.4.0/24", "10.82.2.0/24", "10.82.3.0/24", "lab-r1",
                                      "10.82.4.10", "lab-ha1", "10.82.4.21", "lab-r2", "lab-hc1",
                                      "10.82.3.30"}));
    EXPECT_EQ(drawn::devices(g), want.devices(true));
    EXPECT_EQ(drawn::networks(g), want.networks(true));
    const Lines all = want.lines(true);
    EXPECT_EQ(drawn::lines(g), all);
    // "SSH MGMT IPv4" on each device reaches it where it was found, not this workstation.
    const struct {
      const char* name;
      const char* address;
    } managed[] = {{"lab-r1", "10.82.4.1"}, {"lab-ha1", "10.82.4.20"}, {"lab-r2", "10.82.2.2"}};
    for (const auto& m : managed) {
      const Element* e = nullptr;
      for (const auto& el : g.elements)
        if (el->inUse && std::string(el->name) == m.name) e = el.get();
      ASSERT_NE(e, nullptr) << m.name;
      ASSERT_FALSE(e->remoteAccess.defs.empty());
      const RemoteAccessDef& ssh = e->remoteAccess.defs[0];
      EXPECT_STREQ(ssh.name, "SSH MGMT IPv4");
      std::string address;
      bool ipv6 = true;
      EXPECT_TRUE(resolveRemoteAddress(ssh, RemoteTarget{e->name, &e->data, e->l3.device},
                                       address, ipv6));
      EXPECT_EQ(address, m.address) << m.name;
      EXPECT_FALSE(ipv6);
    }

    // "SNMP Scan Device" on the second router: its lines are made again from what it says now.
    int32_t r2 = -1;
    for (const auto& e : g.elements)
      if (e->inUse && std::string(e->name) == "lab-r2") r2 = e->id;
    startDeviceScan(*d.app, r2);
    ASSERT_EQ(d.app->discoveryState, 1) << d.fixed(FW_MESSAGE).title;
    ASSERT_TRUE(untilResults(d));
    EXPECT_EQ(lines(w, 10), (Lines{"lab-r2"}));
    create(d);
    ASSERT_EQ(d.app->discoveryState, 0);
    EXPECT_EQ(drawn::devices(g), want.devices(true));
    EXPECT_EQ(drawn::networks(g),
              (Lines{want.networkA(), want.networkB(),
                     "10.82.3.0/24 [lab-hc1:" + lab.hc1If + " 10.82.3.30:ping lab-r2:brC]"}));
    EXPECT_EQ(drawn::lines(g), all) << "the freed slots are taken again in the same order";
  });
}

TEST(DiscoveryAppLive, PingingNetworksDrawsEveryHostThatAnswersAPing) {
  inTheLab([](const lab::Lab& lab, AppDriver& d) {
    const Expected want{lab};
    startFromTheForm(d, 1);
    ASSERT_EQ(d.app->discoveryState, 1) << d.fixed(FW_MESSAGE).title;
    ASSERT_TRUE(untilResults(d));
    create(d);
    ASSERT_EQ(d.app->discoveryState, 0);
    const Diagram& g = *d.app->diagram;
    // No host that ignores pings, no static ARP entry, nothing beyond the link that is down.
    EXPECT_EQ(drawn::devices(g), want.devices(false));
    EXPECT_EQ(drawn::networks(g), want.networks(false));
    EXPECT_EQ(drawn::lines(g), want.lines(false));
  });
}
