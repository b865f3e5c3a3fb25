#pragma once
// The windows of the diagram's elements and connectors in the running program: opening them
// by kind and slot (one window per tag), routing their clicks to the window contents, applying
// what they change to the diagram, and the messages they give.
//
// A window keeps no pointer into the diagram: every click finds its element, connector or
// layer-3 record again by the tag, and a window whose object is gone is deleted.
#include <cstdint>

class Quorvandel;
struct GuiWindow;

// Opens the window of kind 1..5 for element slot, or of kind 6..8 for connector slot, in front
// of the others. When it cannot open (no such object, an element that is no L3 Device for the
// SNMP and interface windows, a connector without an interface for its interface window, or no
// room on the screen) the kind's "Error opening ... Window." message shows.
bool openElementWindow(Quorvandel& app, int32_t kind, int32_t slot);
// A click on a widget of such a window.
void elementWindowClick(Quorvandel& app, int32_t tag, int widget);
// The window's close box was clicked: the window is deleted.
void elementWindowClosed(Quorvandel& app, int32_t tag);
// Closing a window bound to an element with its close box names the element after the
// window's first field (the properties window). True when the element took the name.
bool renameBoundElement(Quorvandel& app, GuiWindow& w, const char* name);
// Deletes every window of an element or connector (the diagram is being replaced).
void deleteElementWindows(Quorvandel& app);
// Deletes the windows of one element (connector false) or connector: for the code that
// deletes it, so that a window never outlives its object into the next one of that slot.
void deleteWindowsOf(Quorvandel& app, bool connector, int32_t slot);
// Deletes every window whose element or connector is gone (after a deletion of several).
void deleteWindowsOfDeletedObjects(Quorvandel& app);
