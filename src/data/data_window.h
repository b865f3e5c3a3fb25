#pragma once
// The data window: one window content for an element's data ("%s Data") and a connector's
// ("Conn. Data"). It shows one row per field of a DataDef, where the user types values and,
// with "Edit Window" ticked, deletes and reorders fields and adds new ones.
//
// The window holds no copy of the DataDef beyond its widgets: values are read from the DataDef
// when the window is built and written back by "APPLY" and "OK". Edit mode is the state of the
// "Edit Window" check box.
//
// Widget ids (what the click handler routes on):
//   32 CheckBox "Edit Window"
//   row i of field i: 50+10i caption "%s (%i)" (label, id), 51+10i value widget,
//     52+10i "DEL", 53+10i "^", 54+10i "v" (the buttons in edit mode only)
//   edit mode, frame "New Data Entry": 33 GroupBox, 25 OptionList of the kinds, 31 "Label"
//     EditField, 23 "NEW"; Text: 29 "Num. Lines" (1..5), 28 CheckBox "Multiline";
//     Integer: 26 low and 27 high (-32000..32000); Options: 30 TextArea "Option List";
//     34 the frame's captions
//   22 "APPLY", 20 "OK", 21 "CANCEL"
#include <cstdint>

#include "data/data_def.h"
#include "data/element_window.h"

struct GuiWindow;

constexpr int32_t kDataWindowWidth = 400;
// The window as it is created, before its content sizes it.
constexpr int32_t kDataWindowRight = 700;
constexpr int32_t kDataWindowBottom = 335;

enum DataWindowWidget : int16_t {
  kDwOk = 20,
  kDwCancel = 21,
  kDwApply = 22,
  kDwNew = 23,
  kDwKindList = 25,
  kDwIntegerLow = 26,
  kDwIntegerHigh = 27,
  kDwMultiline = 28,
  kDwNumLines = 29,
  kDwOptionList = 30,
  kDwLabel = 31,
  kDwEditMode = 32,
  kDwFrame = 33,
  kDwFrameCaption = 34,
  kDwFirstRow = 50,  // row i: 50 + 10i caption, + 1 value, + 2 "DEL", + 3 "^", + 4 "v"
};

// Rows get ids only while the ids fit a widget id; fields beyond are not shown.
constexpr int32_t kDataWindowMaxRows = (32767 - 54) / 10 + 1;
// A multiline Text row shows at most this many lines (the count comes from files).
constexpr int32_t kDataWindowMaxLines = 40;

// The kinds as the "New Data Entry" list shows them.
constexpr int32_t kDataWindowKindOrder[5] = {kDataText, kDataInteger, kDataIPv4, kDataIPv6,
                                             kDataOptions};

// The id of part (0 caption, 1 value, 2 "DEL", 3 "^", 4 "v") of row i, and back.
int16_t dataWindowRowId(int32_t row, int32_t part);
bool dataWindowRowOf(uint16_t focusedId, int32_t& row, int32_t& part);

// Height of the content (the rows' space): 10, each row's height, then 15 (25 for an empty
// DataDef). The window is that plus 55, or plus 185 in edit mode.
int32_t dataWindowContentHeight(const DataDef& def);
// Height of one field's row: 45 single-line, (lines + 2) x 15 multiline Text, (count + 2) x 15
// Options.
int32_t dataWindowRowHeight(const DataField& f);

// Replaces the widgets of a created window by the content for def, makes it 400 wide and as
// tall as its content. False when memory runs out (the window may then hold part of it).
bool buildDataWindow(GuiWindow& w, const DataDef& def, bool editMode);

// Creates w (title, tag, at 300, 100) and builds it in normal mode. elementName null: the
// connector's window "Conn. Data" (kind 7), else "%s Data" (kind 2). False when w was created
// already or memory runs out.
bool openDataWindow(GuiWindow& w, int32_t index, const char* elementName, const DataDef& def);

// A click in the window (click result kind 5 with this window's id): focusedId is the window's
// focusedWidgetId() right after the click. Acts on def and on the window as the widget says; a
// "NEW" that refuses an input gives kWindowRefused.
ElementWindowOutcome dataWindowClick(GuiWindow& w, uint16_t focusedId, DataDef& def);

// "APPLY": stores every value whose widget holds valid text (invalid ones keep the old value).
// A row whose widget is missing or is not of its field's kind (the DataDef changed since the
// window was built) is left alone. False when a valid value could not be stored.
bool applyDataWindow(GuiWindow& w, DataDef& def);

// "NEW": adds the field the frame describes. A frame input that holds no usable value (the line
// count of a multiline Text outside 1..5, an Integer bound outside -32000..32000, an option
// list without an option) is refused: the input is marked and focused, nothing is added and
// the window keeps what was typed. kFrameFailed when the frame is not the one built (the window
// is then to be closed with the error message) or memory runs out.
FrameAddResult addDataWindowField(GuiWindow& w, DataDef& def);
// Why the marked input was refused, or null when none is marked.
const char* dataWindowRefusalText(const GuiWindow& w);

// Splits the "Option List" text: lines at CR and LF, empty ones skipped, the first 8 kept, each
// cut to 31 characters. Returns the count (0 when there is no non-empty line).
int32_t splitOptionLines(const char* text, char (&out)[kDataMaxOptions][kDataOptionSize]);
