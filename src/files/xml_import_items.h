#pragma once
// The elements, connectors and bindings of an XML diagram import, read into plain records for
// the diagram operations that make them, and the data those items carry.
//
// Per "e" element at index i the caller sets the slot map (files/xml_import.h) whatever
// happens, so later references resolve:
//   readXmlElement; find mesh plan.mesh of library plan.library (none: fail);
//   placeXmlElement; make the element (skipped: slot -1, go on with the next "e");
//   set its name; importXmlElementData on its data and commands; readXmlElementL3.
// Per "c" element: readXmlConnector (its ends are slots already), check each end's hook
// against that element's hooks, make the connector and its further points,
// importXmlConnectorData, and importXmlConnectorL3 with the device and network at its ends.
// Per "b" element: readXmlBinding, then bind.
// Each step sets the error text of its stage before it reads anything; bindings keep the
// stage's own "Error loading bindings".
#include <cstdint>
#include <vector>

#include "data/data_def.h"
#include "data/l3.h"
#include "data/remote_access.h"
#include "files/xml_import.h"

struct XmlElementPlan {
  const char* name = nullptr;     // null when the file gives none; points into the tree
  float position[3] = {0, 0, 0};  // as written: half the world units
  float scale[3] = {1, 1, 1};     // factors of the mesh's default size, each > 0
  float rotationY = 0;            // degrees; x and z rotation are always 0
  int32_t library = 0;            // position in "meshgroupset"
  int32_t mesh = 0;               // mesh index in that library
  int32_t colour[3] = {255, 255, 255};
};

// Error text "Error processing element %i". The optional "position", "scale" (each > 0),
// "rotation" ("y") and "color" ("r", "g", "b") children need all their attributes as numbers;
// "meshdata" needs "mg" in 0..libraryCount-1 and "me" >= 0 (whether the library holds that
// mesh is the caller's to check). plan is filled only on success.
bool readXmlElement(XmlImport& imp, const XmlNode& e, int32_t index, XmlElementPlan& plan);

// The element's world placement on a mesh of default size `size` and bounds (minimum x, y, z,
// maximum x, y, z, before scaling): the position doubled, the scale the size times the plan's
// factors, and y raised so that the mesh's bottom is not below the floor. False when a result
// is not a finite number.
bool placeXmlElement(const XmlElementPlan& plan, const float size[3], const float bounds[6],
                     float position[3], float scale[3]);

// The element's "datadef" (a template of "datadefset" replacing data; without it data keeps
// the mesh's defaults), then its "data" field values, then its "radef" (a list of "radefset"
// replacing remote's definitions). Error texts "Error processing element %i datadef",
// "Error processing field %i in elem. %i", "Error processing element %i radef".
bool importXmlElementData(XmlImport& imp, const XmlNode& e, int32_t index, DataDef& data,
                          RemoteAccessList& remote);

// What layer-3 record the element gets: with "l3dev" a new device (error text "Error
// processing element %i l3dev"), else with "l3net" a new empty network ("Error processing
// element %i l3net"), else nothing (kind kL3None). The caller owns the record made.
bool readXmlElementL3(XmlImport& imp, const XmlNode& e, int32_t index, ElementL3& out);

struct XmlPoint {
  float x = 0, y = 0, z = 0;  // as written
};

struct XmlConnectorEnd {
  int32_t slot = -1;  // the element's slot; -1: a free end, taken from the points
  int32_t hook = -1;  // hook index; -1: the element's body
};

struct XmlConnectorPlan {
  int32_t type = 0;       // 0..3
  float width = 0.5f;     // 2^(index - 3) for the width index 0..3 (2 when not given)
  int32_t colour[3] = {0, 0, 0};
  XmlConnectorEnd start;  // "obj1"
  XmlConnectorEnd end;    // "obj2"
  std::vector<XmlPoint> points;  // the whole path from the start side to the end side
};

// Error text "Error processing connector %i". "type" and "width" when given must read and lie
// in 0..3; "color" needs "r", "g", "b"; "obj1" and "obj2" need an "id" naming an element that
// was made, and an optional "hook" >= 0 (whether the element has it is the caller's to
// check); every "point" needs "x", "y", "z". A free start needs one point, a free end one
// more. plan is filled only on success.
bool readXmlConnector(XmlImport& imp, const XmlNode& c, int32_t index, XmlConnectorPlan& plan);

// The connector's "datadef" and "data", as for elements, with the error texts "Error
// processing connector %i datadef" and "Error processing field %i in conn. %i".
bool importXmlConnectorData(XmlImport& imp, const XmlNode& c, int32_t index, DataDef& data);

// The connector's "l3int" (error text "Error processing l3int of conn. %i"): device and
// network are the records of its two end elements, whichever end each is at, null where that
// end is no device or no network (which fails). iface is the interface to carry, null without
// "l3int".
bool importXmlConnectorL3(XmlImport& imp, const XmlNode& c, int32_t index, L3Device* device,
                          L3Network* network, L3Interface*& iface);

struct XmlBindingPlan {
  int32_t source = -1;  // slot of the element that moves
  int32_t sourceHook = 0;
  int32_t target = -1;  // slot of the element it meets
  int32_t targetHook = 0;
};

// "src" and "dst", each with integer "id" and "hook", the ids naming elements that were made.
// Whether the hooks exist and the binding makes no cycle is the bind operation's to check.
bool readXmlBinding(const XmlImport& imp, const XmlNode& b, XmlBindingPlan& plan);
