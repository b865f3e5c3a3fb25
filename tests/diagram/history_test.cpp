// The undo history on the model alone: every kind of step a gesture makes, undone and redone
// exactly on a diagram that holds every kind of record; what a step costs; the limits; the
// saved state; what the scene is told.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "data/l3.h"
#include "diagram/bindings.h"
#include "diagram/clipboard.h"
#include "diagram/connector_labels.h"
#include "diagram/connector_ops.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/history.h"
#include "diagram/history_check.h"
#include "diagram/model_env.h"
#include "diagram/node_ids.h"
#include "diagram/properties.h"
#include "diagram/selection.h"
#include "files/sample_diagram.h"

using history_check::undoesExactly;

namespace {

// The sample diagram (every kind of record) with the scene link of its meshes and two loaded
// libraries, a selection, and a history started on it.
struct Sample {
  ModelScene scene;
  SceneLink link;
  SampleSlots s;
  std::unique_ptr<Diagram> d;
  History h;
  Selection sel;

  Sample() {
    addSampleMeshes(scene);
    scene.libraries = 2;
    link = scene.link();
    d = sampleDiagram(&s);
  }
  Diagram& g() { return *d; }
  // Live elements of the rack until the element table is full.
  void fillElementTable() {
    while (true) {
      int32_t free = 0;
      for (int32_t slot = 0; slot < g().elementCapacity(); ++slot) free += !liveElement(g(), slot);
      if (free == 0) return;
      addElement(g(), &link, {float(free), 0, 20}, {}, {1, 1, 1}, kGrey, kRackMesh);
    }
  }
  void copy(std::initializer_list<int32_t> slots) {
    Selection copied;
    for (int32_t slot : slots) select(g(), copied, nullptr, elementNodeId(slot, kPartBody));
    copySelectionToClipboard(g(), copied);
    clearSelection(g(), copied, nullptr);
  }
};

struct StepCase {
  const char* name;
  std::function<void(Sample&)> setup;  // before the history starts; may be empty
  std::function<void(Sample&)> act;
};

void noSetup(Sample&) {}

const int32_t kRed[3] = {200, 10, 10};

std::vector<StepCase> steps() {
  return {
      {"placing a mesh", noSetup,
       [](Sample& x) {
         addElement(x.g(), &x.link, {2, 0, -2}, {}, {-1, -1, -1}, kGrey, kRackMesh);
       }},
      {"placing a mesh into a full table", [](Sample& x) { x.fillElementTable(); },
       [](Sample& x) {
         addElement(x.g(), &x.link, {2, 0, -2}, {}, {-1, -1, -1}, kGrey, kRouterMesh);
       }},
      {"dragging elements with their bound tree, a point and a connector", noSetup,
       [](Sample& x) {
         for (int i = 0; i < 5; ++i) {
           moveElement(x.g(), &x.link, x.s.rackA, 0.1f, -0.05f);
           moveElement(x.g(), &x.link, x.s.router, 0.1f, 0.2f);
           moveConnectorPoint(x.g(), &x.link, x.s.connectors[2], 1, 0.1f, 0);
           moveConnector(x.g(), &x.link, x.s.connectors[1], 0, 0.1f);
         }
       }},
      {"lifting with the wheel, notch by notch", noSetup,
       [](Sample& x) {
         for (int i = 0; i < 3; ++i) {
           setJoinKey(x.h, 77);
           liftElement(x.g(), &x.link, x.s.rackA, 0.025f);
           liftConnector(x.g(), &x.link, x.s.connectors[2], 0.025f);
           if (i < 2) commitStep(x.h, x.g());
         }
       }},
      {"turning with the handle", noSetup,
       [](Sample& x) { rotateElement(x.g(), &x.link, x.s.rackB, 30, 5); }},
      {"widening with the handle", noSetup,
       [](Sample& x) { scaleElementXZ(x.g(), &x.link, x.s.rackA, 0.4f, 0.2f); }},
      {"raising with the handle", noSetup,
       [](Sample& x) { scaleElementY(x.g(), &x.link, x.s.router, 0.3f); }},
      {"drawing a connector from a hook to an element", noSetup,
       [](Sample& x) {
         addConnector(x.g(), &x.link, hookNodeId(x.s.rackA, 1), kConnectorArrow,
                      elementNodeId(x.s.snmp, kPartBody), {}, {}, kRed, 1);
       }},
      {"drawing a connector on the floor", noSetup,
       [](Sample& x) {
         addConnector(x.g(), &x.link, -1, kConnectorLine, -1, {1, 0, 1}, {3, 0, 1}, kRed, 1);
       }},
      {"bending a connector and dragging the new point", noSetup,
       [](Sample& x) {
         insertConnectorPoint(x.g(), &x.link, x.s.connectors[1], 1, {0, 0.5f, -1});
         moveConnectorPoint(x.g(), &x.link, x.s.connectors[1], 1, 0.3f, 0.3f);
       }},
      {"merging two connectors at their free ends",
       [](Sample& x) {
         const Vec3 two[2] = {{-6, 0, 5}, {-7, 0, 4}};
         newConnector(x.g(), &x.link, kConnectorLine, -1, -1, -1, -1, two, 2, kRed, 1);
       },
       [](Sample& x) {
         int32_t made = -1;
         for (int32_t c = 0; c < x.g().connectorCapacity(); ++c)
           if (liveConnector(x.g(), c) && x.g().connectors[size_t(c)]->colour[0] == kRed[0])
             made = c;
         addConnector(x.g(), &x.link, pointHandleNodeId(x.s.connectors[2], 0), kConnectorLine,
                      pointHandleNodeId(made, 0), {}, {}, kRed, 1);
       }},
      {"attaching a free end to an element", noSetup,
       [](Sample& x) {
         addConnector(x.g(), &x.link, pointHandleNodeId(x.s.connectors[4], 0), kConnectorLine,
                      elementNodeId(x.s.router, kPartBody), {}, {}, kRed, 1);
       }},
      {"hooking an end elsewhere", noSetup,
       [](Sample& x) { setEndHook(x.g(), &x.link, x.s.connectors[1], x.s.rackA, 1); }},
      {"binding two elements", noSetup,
       [](Sample& x) { bind(x.g(), &x.link, x.s.snmp, x.s.router, 0, 2); }},
      {"unbinding an element", noSetup, [](Sample& x) { unbindAll(x.g(), x.s.rackA); }},
      {"deleting a bound element, a connector and a point", noSetup,
       [](Sample& x) {
         select(x.g(), x.sel, &x.link, elementNodeId(x.s.rackB, kPartBody));
         select(x.g(), x.sel, &x.link, segmentNodeId(x.s.connectors[1], 0));
         select(x.g(), x.sel, &x.link, pointHandleNodeId(x.s.connectors[2], 1));
         deleteSelection(x.g(), x.sel, &x.link);
       }},
      {"deleting a device with the line that carries its interface", noSetup,
       [](Sample& x) { deleteElement(x.g(), x.s.router, &x.link); }},
      {"deleting a network element", noSetup,
       [](Sample& x) { deleteElement(x.g(), x.s.network, &x.link); }},
      {"pasting a copy", [](Sample& x) { x.copy({x.s.router, x.s.rackA, x.s.rackB, x.s.snmp}); },
       [](Sample& x) { pasteClipboard(x.g(), &x.link, {0, 0, 12}); }},
      {"pasting into a full table",
       [](Sample& x) {
         x.fillElementTable();
         x.copy({x.s.rackA, x.s.rackB, x.s.snmp});
       },
       [](Sample& x) { pasteClipboard(x.g(), &x.link, {0, 0, 12}); }},
      {"replacing the mesh of a bound element", noSetup,
       [](Sample& x) { replaceMesh(x.g(), &x.link, x.s.rackB, kRouterMesh); }},
      {"changing a connector's shape", noSetup,
       [](Sample& x) { setConnectorType(x.g(), &x.link, x.s.connectors[1], kConnectorDArrow); }},
      {"properties: name, name position, 3D text and a device", noSetup,
       [](Sample& x) {
         ElementProperties v = elementPropertiesOf(*x.g().elements[size_t(x.s.rackA)]);
         v.name = "Rack A";
         v.namePosition = kNameRight;
         v.l3Kind = kL3KindDevice;
         v.showText = true;
         v.text = "Row 3";
         applyElementProperties(x.g(), &x.link, x.s.rackA, v);
       }},
      {"properties: the router stops being a device", noSetup,
       [](Sample& x) {
         ElementProperties v = elementPropertiesOf(*x.g().elements[size_t(x.s.router)]);
         v.l3Kind = kL3None;
         v.showText = false;
         applyElementProperties(x.g(), &x.link, x.s.router, v);
       }},
      {"connector properties: a new interface",
       [](Sample& x) {
         newConnector(x.g(), &x.link, kConnectorLine, x.s.network, -1, x.s.router, 0, nullptr, 0,
                      kRed, 1);
       },
       [](Sample& x) {
         for (int32_t c = 0; c < x.g().connectorCapacity(); ++c)
           if (liveConnector(x.g(), c) && x.g().connectors[size_t(c)]->colour[0] == kRed[0])
             applyConnectorProperties(x.g(), c, true);
       }},
      {"connector properties: the interface goes", noSetup,
       [](Sample& x) { applyConnectorProperties(x.g(), x.s.carrier, false); }},
      {"a window writing the data and commands of an element", noSetup,
       [](Sample& x) {
         noteElement(x.g(), x.s.router);
         Element& e = *x.g().elements[size_t(x.s.router)];
         setTextValue(e.data, e.data.count() - 3, "x");  // the text buffer keeps its size
         addIntegerField(e.data, "Height", "2", "0", "10");
         removeRemoteAccess(e.remoteAccess, 0);
       }},
      {"a window naming the port at a connector's end", noSetup,
       [](Sample& x) {
         noteConnector(x.g(), x.s.carrier);
         addTextField(x.g().connectors[size_t(x.s.carrier)]->data, kEndLabelFieldA, "ge-0/0/1",
                      false, "1");
       }},
      {"a window adding an address to an interface and naming it", noSetup,
       [](Sample& x) {
         noteConnector(x.g(), x.s.carrier);
         L3Interface& i = *x.g().connectors[size_t(x.s.carrier)]->l3Interface;
         const uint8_t a[4] = {172, 16, 4, 1};
         addL3InterfaceIPv4(i, a, 22);
         setL3InterfaceName(i, "uplink");
       }},
      {"a window setting a device's community and address", noSetup,
       [](Sample& x) {
         noteElement(x.g(), x.s.router);
         L3Device& dev = *x.g().elements[size_t(x.s.router)]->l3.device;
         setL3DeviceCommunity(dev, "secret");
         dev.mgmtIPv4[3] = 9;
         L3ArpEntry neighbour;
         neighbour.address[0] = 0x20;  // kept in memory only, not by the file
         dev.neighbours6.push_back(neighbour);
       }},
      {"colouring the selected elements", noSetup,
       [](Sample& x) {
         setElementColour(x.g(), &x.link, x.s.rackA, 1, 2, 3);
         setElementColour(x.g(), &x.link, x.s.snmp, 4, 5, 6);
       }},
      {"giving a connector a colour and width", noSetup,
       [](Sample& x) { setConnectorLook(x.g(), &x.link, x.s.connectors[1], 9, 8, 7, 2); }},
      {"placing the names elsewhere", noSetup,
       [](Sample& x) {
         setNamePosition(x.g(), &x.link, x.s.rackB, kNameFrontLeft);
         setNamePosition(x.g(), &x.link, x.s.router, kNameTop);
       }},
      {"moving items to another layer", noSetup,
       [](Sample& x) {
         setElementLayer(x.g(), &x.link, x.s.rackA, 3);
         setConnectorLayer(x.g(), &x.link, x.s.connectors[1], 3);
       }},
  };
}

class EveryStep : public ::testing::TestWithParam<size_t> {};

TEST_P(EveryStep, UndoAndRedoPutTheDiagramBackExactly) {
  const StepCase c = steps()[GetParam()];
  SCOPED_TRACE(c.name);
  Sample x;
  c.setup(x);
  startHistory(x.h, x.g(), true);
  EXPECT_TRUE(undoesExactly(x.h, x.g(), &x.link, [&] { c.act(x); }, sampleLibraries()));
}

INSTANTIATE_TEST_SUITE_P(History, EveryStep, ::testing::Range<size_t>(0, steps().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) {
                           std::string n = steps()[i.param].name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Libraries come and go through the link: the history keeps their images.
TEST(History, AddingAndDeletingALibraryIsUndoneWithTheElementsRenumbered) {
  Sample x;
  x.scene.libraries = 4;
  const MeshRef later = makeMeshRef(3, 0);
  x.scene.add(later, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, {1, 1, 1});
  const int32_t slot = addElement(x.g(), &x.link, {4, 0, 4}, {}, {1, 1, 1}, kGrey, later);
  x.copy({slot});
  startHistory(x.h, x.g(), true);
  auto libraries = [&] {
    std::vector<uint8_t> all;
    for (const auto& image : x.scene.images()) all.insert(all.end(), image.begin(), image.end());
    return all;
  };
  EXPECT_TRUE(undoesExactly(x.h, x.g(), &x.link,
                            [&] { ASSERT_TRUE(removeMeshGroup(x.g(), 2, &x.link)); },
                            sampleLibraries(), libraries));
  EXPECT_EQ(x.g().elements[size_t(slot)]->meshRef, makeMeshRef(2, 0));
  ASSERT_TRUE(undoStep(x.h, x.g(), &x.link));
  EXPECT_EQ(x.g().clipboard.elements[0]->meshRef, later) << "the clipboard follows";
  EXPECT_TRUE(undoesExactly(x.h, x.g(), &x.link,
                            [&] {
                              x.scene.images().push_back({42, 43});
                              ++x.scene.libraries;
                              noteLibraryAdded(x.g(), &x.link, 4);
                            },
                            sampleLibraries(), libraries));
}

// A drag of one element of a large diagram keeps its placement before and after, not the
// diagram: the same bytes as on a small one.
TEST(History, AStepCostsWhatItChanged) {
  auto dragOne = [](int32_t elements) {
    std::unique_ptr<Diagram> d = largeDiagram(elements);
    History h;
    startHistory(h, *d, true);
    moveElement(*d, nullptr, 1, 0.5f, 0.5f);
    EXPECT_TRUE(commitStep(h, *d));
    return h.bytes;
  };
  const size_t small = dragOne(10), large = dragOne(10000);
  EXPECT_EQ(small, large);
  EXPECT_LT(large, 512u);
}

// At least 200 steps are kept when they fit, the oldest going first beyond the bytes allowed.
TEST(History, KeepsTwoHundredStepsAndDropsTheOldestBeyondItsBytes) {
  Sample x;
  startHistory(x.h, x.g(), true);
  const std::vector<uint8_t> start = fileImage(x.g(), {});
  for (int i = 0; i < 200; ++i) {
    moveElement(x.g(), &x.link, x.s.snmp, 0.01f, 0);
    ASSERT_TRUE(commitStep(x.h, x.g()));
  }
  int undone = 0;
  while (undoStep(x.h, x.g(), &x.link)) ++undone;
  EXPECT_EQ(undone, 200);
  EXPECT_EQ(fileImage(x.g(), {}), start);

  x.h.maxBytes = 20000;
  std::vector<std::vector<uint8_t>> files;
  for (int i = 0; i < 100; ++i) {
    files.push_back(fileImage(x.g(), {}));
    setElementColour(x.g(), &x.link, x.s.snmp, i, i, i);
    moveElement(x.g(), &x.link, x.s.rackA, 0.01f, 0);
    ASSERT_TRUE(commitStep(x.h, x.g()));
    EXPECT_LE(x.h.bytes, x.h.maxBytes);
  }
  const size_t kept = x.h.done.size();
  EXPECT_GT(kept, 5u);
  EXPECT_LT(kept, 100u);
  while (undoStep(x.h, x.g(), &x.link)) {
  }
  EXPECT_EQ(fileImage(x.g(), {}), files[100 - kept]) << "back to the oldest step kept";
}

// Each sequence of actions, and whether the diagram then differs from its saved state.
TEST(History, KnowsWhetherTheDiagramDiffersFromItsSavedState) {
  struct Case {
    const char* actions;  // d do, u undo, r redo, s save
    bool changed;
  };
  const Case cases[] = {
      {"", false},    {"d", true},     {"du", false},    {"dur", true},  {"ds", false},
      {"dsd", true},  {"dsdu", false}, {"dsu", true},    {"dsur", false}, {"dud", true},
      {"dsudu", true},  // the saved state was dropped with the step undone before it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actions);
    Sample x;
    startHistory(x.h, x.g(), true);
    for (const char* a = c.actions; *a; ++a) {
      switch (*a) {
        case 'd':
          moveElement(x.g(), &x.link, x.s.rackA, 0.1f, 0);
          commitStep(x.h, x.g());
          break;
        case 'u': undoStep(x.h, x.g(), &x.link); break;
        case 'r': redoStep(x.h, x.g(), &x.link); break;
        case 's': markSaved(x.h); break;
      }
    }
    EXPECT_EQ(hasUnsavedChanges(x.h), c.changed);
  }
  Sample restored;
  startHistory(restored.h, restored.g(), false);
  EXPECT_TRUE(hasUnsavedChanges(restored.h)) << "a diagram that starts as not saved";
}

// What shows only on the screen makes no step; nor does an operation that was refused.
TEST(History, SelectingShowingHooksAndRefusedOperationsMakeNoStep) {
  Sample x;
  startHistory(x.h, x.g(), true);
  select(x.g(), x.sel, &x.link, elementNodeId(x.s.rackA, kPartBody));
  toggleHooks(x.g(), &x.link, x.s.rackA);
  setCurrentLayer(x.g(), &x.link, 2);
  setCurrentLayer(x.g(), &x.link, 0);
  clearSelection(x.g(), x.sel, &x.link);
  liftElement(x.g(), &x.link, x.s.snmp, -100);  // below the floor: refused
  bind(x.g(), &x.link, x.s.rackA, x.s.rackB, 0, 1);  // a loop: refused
  EXPECT_FALSE(commitStep(x.h, x.g()));
  EXPECT_FALSE(canUndo(x.h));
}

// Undo and redo tell the scene what to remove, build and place, each once.
TEST(History, TheSceneHearsWhatUndoAndRedoChanged) {
  Sample x;
  startHistory(x.h, x.g(), true);
  const int32_t placed = addElement(x.g(), &x.link, {2, 0, -2}, {}, {1, 1, 1}, kGrey, kRackMesh);
  commitStep(x.h, x.g());
  moveElement(x.g(), &x.link, x.s.snmp, 0.5f, 0);
  commitStep(x.h, x.g());
  const int32_t lightning = x.g().connectors[size_t(x.s.connectors[1])]->id;

  x.scene.events.clear();
  HistoryChange changed;
  ASSERT_TRUE(undoStep(x.h, x.g(), &x.link, &changed));
  EXPECT_EQ(x.scene.count(kElementIdBase + x.s.snmp, kElementPlaced), 1);
  EXPECT_EQ(x.scene.count(kElementIdBase + x.s.snmp, kElementBuilt), 0);
  EXPECT_EQ(x.scene.count(lightning, kConnectorBuilt), 1) << "its connector follows";
  EXPECT_EQ(changed.elements, std::vector<int32_t>{x.s.snmp});

  x.scene.events.clear();
  changed = HistoryChange{};
  ASSERT_TRUE(undoStep(x.h, x.g(), &x.link, &changed));
  EXPECT_EQ(x.scene.count(kElementIdBase + placed, kElementRemoved), 1);
  EXPECT_TRUE(changed.elements.empty()) << "nothing that is still there changed";

  x.scene.events.clear();
  changed = HistoryChange{};
  ASSERT_TRUE(redoStep(x.h, x.g(), &x.link, &changed));
  EXPECT_EQ(x.scene.count(kElementIdBase + placed, kElementBuilt), 1);
  EXPECT_EQ(changed.elements, std::vector<int32_t>{placed});

  // A connector's data holds the port names it shows at its ends: it is drawn again.
  noteConnector(x.g(), x.s.connectors[1]);
  addTextField(x.g().connectors[size_t(x.s.connectors[1])]->data, kEndLabelFieldB, "eth1", false,
               "1");
  commitStep(x.h, x.g());
  x.scene.events.clear();
  ASSERT_TRUE(undoStep(x.h, x.g(), &x.link));
  EXPECT_EQ(x.scene.count(lightning, kConnectorBuilt), 1) << "its port name goes";
}

// An undo that takes a table back to its size first has the scene let go of what stood in the
// slots that go.
TEST(History, UndoingAPasteThatGrewTheTableRemovesItsNodes) {
  Sample x;
  x.fillElementTable();
  x.copy({x.s.rackA, x.s.rackB});
  startHistory(x.h, x.g(), true);
  const int32_t capacity = x.g().elementCapacity();
  ASSERT_EQ(pasteClipboard(x.g(), &x.link, {0, 0, 9}), 2);
  commitStep(x.h, x.g());
  ASSERT_GT(x.g().elementCapacity(), capacity);
  x.scene.events.clear();
  ASSERT_TRUE(undoStep(x.h, x.g(), &x.link));
  EXPECT_EQ(x.g().elementCapacity(), capacity);
  EXPECT_EQ(x.scene.count(kElementIdBase + capacity, kElementRemoved), 1);
  EXPECT_EQ(x.scene.count(kElementIdBase + capacity + 1, kElementRemoved), 1);
}

// A new step after an undo drops the steps undone: redo has nothing left.
TEST(History, ANewStepDropsWhatWasUndone) {
  Sample x;
  startHistory(x.h, x.g(), true);
  moveElement(x.g(), &x.link, x.s.rackA, 0.1f, 0);
  commitStep(x.h, x.g());
  ASSERT_TRUE(undoStep(x.h, x.g(), &x.link));
  EXPECT_TRUE(canRedo(x.h));
  setElementColour(x.g(), &x.link, x.s.snmp, 1, 1, 1);
  commitStep(x.h, x.g());
  EXPECT_FALSE(canRedo(x.h));
  EXPECT_FALSE(redoStep(x.h, x.g(), &x.link));
  EXPECT_EQ(x.h.done.size(), 1u);
}

}  // namespace
