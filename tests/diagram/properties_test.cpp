// What "OK" and "APPLY" of the properties windows change in the diagram: the order of the
// element's steps, the layer-3 cascade, the 3D text rules, and the connector's interface.
#include "diagram/properties.h"

#include <gtest/gtest.h>

#include "data/properties_window.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "gui/window.h"
#include "model_env.h"

namespace {

// Fixture of the tests: every test starts with its own scene, link and empty diagram. The order of
// the members matters: `link` is made from `scene` and keeps its address as context, so `scene`
// has to come first. SetUp registers the meshes before a test adds an element, because `add`
// builds its elements from kBox.
struct Properties : ::testing::Test {
  ModelScene scene;
  SceneLink link = scene.link();
  Diagram d;
  void SetUp() override { addStandardMeshes(scene); }
  // Returns the slot, the index into d.elements, not the element's id; the recorded events carry
  // the id. The name is checked with EXPECT because gtest's ASSERT macros return without a value
  // and so cannot stand in a function that returns one.
  int32_t add(const char* name) {
    const int32_t s = addElement(d, &link, {}, {}, {1, 1, 1}, kGrey, kBox);
    EXPECT_TRUE(setElementName(d, &link, s, name));
    return s;
  }
  // Dereferences without a check, so the slot must hold a live element.
  Element& el(int32_t slot) { return *d.elements[size_t(slot)]; }
  // Joins two elements without naming a hook at either end (-1) and with no points between. The
  // result indexes d.connectors.
  int32_t join(int32_t a, int32_t b) {
    return newConnector(d, &link, kConnectorLine, a, -1, b, -1, nullptr, 0, kGrey, 0.5f);
  }
  // Reads the element's present properties and changes the layer-3 kind alone, so applying them
  // leaves its other settings as they were. A failed ASSERT in here ends this helper, not the test
  // that called it.
  void makeNetwork(int32_t s) {
    ElementProperties v = elementPropertiesOf(el(s));
    v.l3Kind = kL3KindNetwork;
    ASSERT_TRUE(applyElementProperties(d, &link, s, v));
  }
  void makeDevice(int32_t s) {
    ElementProperties v = elementPropertiesOf(el(s));
    v.l3Kind = kL3KindDevice;
    ASSERT_TRUE(applyElementProperties(d, &link, s, v));
  }
};

}  // namespace

// Name, position and kind change in a single apply. Were the device made before the renaming, it
// would be called "old".
TEST_F(Properties, TheNameComesFirstSoANewDeviceIsNamedAfterTheNewName) {
  const int32_t s = add("old");
  ElementProperties v = elementPropertiesOf(el(s));
  v.name = "router-7";
  v.namePosition = kNameLeft;
  v.l3Kind = kL3KindDevice;
  // Drops what `add` caused, so the counts below cover this apply alone.
  scene.events.clear();
  ASSERT_TRUE(applyElementProperties(d, &link, s, v));
  EXPECT_STREQ(el(s).name, "router-7");
  EXPECT_EQ(el(s).namePosition, kNameLeft);
  ASSERT_EQ(el(s).l3.kind, kL3KindDevice);
  EXPECT_EQ(el(s).l3.device->name, "router-7");
  EXPECT_EQ(el(s).l3.device->element, &el(s));
  EXPECT_EQ(scene.count(el(s).id, kElementNamed), 1);
  EXPECT_EQ(scene.count(el(s).id, kElementLabelPlaced), 1);
  EXPECT_EQ(scene.count(el(s).id, kElementBuilt), 0) << "no 3D text: the element is not rebuilt";
}

TEST_F(Properties, OkAtOnceChangesNothingButTheName) {
  const int32_t s = add("core-1");
  ASSERT_TRUE(setNamePosition(d, &link, s, kNameFrontRight));
  makeDevice(s);
  // Kept for comparison: applying an unchanged kind must leave this very device in place, not make
  // another one.
  L3Device* dev = el(s).l3.device;
  // The window as it opens, applied at once: the same position, the same device.
  GuiWindow w;
  ASSERT_TRUE(openElementPropertiesWindow(w, s, elementPropertiesOf(el(s))));
  scene.events.clear();
  ASSERT_TRUE(applyElementProperties(d, &link, s, readElementPropertiesWindow(w)));
  EXPECT_EQ(el(s).namePosition, kNameFrontRight);
  EXPECT_EQ(el(s).l3.device, dev);
  EXPECT_EQ(scene.count(el(s).id, kElementLabelPlaced), 0);
}

// The network sits at the second end of c1 and at the first end of c2, so the cascade is tried
// from both directions. Each connector puts one interface on its device and in the network.
// Changing the network's kind must clear them from three places: the network, the far devices and
// the connectors.
TEST_F(Properties, ANetworkTurnedDeviceTakesItsInterfacesAlong) {
  const int32_t net = add("lan"), dev = add("r1"), other = add("r2");
  makeNetwork(net);
  makeDevice(dev);
  makeDevice(other);
  const int32_t c1 = join(dev, net), c2 = join(net, other);
  ASSERT_EQ(applyConnectorProperties(d, c1, true), kConnectorPropertiesApplied);
  ASSERT_EQ(applyConnectorProperties(d, c2, true), kConnectorPropertiesApplied);
  const uint8_t a[4] = {10, 0, 0, 2};
  // An interface that belongs to no network, so the cascade has no reason to touch it. With the
  // one made through c2 the device now has two: 2 before the change, 1 after.
  const int32_t kept = addL3Interface(*el(other).l3.device, "lo0", 5);
  addL3InterfaceIPv4(*el(other).l3.device->interfaces[size_t(kept)], a, 32);
  ASSERT_EQ(el(other).l3.device->interfaces.size(), 2u);

  makeDevice(net);  // "L3 Device" on the network
  ASSERT_EQ(el(net).l3.kind, kL3KindDevice);
  EXPECT_EQ(el(net).l3.device->name, "lan");
  EXPECT_EQ(d.connectors[size_t(c1)]->l3Interface, nullptr) << "the connectors lose them";
  EXPECT_EQ(d.connectors[size_t(c2)]->l3Interface, nullptr);
  EXPECT_TRUE(el(dev).l3.device->interfaces.empty());
  ASSERT_EQ(el(other).l3.device->interfaces.size(), 1u) << "the far device keeps its others";
  EXPECT_EQ(el(other).l3.device->interfaces[0]->name, "lo0");

  // Read again from the element, so the kind is the only difference: a device set to kL3None loses
  // its device object.
  ElementProperties v = elementPropertiesOf(el(dev));
  v.l3Kind = kL3None;
  ASSERT_TRUE(applyElementProperties(d, &link, dev, v));
  EXPECT_EQ(el(dev).l3.kind, kL3None);
  EXPECT_EQ(el(dev).l3.device, nullptr);
}

// One set of values goes through three applies, each building on the one before: text typed
// without the tick, then ticked, then unticked.
TEST_F(Properties, The3DTextFollowsTheCheckBox) {
  const int32_t s = add("e");
  ElementProperties v = elementPropertiesOf(el(s));
  // Not ticked on an element without text: nothing about text changes.
  v.text = "typed but not shown";
  scene.events.clear();
  ASSERT_TRUE(applyElementProperties(d, &link, s, v));
  EXPECT_EQ(el(s).hasText, 0);
  EXPECT_EQ(scene.count(el(s).id, kElementBuilt), 0);
  // Ticked: the text with its six numbers.
  v.showText = true;
  v.text = "rack A";
  // Offset and rotation are in x, y, z order. The two rotations not set here stay at the 0 read
  // from the element, which gives {0, 90, 0} below.
  v.offset[0] = 1, v.offset[1] = 2, v.offset[2] = 3;
  v.rotation[1] = 90;
  ASSERT_TRUE(applyElementProperties(d, &link, s, v));
  EXPECT_EQ(el(s).hasText, 1);
  EXPECT_EQ(el(s).text, "rack A");
  EXPECT_TRUE(near3(el(s).textOffset, {1, 2, 3}));
  EXPECT_TRUE(near3(el(s).textRotation, {0, 90, 0}));
  EXPECT_TRUE(elementPropertiesOf(el(s)).showText);
  // Not ticked on an element with text: the text goes.
  v.showText = false;
  // `v.text` still says "rack A" here; the missing tick alone decides that the element's text is
  // emptied.
  ASSERT_TRUE(applyElementProperties(d, &link, s, v));
  EXPECT_EQ(el(s).hasText, 0);
  EXPECT_EQ(el(s).text, "");
}

// Layer 2 is not the current one, so the element cannot be edited and the new name is dropped. The
// result of that apply is left unchecked; what counts is the name.
TEST_F(Properties, AnElementOutsideTheLayerKeepsItsName) {
  const int32_t s = add("fixed");
  ASSERT_TRUE(setElementLayer(d, &link, s, 2));
  ElementProperties v = elementPropertiesOf(el(s));
  v.name = "changed";
  applyElementProperties(d, &link, s, v);
  EXPECT_STREQ(el(s).name, "fixed");
  // `v` was read earlier and can still be passed, but the slot is now empty, which apply must
  // answer with false. `el(s)` may no longer be called from here on.
  deleteElement(d, s, &link);
  EXPECT_FALSE(applyElementProperties(d, &link, s, v));
}

TEST_F(Properties, AnInterfaceNeedsADeviceAndANetworkAtTheEnds) {
  const int32_t r1 = add("r1"), r2 = add("r2"), lan = add("lan"), plain = add("plain");
  makeDevice(r1);
  makeDevice(r2);
  makeNetwork(lan);
  // Two devices, or a network with a plain element, are refused; a device and a network are
  // accepted in either order.
  struct Case {
    int32_t a, b;
    ConnectorPropertiesResult result;
  } cases[] = {
      {r1, r2, kConnectorPropertiesBadEnds},
      {lan, plain, kConnectorPropertiesBadEnds},
      {r1, lan, kConnectorPropertiesApplied},
      {lan, r2, kConnectorPropertiesApplied},
  };
  for (const Case& c : cases) {
    // Every case gets a new connector. An accepted case destroys its interface again at the end,
    // so the next one starts with empty lists.
    const int32_t k = join(c.a, c.b);
    ASSERT_GE(k, 0);
    EXPECT_EQ(applyConnectorProperties(d, k, true), c.result);
    L3Interface* iface = d.connectors[size_t(k)]->l3Interface;
    if (c.result != kConnectorPropertiesApplied) {
      EXPECT_EQ(iface, nullptr);
      continue;
    }
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->name, "newint");
    EXPECT_EQ(iface->ifIndex, -1);
    // The end that is not the network: r1 for {r1, lan}, r2 for {lan, r2}.
    L3Device* dev = el(c.a == lan ? c.b : c.a).l3.device;
    EXPECT_EQ(iface->device, dev);
    EXPECT_EQ(iface->network, el(lan).l3.network);
    EXPECT_EQ(iface->carrierId, d.connectors[size_t(k)]->id);
    // "L3 Interface" again changes nothing; "Unspecified" destroys it.
    EXPECT_EQ(applyConnectorProperties(d, k, true), kConnectorPropertiesApplied);
    EXPECT_EQ(d.connectors[size_t(k)]->l3Interface, iface);
    // Destroys the interface, so `iface` must not be dereferenced after this. The device and the
    // network stay, and both must have forgotten it.
    EXPECT_EQ(applyConnectorProperties(d, k, false), kConnectorPropertiesApplied);
    EXPECT_EQ(d.connectors[size_t(k)]->l3Interface, nullptr);
    EXPECT_TRUE(dev->interfaces.empty());
    EXPECT_TRUE(el(lan).l3.network->interfaces.empty());
  }
  // Two interfaces "newint" on one device are allowed.
  const int32_t k1 = join(r1, lan), k2 = newConnector(d, &link, kConnectorLine, lan, -1, r1, -1,
                                                      nullptr, 0, kGrey, 0.5f);
  EXPECT_EQ(applyConnectorProperties(d, k1, true), kConnectorPropertiesApplied);
  EXPECT_EQ(applyConnectorProperties(d, k2, true), kConnectorPropertiesApplied);
  // The loop left r1 without interfaces, so these two come from k1 and k2.
  EXPECT_EQ(el(r1).l3.device->interfaces.size(), 2u);
  // Six connectors were made in this test, so slot 99 holds none. That is reported as a failure,
  // apart from the result for wrong ends.
  EXPECT_EQ(applyConnectorProperties(d, 99, true), kConnectorPropertiesFailed);
}
