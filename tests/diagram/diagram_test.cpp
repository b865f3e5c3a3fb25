// The diagram's tables: slots and ids, creation from the mesh's facts, deletion, layers and
// the pick filter, layer-3 records carried across table growth, removing a mesh library.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/data_def.h"
#include "diagram/clipboard.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "model_env.h"

namespace {

struct Model : ::testing::Test {
  ModelScene scene;
  SceneLink link = scene.link();
  Diagram d;
  void SetUp() override { addStandardMeshes(scene); }
  int32_t add(MeshRef m = kBox, Vec3 pos = {}) {
    return addElement(d, &link, pos, {}, {1, 1, 1}, kGrey, m);
  }
  int32_t line(int32_t a, int32_t b) {
    return newConnector(d, &link, kConnectorLine, a, -1, b, -1, nullptr, 0, kGrey, 0.5f);
  }
  int32_t freeLine(Vec3 p, Vec3 q) {
    const Vec3 pts[2] = {p, q};
    return newConnector(d, &link, kConnectorLine, -1, -1, -1, -1, pts, 2, kGrey, 0.5f);
  }
};

}  // namespace

TEST_F(Model, SlotsAreTakenLowestFirstAndIdsFollowThem) {
  EXPECT_EQ(d.elementCapacity(), 5);
  EXPECT_EQ(d.connectorCapacity(), 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(add(), i);
  EXPECT_EQ(d.elementCapacity(), 5);
  // The sixth element grows the table by 100 free slots.
  EXPECT_EQ(add(), 5);
  EXPECT_EQ(d.elementCapacity(), 105);
  EXPECT_EQ(d.elements[104]->inUse, 0);
  EXPECT_EQ(d.elements[104]->id, 0x01000000 + 104);

  // Freed slots are reused lowest first, with the same ids; only the generation tells the
  // new element from the one before.
  const uint32_t before = d.elements[3]->generation;
  deleteElement(d, 3, &link);
  EXPECT_EQ(d.elements[3]->generation, before + 1);
  deleteElement(d, 0, &link);
  struct Case {
    int32_t slot, id;
  } cases[] = {{0, 0x01000000}, {3, 0x01000003}, {6, 0x01000006}};
  for (const Case& c : cases) {
    EXPECT_EQ(add(), c.slot);
    EXPECT_EQ(d.elements[size_t(c.slot)]->id, c.id);
    EXPECT_EQ(elementNodeId(c.slot, kPartBody), c.id);
  }
  EXPECT_EQ(d.elements[3]->generation, before + 1) << "the new element keeps the slot's count";

  // Connectors count their own slots the same way.
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(freeLine({0, 0, 0}, {1, 0, float(i)}), i);
  EXPECT_EQ(d.connectorCapacity(), 105);
  EXPECT_EQ(d.connectors[5]->id, 0x02000005);
  deleteConnector(d, 2, &link);
  EXPECT_EQ(freeLine({0, 0, 0}, {2, 0, 0}), 2);
}

TEST_F(Model, TablesNeverGrowPastWhatAnIdCanName) {
  // Ids keep the slot in 16 bits: 65,536 slots at most.
  EXPECT_FALSE(growElementTable(d, kMaxDiagramSlots + 1));
  EXPECT_EQ(d.elementCapacity(), 5);
  ASSERT_TRUE(growConnectorTable(d, kMaxDiagramSlots - 30));
  for (auto& c : d.connectors) c->inUse = 1;  // as a reader fills them
  // The last growth adds only what is left; after that adding fails cleanly.
  const int32_t slot = freeLine({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(slot, kMaxDiagramSlots - 30);
  EXPECT_EQ(d.connectorCapacity(), kMaxDiagramSlots);
  EXPECT_EQ(d.connectors.back()->id, 0x02000000 + 0xFFFF);
  for (auto& c : d.connectors) c->inUse = 1;
  EXPECT_EQ(freeLine({0, 0, 0}, {1, 0, 0}), -1);
  EXPECT_EQ(d.connectorCapacity(), kMaxDiagramSlots);
  EXPECT_FALSE(growConnectorTable(d, kMaxDiagramSlots + 100));
  EXPECT_TRUE(growConnectorTable(d, 10));  // never shrinks
  EXPECT_EQ(d.connectorCapacity(), kMaxDiagramSlots);
  for (auto& c : d.connectors) c->inUse = 0;
}

TEST_F(Model, NaNIsRefusedInAnyOfTheNineFloats) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < 9; ++i) {
    float v[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    v[i] = nan;
    EXPECT_EQ(addElement(d, &link, {v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]},
                         kGrey, kBox),
              -1)
        << "float " << i;
  }
  EXPECT_EQ(d.elements[0]->inUse, 0);
  EXPECT_TRUE(scene.events.empty());
}

TEST_F(Model, ANewElementTakesItsMeshesFacts) {
  MeshFacts& box = scene.meshes[kBox];
  DataDef defaults;
  ASSERT_TRUE(addTextField(defaults, "Model", "XR-7", false, "1"));
  RemoteAccessList remote;
  ASSERT_TRUE(addRemoteAccess(remote, "Web", kRaHTTP, kRaFromElementName, -1, "", "", 80, "/"));
  box.defaultData = &defaults;
  box.defaultRemote = &remote;
  scene.meshes[kSlab].size = {2, 3, 4};

  ASSERT_TRUE(setCurrentLayer(d, &link, 2));
  const int32_t colour[3] = {10, 20, 30};
  const int32_t a = addElement(d, &link, {1, 2, 3}, {0, 45, 0}, {2, 2, 2}, colour, kBox);
  const Element& e = *d.elements[size_t(a)];
  EXPECT_EQ(e.inUse, 1);
  EXPECT_EQ(e.editable, 1);
  EXPECT_EQ(e.layer, 2);
  EXPECT_EQ(e.namePosition, kNameTop);
  EXPECT_TRUE(near3(e.scale, {2, 2, 2}));
  EXPECT_TRUE(near3(e.boundsMax, {0.5f, 1, 0.5f}));
  EXPECT_EQ(e.hookCount, 3);
  EXPECT_TRUE(near3(e.hooks[2], {0, 1, 0}));
  EXPECT_EQ(e.colour[2], 30);
  ASSERT_EQ(e.data.count(), 1);
  EXPECT_STREQ(e.data.fields[0].text.text(), "XR-7");
  ASSERT_EQ(e.remoteAccess.count(), 1);
  EXPECT_EQ(e.remoteAccess.element, &e);
  EXPECT_EQ(scene.count(e.id, kElementBuilt), 1);

  // A scale below 0 means the mesh's default size on all three axes.
  const int32_t b = addElement(d, &link, {}, {}, {-1, 5, 5}, kGrey, kSlab);
  EXPECT_TRUE(near3(d.elements[size_t(b)]->scale, {2, 3, 4}));
  // A library that is not loaded: no hooks, no bounds, no data; a unit default size.
  const int32_t c = addElement(d, &link, {}, {}, {-1, -1, -1}, kGrey, makeMeshRef(9, 0));
  const Element& u = *d.elements[size_t(c)];
  EXPECT_EQ(u.hookCount, 0);
  EXPECT_TRUE(near3(u.scale, {1, 1, 1}));
  EXPECT_EQ(u.data.count(), 0);
  // Without any scene the model still works, knowing no meshes.
  EXPECT_GE(addElement(d, nullptr, {}, {}, {1, 1, 1}, kGrey, kBox), 0);
}

TEST_F(Model, DeletingAnElementTakesEveryAttachedConnectorAlong) {
  const int32_t a = add(), b = add(), c = add();
  const int32_t ab = line(a, b), bc = line(b, c), ca = line(c, a);
  const int32_t loose = freeLine({0, 0, 0}, {1, 0, 0});
  ASSERT_GE(ca, 0);
  EXPECT_EQ(d.elements[size_t(b)]->connectors, (std::vector<int32_t>{ab, bc}));
  // A connector never joins an element to itself, nor an element that is not there.
  EXPECT_EQ(line(a, a), -1);
  EXPECT_EQ(line(a, 77), -1);

  deleteElement(d, a, &link);
  EXPECT_EQ(d.elements[size_t(a)]->inUse, 0);
  EXPECT_EQ(d.connectors[size_t(ab)]->inUse, 0);
  EXPECT_EQ(d.connectors[size_t(ca)]->inUse, 0);
  EXPECT_EQ(d.connectors[size_t(bc)]->inUse, 1);
  EXPECT_EQ(d.connectors[size_t(loose)]->inUse, 1);
  // The far ends no longer list them.
  EXPECT_EQ(d.elements[size_t(b)]->connectors, std::vector<int32_t>{bc});
  EXPECT_EQ(d.elements[size_t(c)]->connectors, std::vector<int32_t>{bc});
  EXPECT_EQ(scene.count(0x01000000 + a, kElementRemoved), 1);
  EXPECT_EQ(scene.count(0x02000000 + ab, kConnectorRemoved), 1);

  // Reused, the slot starts clean.
  ASSERT_TRUE(setElementText(d, &link, b, "note", {}, {}));
  deleteElement(d, b, &link);
  EXPECT_EQ(d.elements[size_t(b)]->hasText, 0);
  EXPECT_EQ(add(), a);
  EXPECT_TRUE(d.elements[size_t(a)]->connectors.empty());
  deleteElement(d, 99, &link);  // outside: nothing
}

TEST_F(Model, LayersDecideWhatIsEditableAndWhatAPickHits) {
  const int32_t a = add();                          // layer 0
  ASSERT_TRUE(setCurrentLayer(d, &link, 1));
  const int32_t b = add();                          // layer 1
  const int32_t k = freeLine({0, 0, 0}, {1, 0, 0});  // layer 1
  EXPECT_EQ(d.elements[size_t(a)]->editable, 0);
  EXPECT_EQ(d.elements[size_t(b)]->editable, 1);
  EXPECT_EQ(d.connectors[size_t(k)]->layer, 1);
  EXPECT_FALSE(setCurrentLayer(d, &link, 5));
  EXPECT_FALSE(setCurrentLayer(d, &link, -1));

  scene.events.clear();
  ASSERT_TRUE(setCurrentLayer(d, &link, 0));
  EXPECT_EQ(d.elements[size_t(a)]->editable, 1);
  EXPECT_EQ(d.elements[size_t(b)]->editable, 0);
  EXPECT_EQ(d.connectors[size_t(k)]->editable, 0);
  EXPECT_EQ(scene.count(d.connectors[size_t(k)]->id, kConnectorBuilt), 1);  // handles go

  struct Case {
    const char* what;
    int32_t id, want;
  } cases[] = {
      {"nothing hit", -1, -1},
      {"the floor", 100, 100},
      {"a camera", 10, 10},
      {"body on the current layer", elementNodeId(a, kPartBody), elementNodeId(a, kPartBody)},
      {"hook on the current layer", hookNodeId(a, 2), hookNodeId(a, 2)},
      {"body on another layer", elementNodeId(b, kPartBody), 0},
      {"handle on another layer", elementNodeId(b, kPartRotateHandle), 0},
      {"segment on another layer", segmentNodeId(k, 1), 0},
      {"point on another layer", pointHandleNodeId(k, 0), 0},
      {"a free element slot", elementNodeId(40, kPartBody), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(filterPick(d, c.id), c.want) << c.what;

  // Moving an item to another layer sets its editability from the current layer.
  ASSERT_TRUE(setConnectorLayer(d, &link, k, 0));
  EXPECT_EQ(filterPick(d, segmentNodeId(k, 1)), segmentNodeId(k, 1));
  ASSERT_TRUE(setElementLayer(d, &link, a, 3));
  EXPECT_EQ(d.elements[size_t(a)]->editable, 0);
  EXPECT_FALSE(setElementLayer(d, &link, a, 9));
}

TEST_F(Model, CarriedInterfacesSurviveTheConnectorTableGrowing) {
  const int32_t dev = add(), net = add();
  ASSERT_TRUE(setElementL3(d, dev, kL3KindDevice, nullptr, newL3Device()));
  ASSERT_TRUE(setElementL3(d, net, kL3KindNetwork, newL3Network(), nullptr));
  EXPECT_FALSE(setElementL3(d, dev, kL3KindDevice, nullptr, nullptr));
  EXPECT_FALSE(setElementL3(d, dev, 7, nullptr, nullptr));
  L3Device& device = *elementL3Device(d, dev);
  EXPECT_EQ(device.element, d.elements[size_t(dev)].get());

  // Interfaces on the first connectors, then enough connectors to grow the table twice.
  std::vector<int32_t> carriers;
  for (int i = 0; i < 3; ++i) {
    const int32_t k = line(dev, net);
    L3Interface* iface = device.interfaces[size_t(addL3Interface(device, "newint", -1))];
    ASSERT_TRUE(attachL3InterfaceToNetwork(*iface, elementL3Network(d, net)));
    ASSERT_TRUE(setConnectorL3Interface(d, k, iface));
    carriers.push_back(k);
  }
  for (int i = 0; i < 250; ++i) ASSERT_GE(freeLine({0, 0, 0}, {1, 0, float(i)}), 0);
  EXPECT_EQ(d.connectorCapacity(), 305);

  // Removing the network from the element lets its interfaces go: each carrier drops its own.
  ASSERT_TRUE(setElementL3(d, net, kL3None, nullptr, nullptr));
  for (int32_t k : carriers) EXPECT_EQ(connectorL3Interface(d, k), nullptr) << k;
  EXPECT_TRUE(device.interfaces.empty());
  EXPECT_EQ(elementL3Kind(d, net), kL3None);

  // An interface handed to another connector leaves the first one.
  ASSERT_TRUE(setElementL3(d, net, kL3KindNetwork, newL3Network(), nullptr));
  L3Interface* moving = device.interfaces[size_t(addL3Interface(device, "eth0", 1))];
  ASSERT_TRUE(setConnectorL3Interface(d, carriers[0], moving));
  ASSERT_TRUE(setConnectorL3Interface(d, carriers[1], moving));
  EXPECT_EQ(connectorL3Interface(d, carriers[0]), nullptr);
  EXPECT_EQ(connectorL3Interface(d, carriers[1]), moving);
  EXPECT_EQ(moving->carrierId, 0x02000000 + carriers[1]);

  // Deleting the device element deletes its connectors and with them the interface.
  deleteElement(d, dev, &link);
  EXPECT_EQ(connectorL3Interface(d, carriers[1]), nullptr);
  EXPECT_EQ(elementL3Kind(d, dev), -1);
  EXPECT_EQ(elementL3Kind(d, net), kL3KindNetwork);
}

TEST_F(Model, RemovingAMeshLibraryRenumbersTheLaterOnes) {
  scene.libraries = 4;
  const int32_t lib0 = add(makeMeshRef(0, 1));
  const int32_t lib2 = add(makeMeshRef(2, 5));
  const int32_t lib3 = add(makeMeshRef(3, 7));
  const int32_t snmp = add(kSnmpShape);
  ASSERT_EQ(copyElementToClipboard(d, lib3), 0);

  struct Case {
    const char* what;
    int32_t group;
    bool ok;
  } refused[] = {{"in use", 2, false}, {"the SNMP library", kSnmpMeshLibrary, false},
                 {"negative", -1, false}, {"not loaded", 6, false}};
  for (const Case& c : refused) EXPECT_EQ(removeMeshGroup(d, c.group, &link), c.ok) << c.what;
  EXPECT_TRUE(scene.removedLibraries.empty());

  ASSERT_TRUE(removeMeshGroup(d, 1, &link));
  EXPECT_EQ(scene.removedLibraries, std::vector<int32_t>{1});
  EXPECT_EQ(d.elements[size_t(lib0)]->meshRef, makeMeshRef(0, 1));
  EXPECT_EQ(d.elements[size_t(lib2)]->meshRef, makeMeshRef(1, 5));
  EXPECT_EQ(d.elements[size_t(lib3)]->meshRef, makeMeshRef(2, 7));
  EXPECT_EQ(d.elements[size_t(snmp)]->meshRef, kSnmpShape);
  // The clipboard is renumbered with the diagram, so a paste names the same mesh.
  EXPECT_EQ(d.clipboard.elements[0]->meshRef, makeMeshRef(2, 7));

  // A library only the clipboard still shows: the clipboard is emptied with it.
  deleteElement(d, lib3, &link);
  ASSERT_TRUE(removeMeshGroup(d, 2, &link));
  EXPECT_TRUE(d.clipboard.elements.empty());
  EXPECT_TRUE(libraryInUse(d, 0));
  EXPECT_FALSE(libraryInUse(d, 2));
}

TEST_F(Model, AccessorsAnswerNeutrallyOutsideTheTable) {
  const int32_t a = add(kBox, {1, 2, 3});
  Vec3 v{7, 7, 7};
  EXPECT_TRUE(elementPosition(d, a, v));
  EXPECT_TRUE(near3(v, {1, 2, 3}));
  for (int32_t slot : {-1, 4, 500}) {
    Vec3 out{7, 7, 7};
    EXPECT_FALSE(elementPosition(d, slot, out)) << slot;
    EXPECT_FALSE(elementScale(d, slot, out)) << slot;
    EXPECT_TRUE(near3(out, {7, 7, 7}));
    EXPECT_EQ(elementData(d, slot), nullptr);
    EXPECT_EQ(elementRemoteAccess(d, slot), nullptr);
    EXPECT_EQ(elementL3Kind(d, slot), -1);
    EXPECT_EQ(connectorPointCount(d, slot), -1);
    EXPECT_EQ(connectorEnd1(d, slot), -1);
    EXPECT_EQ(connectorL3Interface(d, slot), nullptr);
    EXPECT_FALSE(connectorPoint(d, slot, 0, out));
  }
}
