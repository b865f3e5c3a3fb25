#pragma once
// The records of a diagram: elements (placed meshes), connectors (lines between elements or
// free points), the hook-to-hook bindings kept inside the elements, the clipboard, and the
// selection the application keeps beside the diagram.
//
// Records live in slot tables that only grow. An element's id is 0x01000000 + its slot, a
// connector's 0x02000000 + its slot; a new item takes the lowest free slot. Records refer to
// each other by slot (an element's bindings and connectors, a connector's ends), never by
// address, so nothing goes stale when a table grows. Every element and connector record is
// allocated on its own and never moves while the diagram lives: the back references that its
// data, remote-access list and layer-3 record keep to it stay valid.
//
// No engine here: the scene side is reached through a SceneLink (diagram/scene_link.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/data_def.h"
#include "data/l3.h"
#include "data/remote_access.h"

// A position, rotation (degrees) or scale: x, y, z. y is up, the floor is y = 0.
struct Vec3 {
  float x = 0, y = 0, z = 0;
};

// The mesh an element shows: library index in the high 16 bits (load order in the list of
// loaded libraries; kSnmpMeshLibrary means the built-in "SNMP" library), the index of the mesh
// inside that library in the low 16 bits. A library index outside the loaded list refers to
// nothing: such an element gets no hooks, no default data and no mesh node.
using MeshRef = int32_t;
constexpr int32_t kSnmpMeshLibrary = 0x7FFF;
constexpr int32_t meshRefLibrary(MeshRef r) { return int32_t(uint32_t(r) >> 16); }
constexpr int32_t meshRefEntry(MeshRef r) { return int32_t(uint32_t(r) & 0xFFFF); }
constexpr MeshRef makeMeshRef(int32_t library, int32_t entry) {
  return MeshRef((uint32_t(library) << 16) | (uint32_t(entry) & 0xFFFF));
}

// 0 Background, 1..4 Group 1..Group 4. Only items of the diagram's current layer are editable
// and pickable; every layer is always drawn.
using Layer = int32_t;
constexpr Layer kLayerBackground = 0;
constexpr int32_t kLayerCount = 5;

// Where an element's name label sits (labels "Top", "Left", "Right", "Front", "Front Left",
// "Front Right").
enum NamePosition : uint8_t {
  kNameTop = 0,
  kNameLeft = 1,
  kNameRight = 2,
  kNameFront = 3,
  kNameFrontLeft = 4,
  kNameFrontRight = 5,
};

// Labels "Line", "Lightning", "Arrow", "D Arrow"; valid values are 0..3 only.
enum ConnectorType : int32_t {
  kConnectorLine = 0,
  kConnectorLightning = 1,
  kConnectorArrow = 2,
  kConnectorDArrow = 3,
};
constexpr int32_t kConnectorTypeCount = 4;

// L3Kind (0 none, 1 network, 2 device) and the layer-3 records come from data/l3.h.

constexpr int32_t kElementNameSize = 128;  // at most 127 characters and the NUL
constexpr int32_t kMaxElementHooks = 64;
constexpr int32_t kMaxConnectorPoints = 16;
constexpr int32_t kDiagramStartSlots = 5;
constexpr int32_t kDiagramSlotGrowth = 100;
// Ids keep the slot in their low 16 bits, so a table never holds more slots than this.
constexpr int32_t kMaxDiagramSlots = 65536;
constexpr int32_t kElementListGrowth = 10;  // an element's connector and binding lists
constexpr int32_t kClipboardGrowth = 100;
constexpr int32_t kStatusTextSize = 256;
constexpr int32_t kMaxSelected = 100;

constexpr int32_t kElementIdBase = 0x01000000;
constexpr int32_t kConnectorIdBase = 0x02000000;

// One binding entry. A binding between A and B is always stored twice: A holds
// (B, hookA, hookB) and B holds (A, hookB, hookA). Bindings form trees: a binding that would
// close a loop is refused.
struct Binding {
  int32_t element = -1;  // slot of the other element
  int32_t ownHook = 0;   // hook index on the element that holds the entry
  int32_t otherHook = 0; // hook index on the other element
};

struct Element {
  uint8_t inUse = 0;     // 1: the slot holds a live element
  uint8_t selected = 0;  // in the selection: highlighted, handles shown
  uint8_t editable = 0;  // its layer is the diagram's current layer
  // How often the slot was freed: an element remembered by its id and this number is still the
  // same one only while both match (a freed slot is reused with the same id).
  uint32_t generation = 0;
  MeshRef meshRef = 0;
  char name[kElementNameSize] = {};
  uint8_t namePosition = kNameTop;
  Vec3 position;
  Vec3 rotation;  // degrees; the tools change only y
  Vec3 scale{1, 1, 1};
  int32_t colour[3] = {};  // red, green, blue, 0..255
  int32_t id = 0;          // kElementIdBase + slot
  Layer layer = kLayerBackground;
  Vec3 boundsMin, boundsMax;  // the mesh's bounding box in mesh units (before scale)
  int32_t hookCount = 0;
  Vec3 hooks[kMaxElementHooks];  // mesh units
  uint8_t hooksShown = 0;
  std::vector<int32_t> connectors;  // slots of the live connectors with this element at an end
  std::vector<Binding> bindings;
  DataDef data;
  RemoteAccessList remoteAccess;  // its element back reference points here
  uint8_t hasText = 0;            // the 3D text beside the element exists
  std::string text;
  Vec3 textOffset;    // relative to the element
  Vec3 textRotation;  // degrees
  ElementL3 l3;       // kind and the owned L3Network or L3Device

  Element() = default;
  // Owns layer-3 records: never copied or moved (copies for the clipboard are made field by
  // field, diagram/clipboard.h).
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;
};

struct ConnectorPoint {
  float x = 0, y = 0, z = 0;
  uint8_t selected = 0;
};

// A polyline of at most 16 points whose two ends are free or attached to elements (at a hook
// or at the element's origin). Its path: end1's anchor (if end1 is set), then the points, then
// end2's anchor (if end2 is set); so a connector with both ends free has at least two points,
// one with one free end at least one.
struct Connector {
  int32_t id = 0;  // kConnectorIdBase + slot
  int32_t type = kConnectorLine;
  Layer layer = kLayerBackground;
  int32_t end1 = -1, end2 = -1;          // element slots; -1: that end is a free point
  int32_t end1Hook = -1, end2Hook = -1;  // hook index; -1: the element's position
  int32_t pointCount = 0;
  ConnectorPoint points[kMaxConnectorPoints];
  uint8_t inUse = 0;
  uint8_t selected = 0;     // the whole connector is selected (highlighted)
  uint8_t editable = 0;     // its layer is the current layer
  uint8_t pointsShown = 1;  // point handles are shown
  int32_t colour[3] = {};
  float width = 0.5f;
  DataDef data;
  // The interface this connector stands for; owned. It knows this connector by id.
  L3Interface* l3Interface = nullptr;

  Connector() = default;
  Connector(const Connector&) = delete;  // owns its interface
  Connector& operator=(const Connector&) = delete;
};

// Copies of elements and connectors for pasting. Inside the clipboard, element references
// (Binding::element, Connector::end1 and end2) are positions in the clipboard's element list,
// and each copy keeps the id of the item it was copied from. Copies carry no 3D text and no
// layer-3 records.
struct Clipboard {
  std::vector<std::unique_ptr<Element>> elements;
  std::vector<std::unique_ptr<Connector>> connectors;
  // Where each paste of these copies was centred (x and z), so the next one lands clear of
  // them; emptied with the clipboard.
  std::vector<Vec3> pastedAt;
};

struct DiagramJournal;  // diagram/journal.h

// The document of the diagram editor. A new diagram has 5 free element and 5 free connector
// slots; a full table grows by 100 free slots.
struct Diagram {
  std::vector<std::unique_ptr<Element>> elements;      // every slot allocated
  std::vector<std::unique_ptr<Connector>> connectors;  // every slot allocated
  Layer currentLayer = kLayerBackground;
  Clipboard clipboard;
  std::string fileName;               // last saved or opened; empty for a new diagram
  char statusText[kStatusTextSize] = {};  // how far the last load of a diagram file got
  // No free slot lies below these (kept by the table operations of diagram/diagram.h).
  int32_t firstFreeElement = 0;
  int32_t firstFreeConnector = 0;
  // Where the operations note each slot before they change it, so that the undo history
  // (diagram/history.h) keeps what the slot was; null: nothing keeps it.
  DiagramJournal* journal = nullptr;

  Diagram();   // 5 + 5 free slots (throws only when memory runs out; see createDiagram)
  ~Diagram();  // frees every layer-3 record
  Diagram(const Diagram&) = delete;
  Diagram& operator=(const Diagram&) = delete;

  int32_t elementCapacity() const { return int32_t(elements.size()); }
  int32_t connectorCapacity() const { return int32_t(connectors.size()); }
};

// The selection, held by the application beside the diagram. Node ids in the order they were
// selected: an element as its body id, a connector as the id of the segment or point handle
// that was picked. The move set is the part the move and lift tools act on: one element per
// binding tree, every connector id.
struct Selection {
  int32_t selectedCount = 0;
  int32_t selected[kMaxSelected] = {};
  int32_t moveCount = 0;
  int32_t moveSet[kMaxSelected] = {};
};
