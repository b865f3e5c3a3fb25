#pragma once
// The parameters of a mesh part live in its parameter window "Element": edit fields holding
// numbers as text and check boxes for the face switches, each found by a numeric id. This file
// builds that window for each part kind with its defaults, and fixes the order in which a part
// record of the mesh-group file stores the values.
#include <cstdint>

struct GuiWindow;

// Common to every kind: position X, Y, Z (decimal, -1..1) and rotation X, Y, Z (whole degrees,
// -360..360; a negative one counts modulo 360).
constexpr int16_t kParamPosX = 10, kParamPosY = 11, kParamPosZ = 12;
constexpr int16_t kParamRotX = 13, kParamRotY = 14, kParamRotZ = 15;
constexpr int16_t kParamApply = 16;

// Builds (after clearing) the parameter window of a part of kind 1..4 with the defaults of its
// kind. False for any other kind or when memory runs out.
bool buildPartWindow(GuiWindow& w, int32_t kind, int32_t partNumber);

// The stored order of a kind's values: ids of edit-field texts, then ids of check boxes.
struct PartValueOrder {
  const int16_t* texts;
  int32_t textCount;
  const int16_t* switches;
  int32_t switchCount;
};
// False for a kind outside 1..4.
bool partValueOrder(int32_t kind, PartValueOrder& out);

// Sets an edit field's text (cut to 255 characters) and recomputes its validity. False when
// the window has no edit field with that id.
bool setPartText(GuiWindow& w, int16_t id, const char* text);
// Formats a number the way the edit fields read it ("-0.125", "2", no exponent).
bool setPartNumber(GuiWindow& w, int16_t id, double value);
// Sets a check box. False when there is none with that id.
bool setPartSwitch(GuiWindow& w, int16_t id, bool on);

// Whether every edit field of a part window holds a text valid for its value kind and bounds.
bool partWindowValid(const GuiWindow& w);

// Rewrites each rotation field holding a valid negative value as the same turn within 0..359
// ("-90" becomes "270"), so the window and the file show what is drawn. True when one changed.
bool normalizeRotations(GuiWindow& w);
