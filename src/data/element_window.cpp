#include "data/element_window.h"

#include <cstdio>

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
    case kElementDataWindow:
      return kOpenElementDataError;
    case kConnectorDataWindow:
      return kOpenConnectorDataError;
    case kElementRemoteAccessWindow:
      return kOpenElementRaError;
  }
  return nullptr;
}

static void titled(const char* name, const char* suffix, char* out, int32_t cap) {
  if (!out || cap < 1) return;
  // The name is an argument, never the format: a "%" in an element name is shown as it is.
  std::snprintf(out, size_t(cap), "%s%s", name ? name : "", suffix);
}

void elementDataWindowTitle(const char* elementName, char* out, int32_t cap) {
  titled(elementName, " Data", out, cap);
}

void connectorDataWindowTitle(char* out, int32_t cap) { titled("", "Conn. Data", out, cap); }

void remoteAccessWindowTitle(const char* elementName, char* out, int32_t cap) {
  titled(elementName, " Remote Access", out, cap);
}
