#pragma once
// The diagram's part of the page script "webgl.js": the arrays the viewer draws from.
//   a: the floor, then every live element, then every straight segment of every live
//      connector (position, rotation in degrees, scale, colour 0..1, library and entry:
//      mg -1 the global library, -2 the SNMP library, else the diagram library's index);
//      a segment's scale carries its shape's real size, as in the program's scene, so the
//      shape spans exactly from one point of the path to the next;
//   b: the names of the elements that have one, where their labels stand, then the port
//      names of connectors' ends (diagram/connector_labels.h);
//   c: the 3D texts, where they stand, their x rotation and their y rotation (the element's
//      and the text's own), and their lines.
// Labels and texts stand where the program's scene shows them (elementPointInWorld).
// Numbers are written as "%f" (a number that is not finite as 0), texts script-safe
// (webgl/script_text.h). No engine: the diagram model only.
#include <string>

#include "diagram/records.h"
#include "webgl/library_script.h"

// Appends the three arrays, each closed by its count and a line break. global is the global
// library whose connector shapes the segments use (a shape it lacks counts as size 1).
void appendDiagramArrays(std::string& out, const Diagram& d, const WebGlLibrary& global);
