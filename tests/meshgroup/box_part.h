#pragma once
// A cube part shaped as a plain box centred on its origin, x from -1 to 1, y from -halfHeight to
// halfHeight and z from -halfDepth to halfDepth, turned by (rx, ry, rz) degrees: the corner the
// rotation tests follow is the top's (1, halfHeight, halfDepth).
#include "gui/window.h"
#include "meshgroup/part_params.h"

inline void shapeBox(GuiWindow& w, float halfHeight, float halfDepth, float rx, float ry,
                     float rz) {
  setPartNumber(w, 20, halfHeight * 2);  // height
  setPartNumber(w, 21, 2);               // bottom width and depth
  setPartNumber(w, 22, halfDepth * 2);
  setPartNumber(w, 23, 2);               // top width and depth
  setPartNumber(w, 25, halfDepth * 2);
  setPartNumber(w, kParamRotX, rx);
  setPartNumber(w, kParamRotY, ry);
  setPartNumber(w, kParamRotZ, rz);
}
