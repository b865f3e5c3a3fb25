#pragma once
// What the diagram editor's tools remember between the press, the moves and the release of one
// gesture. Held by the application object beside its mode.
#include <cstdint>

#include "diagram/records.h"

struct EditorTools {
  // Drawing a connector (mode 2): what the press hit (-1: a free point) and where.
  int32_t startPick = -1;
  Vec3 startPoint;
  // Placing a mesh of the mesh panel (mode 14).
  int32_t placeGroup = -1, placeMesh = -1;
  // The connector whose end gets another hook (modes 19 and 20).
  int32_t changeHookConnector = -1;
  // The hook node a binding drag started on (mode 17).
  int32_t bindSource = -1;
  // The placement node (a ghost shape or the connector being drawn) exists; the global shape
  // a connector preview shows.
  bool previewShown = false;
  int32_t previewShape = -1;
  // Where the button went down: the rubber band's corner, and the point the pointer goes back
  // to while the view is panned or turned.
  int32_t pressX = 0, pressY = 0;
};
