#include "files/svg_writer.h"

#include <map>

#include "files/xml_text.h"

namespace {

constexpr const char* kFont = "DejaVu Sans, Arial, Helvetica, sans-serif";

// Arrowheads for each colour and width the connectors use, 4 pixels and three times the
// line's width long: "a<n>" points along the line at its end, "s<n>" back along it at its
// start.
struct Markers {
  struct Look {
    std::string colour;
    double width;
    bool operator<(const Look& o) const {
      return colour != o.colour ? colour < o.colour : width < o.width;
    }
  };
  std::map<Look, int> known;

  int of(const std::string& colour, double width) {
    const auto it = known.find({colour, width});
    if (it != known.end()) return it->second;
    const int n = int(known.size());
    known.emplace(Look{colour, width}, n);
    return n;
  }
  static void declareOne(std::string& out, char kind, int n, const Look& look) {
    out += "<marker id=\"";
    out += kind;
    out += std::to_string(n) + "\" viewBox=\"0 0 10 10\" refX=\"" + (kind == 'a' ? "9" : "1") +
           "\" refY=\"5\" markerUnits=\"userSpaceOnUse\"";
    appendTopViewNumber(out, "markerWidth", 4 + 3 * look.width);
    appendTopViewNumber(out, "markerHeight", 4 + 3 * look.width);
    out += " orient=\"auto\"><path d=\"";
    out += kind == 'a' ? "M0,0 L10,5 L0,10 z" : "M10,0 L0,5 L10,10 z";
    out += "\" fill=\"" + look.colour + "\"/></marker>\n";
  }
  void declare(std::string& out) const {
    for (const auto& [look, n] : known) {
      declareOne(out, 'a', n, look);
      declareOne(out, 's', n, look);
    }
  }
};

void appendText(std::string& out, TopViewPoint at, double size, const char* anchor,
                const std::string& text) {
  out += "<text";
  appendTopViewNumber(out, "x", at.x);
  appendTopViewNumber(out, "y", at.y);
  appendTopViewNumber(out, "font-size", size);
  out += " text-anchor=\"";
  out += anchor;
  out += "\">";
  appendXmlText(out, text);
  out += "</text>";
}

void appendEdge(std::string& out, const TopView& v, const TopViewEdge& e, Markers& markers,
                std::vector<TopViewPoint>& seen) {
  const std::string colour = topViewColour(e.colour);
  out += "<polyline id=\"c" + std::to_string(e.slot) + "\" fill=\"none\" points=\"";
  bool first = true;
  topViewVisiblePath(v, e, seen);
  for (const TopViewPoint& p : seen) {
    if (!first) out += ' ';
    first = false;
    appendTopViewNumber(out, p.x);
    out += ',';
    appendTopViewNumber(out, p.y);
  }
  out += "\" stroke=\"" + colour + '"';
  appendTopViewNumber(out, "stroke-width", e.strokeWidth);
  out += " stroke-linejoin=\"round\"";
  if (topViewDashed(e.type)) out += " stroke-dasharray=\"8 4\"";
  const int marker = markers.of(colour, e.strokeWidth);
  if (topViewArrowAtEnd(e.type)) out += " marker-end=\"url(#a" + std::to_string(marker) + ")\"";
  if (topViewArrowAtStart(e.type))
    out += " marker-start=\"url(#s" + std::to_string(marker) + ")\"";
  out += "/>\n";
}

// The port names, over the elements: each just off its end, running away from the element.
void appendPorts(std::string& out, const TopView& v, const TopViewEdge& e) {
  for (int end = 0; end < 2; ++end) {
    const std::string& port = end ? e.portB : e.portA;
    if (port.empty()) continue;
    const std::vector<TopViewPoint> seen = topViewVisiblePath(v, e);
    const TopViewPoint from = end ? seen.back() : seen.front();
    TopViewPoint at = topViewPortPoint(v, e, end == 1);
    const bool rightwards = at.x >= from.x;
    at.x += rightwards ? 2 : -2;
    at.y -= 3;
    out += "<g class=\"port\">";
    appendText(out, at, 10, rightwards ? "start" : "end", port);
    out += "</g>\n";
  }
}

void appendNode(std::string& out, const TopViewNode& n) {
  out += "<g id=\"n" + std::to_string(n.slot) + "\"><title>";
  appendXmlText(out, n.name);
  out += "</title>";
  if (n.picture >= 0) {
    out += "<use xlink:href=\"#p" + std::to_string(n.picture) + '"';
    appendTopViewBox(out, n.x, n.y, n.width, n.height);
    out += "/>";
  } else {
    out += "<rect";
    appendTopViewBox(out, n.x, n.y, n.width, n.height);
    out += " fill=\"" + topViewColour(n.colour) + "\" stroke=\"#000000\"/>";
  }
  if (!n.name.empty())
    appendText(out, {n.x + n.width / 2, n.y + n.height + kTopViewLabelSize * 1.1},
               kTopViewLabelSize, "middle", n.name);
  out += "</g>\n";
}

}  // namespace

void appendSvgDocument(std::string& out, const TopView& v, const std::string& title,
                       TopViewSink sink) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
         " xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\"";
  appendTopViewNumber(out, "width", v.width);
  appendTopViewNumber(out, "height", v.height);
  out += " viewBox=\"0 0 ";
  appendTopViewNumber(out, v.width);
  out += ' ';
  appendTopViewNumber(out, v.height);
  out += "\" font-family=\"";
  out += kFont;
  out += "\">\n<title>";
  appendXmlText(out, title);
  out += "</title>\n<defs>\n";
  for (size_t i = 0; i < v.pictures.size(); ++i) {
    const TopViewPicture& p = v.pictures[i];
    const std::string w = std::to_string(p.width), h = std::to_string(p.height);
    out += "<symbol id=\"p" + std::to_string(i) + "\" viewBox=\"0 0 " + w + ' ' + h +
           "\" preserveAspectRatio=\"xMidYMid meet\"><image width=\"" + w + "\" height=\"" + h +
           "\" xlink:href=\"data:image/png;base64,";
    out += p.base64;
    out += "\"/></symbol>\n";
    sink(out);
  }
  // The arrowheads the connectors use, declared ahead of them.
  Markers markers;
  std::vector<TopViewPoint> seen;  // each connector's visible path in turn
  for (const TopViewEdge& e : v.edges)
    if (topViewArrowAtStart(e.type) || topViewArrowAtEnd(e.type))
      markers.of(topViewColour(e.colour), e.strokeWidth);
  markers.declare(out);
  out += "</defs>\n<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
  for (int32_t layer = 0; layer < kLayerCount; ++layer) {
    out += "<g id=\"layer" + std::to_string(layer) + "\" inkscape:groupmode=\"layer\"";
    appendXmlAttribute(out, "inkscape:label", topViewLayerName(layer));
    out += ">\n";
    for (const TopViewEdge& e : v.edges)
      if (e.layer == layer) appendEdge(out, v, e, markers, seen), sink(out);
    for (const TopViewNode& n : v.nodes)
      if (n.layer == layer) appendNode(out, n), sink(out);
    for (const TopViewEdge& e : v.edges)
      if (e.layer == layer) appendPorts(out, v, e);
    out += "</g>\n";
  }
  out += "</svg>\n";
}
