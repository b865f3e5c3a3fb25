#include "files/graphml_writer.h"

#include <unordered_map>
#include <vector>

#include "files/xml_text.h"

namespace {

constexpr double kPointSize = 6;  // the box of a free end's node

struct Key {
  const char* id;
  const char* domain;  // "node" or "edge"
  const char* name;
  const char* type;
};

constexpr Key kFixedKeys[] = {
    {"kind", "node", "kind", "string"},     {"name", "node", "name", "string"},
    {"x", "node", "x", "double"},           {"y", "node", "y", "double"},
    {"w", "node", "width", "double"},       {"h", "node", "height", "double"},
    {"nl", "node", "layer", "string"},      {"lib", "node", "library", "string"},
    {"mesh", "node", "mesh", "string"},     {"type", "edge", "type", "string"},
    {"col", "edge", "colour", "string"},    {"sw", "edge", "stroke width", "double"},
    {"el", "edge", "layer", "string"},
};

// The keys of the property names of one domain, "p<domain letter><n>" in order of appearance.
struct PropertyKeys {
  char letter;
  std::unordered_map<std::string, std::string> ids;
  std::vector<std::string> order;

  void collect(const std::vector<TopViewProperty>& list) {
    for (const TopViewProperty& p : list) {
      if (ids.count(p.name)) continue;
      ids.emplace(p.name, std::string("p") + letter + std::to_string(order.size()));
      order.push_back(p.name);
    }
  }
  void declare(std::string& out, const char* domain) const {
    for (const std::string& name : order) {
      out += "<key";
      appendXmlAttribute(out, "id", ids.at(name));
      out += " for=\"";
      out += domain;
      out += '"';
      appendXmlAttribute(out, "attr.name", name);
      out += " attr.type=\"string\"/>\n";
    }
  }
  void data(std::string& out, const std::vector<TopViewProperty>& list) const {
    for (const TopViewProperty& p : list) {
      if (p.value.empty()) continue;
      out += "<data key=\"";
      out += ids.at(p.name);
      out += "\">";
      appendXmlText(out, p.value);
      out += "</data>";
    }
  }
};

// An empty text is left out: the key's absence says the same.
void appendData(std::string& out, const char* key, const std::string& text) {
  if (text.empty()) return;
  out += "<data key=\"";
  out += key;
  out += "\">";
  appendXmlText(out, text);
  out += "</data>";
}

void appendNumberData(std::string& out, const char* key, double v) {
  out += "<data key=\"";
  out += key;
  out += "\">";
  appendTopViewNumber(out, v);
  out += "</data>";
}

void appendShape(std::string& out, double x, double y, double w, double h, const char* fill,
                 const char* shape, const std::string* label) {
  out += "<data key=\"ng\"><y:ShapeNode><y:Geometry";
  appendTopViewBox(out, x, y, w, h);
  out += "/><y:Fill color=\"";
  out += fill;
  out += "\" transparent=\"false\"/><y:BorderStyle color=\"#000000\" type=\"line\" width=\"1.0\"/>";
  if (label && !label->empty()) {
    out += "<y:NodeLabel modelName=\"sides\" modelPosition=\"s\" fontSize=\"12\">";
    appendXmlText(out, *label);
    out += "</y:NodeLabel>";
  }
  out += "<y:Shape type=\"";
  out += shape;
  out += "\"/></y:ShapeNode></data>";
}

void appendNode(std::string& out, const TopViewNode& n, const PropertyKeys& keys) {
  out += "<node id=\"n" + std::to_string(n.slot) + "\">";
  appendShape(out, n.x, n.y, n.width, n.height, topViewColour(n.colour).c_str(), "rectangle",
              &n.name);
  appendData(out, "kind", "element");
  appendData(out, "name", n.name);
  appendNumberData(out, "x", n.x);
  appendNumberData(out, "y", n.y);
  appendNumberData(out, "w", n.width);
  appendNumberData(out, "h", n.height);
  appendData(out, "nl", topViewLayerName(n.layer));
  appendData(out, "lib", n.library);
  appendData(out, "mesh", n.mesh);
  keys.data(out, n.properties);
  out += "</node>\n";
}

std::string endId(const TopView& v, const TopViewEdge& e, bool lastEnd) {
  const int32_t node = lastEnd ? e.target : e.source;
  if (node >= 0) return "n" + std::to_string(v.nodes[size_t(node)].slot);
  return "c" + std::to_string(e.slot) + (lastEnd ? ".b" : ".a");
}

void appendFreeEnds(std::string& out, const TopViewEdge& e) {
  for (int end = 0; end < 2; ++end) {
    if ((end ? e.target : e.source) >= 0) continue;
    const TopViewPoint p = end ? e.path.back() : e.path.front();
    const double x = p.x - kPointSize / 2, y = p.y - kPointSize / 2;
    out += "<node id=\"c" + std::to_string(e.slot) + (end ? ".b" : ".a") + "\">";
    appendShape(out, x, y, kPointSize, kPointSize, topViewColour(e.colour).c_str(), "ellipse",
                nullptr);
    appendData(out, "kind", "point");
    appendNumberData(out, "x", x);
    appendNumberData(out, "y", y);
    appendNumberData(out, "w", kPointSize);
    appendNumberData(out, "h", kPointSize);
    appendData(out, "nl", topViewLayerName(e.layer));
    out += "</node>\n";
  }
}

// The path's end offset from the middle of its node, as yEd's sx, sy, tx, ty.
void appendPortOffset(std::string& out, const TopView& v, const TopViewEdge& e, bool lastEnd) {
  const int32_t node = lastEnd ? e.target : e.source;
  const TopViewPoint p = lastEnd ? e.path.back() : e.path.front();
  double dx = 0, dy = 0;
  if (node >= 0) {
    const TopViewNode& n = v.nodes[size_t(node)];
    dx = p.x - (n.x + n.width / 2);
    dy = p.y - (n.y + n.height / 2);
  }
  appendTopViewNumber(out, lastEnd ? "tx" : "sx", dx);
  appendTopViewNumber(out, lastEnd ? "ty" : "sy", dy);
}

void appendEdgeLabel(std::string& out, const std::string& text, const char* position) {
  if (text.empty()) return;
  out += "<y:EdgeLabel modelName=\"six_pos\" modelPosition=\"";
  out += position;
  out += "\" fontSize=\"10\">";
  appendXmlText(out, text);
  out += "</y:EdgeLabel>";
}

void appendEdge(std::string& out, const TopView& v, const TopViewEdge& e,
                const PropertyKeys& keys) {
  const std::string colour = topViewColour(e.colour);
  out += "<edge id=\"c" + std::to_string(e.slot) + "\"";
  appendXmlAttribute(out, "source", endId(v, e, false));
  appendXmlAttribute(out, "target", endId(v, e, true));
  out += "><data key=\"eg\"><y:PolyLineEdge><y:Path";
  appendPortOffset(out, v, e, false);
  appendPortOffset(out, v, e, true);
  out += '>';
  for (size_t i = 1; i + 1 < e.path.size(); ++i) {
    out += "<y:Point";
    appendTopViewNumber(out, "x", e.path[i].x);
    appendTopViewNumber(out, "y", e.path[i].y);
    out += "/>";
  }
  out += "</y:Path><y:LineStyle color=\"" + colour + "\" type=\"";
  out += topViewDashed(e.type) ? "dashed" : "line";
  out += '"';
  appendTopViewNumber(out, "width", e.strokeWidth);
  out += "/><y:Arrows source=\"";
  out += topViewArrowAtStart(e.type) ? "standard" : "none";
  out += "\" target=\"";
  out += topViewArrowAtEnd(e.type) ? "standard" : "none";
  out += "\"/>";
  appendEdgeLabel(out, e.portA, "shead");
  appendEdgeLabel(out, e.portB, "thead");
  out += "<y:BendStyle smoothed=\"false\"/></y:PolyLineEdge></data>";
  appendData(out, "type", topViewTypeName(e.type));
  appendData(out, "col", colour);
  appendNumberData(out, "sw", e.strokeWidth);
  appendData(out, "el", topViewLayerName(e.layer));
  keys.data(out, e.properties);
  out += "</edge>\n";
}

}  // namespace

void appendGraphmlDocument(std::string& out, const TopView& v, TopViewSink sink) {
  PropertyKeys nodeKeys{'n', {}, {}}, edgeKeys{'e', {}, {}};
  for (const TopViewNode& n : v.nodes) nodeKeys.collect(n.properties);
  for (const TopViewEdge& e : v.edges) edgeKeys.collect(e.properties);

  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\""
         " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
         " xmlns:y=\"http://www.yworks.com/xml/graphml\""
         " xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns"
         " http://www.yworks.com/xml/schema/graphml/1.1/ygraphml.xsd\">\n"
         "<key id=\"ng\" for=\"node\" yfiles.type=\"nodegraphics\"/>\n"
         "<key id=\"eg\" for=\"edge\" yfiles.type=\"edgegraphics\"/>\n";
  for (const Key& k : kFixedKeys) {
    out += "<key id=\"";
    out += k.id;
    out += "\" for=\"";
    out += k.domain;
    out += "\" attr.name=\"";
    out += k.name;
    out += "\" attr.type=\"";
    out += k.type;
    out += "\"/>\n";
  }
  nodeKeys.declare(out, "node");
  edgeKeys.declare(out, "edge");
  out += "<graph id=\"G\" edgedefault=\"directed\">\n";
  for (const TopViewNode& n : v.nodes) appendNode(out, n, nodeKeys), sink(out);
  for (const TopViewEdge& e : v.edges) appendFreeEnds(out, e), sink(out);
  for (const TopViewEdge& e : v.edges) appendEdge(out, v, e, edgeKeys), sink(out);
  out += "</graph>\n</graphml>\n";
}
