#pragma once
// Shapes several libraries share: clouds, rack-mounted units, the usual hooks of a box.
#include "builder.h"

constexpr float kRackUnit = 0.089f;    // one rack unit (44.5 mm) in world units (2 per metre)
constexpr float kRackWidth = 0.96f;    // 19 inches with the ears
constexpr float kRackBodyWidth = 0.88f;

// Hooks of a box standing on the floor, centred in x and z: 0 bottom of the front face (where
// rack-mounted units bind to a rack's unit hooks), 1 top centre, 2 front, 3 back, 4 left,
// 5 right (the middle of each face).
void boxHooks(MeshMaker& m, float w, float h, float d, float y0 = 0);

// A unit for a 19-inch rack: a body with its front panel and rack ears, `units` high.
void rackUnit(MeshMaker& m, int units, float depth, TexRect body, TexRect front, TexRect top);

// A cloud of overlapping balls standing on the floor, about `width` wide.
void cloud(MeshMaker& m, float width, TexRect t);
