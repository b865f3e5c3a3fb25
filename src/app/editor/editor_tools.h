#pragma once
// The diagram editor's tools on the scene: what a press, a pointer movement, a release and the
// wheel do in each mode (selecting, moving, turning, scaling and lifting elements, placing a
// mesh from the mesh panel, drawing and bending connectors, binding hooks, the rubber band),
// and the view gestures (panning, turning) that start where nothing of the diagram is hit.
// Event dispatch calls these after the GUI had its chance.
#include <cstdint>

#include "diagram/records.h"

class Quorvandel;

// What a pick under the pointer found, filtered by layer (a pick of another layer's item is
// 0), and where the ray met it; -1 and a far point when it met nothing.
struct ScenePick {
  int32_t id = -1;
  Vec3 point;
};
ScenePick pickScene(Quorvandel& app, int32_t x, int32_t y);

void toolLeftPress(Quorvandel& app, int32_t x, int32_t y);
void toolRightPress(Quorvandel& app, int32_t x, int32_t y);
// The pointer moved to (x, y) from (app.lastMouseX, app.lastMouseY); overGui: it is over one
// of the GUI's windows.
void toolMove(Quorvandel& app, int32_t x, int32_t y, bool overGui);
// The left button went up at (x, y): finishes the gesture of the current mode (the mode
// change itself is the dispatcher's). overGui: the release is over one of the GUI's windows.
void toolLeftRelease(Quorvandel& app, int32_t x, int32_t y, bool overGui);
void toolWheel(Quorvandel& app, float wheel);

// A thumbnail of the mesh panel was chosen: placing that mesh starts (mode 14), its ghost
// follows the pointer.
void startPlacing(Quorvandel& app, int32_t library, int32_t entry);
// Colours and width the settings windows give new elements and connectors.
void elementSettingsColour(Quorvandel& app, int32_t out[3]);
void connectorSettingsLook(Quorvandel& app, int32_t colour[3], float& width);
// Copy puts the first copied item's look back into those windows (colours clamped to 0..255,
// the width as the nearest width choice).
void setElementSettingsColour(Quorvandel& app, const int32_t colour[3]);
void setConnectorSettingsLook(Quorvandel& app, const int32_t colour[3], float width);
