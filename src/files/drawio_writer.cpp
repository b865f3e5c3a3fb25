#include "files/drawio_writer.h"

#include <vector>

#include "files/xml_text.h"

namespace {

// The cell of layer l.
std::string layerId(int32_t layer) { return std::to_string(layer + 1); }

void appendGeometry(std::string& out, double x, double y, double w, double h) {
  out += "<mxGeometry";
  appendTopViewBox(out, x, y, w, h);
  out += " as=\"geometry\"/>";
}

void appendPoint(std::string& out, TopViewPoint p, const char* as) {
  out += "<mxPoint";
  appendTopViewNumber(out, "x", p.x);
  appendTopViewNumber(out, "y", p.y);
  if (as) {
    out += " as=\"";
    out += as;
    out += '"';
  }
  out += "/>";
}

// `<object label="..." NAME="VALUE"... id="ID">`, the names made XML names and unique.
void appendObjectStart(std::string& out, const std::string& id, const std::string& label,
                       const std::vector<TopViewProperty>& properties) {
  out += "<object";
  appendXmlAttribute(out, "label", label);
  std::vector<std::string> used = {"label", "id"};
  for (const TopViewProperty& p : properties) {
    const std::string base = xmlNameOf(p.name.c_str());
    std::string name = base;
    for (int n = 2;; ++n) {
      bool clash = false;
      for (const std::string& u : used) clash = clash || u == name;
      if (!clash) break;
      name = base + "_" + std::to_string(n);
    }
    used.push_back(name);
    appendXmlAttribute(out, name.c_str(), p.value);
  }
  appendXmlAttribute(out, "id", id);
  out += '>';
}

void appendNode(std::string& out, const TopView& v, const TopViewNode& n) {
  const std::string id = "n" + std::to_string(n.slot);
  appendObjectStart(out, id, n.name, n.properties);
  out += "<mxCell style=\"";
  if (n.picture >= 0) {
    out += "shape=image;imageAspect=1;image=data:image/png,";
    out += v.pictures[size_t(n.picture)].base64;
    out += ';';
  } else {
    out += "rounded=0;fillColor=";
    out += topViewColour(n.colour);
    out += ";strokeColor=#000000;";
  }
  out += "verticalLabelPosition=bottom;verticalAlign=top;\" vertex=\"1\" parent=\"";
  out += layerId(n.layer);
  out += "\">";
  appendGeometry(out, n.x, n.y, n.width, n.height);
  out += "</mxCell></object>\n";
}

// A port name at one end of edge id: relative x -1 is its first end, 1 its last.
void appendPortLabel(std::string& out, const std::string& edge, const std::string& text,
                     bool lastEnd) {
  out += "<mxCell";
  appendXmlAttribute(out, "id", edge + (lastEnd ? "-b" : "-a"));
  appendXmlAttribute(out, "value", text);
  out += lastEnd ? " style=\"edgeLabel;resizable=0;fontSize=10;align=right;verticalAlign=bottom;\""
                 : " style=\"edgeLabel;resizable=0;fontSize=10;align=left;verticalAlign=bottom;\"";
  out += " vertex=\"1\" connectable=\"0\" parent=\"";
  out += edge;
  out += "\"><mxGeometry";
  out += lastEnd ? " x=\"1\"" : " x=\"-1\"";
  out += " relative=\"1\" as=\"geometry\"><mxPoint as=\"offset\"/></mxGeometry></mxCell>\n";
}

void appendEdge(std::string& out, const TopView& v, const TopViewEdge& e) {
  const std::string id = "c" + std::to_string(e.slot);
  appendObjectStart(out, id, "", e.properties);
  out += "<mxCell style=\"rounded=0;endArrow=";
  out += topViewArrowAtEnd(e.type) ? "classic;endFill=1" : "none";
  out += ";startArrow=";
  out += topViewArrowAtStart(e.type) ? "classic;startFill=1" : "none";
  if (topViewDashed(e.type)) out += ";dashed=1";
  out += ";strokeColor=";
  out += topViewColour(e.colour);
  out += ";strokeWidth=";
  appendTopViewNumber(out, e.strokeWidth);
  out += ";\" edge=\"1\" parent=\"";
  out += layerId(e.layer);
  out += '"';
  if (e.source >= 0) appendXmlAttribute(out, "source", "n" + std::to_string(v.nodes[size_t(e.source)].slot));
  if (e.target >= 0) appendXmlAttribute(out, "target", "n" + std::to_string(v.nodes[size_t(e.target)].slot));
  out += "><mxGeometry relative=\"1\" as=\"geometry\">";
  appendPoint(out, e.path.front(), "sourcePoint");
  appendPoint(out, e.path.back(), "targetPoint");
  if (e.path.size() > 2) {
    out += "<Array as=\"points\">";
    for (size_t i = 1; i + 1 < e.path.size(); ++i) appendPoint(out, e.path[i], nullptr);
    out += "</Array>";
  }
  out += "</mxGeometry></mxCell></object>\n";
  if (!e.portA.empty()) appendPortLabel(out, id, e.portA, false);
  if (!e.portB.empty()) appendPortLabel(out, id, e.portB, true);
}

}  // namespace

void appendDrawioDocument(std::string& out, const TopView& v, const std::string& title,
                          TopViewSink sink) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mxfile host=\"Quorvandel\" type=\"device\" compressed=\"false\">\n<diagram";
  appendXmlAttribute(out, "id", "top-view");
  appendXmlAttribute(out, "name", title);
  out += ">\n<mxGraphModel grid=\"1\" gridSize=\"10\" guides=\"1\" tooltips=\"1\" connect=\"1\""
         " arrows=\"1\" fold=\"1\" page=\"1\" pageScale=\"1\"";
  appendTopViewNumber(out, "pageWidth", v.width);
  appendTopViewNumber(out, "pageHeight", v.height);
  out += " math=\"0\" shadow=\"0\">\n<root>\n<mxCell id=\"0\"/>\n";
  for (int32_t layer = 0; layer < kLayerCount; ++layer) {
    out += "<mxCell";
    appendXmlAttribute(out, "id", layerId(layer));
    appendXmlAttribute(out, "value", topViewLayerName(layer));
    out += " parent=\"0\"/>\n";
  }
  for (int32_t layer = 0; layer < kLayerCount; ++layer) {
    for (const TopViewEdge& e : v.edges)
      if (e.layer == layer) appendEdge(out, v, e), sink(out);
    for (const TopViewNode& n : v.nodes)
      if (n.layer == layer) appendNode(out, v, n), sink(out);
  }
  out += "</root>\n</mxGraphModel>\n</diagram>\n</mxfile>\n";
}
