// The "AutoDiscovered Data" window: its lists follow the selection and its "DRAW" boxes set the
// draw flags (the GUI model alone, no engine).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discovery/discovered_window.h"
#include "discovery/fake_network.h"

namespace {

// A finished job built by hand: two devices, three networks.
struct Results {
  DiscoveryJob job;
  DiscoveredData data;
  GuiWindow w;

  Results() {
    L3Network* a = newL3Network();
    L3Network* b = newL3Network();
    L3Network* c = newL3Network();
    job.networks = {a, b, c};
    L3Device* r = newL3Device();
    setL3DeviceName(*r, "core-1");
    addIf(*r, "eth-a", "10.1.1.1", 24, a);
    const uint16_t g[8] = {0x2001, 0xdb8, 0, 0, 0, 0, 0, 0x1};
    addL3InterfaceIPv6(*r->interfaces[0], g, 64);
    addIf(*r, "eth-b", "10.1.2.1", 24, b);
    L3Device* h = newL3Device();
    setL3DeviceName(*h, "host-9");
    addIf(*h, "eth0", "10.1.2.9", 24, b);
    job.devices = {r, h};
    const uint16_t v6[8] = {0xfd00, 0, 0, 0, 0, 0, 0, 0x9};
    addL3NetworkIPv6(*c, v6, 48);  // a network known by IPv6 only
    EXPECT_TRUE(buildDiscoveredWindow(w, job, data));
  }

  static void addIf(L3Device& d, const char* name, const char* ip, int mask, L3Network* net) {
    int32_t pos = addL3Interface(d, name, 1);
    auto a = fake::ip(ip);
    addL3InterfaceIPv4(*d.interfaces[size_t(pos)], a.data(), mask);
    attachL3InterfaceToNetwork(*d.interfaces[size_t(pos)], net);
  }

  std::vector<std::string> lines(int16_t id) {
    std::vector<std::string> out;
    const ListBoxData* l = widgetData<ListBoxData>(w, id);
    for (int32_t i = 0; l && i < l->count; ++i) out.push_back(listItemText(*l, i));
    return out;
  }
  int32_t selected(int16_t id) { return widgetData<ListBoxData>(w, id)->selected; }
  void select(int16_t id, int32_t row) {
    widgetData<ListBoxData>(w, id)->selected = row;
    discoveredWindowClick(w, job, data, id);
  }
  bool ticked(int16_t id) { return widgetData<CheckBoxData>(w, id)->ticked != 0; }
  void toggle(int16_t id) {
    CheckBoxData* box = widgetData<CheckBoxData>(w, id);
    box->ticked = !box->ticked;
    discoveredWindowClick(w, job, data, id);
  }
};

}  // namespace

TEST(DiscoveredWindow, OpensWithEverythingListedAndEverythingToBeDrawn) {
  Results r;
  EXPECT_STREQ(r.w.title, "AutoDiscovered Data");
  EXPECT_EQ(r.w.id, 122);
  EXPECT_EQ(r.w.x1, 150);
  EXPECT_EQ(r.w.y1, 70);
  EXPECT_EQ(r.w.x2 - r.w.x1, 700);
  EXPECT_EQ(r.w.y2 - r.w.y1, 450);
  EXPECT_EQ(r.lines(kDiscoveredDevices), (std::vector<std::string>{"core-1", "host-9"}));
  EXPECT_EQ(r.lines(kDiscoveredNetworks),
            (std::vector<std::string>{"10.1.1.0/24", "10.1.2.0/24", "FD00:0:0:0:0:0:0:0/48"}));
  EXPECT_EQ(r.lines(kDiscoveredInterfaces), (std::vector<std::string>{"eth-a", "eth-b"}));
  EXPECT_EQ(r.lines(kDiscoveredInterfaceAddresses),
            (std::vector<std::string>{"10.1.1.1/24", "2001:DB8:0:0:0:0:0:1/64"}));
  EXPECT_EQ(r.lines(kDiscoveredNetworkAddresses),
            (std::vector<std::string>{"10.1.1.0/24", "2001:DB8:0:0:0:0:0:0/64"}));
  for (int16_t id : {kDiscoveredDevices, kDiscoveredNetworks, kDiscoveredInterfaces,
                     kDiscoveredInterfaceAddresses, kDiscoveredNetworkAddresses})
    EXPECT_EQ(r.selected(id), 0) << id;
  EXPECT_TRUE(r.ticked(kDiscoveredDeviceDraw));
  EXPECT_TRUE(r.ticked(kDiscoveredNetworkDraw));
  EXPECT_EQ(r.data.drawDevice, (std::vector<uint8_t>{1, 1}));
  EXPECT_EQ(r.data.drawNetwork, (std::vector<uint8_t>{1, 1, 1}));
  struct Expected {
    int16_t id;
    int16_t kind;
    const char* text;
  } widgets[] = {{kDiscoveredDeviceDraw, WK_CHECKBOX, "DRAW"},
                 {kDiscoveredNetworkDraw, WK_CHECKBOX, "DRAW"},
                 {kDiscoveredCreate, WK_BUTTON, "CREATE"},
                 {kDiscoveredCancel, WK_BUTTON, "CANCEL"}};
  for (const Expected& e : widgets) {
    EXPECT_EQ(r.w.widgetKind(e.id), e.kind) << e.id;
    if (e.kind == WK_BUTTON) {
      EXPECT_STREQ(r.w.widgetText(e.id), e.text);
      EXPECT_STREQ(widgetData<ButtonData>(r.w, e.id)->command, "");
    } else {
      EXPECT_STREQ(widgetData<CheckBoxData>(r.w, e.id)->text, e.text);
    }
  }
  // Every widget lies inside the client area.
  for (const GuiWidget& wd : r.w.widgets) {
    EXPECT_GE(wd.x1, 0);
    EXPECT_LE(wd.x2, 700);
    EXPECT_GE(wd.y1, 0);
    EXPECT_LE(wd.y2 + kClientTop, 450);
  }
}

TEST(DiscoveredWindow, ListsFollowTheSelectionAndDrawBoxesSetTheirFlag) {
  Results r;
  r.select(kDiscoveredInterfaces, 1);
  EXPECT_EQ(r.lines(kDiscoveredInterfaceAddresses), (std::vector<std::string>{"10.1.2.1/24"}));

  r.select(kDiscoveredDevices, 1);
  EXPECT_EQ(r.lines(kDiscoveredInterfaces), (std::vector<std::string>{"eth0"}));
  EXPECT_EQ(r.selected(kDiscoveredInterfaces), 0);
  EXPECT_EQ(r.lines(kDiscoveredInterfaceAddresses), (std::vector<std::string>{"10.1.2.9/24"}));
  r.toggle(kDiscoveredDeviceDraw);
  EXPECT_EQ(r.data.drawDevice, (std::vector<uint8_t>{1, 0}));
  r.select(kDiscoveredDevices, 0);
  EXPECT_TRUE(r.ticked(kDiscoveredDeviceDraw));
  r.select(kDiscoveredDevices, 1);
  EXPECT_FALSE(r.ticked(kDiscoveredDeviceDraw)) << "the box shows the selected device's flag";

  r.select(kDiscoveredNetworks, 2);
  EXPECT_EQ(r.lines(kDiscoveredNetworkAddresses),
            (std::vector<std::string>{"FD00:0:0:0:0:0:0:0/48"}));
  r.toggle(kDiscoveredNetworkDraw);
  EXPECT_EQ(r.data.drawNetwork, (std::vector<uint8_t>{1, 1, 0}));
  r.select(kDiscoveredNetworks, 1);
  EXPECT_TRUE(r.ticked(kDiscoveredNetworkDraw));
  EXPECT_EQ(r.lines(kDiscoveredNetworkAddresses), (std::vector<std::string>{"10.1.2.0/24"}));

  EXPECT_EQ(discoveredWindowClick(r.w, r.job, r.data, kDiscoveredCreate), DiscoveredAction::Create);
  EXPECT_EQ(discoveredWindowClick(r.w, r.job, r.data, kDiscoveredCancel), DiscoveredAction::Cancel);
  EXPECT_EQ(discoveredWindowClick(r.w, r.job, r.data, 5), DiscoveredAction::None);
}

TEST(DiscoveredWindow, ASelectionOutsideTheListsOrAnotherJobsFlagsChangeNothing) {
  Results r;
  r.select(kDiscoveredDevices, 7);  // no such row
  EXPECT_TRUE(r.lines(kDiscoveredInterfaces).empty());
  r.toggle(kDiscoveredDeviceDraw);
  EXPECT_EQ(r.data.drawDevice, (std::vector<uint8_t>{1, 1}));
  DiscoveredData other;  // flags of another job: the window does nothing with them
  EXPECT_EQ(discoveredWindowClick(r.w, r.job, other, kDiscoveredCreate), DiscoveredAction::None);
}

TEST(DiscoveredWindow, TheSelectedDevicesNeighboursShowWithOneDrawChoiceForAllLayer2Links) {
  Results r;
  // core-1 sees host-9 on eth-b and an unmanaged phone; host-9 saw core-1 from its side.
  r.job.links.unmanaged.resize(1);
  r.job.links.unmanaged[0].name = "phone-7";
  r.job.links.links = {{{0, -1, "swp2"}, {1, -1, "eth0"}}, {{0, -1, "swp9"}, {-1, 0, "Port 1"}}};
  r.select(kDiscoveredDevices, 0);
  EXPECT_EQ(r.lines(kDiscoveredNeighbours),
            (std::vector<std::string>{"swp2 -> host-9 (eth0)", "swp9 -> phone-7 (Port 1)"}));
  r.select(kDiscoveredDevices, 1);
  EXPECT_EQ(r.lines(kDiscoveredNeighbours), (std::vector<std::string>{"eth0 -> core-1 (swp2)"}));
  EXPECT_STREQ(widgetData<CheckBoxData>(r.w, kDiscoveredLayer2Draw)->text, "DRAW");
  EXPECT_TRUE(r.ticked(kDiscoveredLayer2Draw));
  EXPECT_EQ(r.data.drawLayer2, 1);
  r.toggle(kDiscoveredLayer2Draw);
  EXPECT_EQ(r.data.drawLayer2, 0);
  r.select(kDiscoveredDevices, 0);
  EXPECT_FALSE(r.ticked(kDiscoveredLayer2Draw)) << "one choice for all, whatever is selected";
  EXPECT_EQ(r.data.drawDevice, (std::vector<uint8_t>{1, 1}));
}

