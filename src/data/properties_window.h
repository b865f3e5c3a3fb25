#pragma once
// The properties windows: "Properties of %s" of an element (its name, name position, layer-3
// kind and 3D text) and "Conn. Properties" of a connector (whether it stands for a layer-3
// interface). The windows only show and read values; the caller applies what was read to the
// diagram (diagram/properties.h), in the order the element's apply needs.
//
// Widget ids:
//   element: 20 "Name" EditField (the window's first widget, so closing the window with its
//     close box renames the element), 21 OptionList of the name positions, 22 OptionList of
//     the device types, 23 CheckBox "Show 3D Text", 24 TextArea with the 3D text, 25..27 the
//     text's offset x, y, z (decimal, -500.00..500.00), 28..30 its rotation about x, y, z
//     (integer degrees, 0..360)
//   connector: 22 OptionList "Unspecified" / "L3 Interface"
//   both: 10 "OK", 12 "APPLY", 11 "CANCEL"; 5 captions
#include <cstdint>
#include <string>

#include "data/element_window.h"

struct GuiWindow;

constexpr int32_t kPropertiesWindowRight = 700, kPropertiesWindowBottom = 400;
constexpr int32_t kConnPropertiesWindowRight = 700, kConnPropertiesWindowBottom = 210;

enum PropertiesWindowWidget : int16_t {
  kPpName = 20,
  kPpNamePosition = 21,
  kPpDeviceType = 22,  // also the connector's type list
  kPpShowText = 23,
  kPpText = 24,
  kPpOffsetX = 25,    // 25, 26, 27
  kPpRotationX = 28,  // 28, 29, 30
};

constexpr int32_t kTextOffsetLimit = 50000;  // hundredths: -500.00..500.00
constexpr int32_t kTextRotationLimit = 360;

// What the element's properties window shows and what it reads back.
struct ElementProperties {
  std::string name;
  int32_t namePosition = 0;  // 0..5: "Top" .. "Front Right"
  int32_t l3Kind = 0;        // 0 "Unspecified", 1 "L3 Network", 2 "L3 Device"
  bool showText = false;     // "Show 3D Text"
  std::string text;          // the 3D text
  float offset[3] = {};      // the text's offset from the element
  float rotation[3] = {};    // the text's rotation in degrees
};

// Creates w ("Properties of %s", the element's window of kind 1) with the values. A name
// position or kind outside the lists selects the first entry. False when w was created already
// or memory runs out.
bool openElementPropertiesWindow(GuiWindow& w, int32_t elementIndex, const ElementProperties& v);
// What the window holds now. A number whose field holds invalid text reads as 0; a list without
// a choice reads as 0.
ElementProperties readElementPropertiesWindow(GuiWindow& w);

// Creates w ("Conn. Properties", kind 6) with "L3 Interface" chosen when the connector carries
// an interface.
bool openConnectorPropertiesWindow(GuiWindow& w, int32_t connectorIndex, bool carriesInterface);
// Whether "L3 Interface" is chosen.
bool readConnectorPropertiesWindow(GuiWindow& w);

// What the windows of elements and connectors with these buttons share: w created with the
// kind's title (for the name given) and tag at (300, 100); the row "OK", "APPLY", "CANCEL" at
// height y.
bool createElementWindow(GuiWindow& w, int32_t kind, int32_t index, const char* name, int32_t right,
                         int32_t bottom);
bool addPropertyButtons(GuiWindow& w, int32_t y);

// The button a click in one of these windows hit: kPwOk, kPwApply, kPwCancel, or 0 for any
// other widget (which changes nothing beyond the widget itself).
int16_t propertiesWindowButton(GuiWindow& w, uint16_t focusedId);
