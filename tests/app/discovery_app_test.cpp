// Autodiscovery through the running application (NULL driver, events through OnEvent, the main
// loop's passes) against a network of recorded answers: the form's messages, the status window,
// cancelling, a failed run, the results window and what "CREATE" draws, and the scan of one
// device element with its merge.
#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/editor/camera_windows.h"
#include "common/fixed_text.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/selection.h"
#include "discovery/discovery_draw.h"
#include "discovery/drawn_diagram.h"
#include "discovery/fake_network.h"
#include "diagram/connector_labels.h"
#include "diagram/diagram_scene.h"
#include "diagram/node_ids.h"

namespace {

using fake::Interface;

// Screen points of the discovery windows' widgets (window origin + client offset + widget).
constexpr int kFormX = 300, kFormY = 200;        // "AutoDiscovery"
constexpr int kStatusX = 300, kStatusY = 100;    // "Discovery Status"
constexpr int kResultsX = 150, kResultsY = 70;   // "AutoDiscovered Data"
constexpr int kMessageButtonX = 300 + 200, kMessageButtonY = 140 + 15 + 75;

// One router (found at the form's default address) with a host that answers SNMP on one
// network and a neighbour that does not on the other.
void smallNetwork(fake::Network& net) {
  net.addAgent(fake::device("c", "router",
                            {Interface{1, "eth0", true, {{"10.30.1.1", 24}}, {}},
                             Interface{2, "eth1", true, {{"10.30.2.1", 24}}, {}}},
                            {{1, "10.30.1.9"}, {2, "10.30.2.9"}}),
               {"127.0.0.1"});
  net.addAgent(fake::device("c", "host", {Interface{1, "e", true, {{"10.30.2.9", 24}}, {}}}),
               {"10.30.2.9"});
}

// Twelve networks in a chain: router k joins network k and k + 1 (10.60.k.0/24), found one
// after the other through their ARP tables from the first (at the form's default address), a
// host at each end.
void chainOfTwelve(fake::Network& net) {
  for (int k = 0; k <= 10; ++k) {
    const std::string here = "10.60." + std::to_string(k), next = "10.60." + std::to_string(k + 1);
    std::vector<fake::Arp> arp{{2, k < 10 ? next + ".1" : next + ".9"}};
    if (k == 0) arp.push_back({1, here + ".9"});
    net.addAgent(fake::device("c", "chain-router-" + std::to_string(k),
                              {Interface{1, "eth0", true, {{here + ".1", 24}}, {}},
                               Interface{2, "eth1", true, {{next + ".2", 24}}, {}}},
                              arp),
                 {k == 0 ? "127.0.0.1" : here + ".1"});
  }
  for (const char* host : {"10.60.0.9", "10.60.11.9"})
    net.addAgent(fake::device("c", host, {Interface{1, "e", true, {{host, 24}}, {}}}), {host});
}

struct DiscoveryDriver : AppDriver {
  fake::Network net;

  explicit DiscoveryDriver(void (*build)(fake::Network&) = smallNetwork) {
    build(net);
    app->discovery.net = net.net();
  }
  ~DiscoveryDriver() { app.reset(); }  // the job ends before the network it talks to

  GuiWindow& form() { return fixed(FW_AUTODISCOVERY); }
  GuiWindow& status() { return fixed(FW_DISCOVERY_STATUS); }
  GuiWindow& results() { return fixed(FW_DISCOVERED_DATA); }
  const char* statusLabel() { return widgetData<LabelData>(status(), 10)->text; }

  void openForm() { menu(3, 0); }  // Actions > SNMP Autodiscovery
  // Line breaks as the Return key.
  void typeCommunities(const char* text) {
    click(kFormX + 50, kFormY + 15 + 90);
    for (const char* p = text; *p; ++p) {
      if (*p == '\r') key(0x0D, L'\r');
      else key(0x41, wchar_t(uint8_t(*p)));
    }
  }
  void choosePing() { click(kFormX + 60, kFormY + 15 + 190 + 22); }
  void start() { click(kFormX + 100, kFormY + 15 + 270); }
  // Replaces the "LLDP hops" field's text.
  void typeHops(const char* text) {
    click(kFormX + 140, kFormY + 15 + 236);
    key(0x23);  // End
    key(0x08);  // Back
    type(text);
  }
  // Opens the form, types the communities and starts; the run is then going.
  void startWith(const char* communities) {
    openForm();
    typeCommunities(communities);
    start();
    ASSERT_EQ(app->discoveryState, 1);
  }
  void cancelRun() { click(kStatusX + 200, kStatusY + 15 + 120); }
  void closeMessage() { click(kMessageButtonX, kMessageButtonY); }

  // Main-loop passes until the condition holds (deadline 30 s).
  bool passUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      app->runPass();
    }
    return true;
  }

  void expectMessage(const char* title, const char* text, const char* button = "CLOSE") {
    ASSERT_EQ(app->dialogState, DS_MESSAGE) << text;
    GuiWindow& box = fixed(FW_MESSAGE);
    EXPECT_STREQ(box.title, title);
    EXPECT_EQ(messageText(), text);
    EXPECT_STREQ(box.widgetText(10), button);
    EXPECT_EQ(widgetData<ImageData>(box, 5)->index, 41) << "the warning icon";
  }

  std::vector<std::string> lines(int16_t id) {
    std::vector<std::string> out;
    const ListBoxData* l = widgetData<ListBoxData>(results(), id);
    for (int32_t i = 0; l && i < l->count; ++i) out.push_back(listItemText(*l, i));
    return out;
  }

  std::vector<std::string> names() { return drawn::names(*app->diagram); }

  // Every drawn element: its shape (or its name label, 0.1 wide a character, when wider) keeps
  // clear of every other, and it shows inside the view below the toolbar.
  void expectClearAndInView() {
    app->runPass();  // a frame: the camera's matrices are those of the view shown
    const Diagram& g = *app->diagram;
    const std::vector<int32_t> slots = drawn::liveSlots(g);
    auto footprint = [&](const Element& e) {
      const float x = std::max(std::abs(e.boundsMin.x), std::abs(e.boundsMax.x)) * e.scale.x;
      const float z = std::max(std::abs(e.boundsMin.z), std::abs(e.boundsMax.z)) * e.scale.z;
      return std::max({x, z, 0.05f * float(std::strlen(e.name))});
    };
    for (size_t i = 0; i < slots.size(); ++i) {
      const Element& a = *g.elements[size_t(slots[i])];
      for (size_t j = i + 1; j < slots.size(); ++j) {
        const Element& b = *g.elements[size_t(slots[j])];
        const float apart = std::hypot(a.position.x - b.position.x, a.position.z - b.position.z);
        EXPECT_GE(apart, footprint(a) + footprint(b)) << a.name << " and " << b.name;
      }
      irr::scene::ISceneCollisionManager* cm = app->rc.smgr->getSceneCollisionManager();
      const irr::core::position2di p = cm->getScreenCoordinatesFrom3DPosition(
          irr::core::vector3df(a.position.x, a.position.y, a.position.z), app->rc.mainCamera);
      EXPECT_TRUE(p.X > 0 && p.X < 1024 && p.Y > 46 && p.Y < 700)
          << a.name << " shows at (" << p.X << ", " << p.Y << ")";
    }
  }
  std::vector<std::string> lines() { return drawn::lines(*app->diagram); }
  // An SNMP device element in the diagram; with an address, an L3 Device managed there (and
  // named after it). Its element id.
  int32_t deviceElement(const char* address, const char* community) {
    Diagram& g = *app->diagram;
    const int32_t white[3] = {255, 255, 255};
    const int32_t slot = addElement(g, &app->diagramLink, {}, {}, {-1, -1, -1}, white,
                                    kDiscoveredDeviceMesh);
    EXPECT_GE(slot, 0);
    if (address) {
      L3Device* dev = newL3Device();
      std::memcpy(dev->mgmtIPv4, fake::ip(address).data(), 4);
      setL3DeviceCommunity(*dev, community);
      setElementL3(g, slot, kL3KindDevice, nullptr, dev);
      setElementName(g, &app->diagramLink, slot, address);
    }
    return g.elements[size_t(slot)]->id;
  }
};

}  // namespace

TEST(DiscoveryApp, TheFormSaysWhatIsWrongAndStaysOpen) {
  DiscoveryDriver d;
  d.openForm();
  d.start();
  d.expectMessage("SNMP DISCOVERY FORM ERROR", "There is an error in communities field");
  d.closeMessage();
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_TRUE(d.gui().isOnStack(&d.form()));

  d.typeCommunities("\r\r");
  d.start();
  d.expectMessage("SNMP DISCOVERY FORM ERROR", "There is an error in communities field");
  d.closeMessage();

  d.click(kFormX + 150, kFormY + 15 + 45);  // the initial device field
  d.key(0x23);                               // End
  d.type(".5");
  d.start();
  d.expectMessage("SNMP DISCOVERY FORM ERROR", "There is an error in the init device field");
  d.closeMessage();
  EXPECT_EQ(d.app->discoveryState, 0);
  EXPECT_EQ(d.app->discovery.job, nullptr);
}

// The router of smallNetwork with LLDP: a switch on eth0 that answers no SNMP.
void routerWithASwitch(fake::Network& net) {
  smallNetwork(net);
  auto router = fake::device("c", "router",
                             {Interface{1, "eth0", true, {{"10.30.1.1", 24}}, {}},
                              Interface{2, "eth1", true, {{"10.30.2.1", 24}}, {}}},
                             {{1, "10.30.1.9"}, {2, "10.30.2.9"}});
  fake::addLldp(*router, 7, "router", {{1, 5, "eth0", ""}},
                {fake::LldpNeighbour{1, 1, 4, fake::mac("02:00:00:00:00:5a"), 5, "swp7", "",
                                     "edge-sw", {"10.30.1.5"}, std::string("\x20", 1)}});
  net.addAgent(router, {"127.0.0.1"});
}

TEST(DiscoveryApp, LldpHopsFromTheFormAndTheLayer2LinksCreateDraws) {
  DiscoveryDriver d(routerWithASwitch);
  d.openForm();
  EXPECT_STREQ(d.form().widgetText(16), "2");
  d.typeCommunities("c");
  d.typeHops("9");
  d.start();
  d.expectMessage("SNMP DISCOVERY FORM ERROR", "There is an error in the LLDP hops field");
  d.closeMessage();
  d.typeHops("0");
  d.start();
  ASSERT_EQ(d.app->discoveryState, 1);
  EXPECT_EQ(d.app->discovery.job->layer2Hops, 0);
  ASSERT_TRUE(d.passUntil([&] { return d.app->discoveryState == 2; })) << d.statusLabel();
  EXPECT_EQ(d.lines(kDiscoveredNeighbours), (std::vector<std::string>{"eth0 -> edge-sw (swp7)"}));
  d.click(kResultsX + 290, kResultsY + 15 + 425);  // CREATE
  ASSERT_EQ(d.app->discoveryState, 0);
  // The switch stands around the router, joined by a blue line whose ends show the ports.
  Diagram& g = *d.app->diagram;
  int32_t line = -1;
  for (int32_t c : drawn::liveSlots(g, false))
    if (connectorEndText(*g.connectors[size_t(c)], kEndLabelFieldA)) line = c;
  ASSERT_GE(line, 0);
  const Connector& k = *g.connectors[size_t(line)];
  EXPECT_STREQ(g.elements[size_t(k.end1)]->name, "router");
  EXPECT_STREQ(g.elements[size_t(k.end2)]->name, "edge-sw");
  EXPECT_EQ(g.elements[size_t(k.end2)]->meshRef, makeMeshRef(kSnmpMeshLibrary, 2));
  EXPECT_EQ((std::vector<int32_t>{k.colour[0], k.colour[1], k.colour[2]}),
            (std::vector<int32_t>{0, 96, 192}));
  for (int32_t end : {1, 2}) {
    irr::core::vector3df at;
    irr::core::stringw text;
    irr::core::dimension2df size;
    ASSERT_TRUE(connectorEndLabelShown(d.app->diagramScene, line, end, at, text, size)) << end;
    EXPECT_TRUE(text == (end == 1 ? L"eth0" : L"swp7")) << end;
  }
  d.expectClearAndInView();
}

TEST(DiscoveryApp, ARunFromTheFormToTheResultsWindowAndBack) {
  DiscoveryDriver d;
  d.net.hold();
  d.openForm();
  d.typeCommunities("wrong\rc");
  std::vector<char> shown;
  auto* communities = widgetData<TextAreaData>(d.form(), 12);
  ASSERT_NE(communities, nullptr);
  EXPECT_STREQ(textAreaShownText(*communities, shown), "*****\r*") << "shown masked";
  d.start();
  ASSERT_EQ(d.app->discoveryState, 1);
  EXPECT_EQ(d.app->discovery.job->communities, (std::vector<std::string>{"wrong", "c"}))
      << "the run's own copy";
  EXPECT_STREQ(communities->text(), "") << "the form forgets them";
  EXPECT_FALSE(d.gui().isOnStack(&d.form()));
  EXPECT_TRUE(d.gui().isOnStack(&d.status()));
  EXPECT_STREQ(d.statusLabel(), "Initializing Discovery");
  d.app->runPass();
  EXPECT_STREQ(d.statusLabel(), "Scanning device 127.0.0.1.") << "the live status";
  d.menu(3, 0);
  EXPECT_EQ(d.gui().stack[0], &d.status()) << "the menu shows the running discovery";

  d.net.open();
  ASSERT_TRUE(d.passUntil([&] { return d.app->discoveryState == 2; }))
      << d.statusLabel();
  EXPECT_STREQ(d.statusLabel(), "AutoDiscovery finished.");
  EXPECT_FALSE(d.gui().isOnStack(&d.status()));
  ASSERT_EQ(d.gui().stack[0], &d.results());
  EXPECT_EQ(d.lines(10), (std::vector<std::string>{"router", "10.30.1.9", "host"}));
  EXPECT_EQ(d.lines(12), (std::vector<std::string>{"10.30.1.0/24", "10.30.2.0/24"}));
  EXPECT_EQ(d.lines(14), (std::vector<std::string>{"eth0", "eth1"}));

  // A click on the third device, then Up with the list focused: the lists follow.
  d.click(kResultsX + 50, kResultsY + 20 + 16 + 2 * 15 + 7);
  EXPECT_EQ(d.lines(14), (std::vector<std::string>{"e"}));
  EXPECT_EQ(d.lines(15), (std::vector<std::string>{"10.30.2.9/24"}));
  d.key(0x26);  // Up
  EXPECT_EQ(d.lines(14), (std::vector<std::string>{"ping"}));
  // Its "DRAW" box clears its flag alone.
  d.click(kResultsX + 245, kResultsY + 185 + 20);
  EXPECT_EQ(d.app->discovery.data.drawDevice, (std::vector<uint8_t>{1, 0, 1}));

  d.menu(3, 0);
  EXPECT_EQ(d.gui().stack[0], &d.results()) << "the menu shows the results";

  d.click(kResultsX + 410, kResultsY + 15 + 425);  // CANCEL
  EXPECT_EQ(d.app->discoveryState, 0);
  EXPECT_EQ(d.app->discovery.job, nullptr);
  EXPECT_FALSE(d.gui().isOnStack(&d.results()));
  EXPECT_TRUE(drawn::liveSlots(*d.app->diagram).empty()) << "nothing drawn";
  d.menu(3, 0);
  EXPECT_EQ(d.gui().stack[0], &d.form());
  EXPECT_STREQ(d.form().widgetText(12), "") << "opened again, nothing to read";
}

TEST(DiscoveryApp, CreateDrawsTheChosenDevicesAndNetworksAndReleasesTheJob) {
  DiscoveryDriver d;
  d.startWith("c");
  ASSERT_TRUE(d.passUntil([&] { return d.app->discoveryState == 2; }));
  d.click(kResultsX + 50, kResultsY + 20 + 16 + 1 * 15 + 7);  // the second device, 10.30.1.9
  d.click(kResultsX + 245, kResultsY + 185 + 20);             // its "DRAW" off
  d.click(kResultsX + 290, kResultsY + 15 + 425);             // CREATE
  EXPECT_EQ(d.app->discoveryState, 0);
  EXPECT_EQ(d.app->discovery.job, nullptr);
  EXPECT_FALSE(d.gui().isOnStack(&d.results()));
  EXPECT_EQ(d.app->dialogState, DS_NONE);

  // Two networks and the two devices left ticked, joined by a line per interface.
  EXPECT_EQ(d.names(), (std::vector<std::string>{"10.30.1.0/24", "10.30.2.0/24", "router",
                                                 "host"}));
  EXPECT_EQ(d.lines(), (std::vector<std::string>{"router -eth0-> 10.30.1.0/24",
                                                 "router -eth1-> 10.30.2.0/24",
                                                 "host -e-> 10.30.2.0/24"}));
  Diagram& g = *d.app->diagram;
  EXPECT_EQ(elementL3Kind(g, 0), kL3KindNetwork);
  EXPECT_EQ(elementL3Kind(g, 2), kL3KindDevice);
  // The router between its two networks, the host beside its one; every node of the scene
  // made.
  Vec3 net1, net2, router, host;
  elementPosition(g, 0, net1);
  elementPosition(g, 1, net2);
  elementPosition(g, 2, router);
  elementPosition(g, 3, host);
  EXPECT_TRUE(drawn::between(router, net1, net2)) << "the router between its networks";
  EXPECT_GT(std::hypot(host.x - net2.x, host.z - net2.z), 0.83f + 0.35f) << "off the disc";
  for (int32_t s : drawn::liveSlots(g))
    EXPECT_TRUE(itemShown(d.app->diagramScene, kElementIdBase + s));
  d.expectClearAndInView();
}

// A chain of twelve networks, which ran straight away from the viewer and out of the view,
// drawn with every router on its networks' discs: after "CREATE" all of it is in view and no
// shape or name meets another.
TEST(DiscoveryApp, CreateOfALongChainShowsAllOfItWithNothingOverlapping) {
  for (int view : {0, 2, 4}) {  // "Default", "Ortho Far", "2D View"
    SCOPED_TRACE("predefined view " + std::to_string(view));
    DiscoveryDriver d(chainOfTwelve);
    ASSERT_TRUE(applyPredefinedView(d.app->rc, view, nullptr));
    d.startWith("c");
    ASSERT_TRUE(d.passUntil([&] { return d.app->discoveryState == 2; })) << d.statusLabel();
    ASSERT_EQ(d.lines(12).size(), 12u);
    d.click(kResultsX + 290, kResultsY + 15 + 425);  // CREATE
    ASSERT_EQ(d.app->discoveryState, 0);
    EXPECT_EQ(drawn::liveSlots(*d.app->diagram).size(), 12u + 13u);
    d.expectClearAndInView();
  }
}

TEST(DiscoveryApp, AScanOfOneDeviceMergesWhatItFoundIntoItsElement) {
  DiscoveryDriver d;
  const int32_t id = d.deviceElement("127.0.0.1", "c");
  startDeviceScan(*d.app, id);
  ASSERT_EQ(d.app->discoveryState, 1);
  EXPECT_TRUE(d.gui().isOnStack(&d.status()));
  EXPECT_STREQ(d.statusLabel(), "Initializing Discovery");
  ASSERT_TRUE(d.passUntil([&] { return d.app->discoveryState == 2; })) << d.statusLabel();
  EXPECT_EQ(d.lines(10), (std::vector<std::string>{"router"}));
  ASSERT_TRUE(select(*d.app->diagram, d.app->selection, &d.app->diagramLink, id));

  d.click(kResultsX + 290, kResultsY + 15 + 425);  // CREATE
  EXPECT_EQ(d.app->discoveryState, 0);
  EXPECT_EQ(d.app->discovery.job, nullptr);
  EXPECT_EQ(d.app->selection.selectedCount, 0) << "nothing selected may name a line that went";
  // The element takes the device's name; each network gets an element beside it.
  EXPECT_EQ(d.names(), (std::vector<std::string>{"router", "10.30.1.0/24", "10.30.2.0/24"}));
  EXPECT_EQ(d.lines(), (std::vector<std::string>{"router -eth0-> 10.30.1.0/24",
                                                 "router -eth1-> 10.30.2.0/24"}));
}

TEST(DiscoveryApp, AScanOfOneDeviceIsRefusedForAnythingButAnL3DeviceOrWhileARunGoesOn) {
  DiscoveryDriver d;
  const int32_t plain = d.deviceElement(nullptr, nullptr);
  startDeviceScan(*d.app, plain);
  d.expectMessage("SNMP DISCOVERY ERROR", "Object is not an L3 Device.");
  d.closeMessage();
  startDeviceScan(*d.app, kElementIdBase + 77);  // no such element
  d.expectMessage("SNMP DISCOVERY ERROR", "Object is not an L3 Device.");
  d.closeMessage();
  EXPECT_EQ(d.app->discoveryState, 0);

  d.net.hold();
  d.startWith("c");
  startDeviceScan(*d.app, d.deviceElement("127.0.0.1", "c"));
  d.expectMessage("SNMP DISCOVERY FORM ERROR", "Autodiscovery already running. Please Wait.");
  d.net.open();
}

TEST(DiscoveryApp, AnElementDeletedDuringItsScanIsNotMergedIntoTheOneInItsSlot) {
  DiscoveryDriver d;
  d.net.hold();
  const int32_t id = d.deviceElement("127.0.0.1", "c");
  startDeviceScan(*d.app, id);
  ASSERT_EQ(d.app->discoveryState, 1);
  // Meanwhile the element goes and another L3 Device takes its slot, with the same id.
  deleteElement(*d.app->diagram, id - kElementIdBase, &d.app->diagramLink);
  ASSERT_EQ(d.deviceElement("10.9.9.9", "x"), id);
  d.net.open();
  ASSERT_TRUE(d.passUntil([&] { return d.app->discoveryState == 2; }));
  d.click(kResultsX + 290, kResultsY + 15 + 425);  // CREATE
  EXPECT_EQ(d.app->discoveryState, 0);
  EXPECT_EQ(d.app->discovery.job, nullptr);
  EXPECT_EQ(d.names(), (std::vector<std::string>{"10.9.9.9"})) << "left as it was";
  EXPECT_TRUE(d.lines().empty());
}

TEST(DiscoveryApp, CancelStopsTheRunAndNoOtherStartsUntilItsWorkerHasEnded) {
  DiscoveryDriver d;
  d.net.hold(true);  // the worker stays in its exchange even after the cancel
  d.startWith("c");
  d.net.watch(d.app->discovery.job.get());
  d.cancelRun();
  EXPECT_EQ(d.app->discoveryState, 0);
  EXPECT_STREQ(d.statusLabel(), "AutoDiscovery Cancelled");
  EXPECT_EQ(d.app->discovery.job, nullptr);
  ASSERT_EQ(d.app->discovery.stopping.size(), 1u);

  d.openForm();
  d.start();
  d.expectMessage("SNMP DISCOVERY FORM ERROR", "Autodiscovery already running. Please Wait.");
  d.closeMessage();

  d.net.open();
  ASSERT_TRUE(d.passUntil([&] { return d.app->discovery.stopping.empty(); }));
  d.net.watch(nullptr);  // that job is gone
  EXPECT_STREQ(d.statusLabel(), "AutoDiscovery Cancelled") << "its results are never shown";
  EXPECT_EQ(d.app->discoveryState, 0);
  d.typeCommunities("c");  // the first start took them out of the form
  d.start();
  EXPECT_EQ(d.app->discoveryState, 1) << "now a new run starts";
  ASSERT_TRUE(d.passUntil([&] { return d.app->discoveryState == 2; }));
}

TEST(DiscoveryApp, AStartWhileResultsAreShownIsRefused) {
  DiscoveryDriver d;
  d.startWith("c");
  ASSERT_TRUE(d.passUntil([&] { return d.app->discoveryState == 2; }));
  d.gui().openWindow(&d.form());  // the form cannot be reached by the menu now; open it anyway
  d.start();
  d.expectMessage("SNMP DISCOVERY FORM ERROR", "Autodiscovery already running. Please Wait.");
}

TEST(DiscoveryApp, AFailedRunShowsItsLastStatusAndDropsTheJob) {
  DiscoveryDriver d;
  d.net.failPings(EPERM);
  d.openForm();
  d.typeCommunities("c");
  d.choosePing();
  EXPECT_EQ(widgetData<OptionListData>(d.form(), 13)->selected, 1);
  d.start();
  ASSERT_TRUE(d.passUntil([&] { return d.app->discoveryState != 1; }));
  EXPECT_EQ(d.app->discoveryState, 0);
  EXPECT_EQ(d.app->discovery.job, nullptr);
  EXPECT_FALSE(d.gui().isOnStack(&d.status()));
  d.expectMessage("SNMP DISCOVERY ERROR",
                  "Error pinging 127.0.0.1 (network). No ICMP socket: Operation not permitted.");
}

TEST(DiscoveryApp, EndingTheProgramDuringARunStopsItsWorker) {
  DiscoveryDriver d;
  d.net.hold();
  d.startWith("c");
  d.net.watch(d.app->discovery.job.get());
  d.app.reset();  // joins the worker, which sees the cancel; nothing leaks
  SUCCEED();
}

// "CREATE" and the merge after the scan of one device are one step each: Control+Z takes the
// diagram back to what it saved before, Control+Y forward to what it saved after.
TEST(DiscoveryApp, CreateAndTheMergeAreOneStepEachOfTheHistory) {
  DiscoveryDriver d;
  auto undoAndRedo = [&](const char* what) {
    SCOPED_TRACE(what);
    const std::vector<uint8_t> after = d.savedBytes();
    d.key(0x5A, 0x1A, true);  // Control+Z
    const std::vector<uint8_t> undone = d.savedBytes();
    d.key(0x59, 0x19, true);  // Control+Y
    EXPECT_EQ(d.savedBytes(), after);
    return undone;
  };
  const std::vector<uint8_t> empty = d.savedBytes();
  d.startWith("c");
  ASSERT_TRUE(d.passUntil([&] { return d.app->discoveryState == 2; }));
  d.click(kResultsX + 290, kResultsY + 15 + 425);  // CREATE
  ASSERT_EQ(d.names().size(), 5u);
  EXPECT_EQ(undoAndRedo("CREATE"), empty);

  int32_t router = 0;
  for (const auto& e : d.app->diagram->elements)
    if (e->inUse && std::strcmp(e->name, "router") == 0) router = e->id;
  ASSERT_NE(router, 0);
  const std::vector<uint8_t> created = d.savedBytes();
  startDeviceScan(*d.app, router);
  ASSERT_TRUE(d.passUntil([&] { return d.app->discoveryState == 2; }));
  d.click(kResultsX + 290, kResultsY + 15 + 425);  // CREATE: the merge
  EXPECT_EQ(undoAndRedo("the merge"), created);
}

namespace {

// The router of smallNetwork answering the SNMPv3 profile "lab" as well as its community.
void secureRouter(fake::Network& net) {
  auto router = fake::device("c", "router",
                             {Interface{1, "eth0", true, {{"10.30.1.1", 24}}, {}}});
  router->v3Profile = "lab";
  net.addAgent(router, {"127.0.0.1"});
}

// The user's profiles file, in a config folder of the test's, holding "lab".
struct ProfilesFile {
  std::filesystem::path dir;
  explicit ProfilesFile(const std::filesystem::path& home) : dir(home / "qv-config") {
    setenv("QUORVANDEL_CONFIG_HOME", dir.c_str(), 1);
    SnmpProfiles list;
    SnmpProfile lab;
    copyFixed(lab.name, "lab");
    copyFixed(lab.user, "operator");
    copyFixed(lab.authPass, "auth-passphrase");
    copyFixed(lab.privPass, "priv-passphrase");
    putSnmpProfile(list, lab);
    std::string error;
    EXPECT_TRUE(writeSnmpProfiles(snmpProfilesPath(), list, error)) << error;
  }
  ~ProfilesFile() { unsetenv("QUORVANDEL_CONFIG_HOME"); }
};

}  // namespace

TEST(DiscoveryApp, TheFormsProfilesAreTriedBeforeItsCommunities) {
  DiscoveryDriver d(secureRouter);
  ProfilesFile file(d.home.dir);
  d.openForm();
  d.click(kFormX + 100, kFormY + 15 + 155);  // SNMPv3 Profiles
  d.type("lab");
  d.typeCommunities("c");
  d.start();
  ASSERT_EQ(d.app->discoveryState, 1) << d.messageText();
  ASSERT_TRUE(d.passUntil([&] { return d.app->discoveryState == 2; })) << d.statusLabel();
  ASSERT_EQ(d.app->discovery.job->devices.size(), 1u);
  EXPECT_EQ(d.app->discovery.job->devices[0]->community, "v3:lab");
  // The router speaks SNMPv3: it was never sent the community.
  EXPECT_GT(d.net.v3Requests.load(), 0);
  EXPECT_EQ(d.net.gets + d.net.getNexts + d.net.getBulks, d.net.v3Requests.load());
}

TEST(DiscoveryApp, AProfileThatIsNotThereIsSaidBeforeAnyRun) {
  DiscoveryDriver d(secureRouter);
  ProfilesFile file(d.home.dir);
  d.openForm();
  d.click(kFormX + 100, kFormY + 15 + 155);
  d.type("lab, labs");
  d.start();
  d.expectMessage("SNMP DISCOVERY FORM ERROR", "There is no SNMPv3 profile named labs.");
  d.closeMessage();
  EXPECT_EQ(d.app->discoveryState, 0);
  // A device found with a profile since removed from the file.
  startDeviceScan(*d.app, d.deviceElement("127.0.0.1", "v3:gone"));
  d.expectMessage("SNMP DISCOVERY ERROR", "There is no SNMPv3 profile named gone.");
  EXPECT_EQ(d.app->discoveryState, 0);
  EXPECT_EQ(d.net.v3Requests.load() + d.net.gets.load(), 0);
}

TEST(DiscoveryApp, AScanOfADeviceFoundWithAProfileLooksTheProfileUp) {
  DiscoveryDriver d(secureRouter);
  ProfilesFile file(d.home.dir);
  startDeviceScan(*d.app, d.deviceElement("127.0.0.1", "v3:lab"));
  ASSERT_EQ(d.app->discoveryState, 1) << d.messageText();
  ASSERT_TRUE(d.passUntil([&] { return d.app->discoveryState == 2; })) << d.statusLabel();
  EXPECT_EQ(d.lines(10), (std::vector<std::string>{"router"}));
  EXPECT_EQ(d.net.gets + d.net.getNexts + d.net.getBulks, d.net.v3Requests.load());
}
