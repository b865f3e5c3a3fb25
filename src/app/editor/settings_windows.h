#pragma once
// The buttons of the small settings windows of the diagram editor: "Connector Settings",
// "Element Settings", "Name Position" and "Actions" act on the selection.
class Quorvandel;

// The button widget of window windowId was clicked; false when the window is none of these.
bool settingsWindowButton(Quorvandel& app, int windowId, int widget);
