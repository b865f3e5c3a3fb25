#pragma once
// What the element's data window, the connector's data window and the element's remote-access
// window share: how their window ids (tags) are made, the texts the caller shows, and what a
// click handler asks of its caller.
//
// A window of an element or connector is an extra window whose id is a tag: the window kind in
// the top byte, the element's or connector's index in the low 16 bits. There is at most one
// window per tag; every such window opens with its top left corner at (300, 100).
#include <cstdint>

enum ElementWindowKind : int32_t {
  kElementDataWindow = 2,          // "%s Data"
  kElementRemoteAccessWindow = 3,  // "%s Remote Access"
  kConnectorDataWindow = 7,        // "Conn. Data"
};

constexpr int32_t kElementWindowLeft = 300;
constexpr int32_t kElementWindowTop = 100;

constexpr int32_t elementWindowTag(int32_t kind, int32_t index) {
  return int32_t((uint32_t(kind) << 24) | (uint32_t(index) & 0xFFFFu));
}
constexpr int32_t elementWindowKind(int32_t tag) { return int32_t(uint32_t(tag) >> 24); }
constexpr int32_t elementWindowIndex(int32_t tag) { return int32_t(uint32_t(tag) & 0xFFFFu); }

// What the caller does after a click handler returned.
enum ElementWindowOutcome : int32_t {
  kWindowUnchanged = 0,  // nothing beyond a redraw
  kWindowRebuilt = 1,    // the contents (and possibly the window's size) were rebuilt in place
  kWindowClose = 2,      // delete the window
  kWindowFailed = 3,     // delete the window, then show elementWindowErrorText (title "Error")
  kWindowRunFailed = 4,  // keep the window, show "There was an error running this command."
};

constexpr const char* kElementWindowErrorTitle = "Error";
constexpr const char* kElementWindowErrorButton = "OK";
constexpr const char* kDeviceDataWindowError = "There was an error processing the device data window.";
constexpr const char* kConnectorDataWindowError =
    "There was an error processing the connector data window.";
constexpr const char* kRemoteAccessWindowError =
    "There was an error processing the remote access window.";
constexpr const char* kOpenElementDataError = "Error opening Element Data Window.";
constexpr const char* kOpenElementRaError = "Error opening Element RA Window.";
constexpr const char* kOpenConnectorDataError = "Error opening Connector Data Window.";

// The message of a failed action (kWindowFailed) in the window with this tag; null for a kind
// that is not one of the three above.
const char* elementWindowErrorText(int32_t tag);
// The message shown when the window of this kind could not be opened; null likewise.
const char* elementWindowOpenErrorText(int32_t kind);

// Window titles: "%s Data", "Conn. Data", "%s Remote Access"; cut to the title buffer.
void elementDataWindowTitle(const char* elementName, char* out, int32_t cap);
void connectorDataWindowTitle(char* out, int32_t cap);
void remoteAccessWindowTitle(const char* elementName, char* out, int32_t cap);
