#pragma once
// What the windows of elements and connectors share: how their window ids (tags) are made, the
// texts the caller shows, the buttons several of them have, and what a click handler asks of
// its caller.
//
// A window of an element or connector is an extra window whose id is a tag: the window kind in
// the top byte, the element's or connector's index in the low 16 bits. There is at most one
// window per tag; every such window opens with its top left corner at (300, 100).
#include <cstdint>

enum ElementWindowKind : int32_t {
  kElementPropertiesWindow = 1,    // "Properties of %s"
  kElementDataWindow = 2,          // "%s Data"
  kElementRemoteAccessWindow = 3,  // "%s Remote Access"
  kElementSnmpWindow = 4,          // "SNMP Config of %s"
  kElementInterfacesWindow = 5,    // "Interfaces of %s"
  kConnectorPropertiesWindow = 6,  // "Conn. Properties"
  kConnectorDataWindow = 7,        // "Conn. Data"
  kConnectorInterfaceWindow = 8,   // "Interface %s Data"
};
constexpr int32_t kFirstElementWindowKind = kElementPropertiesWindow;
constexpr int32_t kLastElementWindowKind = kConnectorInterfaceWindow;

constexpr int32_t kElementWindowLeft = 300;
constexpr int32_t kElementWindowTop = 100;

constexpr int32_t elementWindowTag(int32_t kind, int32_t index) {
  return int32_t((uint32_t(kind) << 24) | (uint32_t(index) & 0xFFFFu));
}
constexpr int32_t elementWindowKind(int32_t tag) { return int32_t(uint32_t(tag) >> 24); }
constexpr int32_t elementWindowIndex(int32_t tag) { return int32_t(uint32_t(tag) & 0xFFFFu); }
// Whether a window id is the tag of one of the eight kinds (bits 16..23 unused).
constexpr bool isElementWindowTag(int32_t tag) {
  return elementWindowKind(tag) >= kFirstElementWindowKind &&
         elementWindowKind(tag) <= kLastElementWindowKind && (uint32_t(tag) & 0x00FF0000u) == 0;
}
// Whether the kind's object is a connector (else an element).
constexpr bool isConnectorWindowKind(int32_t kind) {
  return kind == kConnectorPropertiesWindow || kind == kConnectorDataWindow ||
         kind == kConnectorInterfaceWindow;
}

// The buttons of the properties, SNMP and interface windows (kinds 1, 4, 6 and 8); all have
// an empty command text.
enum PropertyWindowButton : int16_t {
  kPwOk = 10,      // apply, then close
  kPwCancel = 11,  // close without applying
  kPwApply = 12,   // apply, stay open
};
constexpr int16_t kCaptionId = 5;  // captions (labels) of these windows

// What the caller does after a click handler returned.
enum ElementWindowOutcome : int32_t {
  kWindowUnchanged = 0,  // nothing beyond a redraw
  kWindowRebuilt = 1,    // the contents (and possibly the window's size) were rebuilt in place
  kWindowClose = 2,      // delete the window
  kWindowFailed = 3,     // delete the window, then show elementWindowErrorText (title "Error")
  kWindowRunFailed = 4,  // keep the window, show "There was an error running this command."
  // Keep the window with what was typed: the action refused a value, whose widget the window
  // now marks and focuses; show why (title "Error"), as the window's refusal text says.
  kWindowRefused = 5,
};

// What "NEW" of the data and remote-access windows did with the frame's inputs.
enum FrameAddResult : int32_t {
  kFrameAdded = 0,    // the new entry was appended
  kFrameRefused = 1,  // an input holds no usable value: it is marked, nothing was added
  kFrameFailed = 2,   // the window no longer fits its object, or memory ran out
};

// Why a value was refused, in the windows that refuse them.
constexpr const char* kBadIPv4 = "The IP is not valid. Valid format: a.b.c.d/m";
constexpr const char* kBadIPv6 = "The IP is not valid. Valid format: x:x:x:x:x:x:x:x";
constexpr const char* kBadPort = "The port must be a number from 1 to 65535.";
constexpr const char* kNoDataFieldChosen = "Choose the data field the address comes from.";
constexpr const char* kNoDataFields = "The element has no data fields.";
constexpr const char* kBadLineCount = "The number of lines must be from 1 to 5.";
constexpr const char* kBadIntegerRange = "The range must be whole numbers from -32000 to 32000.";
constexpr const char* kNoOptions = "Type at least one option, one per line.";

constexpr const char* kElementWindowErrorTitle = "Error";
constexpr const char* kElementWindowErrorButton = "OK";
constexpr const char* kDeviceDataWindowError = "There was an error processing the device data window.";
constexpr const char* kConnectorDataWindowError =
    "There was an error processing the connector data window.";
constexpr const char* kRemoteAccessWindowError =
    "There was an error processing the remote access window.";
constexpr const char* kOpenElementNameError = "Error opening Element Name Window.";
constexpr const char* kOpenElementDataError = "Error opening Element Data Window.";
constexpr const char* kOpenElementRaError = "Error opening Element RA Window.";
constexpr const char* kOpenElementSnmpError = "Error opening Element SNMP Window.";
constexpr const char* kOpenElementIntfError = "Error opening Element Intf Window.";
constexpr const char* kOpenConnectorNameError = "Error opening Connector Name Window.";
constexpr const char* kOpenConnectorDataError = "Error opening Connector Data Window.";
constexpr const char* kOpenConnectorInterfaceError = "Error opening Connector Interface Window.";

// The message of a failed action (kWindowFailed) in the window with this tag; null for a kind
// whose actions never fail that way.
const char* elementWindowErrorText(int32_t tag);
// The message shown when the window of this kind could not be opened; null for another kind.
const char* elementWindowOpenErrorText(int32_t kind);

// Window titles, each cut to the title buffer (cap bytes, at most cap - 1 characters):
// "Properties of %s", "%s Data", "%s Remote Access", "SNMP Config of %s", "Interfaces of %s"
// with the element's name; "Conn. Properties", "Conn. Data"; "Interface %s Data" with the
// interface's name. A "%" in a name is shown as it is.
void elementWindowTitle(int32_t kind, const char* name, char* out, int32_t cap);
void elementDataWindowTitle(const char* elementName, char* out, int32_t cap);
void connectorDataWindowTitle(char* out, int32_t cap);
void remoteAccessWindowTitle(const char* elementName, char* out, int32_t cap);
