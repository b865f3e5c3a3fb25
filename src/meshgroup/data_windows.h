#pragma once
// The data-window templates a mesh carries by its mesh type: the "Object Window" for elements
// and, for device types, the "Connector Window" for their interfaces. They are stored in the
// mesh-group file with the mesh; button command texts are kept as they are and never run.
#include <cstdint>

struct GuiWindow;

// Clears both windows and rebuilds them for the type (the connector window stays uncreated for
// types without one). False when memory runs out.
bool buildMeshDataWindows(int32_t meshType, GuiWindow& objectWindow, GuiWindow& connectorWindow);
