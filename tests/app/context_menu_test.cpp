// The context menus of elements and connectors in the running program (NULL driver): what a
// right click on the scene opens, the items by layer-3 kind, the submenus, and the windows the
// items open, driven through the application's event handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editor/context_menus.h"
#include "app/editor/element_windows.h"
#include "app/dialogs/new_diagram.h"
#include "app_fixture.h"
#include "data/data_window.h"
#include "data/l3_windows.h"
#include "data/properties_window.h"
#include "data/remote_access_window.h"
#include "data/window_input.h"
#include "gui/window_view.h"
#include "diagram/clipboard.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "diagram/properties.h"
#include "diagram/selection.h"
#include "meshgroup/mesh_library.h"
#include "support/recording_desktop.h"

using namespace irr;

namespace {

constexpr int32_t kGrey[3] = {128, 128, 128};

// The Network diagram of the start (its "New Diagram" window closed), with elements made
// through the model and everything else done as a person would.
struct MenuDriver : AppDriver {
  MenuDriver() : AppDriver(false) { click(792, 147); }

  Diagram& dia() { return *app->diagram; }
  Element& el(int32_t slot) { return *dia().elements[size_t(slot)]; }
  int32_t add(const char* name, float x, float z = 0, MeshRef mesh = makeMeshRef(1, 0)) {
    const int32_t s =
        addElement(dia(), &app->diagramLink, {x, 0, z}, {}, {-1, -1, -1}, kGrey, mesh);
    EXPECT_GE(s, 0);
    if (s >= 0) setElementName(dia(), &app->diagramLink, s, name);
    return s;
  }
  int32_t join(int32_t a, int32_t b) {
    return newConnector(dia(), &app->diagramLink, kConnectorLine, a, -1, b, -1, nullptr, 0, kGrey,
                        0.5f);
  }
  void setKind(int32_t slot, int32_t kind) {
    ElementProperties v = elementPropertiesOf(el(slot));
    v.l3Kind = kind;
    ASSERT_TRUE(applyElementProperties(dia(), &app->diagramLink, slot, v));
  }
  // Screen point of a point of the scene, seen by the active camera.
  core::position2di screenOf(Vec3 p) {
    // A frame brings every node's place in the world up to date, as the running program draws
    // one after every event.
    app->rc.smgr->drawAll();
    scene::ICameraSceneNode* cam = app->rc.smgr->getActiveCamera();
    cam->updateAbsolutePosition();
    cam->render();
    return app->rc.smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
        core::vector3df(p.x, p.y, p.z), cam);
  }
  // A right click on the middle of an element's body (half its height up).
  void rightClickAt(core::position2di at) {
    send(mouseEvent(EMIE_RMOUSE_PRESSED_DOWN, at.X, at.Y));
    send(mouseEvent(EMIE_RMOUSE_LEFT_UP, at.X, at.Y));
  }
  void rightClickElement(int32_t slot) {
    const Element& e = el(slot);
    const float midY = (e.boundsMin.y + e.boundsMax.y) / 2 * e.scale.y;
    rightClickAt(screenOf({e.position.x, e.position.y + midY, e.position.z}));
  }
  void rightClickConnector(int32_t slot) {
    const Connector& c = *dia().connectors[size_t(slot)];
    Vec3 a = el(c.end1).position, b = el(c.end2).position;
    core::position2di at = screenOf({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
    rightClickAt(at);
  }

  GuiPopup& popup() { return gui().popup; }
  std::vector<std::string> items() {
    std::vector<std::string> out;
    for (int32_t k = 0; k < popup().itemCount; ++k)
      out.emplace_back(popup().texts[size_t(k)].data());
    return out;
  }
  // Clicks the item of the text popup.
  void choose(const std::string& text) {
    const std::vector<std::string> all = items();
    const auto it = std::find(all.begin(), all.end(), text);
    std::string shown;
    for (const std::string& i : all) shown += " [" + i + "]";
    ASSERT_NE(it, all.end()) << "no item " << text << " among" << shown;
    const int k = int(it - all.begin());
    click(popup().x + popup().width / 2, popup().y + 16 + 16 * k + 7);
  }
  // Clicks cell k of the icon popup.
  void chooseIcon(int k) {
    click(popup().x + 5 + 32 * (k % popup().columns) + 16,
          popup().y + 16 + 32 * (k / popup().columns) + 16);
  }

  GuiWindow* window(int32_t kind, int32_t slot) {
    GuiWindow* w = app->extraWindow(elementWindowTag(kind, slot));
    return w && gui().isOnStack(w) ? w : nullptr;
  }
  int windowCount() {
    int n = 0;
    for (GuiWindow* w : gui().stack) n += w != nullptr;
    return n;
  }
  void clickWidget(GuiWindow& w, int16_t id) {
    const GuiWidget* g = w.widget(id);
    ASSERT_NE(g, nullptr) << "widget " << id;
    click(w.x1 + (g->x1 + g->x2) / 2, w.y1 + 15 + (g->y1 + g->y2) / 2);
  }
  void retype(GuiWindow& w, int16_t id, const char* text) {
    clickWidget(w, id);
    key(0x23);  // End
    for (int i = 0; i < 140; ++i) key(0x08);
    type(text);
  }
  // The close box ends the frame: beyond the scroll bar of a window that scrolls.
  void closeBox(GuiWindow& w) { click(windowView(w, 700).right - 5, w.y1 + 5); }
  // A click on a check box's box, which toggles it.
  void clickCheckBox(GuiWindow& w, int16_t id) {
    const GuiWidget* g = w.widget(id);
    ASSERT_NE(g, nullptr) << "widget " << id;
    click(w.x1 + g->x1 + 7, w.y1 + 15 + g->y1 + 7);
  }
  void closeMessage() { clickWidget(fixed(FW_MESSAGE), 10); }
  std::string message() { return messageText(); }
};

}  // namespace

TEST(ContextMenus, ARightClickOnAnElementOpensItsMenuByItsKind) {
  MenuDriver d;
  const int32_t plain = d.add("a-rather-long-element-name-of-forty-chars", 0);
  ASSERT_GE(plain, 0);
  d.rightClickElement(plain);
  ASSERT_TRUE(d.popup().active) << "nothing picked at the element";
  EXPECT_STREQ(d.popup().title, "a-rather-long-element-name-of-f") << "the first 31 characters";
  EXPECT_EQ(d.items(), (std::vector<std::string>{"Properties", "Data", "Remote Access/Commands",
                                                 "Replace Mesh", "Paste Special"}));
  EXPECT_EQ(d.popup().ownerKind, kPopupElement);
  EXPECT_EQ(d.app->selection.selectedCount, 1) << "the element becomes the selection";
  EXPECT_EQ(d.app->selection.selected[0], elementNodeId(plain, kPartBody));

  // A click beside the popup closes it; an L3 Device has the SNMP and layer-3 items.
  d.click(1000, 650);
  EXPECT_FALSE(d.popup().active);
  d.setKind(plain, kL3KindDevice);
  d.rightClickElement(plain);
  EXPECT_EQ(d.items(), (std::vector<std::string>{
                           "Properties", "Data", "Remote Access/Commands", "SNMP Configuration",
                           "L3 Data", "SNMP Scan Device", "Replace Mesh", "Paste Special"}));
  d.gui().closePopup();

  // A right click on a window lying over the element is not one on the element.
  ASSERT_TRUE(openElementWindow(*d.app, kElementDataWindow, plain));
  GuiWindow* over = d.window(kElementDataWindow, plain);
  ASSERT_NE(over, nullptr);
  const Element& e = d.el(plain);
  const core::position2di at = d.screenOf({e.position.x, e.boundsMax.y * e.scale.y / 2, 0});
  ASSERT_TRUE(at.X >= over->x1 && at.X <= over->x2 && at.Y >= over->y1 && at.Y <= over->y2);
  d.rightClickElement(plain);
  EXPECT_FALSE(d.popup().active);
  d.clickWidget(*over, kDwCancel);

  // Only in the Move and Connector tools, and only for the current layer.
  d.key(0x71);  // F2: Select
  d.rightClickElement(plain);
  EXPECT_FALSE(d.popup().active) << "Select";
  d.key(0x72);  // F3: Connector
  d.rightClickElement(plain);
  EXPECT_TRUE(d.popup().active) << "Connector";
  d.gui().closePopup();
  d.key(0x70);  // F1: Move
  ASSERT_TRUE(setElementLayer(d.dia(), &d.app->diagramLink, plain, 3));
  d.rightClickElement(plain);
  EXPECT_FALSE(d.popup().active) << "another layer";
  EXPECT_FALSE(openDiagramContextMenu(*d.app, -1, 500, 500)) << "nothing picked";
  EXPECT_FALSE(openDiagramContextMenu(*d.app, 100, 500, 500)) << "the floor";
}

TEST(ContextMenus, AConnectorsMenuNamesTheHooksOfItsEnds) {
  MenuDriver d;
  const int32_t a = d.add("r1", -3), b = d.add("", 3);
  const int32_t c = d.join(a, b);
  ASSERT_GE(c, 0);
  d.rightClickConnector(c);
  ASSERT_TRUE(d.popup().active) << "nothing picked at the connector";
  EXPECT_STREQ(d.popup().title, "Properties");
  EXPECT_EQ(d.popup().ownerKind, kPopupConnector);
  EXPECT_EQ(d.items(), (std::vector<std::string>{"Open Properties", "Data", "Replace Mesh",
                                                 "Change Hook of r1", "Change Hook of <unnamed>"}));
  d.gui().closePopup();
  // With an interface: "L3 Data"; a long end name is cut with the 32-byte item.
  d.setKind(a, kL3KindDevice);
  d.setKind(b, kL3KindNetwork);
  setElementName(d.dia(), &d.app->diagramLink, b, "a-network-with-a-long-name");
  ASSERT_EQ(applyConnectorProperties(d.dia(), c, true), kConnectorPropertiesApplied);
  d.rightClickConnector(c);
  EXPECT_EQ(d.items(),
            (std::vector<std::string>{"Open Properties", "Data", "L3 Data", "Replace Mesh",
                                      "Change Hook of r1", "Change Hook of a-network-with-a"}));
  char text[32];
  changeHookItemText(std::string(300, 'x').c_str(), text);
  EXPECT_EQ(std::string(text), "Change Hook of " + std::string(16, 'x'));
  // Changing an end's hook: the next press on that end's element chooses it.
  d.choose("Change Hook of r1");
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  EXPECT_TRUE(d.app->mode == MODE_CONNECTOR_END1 || d.app->mode == MODE_CONNECTOR_END2);
  EXPECT_EQ(d.app->tools.changeHookConnector, c);
}

TEST(ContextMenus, PropertiesRenameTheElementAndOneWindowStaysPerTag) {
  MenuDriver d;
  const int32_t a = d.add("core-1", -2), b = d.add("core-2", 2);
  d.rightClickElement(a);
  d.choose("Properties");
  GuiWindow* w = d.window(kElementPropertiesWindow, a);
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->title, "Properties of core-1");
  EXPECT_EQ(d.gui().stack[0], w) << "in front";
  // Again for the same element (its window dragged off it first: a right click on a window
  // is none on the element behind): still one window; for another element: a second one.
  d.press(w->x1 + 20, w->y1 + 5);
  d.move(w->x1 + 220, w->y1 + 5);
  d.release(w->x1 + 20, w->y1 + 5);
  EXPECT_EQ(w->x1, 500) << "dragged to the right, off the element";
  d.rightClickElement(a);
  d.choose("Properties");
  d.rightClickElement(b);
  d.choose("Properties");
  EXPECT_EQ(d.windowCount(), 2);
  ASSERT_NE(d.window(kElementPropertiesWindow, b), nullptr);

  // The later window lies over the first one. "APPLY" keeps it and shows the new name in its
  // title; "CANCEL" stores nothing.
  w = d.window(kElementPropertiesWindow, b);
  EXPECT_EQ(d.gui().stack[0], w);
  d.retype(*w, kPpName, "core-2b");
  d.clickWidget(*w, kPwApply);
  EXPECT_STREQ(d.el(b).name, "core-2b");
  ASSERT_EQ(d.window(kElementPropertiesWindow, b), w);
  EXPECT_STREQ(w->title, "Properties of core-2b");
  d.retype(*w, kPpName, "never");
  d.clickWidget(*w, kPwCancel);
  EXPECT_STREQ(d.el(b).name, "core-2b");
  EXPECT_EQ(d.window(kElementPropertiesWindow, b), nullptr);

  // Rename, "Left", "OK": the element takes both, the window goes.
  w = d.window(kElementPropertiesWindow, a);
  ASSERT_NE(w, nullptr);
  d.retype(*w, kPpName, "edge-9");
  d.click(w->x1 + 10 + 20, w->y1 + 15 + 50 + 15 * kNameLeft + 7);  // the "Left" row
  d.clickWidget(*w, kPwOk);
  EXPECT_STREQ(d.el(a).name, "edge-9");
  EXPECT_EQ(d.el(a).namePosition, kNameLeft);
  EXPECT_EQ(d.window(kElementPropertiesWindow, a), nullptr);
  EXPECT_NE(d.app->rc.smgr->getSceneNodeFromId(elementNodeId(a, kPartNameLabel)), nullptr);
}

TEST(ContextMenus, TheCloseBoxOfThePropertiesWindowRenamesTheElement) {
  MenuDriver d;
  const int32_t a = d.add("before", 0);
  ASSERT_TRUE(openElementWindow(*d.app, kElementPropertiesWindow, a));
  GuiWindow* w = d.window(kElementPropertiesWindow, a);
  ASSERT_NE(w, nullptr);
  d.retype(*w, kPpName, "after");
  d.closeBox(*w);
  EXPECT_STREQ(d.el(a).name, "after");
  EXPECT_EQ(d.app->extraWindow(elementWindowTag(kElementPropertiesWindow, a)), nullptr);
  // Only the window's own element is renamed: not one of another diagram in its slot.
  ASSERT_TRUE(openElementWindow(*d.app, kElementPropertiesWindow, a));
  GuiWindow* w2 = d.window(kElementPropertiesWindow, a);
  ASSERT_NE(w2, nullptr);
  GuiWindow stranger;
  ASSERT_TRUE(stranger.create("x", w2->id, 0, 0, 10, 10));
  stranger.boundElement = reinterpret_cast<Element*>(&stranger);
  EXPECT_FALSE(renameBoundElement(*d.app, stranger, "intruder"));
  EXPECT_STREQ(d.el(a).name, "after");
  createNewDiagram(*d.app, 1);
  EXPECT_EQ(d.app->extraWindow(elementWindowTag(kElementPropertiesWindow, a)), nullptr)
      << "the windows of the old diagram go with it";
}

TEST(ContextMenus, EveryWindowThatCannotOpenSaysWhich) {
  MenuDriver d;
  const int32_t plain = d.add("plain", -2), dev = d.add("dev", 2);
  d.setKind(dev, kL3KindDevice);
  const int32_t c = d.join(plain, dev);
  struct Case {
    int32_t kind, slot;
    const char* message;
  } cases[] = {
      {kElementPropertiesWindow, 40, "Error opening Element Name Window."},
      {kElementDataWindow, 40, "Error opening Element Data Window."},
      {kElementRemoteAccessWindow, 40, "Error opening Element RA Window."},
      {kElementSnmpWindow, plain, "Error opening Element SNMP Window."},
      {kElementInterfacesWindow, plain, "Error opening Element Intf Window."},
      {kConnectorPropertiesWindow, 40, "Error opening Connector Name Window."},
      {kConnectorDataWindow, 40, "Error opening Connector Data Window."},
      {kConnectorInterfaceWindow, c, "Error opening Connector Interface Window."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    EXPECT_FALSE(openElementWindow(*d.app, k.kind, k.slot));
    EXPECT_EQ(d.app->dialogState, DS_MESSAGE);
    EXPECT_STREQ(d.fixed(FW_MESSAGE).title, "Error");
    EXPECT_EQ(d.message(), k.message);
    EXPECT_EQ(shownText(d.fixed(FW_MESSAGE), 10), "OK");
    EXPECT_EQ(d.app->extraWindow(elementWindowTag(k.kind, k.slot)), nullptr);
    d.closeMessage();
  }
  // The SNMP and interface windows open for the device.
  EXPECT_TRUE(openElementWindow(*d.app, kElementSnmpWindow, dev));
  EXPECT_TRUE(openElementWindow(*d.app, kElementInterfacesWindow, dev));
  // With all 16 places of the screen taken, a window cannot open.
  std::vector<std::unique_ptr<GuiWindow>> others;
  while (d.windowCount() < 16) {
    others.push_back(std::make_unique<GuiWindow>());
    ASSERT_TRUE(others.back()->create("other", 900 + int32_t(others.size()), 0, 50, 10, 60));
    d.gui().openWindow(others.back().get());
  }
  EXPECT_FALSE(openElementWindow(*d.app, kElementDataWindow, plain));
  EXPECT_EQ(d.message(), "Error opening Element Data Window.");
  EXPECT_EQ(d.app->extraWindow(elementWindowTag(kElementDataWindow, plain)), nullptr);
  d.closeMessage();
  for (auto& w : others) d.gui().closeWindow(w.get());
}

TEST(ContextMenus, ReplaceMeshGoesThroughTheLibrariesAndTheirMeshes) {
  MenuDriver d;
  const int32_t a = d.add("box", 0);
  d.rightClickElement(a);
  d.choose("Replace Mesh");
  ASSERT_TRUE(d.popup().active);
  EXPECT_STREQ(d.popup().title, "MeshGroups");
  std::vector<std::string> libraries;
  for (const MeshLibrary* lib : d.app->rc.libraries) libraries.emplace_back(lib->name);
  for (std::string& n : libraries) n = n.substr(0, 31);
  EXPECT_EQ(d.items(), libraries);
  d.choose(libraries[2]);
  ASSERT_TRUE(d.popup().active);
  EXPECT_STREQ(d.popup().title, "Meshes");
  const MeshLibrary& lib = *d.app->rc.libraries[2];
  ASSERT_GE(d.items().size(), 2u);
  EXPECT_EQ(d.items()[1], std::string(lib.entries[1].name).substr(0, 31));
  d.choose(d.items()[1]);
  EXPECT_FALSE(d.popup().active);
  EXPECT_EQ(d.el(a).meshRef, makeMeshRef(2, 1));
  EXPECT_NE(d.app->rc.smgr->getSceneNodeFromId(elementNodeId(a, kPartBody)), nullptr);
}

TEST(ContextMenus, ReplaceMeshOfAConnectorChoosesItsShape) {
  MenuDriver d;
  const int32_t c = d.join(d.add("a", -3), d.add("b", 3));
  for (int32_t shape : {kConnectorDArrow, kConnectorLightning, kConnectorLine}) {
    d.rightClickConnector(c);
    d.choose("Replace Mesh");
    ASSERT_TRUE(d.popup().active);
    EXPECT_EQ(d.popup().style, POPUP_ICONS);
    EXPECT_STREQ(d.popup().title, "Conn Shape");
    ASSERT_EQ(d.popup().itemCount, 4);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(d.popup().images[size_t(k)][0], IMG_GUI);
      EXPECT_EQ(d.popup().images[size_t(k)][1], 42 + k) << "conn" << k + 1 << ".png";
    }
    d.chooseIcon(shape);
    EXPECT_EQ(d.dia().connectors[size_t(c)]->type, shape);
  }
}

TEST(ContextMenus, PasteSpecialCopiesTheFirstClipboardElementsLists) {
  MenuDriver d;
  const int32_t from = d.add("from", -2), to = d.add("to", 2);
  Element& src = d.el(from);
  ASSERT_TRUE(copyDataDef(src.data, DataDef{}));
  ASSERT_TRUE(addTextField(src.data, "Rack", "R12", false, "1"));
  ASSERT_TRUE(addIPv4Field(src.data, "MGMT IPv4", "10.9.8.7/16"));
  ASSERT_TRUE(addRemoteAccess(src.remoteAccess, "Console", kRaSSH, kRaFromElementName, -1, "", "",
                              2222, ""));
  const int32_t toFields = d.el(to).data.count(), toCommands = d.el(to).remoteAccess.count();
  // Nothing with an empty clipboard.
  d.rightClickElement(to);
  d.choose("Paste Special");
  EXPECT_STREQ(d.popup().title, "Paste Special");
  EXPECT_EQ(d.items(), (std::vector<std::string>{"Paste Data Window", "Paste RA Window"}));
  d.choose("Paste Data Window");
  EXPECT_EQ(d.el(to).data.count(), toFields);

  ASSERT_GE(copyElementToClipboard(d.dia(), from), 0);
  d.rightClickElement(to);
  d.choose("Paste Special");
  d.choose("Paste Data Window");
  ASSERT_EQ(d.el(to).data.count(), 2);
  EXPECT_STREQ(d.el(to).data.fields[1].label, "MGMT IPv4");
  EXPECT_EQ(d.el(to).data.fields[1].ipv4.addr[1], 9);
  EXPECT_EQ(d.el(to).remoteAccess.count(), toCommands) << "only the data";
  d.rightClickElement(to);
  d.choose("Paste Special");
  d.choose("Paste RA Window");
  ASSERT_EQ(d.el(to).remoteAccess.count(), src.remoteAccess.count());
  EXPECT_STREQ(d.el(to).remoteAccess.defs.back().name, "Console");
}

TEST(ContextMenus, TheWindowsOfADeviceAndItsInterface) {
  MenuDriver d;
  const int32_t dev = d.add("r1", -3), net = d.add("lan", 3), dev2 = d.add("r2", 0, 3);
  d.setKind(dev, kL3KindDevice);
  d.setKind(dev2, kL3KindDevice);
  setL3DeviceCommunity(*d.el(dev).l3.device, "hush-hush");

  // "SNMP Configuration": the community masked; a new address stored by "OK".
  d.rightClickElement(dev);
  d.choose("SNMP Configuration");
  GuiWindow* snmp = d.window(kElementSnmpWindow, dev);
  ASSERT_NE(snmp, nullptr);
  EXPECT_STREQ(snmp->title, "SNMP Config of r1");
  EXPECT_EQ(widgetData<EditFieldData>(*snmp, kSnmpCommunity)->masked, 1);
  d.retype(*snmp, kSnmpAddress, "10.1.2.3/24");
  d.clickWidget(*snmp, kPwOk);
  EXPECT_EQ(d.window(kElementSnmpWindow, dev), nullptr);
  EXPECT_EQ(d.el(dev).l3.device->mgmtIPv4[3], 3);
  EXPECT_EQ(d.el(dev).l3.device->community, "hush-hush");

  // "Open Properties" with "L3 Interface" between two devices: the message, the window stays.
  const int32_t wrong = d.join(dev, dev2);
  d.rightClickConnector(wrong);
  d.choose("Open Properties");
  GuiWindow* props = d.window(kConnectorPropertiesWindow, wrong);
  ASSERT_NE(props, nullptr);
  d.click(props->x1 + 30, props->y1 + 15 + 25 + 15 + 7);  // "L3 Interface"
  d.clickWidget(*props, kPwOk);
  EXPECT_EQ(d.app->dialogState, DS_MESSAGE);
  EXPECT_STREQ(d.fixed(FW_MESSAGE).title, "Error creating L3 Interface");
  EXPECT_EQ(d.message(), "Both ends have to be L3 device and L3 Network");
  d.closeMessage();
  EXPECT_NE(d.window(kConnectorPropertiesWindow, wrong), nullptr);
  EXPECT_EQ(d.dia().connectors[size_t(wrong)]->l3Interface, nullptr);
  d.clickWidget(*props, kPwCancel);

  // Between a device and a network: "newint", and the connector's menu offers "L3 Data".
  d.setKind(net, kL3KindNetwork);
  const int32_t c = d.join(dev, net);
  d.rightClickConnector(c);
  d.choose("Open Properties");
  props = d.window(kConnectorPropertiesWindow, c);
  ASSERT_NE(props, nullptr);
  d.click(props->x1 + 30, props->y1 + 15 + 25 + 15 + 7);
  d.clickWidget(*props, kPwOk);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  ASSERT_NE(d.dia().connectors[size_t(c)]->l3Interface, nullptr);
  d.rightClickConnector(c);
  d.choose("L3 Data");
  GuiWindow* iface = d.window(kConnectorInterfaceWindow, c);
  ASSERT_NE(iface, nullptr);
  EXPECT_STREQ(iface->title, "Interface newint Data");
  d.retype(*iface, kIfNewIPv4, "10.7.0.1/24");
  d.clickWidget(*iface, kIfAddIPv4);
  d.retype(*iface, kIfNewIPv4, "10.7.0");
  d.clickWidget(*iface, kIfAddIPv4);
  EXPECT_STREQ(d.fixed(FW_MESSAGE).title, "Error IPv4");
  d.closeMessage();
  d.retype(*iface, kIfName, "ge-0/0/1");
  d.clickWidget(*iface, kPwOk);
  EXPECT_EQ(d.window(kConnectorInterfaceWindow, c), nullptr);
  L3Interface& made = *d.dia().connectors[size_t(c)]->l3Interface;
  EXPECT_EQ(made.name, "ge-0/0/1");
  ASSERT_EQ(made.ipv4.size(), 1u);
  ASSERT_EQ(d.el(net).l3.network->ipv4.size(), 1u);
  EXPECT_EQ(d.el(net).l3.network->ipv4[0].addr[3], 0) << "the network part";

  // "L3 Data" of the device: its interfaces.
  d.rightClickElement(dev);
  d.choose("L3 Data");
  GuiWindow* list = d.window(kElementInterfacesWindow, dev);
  ASSERT_NE(list, nullptr);
  const auto* names = widgetData<ListBoxData>(*list, kIfsList);
  ASSERT_NE(names, nullptr);
  EXPECT_STREQ(listItemText(*names, 0), "ge-0/0/1");

  // The element stops being a device: its device windows close at their next click.
  d.setKind(dev, kL3None);
  d.clickWidget(*list, kIfsList);
  EXPECT_EQ(d.window(kElementInterfacesWindow, dev), nullptr);
  // "SNMP Scan Device" reaches the scan of one device; with a run going on (as far as the
  // program knows) it is refused, so no packet leaves the test.
  d.app->discoveryState = 1;
  d.rightClickElement(dev2);
  d.choose("SNMP Scan Device");
  EXPECT_EQ(d.message(), "Autodiscovery already running. Please Wait.");
  d.app->discoveryState = 0;
  d.closeMessage();
}

// A command that cannot run says why under "There was an error running this command.", and
// its window stays: an address no host has (at its button), a free command's program that is
// not there, and a terminal session on a desktop without a terminal, which the installed
// launcher reports (both at "RUN").
TEST(ContextMenus, ACommandThatCannotRunSaysWhy) {
  RecordingDesktop desktop;  // no terminal, no other program
  setenv("PATH", desktop.bin().c_str(), 1);
  MenuDriver d;
  const int32_t a = d.add("srv", 0, 0, makeMeshRef(1, 0));
  RemoteAccessList& commands = d.el(a).remoteAccess;
  struct Case {
    const char* name;
    uint8_t protocol;
    const char* address;
    uint16_t port;
    bool atRun;
    const char* why;
  } cases[] = {
      {"Blank", kRaSSH, "core 1", 22, false,
       "The address \"core 1\" holds a blank, which no host name holds."},
      {"Tool", kRaCustom, "qv-no-such-tool --all", 0, true, "qv-no-such-tool: program not found."},
      {"Console", kRaSSH, "10.0.0.1", 22, true, "ssh: no terminal emulator found"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(addRemoteAccess(commands, c.name, c.protocol,
                                c.protocol == kRaCustom ? kRaFromElementName : kRaFromHostName, -1,
                                "", c.address, c.port, ""));
    const int32_t row = commands.count() - 1;
    d.rightClickElement(a);
    d.choose("Remote Access/Commands");
    GuiWindow* ra = d.window(kElementRemoteAccessWindow, a);
    ASSERT_NE(ra, nullptr) << c.name;
    d.clickWidget(*ra, remoteAccessRowId(row, 0));
    if (c.atRun) {
      ASSERT_EQ(d.app->dialogState, DS_NONE) << c.name;
      d.clickWidget(*ra, remoteAccessRowId(row, kRaRowRun));
    }
    EXPECT_EQ(d.app->dialogState, DS_MESSAGE) << c.name;
    EXPECT_STREQ(d.fixed(FW_MESSAGE).title, "Error");
    EXPECT_TRUE(d.messageSays(
        (std::string("There was an error running this command.\n") + c.why).c_str()))
        << c.name << ": " << d.message();
    d.closeMessage();
    EXPECT_EQ(d.window(kElementRemoteAccessWindow, a), ra) << c.name << ": the window stays";
    EXPECT_EQ(ra->widget(remoteAccessRowId(row, kRaRowRun)) != nullptr, c.atRun) << c.name;
    d.closeBox(*ra);
  }
  EXPECT_TRUE(desktop.take(0).empty());
}

TEST(ContextMenus, DataAndRemoteAccessWindowsOfTheElement) {
  MenuDriver d;
  const int32_t a = d.add("srv", 0, 0, makeMeshRef(1, 0));
  ASSERT_TRUE(addRemoteAccess(d.el(a).remoteAccess, "Looks harmless", kRaCustom, kRaFromElementName,
                              -1, "", "rm -rf /tmp/nothing", 0, ""));
  const int32_t last = d.el(a).remoteAccess.count() - 1;
  d.rightClickElement(a);
  d.choose("Remote Access/Commands");
  GuiWindow* ra = d.window(kElementRemoteAccessWindow, a);
  ASSERT_NE(ra, nullptr);
  EXPECT_STREQ(ra->title, "srv Remote Access");
  // Its button shows the command line; only "RUN" would start it.
  d.clickWidget(*ra, remoteAccessRowId(last, 0));
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  const auto* preview = widgetData<ListBoxData>(*ra, kRaPreview);
  ASSERT_NE(preview, nullptr);
  ASSERT_EQ(preview->count, 3);
  EXPECT_STREQ(listItemText(*preview, 0), "rm");
  EXPECT_STREQ(listItemText(*preview, 2), "/tmp/nothing");
  EXPECT_NE(ra->widget(remoteAccessRowId(last, kRaRowRun)), nullptr);
  const int32_t raTag = ra->id;
  d.closeBox(*ra);
  EXPECT_EQ(d.app->extraWindow(raTag), nullptr);

  // "Data": a "NEW" that refuses a value keeps the window and what was typed, marks the value
  // and says why; mended, the same "NEW" adds the field.
  d.rightClickElement(a);
  d.choose("Data");
  GuiWindow* data = d.window(kElementDataWindow, a);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(data->title, "srv Data");
  const int32_t fields = d.el(a).data.count();
  d.clickCheckBox(*data, kDwEditMode);
  d.clickCheckBox(*data, kDwMultiline);
  d.retype(*data, kDwLabel, "Rack notes");
  d.retype(*data, kDwNumLines, "7");  // beyond 1..5
  d.clickWidget(*data, kDwNew);
  ASSERT_EQ(d.window(kElementDataWindow, a), data) << "the window stays";
  EXPECT_STREQ(d.fixed(FW_MESSAGE).title, "Error");
  EXPECT_EQ(d.message(), "The number of lines must be from 1 to 5.");
  d.closeMessage();
  EXPECT_EQ(d.el(a).data.count(), fields);
  EXPECT_EQ(shownText(*data, kDwLabel), "Rack notes");
  EXPECT_EQ(shownText(*data, kDwNumLines), "7");
  EXPECT_EQ(widgetData<CheckBoxData>(*data, kDwMultiline)->ticked, 1);
  EXPECT_TRUE(data->widget(kDwNumLines)->marked);
  EXPECT_EQ(data->focusedWidgetId(), uint16_t(kDwNumLines));
  d.key(0x08);  // Back: the user mends the count where the focus is
  d.type("3");
  EXPECT_FALSE(data->widget(kDwNumLines)->marked) << "changed, no longer marked";
  d.clickWidget(*data, kDwNew);
  ASSERT_EQ(d.el(a).data.count(), fields + 1);
  EXPECT_STREQ(d.el(a).data.fields.back().label, "Rack notes");
  EXPECT_EQ(d.el(a).data.fields.back().text.lines, 3);
  EXPECT_EQ(d.app->dialogState, DS_NONE);
  d.closeBox(*data);

  // "Remote Access/Commands" likewise: a port out of range is refused in place.
  d.rightClickElement(a);
  d.choose("Remote Access/Commands");
  ra = d.window(kElementRemoteAccessWindow, a);
  ASSERT_NE(ra, nullptr);
  const int32_t commands = d.el(a).remoteAccess.count();
  d.clickCheckBox(*ra, kRaEditMode);
  d.retype(*ra, kRaName, "Console");
  d.retype(*ra, kRaPort, "80800");
  d.clickWidget(*ra, kRaNew);
  ASSERT_EQ(d.window(kElementRemoteAccessWindow, a), ra);
  EXPECT_EQ(d.message(), "The port must be a number from 1 to 65535.");
  d.closeMessage();
  EXPECT_EQ(d.el(a).remoteAccess.count(), commands);
  EXPECT_EQ(shownText(*ra, kRaName), "Console");
  EXPECT_TRUE(ra->widget(kRaPort)->marked);
  d.retype(*ra, kRaPort, "8080");
  d.clickWidget(*ra, kRaNew);
  ASSERT_EQ(d.el(a).remoteAccess.count(), commands + 1);
  EXPECT_STREQ(d.el(a).remoteAccess.defs.back().name, "Console");
  EXPECT_EQ(d.el(a).remoteAccess.defs.back().port, 8080);
  d.closeBox(*ra);

  // A window whose element was deleted goes at its next click.
  ASSERT_TRUE(openElementWindow(*d.app, kElementDataWindow, a));
  deleteElement(d.dia(), a, &d.app->diagramLink);
  elementWindowClick(*d.app, elementWindowTag(kElementDataWindow, a), kDwApply);
  EXPECT_EQ(d.app->extraWindow(elementWindowTag(kElementDataWindow, a)), nullptr);
}

TEST(ContextMenus, DeletingTheElementARightClickSelectedClosesItsWindows) {
  MenuDriver d;
  const int32_t a = d.add("gone", -2), b = d.add("stays", 2);
  const int32_t c = d.join(a, b);
  ASSERT_GE(c, 0);
  d.rightClickElement(a);
  d.choose("Properties");
  ASSERT_TRUE(openElementWindow(*d.app, kConnectorDataWindow, c));
  ASSERT_TRUE(openElementWindow(*d.app, kElementDataWindow, b));
  ASSERT_NE(d.window(kElementPropertiesWindow, a), nullptr);
  // The right click selected the element; Delete takes it with its connector, and their windows.
  d.key(0x2E);  // Delete
  EXPECT_EQ(liveElement(d.dia(), a), nullptr);
  EXPECT_EQ(d.window(kElementPropertiesWindow, a), nullptr);
  EXPECT_EQ(d.window(kConnectorDataWindow, c), nullptr);
  EXPECT_NE(d.window(kElementDataWindow, b), nullptr) << "the other element's window stays";
}

// A data window with 40 fields and a remote-access window with 17 entries in edit mode are
// taller than the 700-pixel window: their buttons are reached by the wheel, or by the scroll
// bar's thumb, and then take clicks where they show.
TEST(ContextMenus, WindowsTallerThanTheScreenScrollToTheirButtons) {
  MenuDriver d;
  const int32_t a = d.add("tall", 0);
  for (int i = 0; i < 40; ++i)
    ASSERT_TRUE(addIntegerField(d.el(a).data, ("Port " + std::to_string(i)).c_str(), "0", "0", "9"));
  d.el(a).remoteAccess.defs.clear();
  for (int i = 0; i < 17; ++i)
    ASSERT_TRUE(addRemoteAccess(d.el(a).remoteAccess, ("Console " + std::to_string(i)).c_str(),
                                kRaSSH, kRaFromElementName, -1, "", "", 22, ""));
  struct Case {
    const char* what;
    int32_t kind;
    int16_t button;
    bool thumb;  // reached by dragging the thumb, else by the wheel
  } cases[] = {
      {"data window, wheel", kElementDataWindow, kDwOk, false},
      {"data window, thumb", kElementDataWindow, kDwOk, true},
      {"remote access, wheel", kElementRemoteAccessWindow, kRaNew, false},
      {"remote access, thumb", kElementRemoteAccessWindow, kRaNew, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(openElementWindow(*d.app, c.kind, a));
    GuiWindow* w = d.window(c.kind, a);
    ASSERT_NE(w, nullptr);
    if (c.kind == kElementRemoteAccessWindow) d.clickCheckBox(*w, kRaEditMode);
    d.app->runPass();
    const GuiWidget* button = w->widget(c.button);
    ASSERT_NE(button, nullptr);
    // The middle of the button on the screen, as the window's scroll puts it.
    auto buttonY = [&] { return w->y1 + kClientTop + (button->y1 + button->y2) / 2 - w->scrollY; };
    ASSERT_GT(buttonY(), 700) << "below the screen at first";
    const int x = w->x1 + 150;
    if (c.thumb) {
      const WindowView v = windowView(*w, 700);
      ASSERT_TRUE(v.scrolls());
      d.press(v.thumb.x1 + 7, v.thumb.y1 + 5);
      d.move(v.thumb.x1 + 7, 699);
      d.release(v.thumb.x1 + 7, 699);
      d.app->runPass();
    } else {
      for (int turn = 0; turn < 100 && buttonY() >= 690; ++turn) {
        d.send(mouseEvent(irr::EMIE_MOUSE_WHEEL, x, 400, -1.0f));
        d.app->runPass();
      }
    }
    ASSERT_LT(buttonY(), 690) << "on the screen now";
    const int32_t commands = d.el(a).remoteAccess.count();
    d.click(w->x1 + (button->x1 + button->x2) / 2, buttonY());
    if (c.kind == kElementDataWindow) {
      EXPECT_EQ(d.window(c.kind, a), nullptr) << "OK closed the window";
    } else {
      EXPECT_EQ(d.el(a).remoteAccess.count(), commands + 1) << "NEW added an entry";
      d.closeBox(*w);
      EXPECT_EQ(d.window(c.kind, a), nullptr);
    }
  }
}
