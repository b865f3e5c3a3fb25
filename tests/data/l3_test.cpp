#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/l3.h"

namespace {

// A stand-in for the diagram's connector records: an id and the field that carries an
// interface; the layer-3 model needs nothing more of a connector.
struct FakeConnector {
  int32_t id = 0x02000000;
  L3Interface* l3 = nullptr;
  explicit FakeConnector(int32_t slot = 0) : id(0x02000000 + slot) {}
  // What the connectors' owner does with the ids an operation released.
  void dropIfReleased(const std::vector<int32_t>& released) {
    for (int32_t r : released) {
      if (r != id) continue;
      EXPECT_TRUE(setConnectorL3Interface(l3, id, nullptr));
    }
  }
};

L3Interface* makeInterface(L3Device& dev, const char* name) {
  const int32_t pos = addL3Interface(dev, name, -1);
  return pos < 0 ? nullptr : dev.interfaces[pos];
}

// A device element and a network element joined by a connector carrying a new interface,
// the way the properties windows build them.
L3Interface* join(ElementL3& device, ElementL3& network, FakeConnector& c) {
  L3Interface* iface = makeInterface(*device.device, "newint");
  EXPECT_TRUE(attachL3InterfaceToNetwork(*iface, network.network));
  EXPECT_TRUE(setConnectorL3Interface(c.l3, c.id, iface));
  return iface;
}

}  // namespace

TEST(L3, NetworkPartsClearTheHostBits) {
  struct Case4 {
    uint8_t in[4];
    int32_t mask;
    uint8_t out[4];
  } c4[] = {{{10, 1, 2, 3}, 24, {10, 1, 2, 0}}, {{10, 1, 2, 3}, 32, {10, 1, 2, 3}},
            {{10, 1, 2, 3}, 0, {0, 0, 0, 0}},   {{192, 168, 255, 255}, 20, {192, 168, 240, 0}},
            {{255, 255, 255, 255}, 1, {128, 0, 0, 0}}};
  for (const Case4& c : c4) {
    uint8_t out[4];
    l3NetworkPart4(c.in, c.mask, out);
    EXPECT_EQ(0, std::memcmp(out, c.out, 4)) << c.mask;
  }
  const uint16_t g[8] = {0x2001, 0xDB8, 0xABCD, 0x1234, 1, 2, 3, 4};
  struct Case6 {
    int32_t prefix;
    uint16_t out[8];
  } c6[] = {{64, {0x2001, 0xDB8, 0xABCD, 0x1234, 0, 0, 0, 0}},
            {52, {0x2001, 0xDB8, 0xABCD, 0x1000, 0, 0, 0, 0}},
            {128, {0x2001, 0xDB8, 0xABCD, 0x1234, 1, 2, 3, 4}},
            {0, {0, 0, 0, 0, 0, 0, 0, 0}}};
  for (const Case6& c : c6) {
    uint16_t out[8];
    l3NetworkPart6(g, c.prefix, out);
    EXPECT_EQ(0, std::memcmp(out, c.out, sizeof out)) << c.prefix;
  }
}

TEST(L3, AddressesOnAnAttachedInterfaceReachTheNetwork) {
  ElementL3 dev, net, dev2;
  setElementL3Device(dev, nullptr, newL3Device());
  setElementL3Device(dev2, nullptr, newL3Device());
  setElementL3Network(net, nullptr, newL3Network());
  FakeConnector c1(1), c2(2);
  L3Interface* a = join(dev, net, c1);
  L3Interface* b = join(dev2, net, c2);

  const uint8_t x[4] = {10, 1, 2, 3}, y[4] = {10, 1, 2, 99};
  EXPECT_EQ(addL3InterfaceIPv4(*a, x, 24), 0);
  ASSERT_EQ(net.network->ipv4.size(), 1u);
  const uint8_t want[4] = {10, 1, 2, 0};
  EXPECT_EQ(0, std::memcmp(net.network->ipv4[0].addr, want, 4));
  EXPECT_EQ(net.network->ipv4[0].mask, 24);
  EXPECT_EQ(net.network->ipv4[0].seen, 0);  // a network entry's flag starts at 0
  EXPECT_EQ(addL3InterfaceIPv4(*b, y, 24), 0);
  EXPECT_EQ(net.network->ipv4.size(), 1u);
  EXPECT_EQ(findL3NetworkIPv4(*net.network, y, 24), 0);
  EXPECT_EQ(findL3NetworkIPv4(*net.network, y, 16), -1);

  // The same address again takes the new mask; no second entry.
  a->ipv4[0].seen = 0;
  EXPECT_EQ(addL3InterfaceIPv4(*a, x, 16), 0);
  ASSERT_EQ(a->ipv4.size(), 1u);
  EXPECT_EQ(a->ipv4[0].mask, 16);
  EXPECT_EQ(a->ipv4[0].seen, 1);
  EXPECT_EQ(addL3InterfaceIPv4(*a, x, 33), -1);

  const uint16_t v6[8] = {0x2001, 0xDB8, 0, 7, 0, 0, 0, 1};
  EXPECT_EQ(addL3InterfaceIPv6(*a, v6, 64), 0);
  EXPECT_EQ(addL3InterfaceIPv6(*a, v6, 48), 0);
  EXPECT_EQ(a->ipv6.size(), 1u);
  EXPECT_EQ(findL3NetworkIPv6(*net.network, v6, 64), 0);
  EXPECT_EQ(findL3NetworkIPv6(*net.network, v6, 48), 1);
  EXPECT_EQ(addL3InterfaceIPv6(*a, v6, 129), -1);

  // Removing an address leaves the network's entries as they are.
  removeL3InterfaceIPv4At(*a, 0);
  removeL3InterfaceIPv4At(*a, 5);
  EXPECT_TRUE(a->ipv4.empty());
  EXPECT_EQ(net.network->ipv4.size(), 2u);  // 10.1.2.0/24 and 10.1.0.0/16

  // Attaching again returns the same position and adds nothing.
  const size_t before = net.network->ipv6.size();
  EXPECT_EQ(attachL3NetworkInterface(*net.network, a), 0);
  EXPECT_EQ(net.network->interfaces.size(), 2u);
  EXPECT_EQ(net.network->ipv6.size(), before);

  setConnectorL3Interface(c1.l3, c1.id, nullptr);
  setConnectorL3Interface(c2.l3, c2.id, nullptr);
  removeElementL3(dev);
  removeElementL3(dev2);
  removeElementL3(net);
}

TEST(L3, AttachingToANetworkBringsExistingAddresses) {
  L3Device* dev = newL3Device();
  L3Network* n1 = newL3Network();
  L3Network* n2 = newL3Network();
  L3Interface* i = makeInterface(*dev, "eth0");
  const uint8_t a[4] = {172, 16, 5, 4};
  addL3InterfaceIPv4(*i, a, 12);
  ASSERT_TRUE(attachL3InterfaceToNetwork(*i, n1));
  EXPECT_EQ(findL3NetworkIPv4(*n1, a, 12), 0);
  // Moving to another network leaves the first one's entries but not its list.
  ASSERT_TRUE(attachL3InterfaceToNetwork(*i, n2));
  EXPECT_TRUE(n1->interfaces.empty());
  EXPECT_EQ(n1->ipv4.size(), 1u);
  EXPECT_EQ(n2->interfaces.size(), 1u);
  EXPECT_EQ(i->network, n2);
  destroyL3Network(n2);
  EXPECT_EQ(i->network, nullptr);
  destroyL3Network(n1);
  destroyL3Device(dev);  // frees the interface nobody carries
}

TEST(L3, DeviceInterfacesByNameAndIndex) {
  L3Device* dev = newL3Device();
  EXPECT_EQ(dev->snmpPort, 161);
  EXPECT_EQ(dev->mgmtFamily, 1);
  EXPECT_EQ(addL3Interface(*dev, "newint", -1), 0);
  EXPECT_EQ(addL3Interface(*dev, "newint", -1), 1);  // "newint" never merges
  EXPECT_EQ(addL3Interface(*dev, "ge-0/0/1", 5), 2);
  dev->interfaces[2]->seen = 0;
  EXPECT_EQ(addL3Interface(*dev, "ge-0/0/1", 9), 2);  // merges: seen, new index
  EXPECT_EQ(dev->interfaces.size(), 3u);
  EXPECT_EQ(dev->interfaces[2]->seen, 1);
  EXPECT_EQ(dev->interfaces[2]->ifIndex, 9);
  EXPECT_EQ(dev->interfaces[2]->device, dev);
  EXPECT_EQ(findL3InterfaceByName(*dev, "ge-0/0/1"), 2);
  EXPECT_EQ(findL3InterfaceByName(*dev, "nope"), -1);
  EXPECT_EQ(findL3InterfaceByIndex(*dev, 9), 2);
  EXPECT_EQ(findL3InterfaceByIndex(*dev, -1), 0);
  EXPECT_EQ(findL3InterfaceByIndex(*dev, 4), -1);

  const uint8_t a[4] = {10, 0, 0, 1}, b[4] = {10, 0, 0, 2};
  addL3InterfaceIPv4(*dev->interfaces[1], a, 8);
  EXPECT_TRUE(l3DeviceHoldsIPv4(*dev, a));
  EXPECT_FALSE(l3DeviceHoldsIPv4(*dev, b));

  const uint8_t ip[16] = {10, 0, 0, 7}, mac[6] = {0, 1, 2, 3, 4, 5};
  EXPECT_TRUE(addL3ArpEntry(*dev, 3, ip, mac, 9));
  ASSERT_EQ(dev->arp.size(), 1u);
  EXPECT_EQ(dev->arp[0].physical[5], 5);

  setL3DeviceName(*dev, "core1");
  setL3DeviceCommunity(*dev, "public");
  EXPECT_EQ(dev->name, "core1");
  EXPECT_EQ(dev->community, "public");
  destroyL3Device(dev);
}

TEST(L3, DroppingUnseenAndEmptyInterfaces) {
  L3Device* dev = newL3Device();
  L3Network* net = newL3Network();
  FakeConnector c;
  L3Interface* keep = makeInterface(*dev, "keep");
  L3Interface* gone = makeInterface(*dev, "gone");
  L3Interface* empty = makeInterface(*dev, "empty");
  ASSERT_TRUE(attachL3InterfaceToNetwork(*gone, net));
  ASSERT_TRUE(setConnectorL3Interface(c.l3, c.id, gone));
  const uint8_t a[4] = {1, 1, 1, 1}, b[4] = {2, 2, 2, 2};
  addL3InterfaceIPv4(*keep, a, 32);
  addL3InterfaceIPv4(*keep, b, 32);
  keep->ipv4[1].seen = 0;
  keep->seen = 1;
  empty->seen = 1;
  gone->seen = 0;

  std::vector<int32_t> released;
  dropUnseenL3Interfaces(*dev, &released);
  ASSERT_EQ(dev->interfaces.size(), 2u);
  EXPECT_TRUE(net->interfaces.empty());
  // The carried one is let go, not freed under its connector: the connector drops it.
  ASSERT_EQ(released, std::vector<int32_t>{c.id});
  EXPECT_EQ(c.l3, gone);
  EXPECT_EQ(gone->device, nullptr);
  EXPECT_EQ(gone->network, nullptr);
  c.dropIfReleased(released);
  EXPECT_EQ(c.l3, nullptr);
  ASSERT_EQ(keep->ipv4.size(), 1u);
  EXPECT_EQ(keep->ipv4[0].addr[0], 1);

  dropEmptyL3Interfaces(*dev);
  ASSERT_EQ(dev->interfaces.size(), 1u);
  EXPECT_EQ(dev->interfaces[0], keep);
  destroyL3Network(net);
  destroyL3Device(dev);
}

TEST(L3, RemovingANetworkDestroysItsInterfacesAndEmptiesTheirConnectors) {
  ElementL3 dev1, dev2, net;
  setElementL3Device(dev1, nullptr, newL3Device());
  setElementL3Device(dev2, nullptr, newL3Device());
  setElementL3Network(net, nullptr, newL3Network());
  EXPECT_EQ(net.kind, kL3KindNetwork);
  FakeConnector c1(1), c2(2);
  join(dev1, net, c1);
  join(dev2, net, c2);
  L3Interface* other = makeInterface(*dev1.device, "lo0");  // on no network

  std::vector<int32_t> released;
  removeElementL3(net, &released);  // the element becomes "Unspecified"
  EXPECT_EQ(released.size(), 2u);
  c1.dropIfReleased(released);
  c2.dropIfReleased(released);
  EXPECT_EQ(net.kind, kL3None);
  EXPECT_EQ(net.network, nullptr);
  EXPECT_EQ(c1.l3, nullptr);
  EXPECT_EQ(c2.l3, nullptr);
  ASSERT_EQ(dev1.device->interfaces.size(), 1u);  // the far ends keep their other interfaces
  EXPECT_EQ(dev1.device->interfaces[0], other);
  EXPECT_TRUE(dev2.device->interfaces.empty());
  removeElementL3(dev1);
  removeElementL3(dev2);
}

TEST(L3, RemovingADeviceDestroysItsInterfacesWhereverTheyAre) {
  ElementL3 dev, net;
  setElementL3Device(dev, nullptr, newL3Device());
  setElementL3Network(net, nullptr, newL3Network());
  FakeConnector c;
  L3Interface* carried = join(dev, net, c);
  EXPECT_EQ(carried->carrierId, c.id);
  makeInterface(*dev.device, "loose");

  // Giving the element a network first removes its device with everything hanging on it.
  L3Network* replacement = newL3Network();
  std::vector<int32_t> released;
  setElementL3Network(dev, nullptr, replacement, &released);
  EXPECT_EQ(dev.kind, kL3KindNetwork);
  EXPECT_EQ(dev.device, nullptr);
  EXPECT_TRUE(net.network->interfaces.empty());
  c.dropIfReleased(released);
  EXPECT_EQ(c.l3, nullptr);
  removeElementL3(dev);
  removeElementL3(net);
}

TEST(L3, ConnectorCarriesOneInterfaceAndDropsTheOldOne) {
  ElementL3 dev, net;
  setElementL3Device(dev, nullptr, newL3Device());
  setElementL3Network(net, nullptr, newL3Network());
  FakeConnector c(1), d(2);
  L3Interface* first = join(dev, net, c);
  L3Interface* second = makeInterface(*dev.device, "second");
  EXPECT_TRUE(setConnectorL3Interface(c.l3, c.id, second));  // the first one is destroyed
  EXPECT_EQ(c.l3, second);
  ASSERT_EQ(dev.device->interfaces.size(), 1u);
  EXPECT_EQ(dev.device->interfaces[0], second);
  EXPECT_TRUE(net.network->interfaces.empty());
  (void)first;

  // One connector at a time: another must wait until the first drops it, and nobody but
  // the connector frees a carried interface.
  EXPECT_FALSE(setConnectorL3Interface(d.l3, d.id, second));
  EXPECT_EQ(d.l3, nullptr);
  EXPECT_FALSE(setConnectorL3Interface(d.l3, 0, makeInterface(*dev.device, "x")));
  EXPECT_FALSE(destroyL3Interface(second));
  EXPECT_EQ(c.l3, second);

  // A record that moves keeps its interface: the interface knows the connector by its id.
  FakeConnector moved = c;
  c.l3 = nullptr;
  std::vector<int32_t> released;
  removeElementL3(dev, &released);
  ASSERT_EQ(released, std::vector<int32_t>{moved.id});
  moved.dropIfReleased(released);
  EXPECT_EQ(moved.l3, nullptr);

  // A device destroyed on its own leaves a carried interface to its connector.
  setElementL3Device(dev, nullptr, newL3Device());
  L3Interface* kept = makeInterface(*dev.device, "kept");
  ASSERT_TRUE(setConnectorL3Interface(c.l3, c.id, kept));
  destroyL3Device(dev.device);
  dev.device = nullptr;
  dev.kind = kL3None;
  EXPECT_EQ(kept->device, nullptr);
  EXPECT_TRUE(setConnectorL3Interface(c.l3, c.id, nullptr));  // the connector drops it: freed
  removeElementL3(net);
}
