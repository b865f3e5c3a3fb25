// Undo and redo in the running program (NULL driver, events through the application's handler):
// every kind of gesture is one step, and after Control+Z the program's own save writes the bytes
// it wrote before the gesture, after the toolbar's Redo (and Control+Y, Control+Shift+Z) those
// it wrote after it. Then what an undo does around the diagram: the selection, the windows of
// what it removed, the buttons, and the libraries of the mesh panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/editor/context_menus.h"
#include "app/diagram_editor.h"
#include "app/dispatch.h"
#include "app/editor/edit_history.h"
#include "app/editor/element_windows.h"
#include "app/dialogs/new_diagram.h"
#include "common/byte_io.h"
#include "data/data_window.h"
#include "data/element_window.h"
#include "data/l3_windows.h"
#include "data/properties_window.h"
#include "data/remote_access_window.h"
#include "diagram/bindings.h"
#include "diagram/connector_ops.h"
#include "diagram/element_ops.h"
#include "diagram/properties.h"
#include "diagram/selection.h"
#include "files/diagram_open.h"
#include "gui/layout.h"

using namespace irr;

namespace {

constexpr int kKeyZ = 0x5A, kKeyY = 0x59;
constexpr int kToolUndo = 12, kToolRedo = 13;  // toolbar places (separators count)
const int32_t kGreyish[3] = {90, 90, 90};

struct Editor : DiagramEditor {
  SceneLink* link() { return &app->diagramLink; }
  std::vector<uint8_t> saved() { return savedBytes(); }
  void undoKey() { key(kKeyZ, 0x1A, true); }
  void redoKey() { key(kKeyY, 0x19, true); }
  void redoShiftKey() { key(kKeyZ, 0x1A, true, true); }
  void toolbar(int button) {
    const GuiBox b = toolIconBox(button);
    click((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
  }
  // Presses at a node's place on the screen, moves by (dx, dy) in steps, releases.
  void dragNode(int32_t id, int dx, int dy) {
    int x, y;
    ASSERT_TRUE(findNode(id, x, y)) << std::hex << id;
    press(x, y);
    for (int i = 1; i <= 4; ++i) move(x + dx * i / 4, y + dy * i / 4);
    release(x + dx, y + dy);
  }
  void clickNode(int32_t id) {
    int x, y;
    ASSERT_TRUE(findNode(id, x, y)) << std::hex << id;
    click(x, y);
  }
  // Presses on one node, releases over another.
  void dragNodeToNode(int32_t from, int32_t to) {
    int x1, y1, x2, y2;
    ASSERT_TRUE(findNode(from, x1, y1)) << std::hex << from;
    ASSERT_TRUE(findNode(to, x2, y2)) << std::hex << to;
    press(x1, y1);
    move((x1 + x2) / 2, (y1 + y2) / 2);
    move(x2, y2);
    release(x2, y2);
  }
  void retype(GuiWindow& w, int16_t id, const char* text) {
    clickWidget(w, id);
    key(0x23);  // End
    for (int i = 0; i < 140; ++i) key(0x08);
    type(text);
  }
  // A click on a check box's box, which toggles it.
  void clickCheckBox(GuiWindow& w, int16_t id) {
    const GuiWidget* g = w.widget(id);
    ASSERT_NE(g, nullptr) << "widget " << id;
    click(w.x1 + g->x1 + 7, w.y1 + kClientTop + g->y1 + 7);
  }
  GuiWindow& window(int32_t kind, int32_t slot) {
    EXPECT_TRUE(openElementWindow(*app, kind, slot));
    return *app->extraWindow(elementWindowTag(kind, slot));
  }
  int32_t line(int32_t a, int32_t b, int32_t hook = -1) {
    return newConnector(diagram(), link(), kConnectorLine, a, -1, b, hook, nullptr, 0, kGreyish, 1);
  }
  int32_t freeLine(Vec3 p, Vec3 q) {
    const Vec3 two[2] = {p, q};
    return newConnector(diagram(), link(), kConnectorLine, -1, -1, -1, -1, two, 2, kGreyish, 1);
  }
  // The element's properties take a layer-3 kind.
  void becomes(int32_t slot, int32_t kind) {
    ElementProperties v = elementPropertiesOf(element(slot));
    v.l3Kind = kind;
    ASSERT_TRUE(applyElementProperties(diagram(), link(), slot, v));
  }
  void selectOnly(std::initializer_list<int32_t> ids) {
    clearSelection(diagram(), app->selection, link());
    for (int32_t id : ids) select(diagram(), app->selection, link(), id);
  }
};

// Slots a case's set-up made, for its gesture.
struct Made {
  int32_t a = -1, b = -1, c = -1, x = -1;
  MeshRef hooked = -1;
};

struct GestureCase {
  const char* name;
  std::function<void(Editor&, Made&)> setup;
  std::function<void(Editor&, Made&)> act;
};

// Two elements of the hooked mesh side by side, b bound to a, joined by a line.
void twoElements(Editor& d, Made& m) {
  m.hooked = d.hookedMesh();
  ASSERT_NE(m.hooked, -1);
  m.a = d.addAt({-1, 0.5f, -1}, m.hooked);
  m.b = d.addAt({1.5f, 0.5f, -1}, m.hooked);
  m.c = d.line(m.a, m.b);
  ASSERT_GE(m.c, 0);
}

void twoBound(Editor& d, Made& m) {
  twoElements(d, m);
  ASSERT_TRUE(bind(d.diagram(), d.link(), m.b, m.a, 0, 1));
}

std::vector<GestureCase> gestures() {
  return {
      {"placing a mesh from the panel", [](Editor&, Made&) {},
       [](Editor& d, Made&) { ASSERT_GE(d.place(600, 450), 0); }},
      {"dragging an element that carries a bound one", twoBound,
       [](Editor& d, Made& m) { d.dragNode(elementNodeId(m.a, kPartBody), 60, 20); }},
      {"lifting with the wheel, three notches", twoBound,
       [](Editor& d, Made& m) {
         d.clickNode(elementNodeId(m.a, kPartBody));
         for (int i = 0; i < 3; ++i) d.wheel(900, 600, 1);
       }},
      {"turning with the handle", twoElements,
       [](Editor& d, Made& m) {
         d.clickNode(elementNodeId(m.a, kPartBody));
         d.dragNode(elementNodeId(m.a, kPartRotateHandle), 30, 0);
       }},
      {"widening with the handle", twoElements,
       [](Editor& d, Made& m) {
         d.clickNode(elementNodeId(m.a, kPartBody));
         d.dragNode(elementNodeId(m.a, kPartScaleHandle), 30, 10);
       }},
      {"heightening with the handle", twoElements,
       [](Editor& d, Made& m) {
         d.clickNode(elementNodeId(m.a, kPartBody));
         d.dragNode(elementNodeId(m.a, kPartHeightHandle), 0, -30);
       }},
      {"drawing a connector", twoElements,
       [](Editor& d, Made& m) {
         d.key(0x72);  // F3: Line
         d.dragNodeToNode(elementNodeId(m.a, kPartBody), elementNodeId(m.b, kPartBody));
       }},
      {"bending a connector and dragging the new point", twoElements,
       [](Editor& d, Made& m) {
         d.key(0x76);  // F7: Bend
         d.dragNode(segmentNodeId(m.c, 0), 0, -30);
       }},
      {"moving a point",
       [](Editor& d, Made& m) { m.x = d.freeLine({-1, 0, 0}, {1, 0, 0}); },
       [](Editor& d, Made& m) { d.dragNode(pointHandleNodeId(m.x, 0), 20, 20); }},
      {"merging two connectors at their free ends",
       [](Editor& d, Made& m) {
         m.x = d.freeLine({-2, 0, 0}, {-0.5f, 0, 0});
         m.c = d.freeLine({0.5f, 0, 0}, {2, 0, 0});
       },
       [](Editor& d, Made& m) {
         d.key(0x72);
         d.dragNodeToNode(pointHandleNodeId(m.x, 1), pointHandleNodeId(m.c, 0));
       }},
      {"hooking an end elsewhere",
       [](Editor& d, Made& m) {
         twoElements(d, m);
         ASSERT_TRUE(setEndHook(d.diagram(), d.link(), m.c, m.b, 1));
       },
       [](Editor& d, Made& m) {
         diagramPopupChoice(*d.app, kPopupConnector, m.c, kConnItemHookEnd2);
         d.clickNode(elementNodeId(m.b, kPartBody));  // its origin
       }},
      {"binding hook to hook",
       [](Editor& d, Made& m) {
         twoElements(d, m);
         toggleHooks(d.diagram(), d.link(), m.a);
         toggleHooks(d.diagram(), d.link(), m.b);
       },
       [](Editor& d, Made& m) { d.dragNodeToNode(hookNodeId(m.a, 0), hookNodeId(m.b, 1)); }},
      {"unhooking with Actions", twoBound,
       [](Editor& d, Made& m) {
         d.clickNode(elementNodeId(m.b, kPartBody));
         windowButton(*d.app, kWindowActions, 10);
       }},
      {"deleting an element with its connector", twoBound,
       [](Editor& d, Made& m) {
         d.clickNode(elementNodeId(m.b, kPartBody));
         d.key(0x2E);  // Delete
       }},
      {"pasting", twoBound,
       [](Editor& d, Made& m) {
         d.selectOnly({elementNodeId(m.a, kPartBody), elementNodeId(m.b, kPartBody)});
         d.key(0x43, 3, true);  // Control+C: no step
         d.key(0x56, 0x16, true);  // Control+V
       }},
      {"pasting special: the data",
       [](Editor& d, Made& m) {
         twoElements(d, m);
         addIntegerField(d.element(m.a).data, "Units", "2", "0", "9");
       },
       [](Editor& d, Made& m) {
         d.selectOnly({elementNodeId(m.a, kPartBody)});
         d.key(0x43, 3, true);
         diagramPopupChoice(*d.app, kPopupPasteSpecial, m.b, kPasteData);
       }},
      {"replacing a mesh", twoBound,
       [](Editor& d, Made& m) {
         diagramPopupChoice(*d.app, kPopupMeshes, int32_t(meshRefLibrary(m.hooked)) << 16 | m.b, 0);
         diagramPopupChoice(*d.app, kPopupMeshes, 0 << 16 | m.a, 1);
       }},
      {"replacing a connector's shape", twoElements,
       [](Editor& d, Made& m) { diagramPopupChoice(*d.app, kPopupConnectorShape, m.c, 2); }},
      {"properties: OK", twoElements,
       [](Editor& d, Made& m) {
         GuiWindow& w = d.window(kElementPropertiesWindow, m.a);
         d.retype(w, kPpName, "edge-9");
         d.clickWidget(w, kPwOk);
       }},
      {"data: a new field", twoElements,
       [](Editor& d, Made& m) {
         GuiWindow& w = d.window(kElementDataWindow, m.a);
         d.clickCheckBox(w, kDwEditMode);
         d.retype(w, kDwLabel, "Notes");
         d.clickWidget(w, kDwNew);
       }},
      {"remote access: a new command", twoElements,
       [](Editor& d, Made& m) {
         GuiWindow& w = d.window(kElementRemoteAccessWindow, m.a);
         d.clickCheckBox(w, kRaEditMode);
         d.retype(w, kRaName, "Console");
         d.clickWidget(w, kRaNew);
       }},
      {"layer-3: the SNMP window's OK",
       [](Editor& d, Made& m) {
         twoElements(d, m);
         d.becomes(m.a, kL3KindDevice);
       },
       [](Editor& d, Made& m) {
         GuiWindow& w = d.window(kElementSnmpWindow, m.a);
         d.retype(w, kSnmpAddress, "10.1.2.3");
         d.clickWidget(w, kPwOk);
       }},
      {"layer-3: a connector's interface and its address",
       [](Editor& d, Made& m) {
         twoElements(d, m);
         d.becomes(m.a, kL3KindDevice);
         d.becomes(m.b, kL3KindNetwork);
         ASSERT_EQ(applyConnectorProperties(d.diagram(), m.c, true), kConnectorPropertiesApplied);
       },
       [](Editor& d, Made& m) {
         GuiWindow& w = d.window(kConnectorInterfaceWindow, m.c);
         d.retype(w, kIfNewIPv4, "10.7.0.1/24");
         d.clickWidget(w, kIfAddIPv4);
       }},
      {"Element Settings applied to the selection", twoElements,
       [](Editor& d, Made& m) {
         widgetData<ColorPickerData>(d.fixed(FW_ELEMENT_SETTINGS), 11)->g = 7;
         d.selectOnly({elementNodeId(m.a, kPartBody), elementNodeId(m.b, kPartBody)});
         windowButton(*d.app, kWindowElementSettings, 12);
       }},
      {"Connector Settings applied to the selection", twoElements,
       [](Editor& d, Made& m) {
         widgetData<ColorPickerData>(d.fixed(FW_CONNECTOR_SETTINGS), 11)->r = 7;
         d.selectOnly({segmentNodeId(m.c, 0)});
         windowButton(*d.app, kWindowConnectorSettings, 14);
       }},
      {"Name Position applied to the selection", twoElements,
       [](Editor& d, Made& m) {
         widgetData<OptionListData>(d.fixed(FW_NAME_POSITION), 10)->selected = kNameRight;
         d.selectOnly({elementNodeId(m.a, kPartBody)});
         windowButton(*d.app, kWindowNamePosition, 11);
       }},
      {"Actions: another layer for the selection", twoElements,
       [](Editor& d, Made& m) {
         widgetData<ListBoxData>(d.fixed(FW_ACTIONS), 11)->selected = 3;
         d.selectOnly({elementNodeId(m.a, kPartBody), segmentNodeId(m.c, 0)});
         windowButton(*d.app, kWindowActions, 12);
       }},
      {"Add MeshGroup", [](Editor&, Made&) {},
       [](Editor& d, Made&) {
         widgetData<ListBoxData>(d.fixed(FW_ADD_MESHGROUP), 10)->selected = 6;  // Racks
         windowButton(*d.app, kWindowAddMeshGroup, 11);
       }},
      {"a library's DELETE", twoElements,
       [](Editor& d, Made&) { deleteMeshLibrary(*d.app, 1); }},
  };
}

class EveryGesture : public ::testing::TestWithParam<size_t> {};

TEST_P(EveryGesture, IsOneStepThatUndoAndRedoTakeBackAndForthExactly) {
  const GestureCase c = gestures()[GetParam()];
  SCOPED_TRACE(c.name);
  Editor d;
  Made m;
  c.setup(d, m);
  if (HasFatalFailure()) return;
  endEditStep(*d.app);  // the set-up's own step
  clearSelection(d.diagram(), d.app->selection, d.link());
  const std::vector<uint8_t> before = d.saved();
  const size_t steps = d.app->history.done.size();
  c.act(d, m);
  if (HasFatalFailure()) return;
  endEditStep(*d.app);
  ASSERT_EQ(d.app->history.done.size(), steps + 1) << "one step";
  const std::vector<uint8_t> after = d.saved();
  ASSERT_NE(after, before) << "the gesture changed the diagram";

  d.undoKey();
  EXPECT_EQ(d.saved(), before) << "Control+Z";
  d.toolbar(kToolRedo);
  EXPECT_EQ(d.saved(), after) << "the toolbar's Redo";
  d.toolbar(kToolUndo);
  EXPECT_EQ(d.saved(), before) << "the toolbar's Undo";
  d.redoKey();
  EXPECT_EQ(d.saved(), after) << "Control+Y";
  d.undoKey();
  d.redoShiftKey();
  EXPECT_EQ(d.saved(), after) << "Control+Shift+Z";
}

INSTANTIATE_TEST_SUITE_P(Undo, EveryGesture, ::testing::Range<size_t>(0, gestures().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) {
                           std::string n = gestures()[i.param].name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// After an undo the selection holds what it changed; the windows of what it removed close; the
// buttons show what can be taken back or forward.
TEST(Undo, TheSelectionHoldsWhatChangedAndWindowsOfWhatWentClose) {
  Editor d;
  Made m;
  twoElements(d, m);
  endEditStep(*d.app);
  auto picture = [&](int button) { return d.gui().toolbar[button].imageIndex[0]; };
  const int32_t placed = d.place(700, 500);
  ASSERT_GE(placed, 0);
  EXPECT_EQ(picture(kToolUndo), kUndoIcon);
  EXPECT_EQ(picture(kToolRedo), kRedoOffIcon);
  ASSERT_TRUE(openElementWindow(*d.app, kElementDataWindow, placed));
  d.dragNode(elementNodeId(m.a, kPartBody), 40, 0);  // carries nothing but its line's end

  d.undoKey();
  ASSERT_EQ(d.app->selection.selectedCount, 1);
  EXPECT_EQ(d.app->selection.selected[0], elementNodeId(m.a, kPartBody)) << "the element moved";
  EXPECT_EQ(picture(kToolRedo), kRedoIcon);
  d.undoKey();
  EXPECT_EQ(d.app->selection.selectedCount, 0) << "what the undo removed is selected nowhere";
  EXPECT_EQ(d.app->extraWindow(elementWindowTag(kElementDataWindow, placed)), nullptr);
  irr::core::aabbox3df shown;
  EXPECT_FALSE(itemBounds(d.app->diagramScene, elementNodeId(placed, kPartBody), shown));
  d.redoKey();
  EXPECT_TRUE(itemBounds(d.app->diagramScene, elementNodeId(placed, kPartBody), shown));
  EXPECT_EQ(d.app->selection.selected[0], elementNodeId(placed, kPartBody));
  d.undoKey();
  d.undoKey();  // the set-up's step
  EXPECT_EQ(picture(kToolUndo), kUndoOffIcon) << "nothing left to take back";
  d.undoKey();  // nothing happens
  EXPECT_EQ(d.liveElements(), 0);
}

// Undo waits until a gesture ends and is a command of the tools only; a new diagram starts an
// empty history, saving keeps it.
TEST(Undo, OnlyBetweenGesturesAndNewDiagramsStartAfresh) {
  Editor d;
  const int32_t a = d.place(600, 450);
  ASSERT_GE(a, 0);
  int x, y;
  ASSERT_TRUE(d.findOnScreen(a, x, y));
  const Vec3 at = d.element(a).position;
  d.press(x, y);
  d.move(x + 40, y);
  d.undoKey();  // during the drag: nothing
  d.move(x + 80, y);
  d.release(x + 80, y);
  EXPECT_NE(d.element(a).position.x, at.x);
  d.undoKey();
  EXPECT_EQ(d.element(a).position.x, at.x) << "the whole drag, one step";

  d.menu(0, 5);  // "Save": Save File asks for a name
  ASSERT_EQ(d.app->dialogState, DS_SAVE_DIAGRAM);
  d.undoKey();  // the dialog takes the keys
  EXPECT_TRUE(canUndo(d.app->history));
  d.clickWidget(d.fixed(FW_SAVE_FILE), 13);
  d.type("kept");
  d.key(0x0D, L'\r');
  ASSERT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_TRUE(canUndo(d.app->history)) << "saving keeps the history";
  EXPECT_FALSE(diagramHasChanges(*d.app));
  d.undoKey();
  EXPECT_TRUE(diagramHasChanges(*d.app)) << "undone past the saved state";
  d.redoKey();
  EXPECT_FALSE(diagramHasChanges(*d.app)) << "back at it";

  d.menu(0, 0);  // "New Diagram...", nothing unsaved
  ASSERT_EQ(d.app->dialogState, DS_NEW_DIAGRAM);
  d.click(700, 285);  // Empty
  EXPECT_FALSE(canUndo(d.app->history));
  EXPECT_FALSE(canRedo(d.app->history));
}

}  // namespace
