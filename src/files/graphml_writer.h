#pragma once
// The top view as a GraphML document (.graphml), with yEd's graphics beside the graph:
//   nodes "n<slot>" (kind "element") with keys name, x, y, width, height (the box on the page,
//   top-left corner and size), layer (its name), library and mesh (their names), one key per
//   property name (data fields, layer-3 kind and addresses), and a yEd ShapeNode of the same
//   geometry in the element's colour labelled with its name;
//   a node "c<slot>.a" or "c<slot>.b" (kind "point", 6 x 6 around the point) for each free end
//   of a connector, as GraphML edges need a node at both ends;
//   edges "c<slot>" (directed, from the connector's first end to its last) with keys type,
//   colour, stroke width, layer and one per property name, and a yEd PolyLineEdge through the
//   bends, with the type's arrows (dashed for a Lightning) and the port names as labels at
//   the ends.
// Empty texts are left out (readers see no value either way). yEd's own attributes shadow
// nothing: the fixed key names are those the top view keeps free
// of property names (kTopViewFixedNames), and reading the file with networkx gives the same x
// and y as yEd's geometry.
#include <string>

#include "files/top_view.h"

void appendGraphmlDocument(std::string& out, const TopView& v, TopViewSink sink = {});
