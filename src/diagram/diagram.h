#pragma once
// The diagram's tables: creating and deleting elements and connectors in their slots, layers,
// layer-3 records, accessors by slot, removing a mesh library, and the layer filter of picks.
//
// Every operation reports failure by -1 or false and then leaves the diagram as it was
// (running out of memory included); slots outside the table or free are answered with the
// neutral value. Operations that change what shows report it through the link
// (diagram/scene_link.h), which may be null.
#include <cstdint>
#include <memory>
#include <vector>

#include "diagram/records.h"
#include "diagram/scene_link.h"

// A new diagram: 5 + 5 free slots, layer 0, empty file name. Null when memory runs out.
std::unique_ptr<Diagram> createDiagram();

// ---- Slots ----
// The record in the slot, live or free; null outside the table.
Element* elementSlot(Diagram& d, int32_t slot);
const Element* elementSlot(const Diagram& d, int32_t slot);
Connector* connectorSlot(Diagram& d, int32_t slot);
const Connector* connectorSlot(const Diagram& d, int32_t slot);
// The live record in the slot; null when free or outside.
Element* liveElement(Diagram& d, int32_t slot);
const Element* liveElement(const Diagram& d, int32_t slot);
Connector* liveConnector(Diagram& d, int32_t slot);
const Connector* liveConnector(const Diagram& d, int32_t slot);
// Grows a table to at least capacity slots (never shrinks; at most kMaxDiagramSlots), all new
// slots free. For readers that restore stored slot numbers.
bool growElementTable(Diagram& d, int32_t capacity);
bool growConnectorTable(Diagram& d, int32_t capacity);
// Takes the table back to capacity slots when every slot past it is free (undoing what made
// it grow); false, and nothing changed, otherwise.
bool shrinkElementTable(Diagram& d, int32_t capacity);
bool shrinkConnectorTable(Diagram& d, int32_t capacity);
// The lowest free slot, growing the table by 100 when none is free; -1 when it cannot grow.
int32_t freeElementSlot(Diagram& d);
int32_t freeConnectorSlot(Diagram& d);
// Readers that restore slots may fill a free slot and set its inUse themselves; a slot is
// freed only by deleteElement or deleteConnector, which keep the free-slot bookkeeping.

// ---- Elements ----
// A new element in the lowest free slot: position, rotation, scale and colour as given (a
// scale component below 0 gives the mesh's default size on all three axes), name position
// Top, the current layer, bounds and hooks of the mesh, copies of its default data and
// remote-access list. Built into the scene. -1 when a float is NaN or the table cannot grow.
int32_t addElement(Diagram& d, const SceneLink* link, Vec3 position, Vec3 rotation, Vec3 scale,
                   const int32_t colour[3], MeshRef meshRef);
// Deletes every connector attached to it, unbinds it, releases its layer-3 record (interfaces
// carried by connectors are dropped from them), removes its nodes and frees the slot. The
// data and remote-access lists stay until the slot is reused.
void deleteElement(Diagram& d, int32_t slot, const SceneLink* link);

// ---- Connectors ----
// A new connector in the lowest free slot, of the current layer: ends attached as given
// (-1 free) with their hooks, the points in order, colour and width, no data, no interface.
// -1 when the type is not 0..3, both ends are the same element, an end is not a live element,
// a free end lacks its point (both free: 2 points, one free: 1), a coordinate is NaN, there
// are more than 16 points, or the table cannot grow.
int32_t newConnector(Diagram& d, const SceneLink* link, int32_t type, int32_t end1,
                     int32_t end1Hook, int32_t end2, int32_t end2Hook, const Vec3* points,
                     int32_t pointCount, const int32_t colour[3], float width);
// Removes its nodes and its interface, takes it out of its elements' lists, frees the slot.
void deleteConnector(Diagram& d, int32_t slot, const SceneLink* link);
// Removes point p of a live, editable connector (later points move down). Refused when it
// would leave a free end without its point: end1 free, p = 0 and fewer than 3 points; end2
// free, p the last point and fewer than 3 points.
bool removeConnectorPoint(Diagram& d, int32_t slot, int32_t p, const SceneLink* link);
// Adds the connector to / removes it from an element's list of attached connectors.
bool linkConnectorToElement(Diagram& d, int32_t element, int32_t connector);
void unlinkConnectorFromElement(Diagram& d, int32_t element, int32_t connector);

// ---- Layers ----
// Elements and connectors of the old current layer stop being editable, those of layer l
// become editable; connectors are rebuilt (point handles show only on editable ones).
// False for a layer outside 0..4.
bool setCurrentLayer(Diagram& d, const SceneLink* link, Layer l);
bool setElementLayer(Diagram& d, const SceneLink* link, int32_t slot, Layer l);
bool setConnectorLayer(Diagram& d, const SceneLink* link, int32_t slot, Layer l);
// A pick of an element or connector outside the current layer (or of a free slot) becomes 0,
// a pick of nothing; every other id is returned as it is.
int32_t filterPick(const Diagram& d, int32_t id);

// ---- Layer-3 records ----
// Replaces the element's layer-3 record: kind 0 removes it, kind 1 takes network, kind 2
// device (the other pointer is ignored). The previous record is freed; the interfaces it let go
// are dropped by the connectors that carried them. False (the caller keeps the object) for a
// free slot, another kind, or a missing object.
bool setElementL3(Diagram& d, int32_t slot, int32_t kind, L3Network* network, L3Device* device);
// The connector carries iface (null: none) and frees the interface it carried before. An
// interface another connector carries is taken from that one. False for a free slot.
bool setConnectorL3Interface(Diagram& d, int32_t slot, L3Interface* iface);
// Makes the connectors with these ids drop (free) the interfaces that a layer-3 operation let
// go of (data/l3.h `released`).
void dropReleasedInterfaces(Diagram& d, const std::vector<int32_t>& connectorIds);

// ---- Mesh libraries ----
// Removes loaded library groupIndex: refused (false) while a live element uses it, or when the
// link cannot unload it. Otherwise elements of later libraries (not kSnmpMeshLibrary) are
// renumbered one lower, in the diagram and in the clipboard; a clipboard holding copies of
// the removed library's meshes is emptied, so a later paste never names a library that is gone.
bool removeMeshGroup(Diagram& d, int32_t groupIndex, const SceneLink* link);
// Whether a live element shows a mesh of the library.
bool libraryInUse(const Diagram& d, int32_t groupIndex);
// The clipboard follows a library loaded as index (the later ones moved up) or unloaded from
// there (the later ones moved down; copies of its meshes make the clipboard empty).
void clipboardLibraryInserted(Diagram& d, int32_t index);
void clipboardLibraryRemoved(Diagram& d, int32_t index);

// ---- Accessors by slot (neutral answers for a free slot or one outside the table) ----
bool elementPosition(const Diagram& d, int32_t slot, Vec3& out);
bool elementRotation(const Diagram& d, int32_t slot, Vec3& out);
bool elementScale(const Diagram& d, int32_t slot, Vec3& out);
DataDef* elementData(Diagram& d, int32_t slot);
RemoteAccessList* elementRemoteAccess(Diagram& d, int32_t slot);
int32_t elementL3Kind(const Diagram& d, int32_t slot);  // -1 for no element
L3Device* elementL3Device(Diagram& d, int32_t slot);
L3Network* elementL3Network(Diagram& d, int32_t slot);
int32_t connectorEnd1(const Diagram& d, int32_t slot);  // element slot, -1 free or none
int32_t connectorEnd2(const Diagram& d, int32_t slot);
int32_t connectorPointCount(const Diagram& d, int32_t slot);  // -1 for no connector
bool connectorPoint(const Diagram& d, int32_t slot, int32_t p, Vec3& out);
bool connectorLook(const Diagram& d, int32_t slot, int32_t colour[3], float& width);
DataDef* connectorData(Diagram& d, int32_t slot);
L3Interface* connectorL3Interface(Diagram& d, int32_t slot);
