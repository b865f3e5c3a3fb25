#pragma once
// What "OK" and "APPLY" of the properties windows change in the diagram: an element's name,
// name position, layer-3 kind and 3D text; whether a connector stands for a layer-3 interface.
#include <cstdint>

#include "data/properties_window.h"
#include "diagram/records.h"
#include "diagram/scene_link.h"

// In this order: the name (a live, editable element only); the name position when it differs;
// the layer-3 kind when it differs ("L3 Network" a new empty network, "L3 Device" a new device
// named after the element, "Unspecified" none; the old record goes first, with the interfaces
// it takes along); the 3D text: unless the element had none and "Show 3D Text" is off, it is
// set to the window's text, offset and rotation, or removed when "Show 3D Text" is off. False
// for a free slot or when a record could not be made (the steps before it stay done).
bool applyElementProperties(Diagram& d, const SceneLink* link, int32_t slot,
                            const ElementProperties& v);

enum ConnectorPropertiesResult : int32_t {
  kConnectorPropertiesApplied = 0,  // done, or nothing to do
  kConnectorPropertiesBadEnds =
      1,  // "L3 Interface" on a connector not between a device and a network
  kConnectorPropertiesFailed = 2,  // a free slot, or the interface could not be made
};

// "L3 Interface" on a connector that carries none: between an L3 Device and an L3 Network (in
// either order) a new interface "newint" of the device (interface index -1) attached to the
// network is carried. "Unspecified" on one that carries an interface: it is destroyed. Anything
// else changes nothing.
ConnectorPropertiesResult applyConnectorProperties(Diagram& d, int32_t slot, bool l3Interface);

// The values the element's properties window opens with.
ElementProperties elementPropertiesOf(const Element& e);
