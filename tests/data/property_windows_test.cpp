// The properties windows of elements and connectors and the layer-3 windows (SNMP, interface
// list, interface): titles and tags of all eight kinds, widgets with their initial values and
// limits, what the buttons change, and the messages verbatim.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/address.h"
#include "data/l3_windows.h"
#include "data/properties_window.h"
#include "data/window_input.h"
#include "gui/window.h"

namespace {

// One widget as a table row: its id, kind, rectangle checks aside, and what it shows.
struct Shown {
  int16_t id;
  int16_t kind;
  const char* text;  // shownText; null: not compared
};

void expectWidgets(GuiWindow& w, const std::vector<Shown>& rows) {
  for (const Shown& r : rows) {
    SCOPED_TRACE("widget " + std::to_string(r.id));
    EXPECT_EQ(w.widgetKind(r.id), r.kind);
    if (r.text) { EXPECT_EQ(shownText(w, r.id), r.text); }
  }
  EXPECT_EQ(overlappingWidgets(w), "");
  for (const GuiWidget& wd : w.widgets) {  // everything inside the window
    EXPECT_GE(wd.x1, 0) << wd.id;
    EXPECT_LE(wd.x2, w.x2 - w.x1) << wd.id;
    EXPECT_LE(wd.y2 + kClientTop, w.y2 - w.y1) << wd.id;
  }
}

void expectButtons(GuiWindow& w) {
  EXPECT_EQ(shownText(w, kPwOk), "OK");
  EXPECT_EQ(shownText(w, kPwApply), "APPLY");
  EXPECT_EQ(shownText(w, kPwCancel), "CANCEL");
  for (int16_t id : {kPwOk, kPwApply, kPwCancel})
    EXPECT_STREQ(widgetData<ButtonData>(w, id)->command, "") << id;
}

void expectRect(const GuiWindow& w, int32_t right, int32_t bottom) {
  EXPECT_EQ(w.x1, 300);
  EXPECT_EQ(w.y1, 100);
  EXPECT_EQ(w.x2, right);
  EXPECT_EQ(w.y2, bottom);
}

std::vector<std::string> listTexts(GuiWindow& w, int16_t id) {
  std::vector<std::string> out;
  const auto* l = widgetData<ListBoxData>(w, id);
  for (int32_t i = 0; l && i < l->count; ++i) out.emplace_back(listItemText(*l, i));
  return out;
}

const EditFieldData& field(GuiWindow& w, int16_t id) {
  static EditFieldData none;
  const auto* e = widgetData<EditFieldData>(w, id);
  EXPECT_NE(e, nullptr) << "no edit field " << id;
  return e ? *e : none;
}

}  // namespace

// ---- Tags, titles, messages ----

TEST(ElementWindowTags, EveryKindHasItsTitleCutToTheBuffer) {
  const std::string longName(200, 'n');
  struct Case {
    int32_t kind;
    const char* name;
    const char* title;
    const char* openError;
  } cases[] = {
      {1, "core-1", "Properties of core-1", "Error opening Element Name Window."},
      {2, "core-1", "core-1 Data", "Error opening Element Data Window."},
      {3, "core-1", "core-1 Remote Access", "Error opening Element RA Window."},
      {4, "core-1", "SNMP Config of core-1", "Error opening Element SNMP Window."},
      {5, "core-1", "Interfaces of core-1", "Error opening Element Intf Window."},
      {6, "ignored", "Conn. Properties", "Error opening Connector Name Window."},
      {7, "ignored", "Conn. Data", "Error opening Connector Data Window."},
      {8, "eth0", "Interface eth0 Data", "Error opening Connector Interface Window."},
      {2, "100%s %d", "100%s %d Data", "Error opening Element Data Window."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    char title[kTitleSize];
    elementWindowTitle(c.kind, c.name, title, kTitleSize);
    EXPECT_STREQ(title, c.title);
    EXPECT_STREQ(elementWindowOpenErrorText(c.kind), c.openError);
    // The longest names are cut with the title, never beyond its 128 bytes.
    char guarded[kTitleSize + 8];
    std::memset(guarded, 'G', sizeof guarded);
    elementWindowTitle(c.kind, longName.c_str(), guarded, kTitleSize);
    EXPECT_EQ(std::strlen(guarded), c.kind == 6 || c.kind == 7 ? std::strlen(c.title) : 127u);
    EXPECT_EQ(guarded[kTitleSize], 'G');
  }
  EXPECT_EQ(elementWindowOpenErrorText(0), nullptr);
  EXPECT_EQ(elementWindowOpenErrorText(9), nullptr);
}

TEST(ElementWindowTags, OnlyTheEightKindsAreElementWindows) {
  for (int32_t kind = 1; kind <= 8; ++kind) {
    EXPECT_TRUE(isElementWindowTag(elementWindowTag(kind, 0)));
    EXPECT_TRUE(isElementWindowTag(elementWindowTag(kind, 0xFFFF)));
    EXPECT_EQ(isConnectorWindowKind(kind), kind >= 6) << kind;
  }
  for (int32_t id :
       {0, 100, 122, 130, elementWindowTag(9, 1), elementWindowTag(1, 1) | 0x10000, -1})
    EXPECT_FALSE(isElementWindowTag(id)) << id;
}

// ---- "Properties of %s" ----

TEST(ElementPropertiesWindow, ShowsTheElementsValuesWithTheirLimits) {
  ElementProperties v;
  v.name = "core-1";
  v.namePosition = 5;
  v.l3Kind = 2;
  v.showText = true;
  v.text = "rack A";
  v.offset[0] = 1.5f, v.offset[1] = -2, v.offset[2] = 0.125f;
  v.rotation[0] = 90, v.rotation[1] = -90, v.rotation[2] = 720.0f + 45;
  GuiWindow w;
  ASSERT_TRUE(openElementPropertiesWindow(w, 9, v));
  EXPECT_STREQ(w.title, "Properties of core-1");
  EXPECT_EQ(w.id, elementWindowTag(1, 9));
  expectRect(w, 700, 400);
  ASSERT_FALSE(w.widgets.empty());
  EXPECT_EQ(w.widgets[0].id, kPpName) << "the name comes first: the close box renames after it";
  expectWidgets(w, {{kPpName, WK_EDITFIELD, "core-1"},
                    {kPpNamePosition, WK_OPTIONLIST, "Front Right"},
                    {kPpDeviceType, WK_OPTIONLIST, "L3 Device"},
                    {kPpShowText, WK_CHECKBOX, "Show 3D Text"},
                    {kPpText, WK_TEXTAREA, "rack A"},
                    {25, WK_EDITFIELD, "1.50"},
                    {26, WK_EDITFIELD, "-2.00"},
                    {27, WK_EDITFIELD, "0.12"},
                    {28, WK_EDITFIELD, "90"},
                    {29, WK_EDITFIELD, "270"},  // the same turn as -90
                    {30, WK_EDITFIELD, "45"}});
  expectButtons(w);
  EXPECT_EQ(widgetData<CheckBoxData>(w, kPpShowText)->ticked, 1);
  const auto& positions = widgetData<OptionListData>(w, kPpNamePosition)->options;
  ASSERT_EQ(positions.size(), 6u);
  EXPECT_STREQ(positions[0].data(), "Top");
  EXPECT_STREQ(positions[4].data(), "Front Left");
  const auto& kinds = widgetData<OptionListData>(w, kPpDeviceType)->options;
  ASSERT_EQ(kinds.size(), 3u);
  EXPECT_STREQ(kinds[0].data(), "Unspecified");
  EXPECT_STREQ(kinds[1].data(), "L3 Network");
  for (int16_t id = 25; id <= 27; ++id) {
    EXPECT_EQ(field(w, id).valueKind, EV_DECIMAL);
    EXPECT_EQ(field(w, id).low, -50000);
    EXPECT_EQ(field(w, id).high, 50000);
  }
  for (int16_t id = 28; id <= 30; ++id) {
    EXPECT_EQ(field(w, id).valueKind, EV_INTEGER);
    EXPECT_EQ(field(w, id).low, 0);
    EXPECT_EQ(field(w, id).high, 360);
  }
  // Reading back gives what it showed.
  const ElementProperties r = readElementPropertiesWindow(w);
  EXPECT_EQ(r.name, "core-1");
  EXPECT_EQ(r.namePosition, 5);
  EXPECT_EQ(r.l3Kind, 2);
  EXPECT_TRUE(r.showText);
  EXPECT_EQ(r.text, "rack A");
  EXPECT_FLOAT_EQ(r.offset[0], 1.5f);
  EXPECT_FLOAT_EQ(r.rotation[1], 270);
}

TEST(ElementPropertiesWindow, ReadsWhatTheUserLeftInvalidNumbersAsZero) {
  GuiWindow w;
  ASSERT_TRUE(openElementPropertiesWindow(w, 0, ElementProperties{}));
  expectWidgets(w, {{kPpName, WK_EDITFIELD, ""},
                    {kPpNamePosition, WK_OPTIONLIST, "Top"},
                    {kPpDeviceType, WK_OPTIONLIST, "Unspecified"},
                    {kPpText, WK_TEXTAREA, ""},
                    {25, WK_EDITFIELD, "0.00"},
                    {28, WK_EDITFIELD, "0"}});
  EXPECT_EQ(widgetData<CheckBoxData>(w, kPpShowText)->ticked, 0);
  typeText(w, kPpName, "edge-7");
  choose(w, kPpNamePosition, 3);
  choose(w, kPpDeviceType, 1);
  tick(w, kPpShowText, true);
  typeText(w, kPpText, "hello");
  typeText(w, 25, "12.5");
  typeText(w, 26, "600");  // beyond 500.00
  typeText(w, 27, "-0.25");
  typeText(w, 28, "400");  // beyond 360
  typeText(w, 29, "x");
  typeText(w, 30, "360");
  const ElementProperties r = readElementPropertiesWindow(w);
  EXPECT_EQ(r.name, "edge-7");
  EXPECT_EQ(r.namePosition, 3);
  EXPECT_EQ(r.l3Kind, 1);
  EXPECT_TRUE(r.showText);
  EXPECT_EQ(r.text, "hello");
  EXPECT_FLOAT_EQ(r.offset[0], 12.5f);
  EXPECT_FLOAT_EQ(r.offset[1], 0);
  EXPECT_FLOAT_EQ(r.offset[2], -0.25f);
  EXPECT_FLOAT_EQ(r.rotation[0], 0);
  EXPECT_FLOAT_EQ(r.rotation[1], 0);
  EXPECT_FLOAT_EQ(r.rotation[2], 360);
  // Which button a click hit.
  EXPECT_EQ(propertiesWindowButton(w, kPwOk), kPwOk);
  EXPECT_EQ(propertiesWindowButton(w, kPwApply), kPwApply);
  EXPECT_EQ(propertiesWindowButton(w, kPwCancel), kPwCancel);
  EXPECT_EQ(propertiesWindowButton(w, kPpName), 0);
  EXPECT_EQ(propertiesWindowButton(w, kNoFocus), 0);
}

TEST(ConnectorPropertiesWindow, ShowsWhetherTheConnectorCarriesAnInterface) {
  for (bool carries : {false, true}) {
    GuiWindow w;
    ASSERT_TRUE(openConnectorPropertiesWindow(w, 3, carries));
    EXPECT_STREQ(w.title, "Conn. Properties");
    EXPECT_EQ(w.id, elementWindowTag(6, 3));
    expectRect(w, 700, 210);
    expectWidgets(w, {{kPpDeviceType, WK_OPTIONLIST, carries ? "L3 Interface" : "Unspecified"}});
    expectButtons(w);
    EXPECT_EQ(widgetData<OptionListData>(w, kPpDeviceType)->count(), 2);
    EXPECT_EQ(readConnectorPropertiesWindow(w), carries);
    choose(w, kPpDeviceType, carries ? 0 : 1);
    EXPECT_EQ(readConnectorPropertiesWindow(w), !carries);
  }
}

// ---- "SNMP Config of %s" ----

struct SnmpWindowTest : ::testing::Test {
  L3Device* dev = newL3Device();
  GuiWindow w;
  void SetUp() override {
    setL3DeviceCommunity(*dev, "s3cret-community");
    const uint8_t a[4] = {192, 0, 2, 1};
    std::memcpy(dev->mgmtIPv4, a, 4);
    dev->mgmtFamily = 0;
    ASSERT_TRUE(openSnmpWindow(w, 4, "core-1", *dev));
  }
  void TearDown() override { destroyL3Device(dev); }
};

TEST_F(SnmpWindowTest, ShowsTheCommunityMaskedAndTheAddressWithoutMask) {
  EXPECT_STREQ(w.title, "SNMP Config of core-1");
  EXPECT_EQ(w.id, elementWindowTag(4, 4));
  expectRect(w, 700, 245);
  expectWidgets(w, {{kSnmpCommunity, WK_EDITFIELD, "s3cret-community"},
                    {kSnmpAddress, WK_EDITFIELD, "192.0.2.1"},
                    {kSnmpVersion, WK_LISTBOX, nullptr}});
  expectButtons(w);
  EXPECT_EQ(listTexts(w, kSnmpVersion), std::vector<std::string>{"Version 2c"});
  EXPECT_EQ(widgetData<ListBoxData>(w, kSnmpVersion)->selected, 0);
  EXPECT_EQ(field(w, kSnmpAddress).valueKind, EV_IPV4);
  // The community is a secret: the field shows one mark per character, and no other widget
  // or the title holds it.
  const EditFieldData& community = field(w, kSnmpCommunity);
  EXPECT_EQ(community.masked, 1);
  char shown[kTextSize];
  EXPECT_STREQ(editFieldShownText(community, shown), "****************");
  EXPECT_EQ(std::string(w.title).find("s3cret"), std::string::npos);
  for (GuiWidget& wd : w.widgets)
    if (wd.id != kSnmpCommunity) {
      EXPECT_EQ(shownText(w, wd.id).find("s3cret"), std::string::npos);
    }
}

TEST_F(SnmpWindowTest, ApplyStoresOnlyWithAValidAddressDroppingTheMask) {
  typeText(w, kSnmpCommunity, "public2");
  typeText(w, kSnmpAddress, "10.1.2.3/24");
  EXPECT_EQ(snmpWindowClick(w, kPwApply, *dev), kWindowUnchanged);
  EXPECT_EQ(dev->community, "public2");
  EXPECT_EQ(std::vector<int>(dev->mgmtIPv4, dev->mgmtIPv4 + 4), (std::vector<int>{10, 1, 2, 3}));
  EXPECT_EQ(dev->mgmtFamily, 1);
  // An invalid address stores nothing and keeps the window.
  typeText(w, kSnmpCommunity, "other");
  typeText(w, kSnmpAddress, "10.1.2");
  EXPECT_EQ(snmpWindowClick(w, kPwOk, *dev), kWindowUnchanged);
  EXPECT_EQ(dev->community, "public2");
  typeText(w, kSnmpAddress, "10.9.9.9");
  EXPECT_EQ(snmpWindowClick(w, kPwOk, *dev), kWindowClose);
  EXPECT_EQ(dev->community, "other");
  EXPECT_EQ(dev->mgmtIPv4[1], 9);
  typeText(w, kSnmpCommunity, "not stored");
  EXPECT_EQ(snmpWindowClick(w, kPwCancel, *dev), kWindowClose);
  EXPECT_EQ(snmpWindowClick(w, kSnmpCommunity, *dev), kWindowUnchanged);
  EXPECT_EQ(dev->community, "other");
}

// ---- "Interfaces of %s" ----

struct L3Fixture : ::testing::Test {
  L3Device* dev = newL3Device();
  L3Network* net = newL3Network();
  L3Interface* eth0 = nullptr;
  L3Interface* eth1 = nullptr;
  void SetUp() override {
    eth0 = dev->interfaces[size_t(addL3Interface(*dev, "eth0", 1))];
    eth1 = dev->interfaces[size_t(addL3Interface(*dev, "eth1", 2))];
    const uint8_t a[4] = {10, 1, 2, 3}, b[4] = {192, 168, 0, 9};
    addL3InterfaceIPv4(*eth0, a, 24);
    addL3InterfaceIPv4(*eth0, b, 16);
    const uint16_t g[8] = {0xFC00, 0, 0, 0, 0, 0, 0, 0xA};
    addL3InterfaceIPv6(*eth1, g, 64);
    attachL3InterfaceToNetwork(*eth0, net);
  }
  void TearDown() override {
    destroyL3Device(dev);
    destroyL3Network(net);
  }
};

TEST_F(L3Fixture, InterfacesWindowListsTheInterfacesAndTheChosenOnesAddresses) {
  GuiWindow w;
  ASSERT_TRUE(openInterfacesWindow(w, 2, "core-1", *dev));
  EXPECT_STREQ(w.title, "Interfaces of core-1");
  EXPECT_EQ(w.id, elementWindowTag(5, 2));
  expectRect(w, 700, 500);
  expectWidgets(w, {{kIfsList, WK_LISTBOX, nullptr},
                    {kIfsIPv4, WK_LISTBOX, nullptr},
                    {kIfsIPv6, WK_LABEL, "No IPv6 Data"}});
  EXPECT_EQ(listTexts(w, kIfsList), (std::vector<std::string>{"eth0", "eth1"}));
  EXPECT_EQ(widgetData<ListBoxData>(w, kIfsList)->selected, 0);
  EXPECT_EQ(listTexts(w, kIfsIPv4), (std::vector<std::string>{"10.1.2.3/24", "192.168.0.9/16"}));
  EXPECT_EQ(w.widgetKind(kPwOk), 0) << "for viewing only";
  // Choosing the other interface shows its addresses.
  choose(w, kIfsList, 1);
  EXPECT_EQ(interfacesWindowClick(w, kIfsList, *dev), kWindowRebuilt);
  expectWidgets(w, {{kIfsIPv4, WK_LABEL, "No IPv4 Data"}, {kIfsIPv6, WK_LISTBOX, nullptr}});
  EXPECT_EQ(listTexts(w, kIfsIPv6), std::vector<std::string>{"FC00:0:0:0:0:0:0:A/64"});
  // Other clicks, and a list older than the device's interfaces, change nothing.
  EXPECT_EQ(interfacesWindowClick(w, kIfsIPv6, *dev), kWindowUnchanged);
  choose(w, kIfsList, 5);
  EXPECT_EQ(interfacesWindowClick(w, kIfsList, *dev), kWindowUnchanged);

  L3Device* bare = newL3Device();
  GuiWindow none;
  ASSERT_TRUE(openInterfacesWindow(none, 3, "edge", *bare));
  EXPECT_EQ(shownText(none, kCaptionId), "Device has no interfaces");
  EXPECT_EQ(none.widgetKind(kIfsList), 0);
  destroyL3Device(bare);
}

// ---- "Interface %s Data" ----

TEST_F(L3Fixture, InterfaceWindowShowsItsAddressesAndTheNewOnes) {
  GuiWindow w;
  ASSERT_TRUE(openInterfaceWindow(w, 6, *eth0));
  EXPECT_STREQ(w.title, "Interface eth0 Data");
  EXPECT_EQ(w.id, elementWindowTag(8, 6));
  expectRect(w, 750, 400);
  expectWidgets(w, {{kIfName, WK_EDITFIELD, "eth0"},
                    {kIfIPv4List, WK_LISTBOX, nullptr},
                    {kIfDelIPv4, WK_BUTTON, "DEL"},
                    {kIfIPv6List, WK_LABEL, "No IPv6 Data"},
                    {kIfNewIPv4, WK_EDITFIELD, "1.0.0.0/24"},
                    {kIfAddIPv4, WK_BUTTON, "ADD"},
                    {kIfNewIPv6, WK_EDITFIELD, "FC00:0:0:0:0:0:0:1"},
                    {kIfAddIPv6, WK_BUTTON, "ADD"}});
  expectButtons(w);
  EXPECT_EQ(w.widgetKind(kIfDelIPv6), 0) << "no DEL without addresses";
  EXPECT_EQ(listTexts(w, kIfIPv4List), (std::vector<std::string>{"10.1.2.3/24", "192.168.0.9/16"}));
  EXPECT_EQ(widgetData<ListBoxData>(w, kIfIPv4List)->selected, 0);
  EXPECT_EQ(field(w, kIfNewIPv4).valueKind, EV_IPV4);
  EXPECT_EQ(field(w, kIfNewIPv6).valueKind, EV_IPV6);
}

TEST_F(L3Fixture, InterfaceWindowAddsAndDeletesAddresses) {
  GuiWindow w;
  ASSERT_TRUE(openInterfaceWindow(w, 6, *eth0));
  WindowMessage msg;
  // IPv6: the first address replaces "No IPv6 Data" by the list and its "DEL".
  typeText(w, kIfNewIPv6, "2001:db8::7");
  EXPECT_EQ(interfaceWindowClick(w, kIfAddIPv6, *eth0, msg), kWindowRebuilt);
  EXPECT_EQ(msg.title, nullptr);
  expectWidgets(w, {{kIfIPv6List, WK_LISTBOX, nullptr}, {kIfDelIPv6, WK_BUTTON, "DEL"}});
  EXPECT_EQ(listTexts(w, kIfIPv6List), std::vector<std::string>{"2001:DB8:0:0:0:0:0:7"});
  ASSERT_EQ(eth0->ipv6.size(), 1u);
  EXPECT_EQ(eth0->ipv6[0].prefix, 64);
  ASSERT_EQ(net->ipv6.size(), 1u) << "its network part joins the network";
  EXPECT_EQ(net->ipv6[0].prefix, 64);
  // IPv4 with its mask; the network gets the network part.
  typeText(w, kIfNewIPv4, "172.16.5.9/12");
  EXPECT_EQ(interfaceWindowClick(w, kIfAddIPv4, *eth0, msg), kWindowRebuilt);
  EXPECT_EQ(listTexts(w, kIfIPv4List).back(), "172.16.5.9/12");
  uint8_t part[4] = {172, 16, 0, 0};
  EXPECT_GE(findL3NetworkIPv4(*net, part, 12), 0);
  const size_t networkEntries = net->ipv4.size();
  // Invalid texts: the messages verbatim, nothing added.
  typeText(w, kIfNewIPv4, "1.2.3");
  EXPECT_EQ(interfaceWindowClick(w, kIfAddIPv4, *eth0, msg), kWindowUnchanged);
  EXPECT_STREQ(msg.title, "Error IPv4");
  EXPECT_STREQ(msg.text, "The IP is not valid. Valid format: a.b.c.d/m");
  typeText(w, kIfNewIPv6, "::1/64");
  EXPECT_EQ(interfaceWindowClick(w, kIfAddIPv6, *eth0, msg), kWindowUnchanged);
  EXPECT_STREQ(msg.title, "Error IPv6");
  EXPECT_STREQ(msg.text, "The IP is not valid. Valid format: x:x:x:x:x:x:x:x");
  EXPECT_EQ(eth0->ipv4.size(), 3u);
  // DEL removes the chosen address; the network keeps its entries.
  choose(w, kIfIPv4List, 1);
  EXPECT_EQ(interfaceWindowClick(w, kIfDelIPv4, *eth0, msg), kWindowRebuilt);
  EXPECT_EQ(listTexts(w, kIfIPv4List), (std::vector<std::string>{"10.1.2.3/24", "172.16.5.9/12"}));
  EXPECT_EQ(net->ipv4.size(), networkEntries);
  choose(w, kIfIPv6List, 0);
  EXPECT_EQ(interfaceWindowClick(w, kIfDelIPv6, *eth0, msg), kWindowRebuilt);
  expectWidgets(w, {{kIfIPv6List, WK_LABEL, "No IPv6 Data"}});
  EXPECT_EQ(w.widgetKind(kIfDelIPv6), 0);
  // A list older than the addresses deletes nothing it does not show.
  choose(w, kIfIPv4List, 0);
  removeL3InterfaceIPv4At(*eth0, 0);
  EXPECT_EQ(interfaceWindowClick(w, kIfDelIPv4, *eth0, msg), kWindowRebuilt);
  EXPECT_EQ(listTexts(w, kIfIPv4List), std::vector<std::string>{"172.16.5.9/12"});
}

TEST_F(L3Fixture, InterfaceWindowRenamesUnlessAnotherInterfaceHasTheName) {
  GuiWindow w;
  ASSERT_TRUE(openInterfaceWindow(w, 6, *eth0));
  WindowMessage msg;
  typeText(w, kIfName, "eth1");
  EXPECT_EQ(interfaceWindowClick(w, kPwOk, *eth0, msg), kWindowUnchanged) << "the window stays";
  EXPECT_STREQ(msg.title, "Error naming L3 Interface");
  EXPECT_STREQ(msg.text, "The devices has another interface with that name");
  EXPECT_EQ(eth0->name, "eth0");
  // Its own name again is accepted without a message.
  typeText(w, kIfName, "eth0");
  EXPECT_EQ(interfaceWindowClick(w, kPwApply, *eth0, msg), kWindowUnchanged);
  EXPECT_EQ(msg.title, nullptr);
  typeText(w, kIfName, "uplink");
  EXPECT_EQ(interfaceWindowClick(w, kPwApply, *eth0, msg), kWindowUnchanged);
  EXPECT_EQ(eth0->name, "uplink");
  EXPECT_STREQ(w.title, "Interface uplink Data");
  typeText(w, kIfName, "wan");
  EXPECT_EQ(interfaceWindowClick(w, kPwOk, *eth0, msg), kWindowClose);
  EXPECT_EQ(eth0->name, "wan");
  EXPECT_EQ(interfaceWindowClick(w, kPwCancel, *eth0, msg), kWindowClose);
}

TEST_F(L3Fixture, InterfaceWindowDoesNothingWithoutDeviceAndNetwork) {
  GuiWindow w;
  ASSERT_TRUE(openInterfaceWindow(w, 6, *eth1));  // eth1 is on no network
  WindowMessage msg;
  typeText(w, kIfName, "renamed");
  typeText(w, kIfNewIPv4, "10.0.0.1/8");
  for (int16_t id : {int16_t(kPwOk), int16_t(kPwApply), int16_t(kIfAddIPv4), int16_t(kIfAddIPv6)})
    EXPECT_EQ(interfaceWindowClick(w, uint16_t(id), *eth1, msg), kWindowUnchanged) << id;
  EXPECT_EQ(eth1->name, "eth1");
  EXPECT_TRUE(eth1->ipv4.empty());
  EXPECT_EQ(interfaceWindowClick(w, kPwCancel, *eth1, msg), kWindowClose);
}
