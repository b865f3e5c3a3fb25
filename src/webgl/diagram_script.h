#pragma once
// The diagram's part of the page script "webgl.js": the arrays the viewer draws from.
//   a: the floor, then every live element, then every straight segment of every live
//      connector (position, rotation in degrees, scale, colour 0..1, library and entry:
//      mg -1 the global library, -2 the SNMP library, else the diagram library's index);
//   b: the names of the elements that have one, where their labels stand;
//   c: the 3D texts, where they stand, their x rotation and the element's y rotation, and
//      their lines.
// Numbers are written as "%f" (a number that is not finite as 0), texts script-safe
// (webgl/script_text.h). No engine: the diagram model only.
#include <string>

#include "diagram/records.h"

// Appends the three arrays, each closed by its count and a line break.
void appendDiagramArrays(std::string& out, const Diagram& d);

// Where a point given in the element's mesh units (a name anchor, a 3D-text offset) stands in
// the world: scaled by the element, turned by its y rotation and moved to its position, as the
// program's scene places the element's child nodes.
Vec3 elementPointInWorld(const Element& e, Vec3 local);
