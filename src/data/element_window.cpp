/*
 * Turns a window's tag or kind into the text shown for it: the message for a failed action, the
 * message for a failed opening, and the title. Each lookup is a switch over the kind, and a kind
 * without a case gives null or an empty title. The three functions for a particular title only
 * pass a fixed kind to elementWindowTitle, so the wording is kept in one place.
 */
#include "data/element_window.h"

#include <cstdio>

// Only the top byte of the tag counts: 0x02000005 and 0x02000009 give the same text.
const char* elementWindowErrorText(int32_t tag) {
  switch (elementWindowKind(tag)) {
    case kElementDataWindow:
      return kDeviceDataWindowError;
    case kConnectorDataWindow:
      return kConnectorDataWindowError;
    case kElementRemoteAccessWindow:
      return kRemoteAccessWindowError;
  }
  return nullptr;
}

const char* elementWindowOpenErrorText(int32_t kind) {
  switch (kind) {
    case kElementPropertiesWindow: return kOpenElementNameError;
    case kElementDataWindow: return kOpenElementDataError;
    case kElementRemoteAccessWindow: return kOpenElementRaError;
    case kElementSnmpWindow: return kOpenElementSnmpError;
    case kElementInterfacesWindow: return kOpenElementIntfError;
    case kConnectorPropertiesWindow: return kOpenConnectorNameError;
    case kConnectorDataWindow: return kOpenConnectorDataError;
    case kConnectorInterfaceWindow: return kOpenConnectorInterfaceError;
  }
  return nullptr;
}

void elementWindowTitle(int32_t kind, const char* name, char* out, int32_t cap) {
  // Without room even for the terminating zero nothing is written, and out keeps what it held.
  if (!out || cap < 1) return;
  if (!name) name = "";
  // The name is an argument, never the format; snprintf cuts to the buffer.
  const char* before = "";
  const char* after = "";
  // Kind 8 with the name eth0 gives "Interface eth0 Data". An unknown kind drops the name too,
  // which leaves an empty string.
  switch (kind) {
    case kElementPropertiesWindow: before = "Properties of "; break;
    case kElementDataWindow: after = " Data"; break;
    case kElementRemoteAccessWindow: after = " Remote Access"; break;
    case kElementSnmpWindow: before = "SNMP Config of "; break;
    case kElementInterfacesWindow: before = "Interfaces of "; break;
    case kConnectorPropertiesWindow: before = "Conn. Properties"; name = ""; break;
    case kConnectorDataWindow: before = "Conn. Data"; name = ""; break;
    case kConnectorInterfaceWindow: before = "Interface "; after = " Data"; break;
    default: name = ""; break;
  }
  std::snprintf(out, size_t(cap), "%s%s%s", before, name, after);
}

void elementDataWindowTitle(const char* elementName, char* out, int32_t cap) {
  elementWindowTitle(kElementDataWindow, elementName, out, cap);
}

void connectorDataWindowTitle(char* out, int32_t cap) {
  elementWindowTitle(kConnectorDataWindow, nullptr, out, cap);
}

void remoteAccessWindowTitle(const char* elementName, char* out, int32_t cap) {
  elementWindowTitle(kElementRemoteAccessWindow, elementName, out, cap);
}
