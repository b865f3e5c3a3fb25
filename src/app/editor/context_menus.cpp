// The context menus of elements and connectors and their submenus.
#include "app/editor/context_menus.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/dialogs/discovery_control.h"
#include "app/dispatch.h"
#include "app/editor/element_windows.h"
#include "app/modes.h"
#include "app/quorvandel.h"
#include "common/fixed_text.h"
#include "data/element_window.h"
#include "diagram/connector_ops.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/journal.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"
#include "gui/draw_primitives.h"
#include "gui/input.h"
#include "meshgroup/mesh_library.h"

namespace {

constexpr int32_t kToolbarBottom = 46;
// The connector shapes' icons (GUI textures "conn1" .. "conn4"), in connector type order.
constexpr int32_t kFirstShapeIcon = 42;

struct MenuItem {
  std::string text;
  int32_t value;
};

// A popup opened near the right or bottom edge of the view moves in, so every item can be
// reached.
void keepOnScreen(Quorvandel& app) {
  GuiPopup& p = app.gui->popup;
  const int32_t w = viewportWidth(app.rc), h = viewportHeight(app.rc);
  if (w > 0 && p.x + p.width > w) p.x = w - p.width;
  if (h > 0 && p.y + p.height > h) p.y = h - p.height;
  if (p.x < 0) p.x = 0;
  if (p.y < kToolbarBottom) p.y = kToolbarBottom;
}

bool openMenu(Quorvandel& app, const char* title, int32_t owner, int32_t ownerValue, int32_t x,
              int32_t y, const std::vector<MenuItem>& items) {
  GuiManager& gm = *app.gui;
  if (items.empty()) return false;
  gm.closePopup();  // one popup at a time: a submenu takes the place of its menu
  if (!gm.openTextPopup(title, owner, ownerValue, items[0].text.c_str(), x, y)) return false;
  gm.popup.values[0] = items[0].value;
  for (size_t i = 1; i < items.size(); ++i)
    gm.addTextPopupItem(items[i].text.c_str(), items[i].value);
  keepOnScreen(app);
  app.redraw = true;
  return true;
}

// Whether (x, y) is on the program's own GUI: the menu bar and toolbar, the mesh panel, the
// popup, a window. A right click there is not a click on the diagram behind it.
bool overGui(Quorvandel& app, int32_t x, int32_t y) {
  const GuiManager& gm = *app.gui;
  if (y <= kToolbarBottom || gm.modal) return true;
  const int32_t panel = meshPanelHeight(gm, app.inputEnv);
  if (panel > 0 && x >= 10 && x <= 200 && y >= 56 && y <= 56 + panel) return true;
  if (gm.popup.active && popupContains(gm.popup, x, y)) return true;
  for (const GuiWindow* w : gm.stack)
    if (w && x >= w->x1 && x <= w->x2 && y >= w->y1 && y <= w->y2) return true;
  return false;
}

// Submenus open where the item that asked for them was chosen.
int32_t menuX(const Quorvandel& app) { return app.lastMouseX - 1; }
int32_t menuY(const Quorvandel& app) { return app.lastMouseY - 1; }

bool elementMenu(Quorvandel& app, int32_t slot, int32_t x, int32_t y) {
  Diagram& d = *app.diagram;
  const Element* e = liveElement(d, slot);
  if (!e) return false;
  const int32_t body = elementNodeId(slot, kPartBody);
  if (!isSelected(app.selection, body)) {
    clearSelection(d, app.selection, &app.diagramLink);
    select(d, app.selection, &app.diagramLink, body);
  }
  std::vector<MenuItem> items = {{"Properties", kItemProperties},
                                 {"Data", kItemData},
                                 {"Remote Access/Commands", kItemRemoteAccess}};
  if (e->l3.kind == kL3KindDevice) {
    items.push_back({"SNMP Configuration", kItemSnmpConfig});
    items.push_back({"L3 Data", kItemL3Data});
    items.push_back({"SNMP Scan Device", kItemSnmpScan});
  }
  items.push_back({"Replace Mesh", kItemReplaceMesh});
  items.push_back({"Paste Special", kItemPasteSpecial});
  return openMenu(app, e->name, kPopupElement, slot, x, y, items);  // the title is cut to 31
}

std::string endName(const Diagram& d, int32_t end) {
  const Element* e = liveElement(d, end);
  char text[32];
  changeHookItemText(e ? e->name : "", text);
  return text;
}

bool connectorMenu(Quorvandel& app, int32_t slot, int32_t x, int32_t y) {
  const Diagram& d = *app.diagram;
  const Connector* c = liveConnector(d, slot);
  if (!c) return false;
  std::vector<MenuItem> items = {{"Open Properties", kConnItemProperties}, {"Data", kConnItemData}};
  if (c->l3Interface) items.push_back({"L3 Data", kConnItemL3Data});
  items.push_back({"Replace Mesh", kConnItemReplaceMesh});
  if (liveElement(d, c->end1)) items.push_back({endName(d, c->end1), kConnItemHookEnd1});
  if (liveElement(d, c->end2)) items.push_back({endName(d, c->end2), kConnItemHookEnd2});
  return openMenu(app, "Properties", kPopupConnector, slot, x, y, items);
}

// "Replace Mesh" of an element: the loaded libraries.
void meshGroupsMenu(Quorvandel& app, int32_t slot) {
  std::vector<MenuItem> items;
  const int32_t n = panelLibraryCount(app.rc);
  for (int32_t g = 0; g < n; ++g)
    if (const MeshLibrary* lib = libraryAt(app.rc, g)) items.push_back({lib->name, g});
  openMenu(app, "MeshGroups", kPopupMeshGroups, slot, menuX(app), menuY(app), items);
}

// The meshes of library g that can be placed.
void meshesMenu(Quorvandel& app, int32_t slot, int32_t g) {
  const MeshLibrary* lib = libraryAt(app.rc, g);
  if (!lib || g < 0 || g > 0x7FFF) return;
  std::vector<MenuItem> items;
  for (size_t m = 0; m < lib->entries.size() && m <= 0xFFFF; ++m)
    if (lib->entries[m].mesh) items.push_back({lib->entries[m].name, int32_t(m)});
  openMenu(app, "Meshes", kPopupMeshes, int32_t((uint32_t(g) << 16) | uint32_t(slot)), menuX(app),
           menuY(app), items);
}

void pasteSpecialMenu(Quorvandel& app, int32_t slot) {
  openMenu(app, "Paste Special", kPopupPasteSpecial, slot, menuX(app), menuY(app),
           {{"Paste Data Window", kPasteData}, {"Paste RA Window", kPasteRemoteAccess}});
}

void connectorShapeMenu(Quorvandel& app, int32_t slot) {
  GuiManager& gm = *app.gui;
  gm.closePopup();
  if (!gm.openIconPopup(kConnectorTypeCount, "Conn Shape", kPopupConnectorShape, slot, menuX(app),
                        menuY(app), IMG_GUI, kFirstShapeIcon, kConnectorLine))
    return;
  for (int32_t t = 1; t < kConnectorTypeCount; ++t)
    gm.addIconPopupItem(IMG_GUI, kFirstShapeIcon + t, t);
  keepOnScreen(app);
}

// Copies the first clipboard element's data (or remote-access) list onto the element.
void pasteSpecial(Quorvandel& app, int32_t slot, int32_t item) {
  Diagram& d = *app.diagram;
  Element* e = liveElement(d, slot);
  if (!e || d.clipboard.elements.empty() || !d.clipboard.elements[0]) return;
  const Element& from = *d.clipboard.elements[0];
  noteElement(d, slot);
  if (item == kPasteData)
    copyDataDef(e->data, from.data);
  else if (item == kPasteRemoteAccess)
    copyRemoteAccessList(e->remoteAccess, from.remoteAccess);
}

void elementItem(Quorvandel& app, int32_t slot, int32_t item) {
  if (!liveElement(*app.diagram, slot)) return;
  switch (item) {
    case kItemProperties:
      openElementWindow(app, kElementPropertiesWindow, slot);
      break;
    case kItemData:
      openElementWindow(app, kElementDataWindow, slot);
      break;
    case kItemRemoteAccess:
      openElementWindow(app, kElementRemoteAccessWindow, slot);
      break;
    case kItemSnmpConfig:
      openElementWindow(app, kElementSnmpWindow, slot);
      break;
    case kItemL3Data:
      openElementWindow(app, kElementInterfacesWindow, slot);
      break;
    case kItemSnmpScan:
      startDeviceScan(app, liveElement(*app.diagram, slot)->id);
      break;
    case kItemReplaceMesh:
      meshGroupsMenu(app, slot);
      break;
    case kItemPasteSpecial:
      pasteSpecialMenu(app, slot);
      break;
    default:
      break;
  }
}

void connectorItem(Quorvandel& app, int32_t slot, int32_t item) {
  if (!liveConnector(*app.diagram, slot)) return;
  switch (item) {
    case kConnItemProperties:
      openElementWindow(app, kConnectorPropertiesWindow, slot);
      break;
    case kConnItemData:
      openElementWindow(app, kConnectorDataWindow, slot);
      break;
    case kConnItemL3Data:
      openElementWindow(app, kConnectorInterfaceWindow, slot);
      break;
    case kConnItemReplaceMesh:
      connectorShapeMenu(app, slot);
      break;
    // The next press on that end's element chooses its hook (modes 19 and 20).
    case kConnItemHookEnd1:
    case kConnItemHookEnd2:
      app.tools.changeHookConnector = slot;
      enterMode(app, item == kConnItemHookEnd1 ? MODE_CONNECTOR_END1 : MODE_CONNECTOR_END2);
      break;
    default:
      break;
  }
}

}  // namespace

void changeHookItemText(const char* elementName, char (&out)[32]) {
  const char* name = elementName && elementName[0] ? elementName : "<unnamed>";
  std::snprintf(out, sizeof out, "Change Hook of %s", name);  // cut to the item's 32 bytes
}

bool openDiagramContextMenu(Quorvandel& app, int32_t pickId, int32_t x, int32_t y) {
  if (!app.diagram || app.editor != EDITOR_DIAGRAM) return false;
  if (app.mode != MODE_MOVE && app.mode != MODE_CONNECTOR) return false;
  if (overGui(app, x, y)) return false;
  const int32_t c = filterPick(*app.diagram, pickId);
  if (isElementNode(c) && nodePart(c) == kPartBody)
    return elementMenu(app, nodeSlot(c), x - 1, y - 1);
  if (isConnectorNode(c)) return connectorMenu(app, nodeSlot(c), x - 1, y - 1);
  return false;
}

bool diagramPopupChoice(Quorvandel& app, int32_t ownerKind, int32_t ownerValue, int32_t value) {
  if (!app.diagram) return false;
  Diagram& d = *app.diagram;
  app.redraw = true;
  switch (ownerKind) {
    case kPopupElement:
      elementItem(app, ownerValue, value);
      return true;
    case kPopupConnector:
      connectorItem(app, ownerValue, value);
      return true;
    case kPopupMeshGroups:
      if (liveElement(d, ownerValue)) meshesMenu(app, ownerValue, value);
      return true;
    case kPopupMeshes: {
      const int32_t slot = int32_t(uint32_t(ownerValue) & 0xFFFF);
      const int32_t g = int32_t(uint32_t(ownerValue) >> 16);
      replaceMesh(d, &app.diagramLink, slot, makeMeshRef(g, value));
      return true;
    }
    case kPopupPasteSpecial:
      pasteSpecial(app, ownerValue, value);
      return true;
    case kPopupConnectorShape:
      if (value >= 0 && value < kConnectorTypeCount)
        setConnectorType(d, &app.diagramLink, ownerValue, value);
      return true;
  }
  return false;
}
