#pragma once
// The diagram editor's context menus: the popup of an element (titled with its name) and of a
// connector ("Properties"), with their submenus "MeshGroups" > "Meshes", "Conn Shape" and
// "Paste Special", and what their items do.
#include <cstdint>

class Quorvandel;

// Popup owners (the popup's owner kind) of these menus; the owner value is the element's or
// connector's slot, for "Meshes" the library index << 16 | the element's slot.
enum DiagramPopupOwner : int32_t {
  kPopupElement = 1,
  kPopupConnector = 2,
  kPopupMeshGroups = 3,
  kPopupMeshes = 4,
  kPopupPasteSpecial = 5,
  kPopupConnectorShape = 6,
};

// Items of the element's menu (their values); the SNMP and layer-3 items only for an L3 Device.
enum ElementMenuItem : int32_t {
  kItemProperties = 0,    // "Properties"
  kItemData = 1,          // "Data"
  kItemRemoteAccess = 2,  // "Remote Access/Commands"
  kItemSnmpConfig = 3,    // "SNMP Configuration"
  kItemL3Data = 4,        // "L3 Data"
  kItemSnmpScan = 5,      // "SNMP Scan Device"
  kItemReplaceMesh = 6,   // "Replace Mesh"
  kItemPasteSpecial = 7,  // "Paste Special"
};

// Items of the connector's menu; "L3 Data" only when it carries an interface, a "Change Hook
// of %s" for each end at an element.
enum ConnectorMenuItem : int32_t {
  kConnItemProperties = 0,   // "Open Properties"
  kConnItemData = 1,         // "Data"
  kConnItemL3Data = 2,       // "L3 Data"
  kConnItemReplaceMesh = 3,  // "Replace Mesh"
  kConnItemHookEnd1 = 4,     // "Change Hook of %s", first end
  kConnItemHookEnd2 = 5,     // the same for the second end
};

// "Paste Special" items.
enum PasteSpecialItem : int32_t { kPasteData = 0, kPasteRemoteAccess = 1 };

// The right press of the diagram editor on pick id (an unfiltered pick is filtered by the
// current layer) at (x, y): in the modes Move and Connector, on the body of an element (which
// becomes the selection unless it is selected) or any node of a connector, the context menu
// opens one pixel up and left of the mouse. False, and nothing changes, otherwise, and when
// (x, y) is on the GUI (bars, mesh panel, popup, a window) rather than on the diagram.
bool openDiagramContextMenu(Quorvandel& app, int32_t pickId, int32_t x, int32_t y);

// An item of one of these popups was chosen (the popup is already closed). False when the
// popup was none of them.
bool diagramPopupChoice(Quorvandel& app, int32_t ownerKind, int32_t ownerValue, int32_t value);

// The text of a "Change Hook of %s" item for an end element's name: "<unnamed>" for an empty
// one; cut to the popup's 32-byte item text.
void changeHookItemText(const char* elementName, char (&out)[32]);
