#pragma once
// The diagram seen from above as a flat drawing, which the draw.io, GraphML and SVG exports
// all write: one node per live element and one edge per live connector, in pixels.
//
// The floor becomes the page as the program's "2D View" shows it from above: x to the right
// and z up the page (page y grows as z falls), one world unit 40 pixels, the whole drawing
// moved so that its top-left corner lies kTopViewMargin pixels from the page's. An element is
// the box its body covers on the floor (its bounds scaled and turned as the body is drawn,
// never smaller than kTopViewMinSize on a side, grown about its middle), drawn with its
// mesh's library thumbnail (without its see-through margin) and labelled with its name below.
// A connector runs through its path: its first end (the element's hook or origin, or its free
// first point), its bends and its last end; its ends are the nodes of the elements it joins,
// or free points.
//
// No engine: the thumbnails come in as texture records (files/top_view_libraries.h takes
// them from the loaded libraries), each one in use encoded once as PNG.
#include <cstdint>
#include <string>
#include <vector>

#include "diagram/records.h"
#include "meshgroup/mesh_group.h"

constexpr double kTopViewScale = 40;    // pixels per world unit
constexpr double kTopViewMargin = 20;   // pixels between the drawing and the page's edge
constexpr double kTopViewMinSize = 24;  // the smallest side of an element's box
constexpr double kTopViewLabelSize = 12;  // font size of the names, in pixels

// What the top view knows of a mesh: its name and its thumbnail (empty when there is none).
struct TopViewMesh {
  std::string name;
  TextureRecord thumbnail;
};
struct TopViewLibrary {
  std::string name;
  std::vector<TopViewMesh> meshes;  // by entry index
};
// The diagram's libraries in load order, and the built-in SNMP library.
struct TopViewLibraries {
  std::vector<TopViewLibrary> diagram;
  TopViewLibrary snmp;
};

// A name and a value shown with a node or an edge: its data fields (label and the value as
// the data window shows it) and its layer-3 facts. Names are unique within one node or edge
// and differ from every name in kTopViewFixedNames (a later field of the same label gets
// " 2", " 3"... after it).
struct TopViewProperty {
  std::string name;
  std::string value;
};
// The names the writers use for their own facts about nodes and edges.
extern const char* const kTopViewFixedNames[];
extern const int32_t kTopViewFixedNameCount;

// A picture of a mesh: PNG bytes in base64.
struct TopViewPicture {
  std::string base64;
  uint32_t width = 0, height = 0;
};

struct TopViewPoint {
  double x = 0, y = 0;
};

struct TopViewNode {
  int32_t slot = 0;                      // the element's slot
  double x = 0, y = 0, width = 0, height = 0;  // its box on the page, top-left corner and size
  int32_t layer = 0;                     // 0 Background, 1..4 Group 1..4
  int32_t picture = -1;                  // index into TopView::pictures; -1 none
  uint8_t colour[3] = {};                // the element's colour
  std::string name;                      // the element's name (Latin-1), its label
  std::string library, mesh;             // names of its library and mesh; empty when unknown
  std::vector<TopViewProperty> properties;
};

struct TopViewEdge {
  int32_t slot = 0;                  // the connector's slot
  int32_t source = -1, target = -1;  // node indexes of its ends; -1 a free end
  // From its first end to its last: the anchor or free first point, the bends, the anchor or
  // free last point. At least two points.
  std::vector<TopViewPoint> path;
  int32_t type = kConnectorLine;
  int32_t layer = 0;
  uint8_t colour[3] = {};
  double strokeWidth = 2;  // pixels: four per unit of the connector's width, at least 1
  std::string portA, portB;  // its "A end" and "B end" Text fields; empty when it has none
  std::vector<TopViewProperty> properties;
};

struct TopView {
  double width = 0, height = 0;  // the page
  std::vector<TopViewNode> nodes;  // slot order
  std::vector<TopViewEdge> edges;  // slot order
  std::vector<TopViewPicture> pictures;
};

// The labels of the five layers: "Background", "Group 1" ... "Group 4".
const char* topViewLayerName(int32_t layer);
// The connector types' labels: "Line", "Lightning", "Arrow", "D Arrow".
const char* topViewTypeName(int32_t type);
// Whether a connector type draws an arrowhead at its first end, at its last end, dashed.
bool topViewArrowAtStart(int32_t type);
bool topViewArrowAtEnd(int32_t type);
bool topViewDashed(int32_t type);
// "#RRGGBB".
std::string topViewColour(const uint8_t rgb[3]);

// Builds the top view of d; without properties when the document will not list them. False
// (out empty) when memory runs out.
bool buildTopView(const Diagram& d, const TopViewLibraries& libs, TopView& out,
                  bool withProperties = true);

// The path as a picture draws it over the element boxes: each attached end cut back to where
// the path leaves its element's box (unchanged where it never leaves it).
std::vector<TopViewPoint> topViewVisiblePath(const TopView& v, const TopViewEdge& e);
void topViewVisiblePath(const TopView& v, const TopViewEdge& e, std::vector<TopViewPoint>& out);
// Where a port name stands: on the visible path, a few pixels from that end (past the
// element's name where the path leaves the element downwards).
TopViewPoint topViewPortPoint(const TopView& v, const TopViewEdge& e, bool lastEnd);

// What the writers hand the text written so far to, between items, when given: it may take
// the text away (write it out and empty the string), so that a large document never has to
// stand in memory whole.
using TopViewDrain = void (*)(std::string& text, void* context);
struct TopViewSink {
  TopViewDrain drain = nullptr;
  void* context = nullptr;
  void operator()(std::string& text) const {
    if (drain) drain(text, context);
  }
};

// A number as the documents write it: at most two decimals, no trailing zeros ("12", "7.5").
void appendTopViewNumber(std::string& out, double v);
// Appends ` name="number"`.
void appendTopViewNumber(std::string& out, const char* name, double v);
// Appends ` x="..." y="..." width="..." height="..."`.
void appendTopViewBox(std::string& out, double x, double y, double width, double height);
