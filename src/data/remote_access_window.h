#pragma once
// The "%s Remote Access" window of an element: one button per remote-access definition; with
// "Edit Window" ticked, buttons to delete and reorder the definitions and the "New Remote
// Access" frame that adds one.
//
// A definition's button does not start anything by itself: it shows, at the window's bottom,
// the exact program and arguments the definition starts, with a "RUN" button that starts them.
// A caption says nothing certain about the command behind it (a diagram may come from someone
// else), so the user sees the command line before running it, all of it: the preview grows
// with the command, up to 20 lines; a longer command scrolls, and "RUN" refuses to start it
// until the preview has been scrolled to its last line. "RUN" starts the command only while it
// is still the one shown; when the element's data changed in between, the preview is shown
// anew and nothing starts.
//
// Widget ids (what the click handler routes on):
//   40 CheckBox "Edit Window"
//   row i of definition i: 50+10i its button (caption: its name), 51+10i "DEL", 52+10i "^",
//     53+10i "v" (the last three in edit mode only); 54+10i "RUN" while its preview shows
//   the preview: 43 its caption, 44 ListBox of the program and its arguments
//   edit mode, frame "New Remote Access": 41 GroupBox, 42 the frame's captions,
//     24 OptionList of the protocols, 31 "Name" EditField, 23 "NEW";
//     CUSTOM: 30 "Command:" EditField;
//     others: 25 OptionList of the address types, 30 "Dir" (HTTP, HTTPS), 29 "Port" (1..65535,
//     not for PING), and by address type 26 ListBox of the element's data fields (or the Label
//     "No DATA"), 27 "Interface Name", 28 the IPv4 / IPv6 address or host name
#include <cstdint>
#include <string>

#include "data/data_def.h"
#include "data/element_window.h"
#include "data/remote_access.h"
#include "data/remote_launch.h"

struct GuiWindow;

constexpr int32_t kRemoteAccessWindowWidth = 300;
constexpr int32_t kRemoteAccessWindowEditWidth = 400;
// The window as it is created, before its content sizes it.
constexpr int32_t kRemoteAccessWindowRight = 700;
constexpr int32_t kRemoteAccessWindowBottom = 335;

enum RemoteAccessWindowWidget : int16_t {
  kRaNew = 23,
  kRaProtocolList = 24,
  kRaSourceList = 25,
  kRaDataFieldList = 26,
  kRaInterfaceName = 27,
  kRaAddress = 28,
  kRaPort = 29,
  kRaCommandOrDir = 30,
  kRaName = 31,
  kRaEditMode = 40,
  kRaFrame = 41,
  kRaFrameCaption = 42,
  kRaPreviewCaption = 43,
  kRaPreview = 44,
  kRaFirstRow = 50,  // row i: 50 + 10i the definition, + 1 "DEL", + 2 "^", + 3 "v", + 4 "RUN"
};

constexpr int32_t kRaRowRun = 4;  // the part of a row id that is its "RUN" button

// Rows get ids only while the ids fit a widget id; definitions beyond are not shown.
constexpr int32_t kRemoteAccessWindowMaxRows = (32767 - 53) / 10 + 1;

// 30 per definition plus 70, plus 265 in edit mode.
int32_t remoteAccessWindowHeight(int32_t count, bool editMode);

// The id of part (0 the definition's button, 1 "DEL", 2 "^", 3 "v", 4 "RUN") of row i, and
// back.
int16_t remoteAccessRowId(int32_t row, int32_t part);
bool remoteAccessRowOf(uint16_t focusedId, int32_t& row, int32_t& part);

// Replaces the widgets of a created window by the content for the list; data (the element's
// fields, may be null) fills the frame's "Data Field" list. Sizes the window. False when memory
// runs out.
bool buildRemoteAccessWindow(GuiWindow& w, const RemoteAccessList& list, const DataDef* data,
                             bool editMode);

// Creates w ("%s Remote Access", tag of kind 3, at 300, 100) and builds it in normal mode.
bool openRemoteAccessWindow(GuiWindow& w, int32_t elementIndex, const char* elementName,
                            const RemoteAccessList& list, const DataDef* data);

// Starts a built command of a definition of that protocol; startRemoteCommand unless a test
// gives another. On failure it may say why.
using CommandStarter = bool (*)(int32_t protocol, ArgVector argv, std::string* why);

// A click in the window (click result kind 5 with this window's id): focusedId is the window's
// focusedWidgetId() right after the click. target is the element as the commands see it (its
// current name, data fields and L3 device); installDir holds the terminal launcher. A
// definition that cannot be built into a command, and a "RUN" that cannot start it, give
// kWindowRunFailed, and why (when given) the reason for the user; a "NEW" that refuses an
// input gives kWindowRefused.
ElementWindowOutcome remoteAccessWindowClick(GuiWindow& w, uint16_t focusedId,
                                             RemoteAccessList& list, const RemoteTarget& target,
                                             const std::string& installDir,
                                             CommandStarter start = startRemoteCommand,
                                             std::string* why = nullptr);

// Shows argv, the command of definition row, at the window's bottom with the row's "RUN"
// button, replacing any preview shown before; the window grows to hold the preview (up to 20
// lines, the list scrolls beyond) and the lines fit its width. False when memory runs out.
bool showRemoteAccessPreview(GuiWindow& w, int32_t row, const ArgVector& argv);
// Whether the preview's last line is in sight now (false when no preview shows).
bool remoteAccessPreviewShowsItsEnd(GuiWindow& w);
// What "RUN" says while the end of a long command is out of sight.
constexpr const char* kScrollToTheEndText = "Scroll the command to its last line first.";
// Takes the preview away (the window shrinks back); nothing when none shows.
void removeRemoteAccessPreview(GuiWindow& w);

// "NEW": appends the definition the frame describes. No data field chosen (or none to choose),
// an invalid IPv4 or IPv6 address or an invalid port is refused: that input is marked and
// focused, nothing is added and the window keeps what was typed. kFrameFailed when the frame is
// not the one built or memory ran out.
FrameAddResult addRemoteAccessFromWindow(GuiWindow& w, RemoteAccessList& list,
                                         const DataDef* data);
// Why the marked input was refused, or null when none is marked.
const char* remoteAccessRefusalText(const GuiWindow& w);
