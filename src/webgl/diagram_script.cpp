#include "webgl/diagram_script.h"

#include <cmath>
#include <cstring>

#include "diagram/connector_geometry.h"
#include "diagram/connector_labels.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "webgl/script_text.h"

namespace {

// The floor: the global library's first mesh, 100 x 1 x 100, white.
constexpr const char* kFloorEntry =
    "var a = new Array(); a[0] = new Array();a[0].px = 0.0; a[0].py = 0.0; a[0].pz = 0.0; "
    "a[0].rx = 0.0; a[0].ry = 0.0; a[0].rz = 0.0; a[0].sx = 100.0; a[0].sy = 1.0; "
    "a[0].sz = 100.0; a[0].cr = 1.0; a[0].cg = 1.0; a[0].cb = 1.0; a[0].mg = -1; a[0].me = 0;";

double f(double v) { return finiteOr0(v); }

// One entry of a: "a[n]=new Array();a[n].px=...;" and so on, each number as "%f".
void appendObject(std::string& out, int n, Vec3 p, Vec3 r, Vec3 s, const int32_t colour[3],
                  int mg, int me) {
  ScriptOut o{out};
  auto field = [&](const char* name, double v) {
    o << "a[" << n << "]." << name << "=" << v << ";";
  };
  o << "a[" << n << "]=new Array();";
  field("px", f(p.x));
  field("py", f(p.y));
  field("pz", f(p.z));
  field("rx", f(r.x));
  field("ry", f(r.y));
  field("rz", f(r.z));
  field("sx", f(s.x));
  field("sy", f(s.y));
  field("sz", f(s.z));
  field("cr", colour[0] / 255.0);
  field("cg", colour[1] / 255.0);
  field("cb", colour[2] / 255.0);
  o << "a[" << n << "].mg=" << mg << ";a[" << n << "].me=" << me << ";";
}

void appendElements(std::string& out, const Diagram& d, int& n) {
  for (const auto& slot : d.elements) {
    const Element& e = *slot;
    if (!e.inUse) continue;
    const int32_t library = meshRefLibrary(e.meshRef);
    appendObject(out, n++, e.position, e.rotation, e.scale, e.colour,
                 library == kSnmpMeshLibrary ? -2 : library, meshRefEntry(e.meshRef));
  }
}

// The real size of a global shape per mesh unit.
Vec3 shapeSize(const WebGlLibrary& global, int32_t shape) {
  if (shape < 0 || size_t(shape) >= global.meshes.size()) return {1, 1, 1};
  const float* s = global.meshes[size_t(shape)].size;
  return {s[0], s[1], s[2]};
}

void appendSegments(std::string& out, const Diagram& d, const WebGlLibrary& global, int& n) {
  for (const auto& slot : d.connectors) {
    const Connector& c = *slot;
    if (!c.inUse) continue;
    const int32_t shape =
        kConnectorShapes[c.type >= 0 && c.type < kConnectorTypeCount ? c.type : kConnectorLine];
    const Vec3 size = shapeSize(global, shape);
    ConnectorSegment segments[kMaxConnectorPoints + 1];
    const int32_t count = connectorSegments(d, c, segments);
    for (int32_t i = 0; i < count; ++i) {
      const SegmentTransform t = segmentTransform(segments[i].from, segments[i].to, c.width);
      const Vec3 scale{t.scale.x * size.x, t.scale.y * size.y, t.scale.z * size.z};
      appendObject(out, n++, t.position, t.rotation, scale, c.colour, -1, shape);
    }
  }
}

void appendName(ScriptOut& o, int n, Vec3 p, const char* name, size_t cap) {
  o << "b[" << n << "]=new Array(); b[" << n << "].px=" << f(p.x) << ";b[" << n
    << "].py=" << f(p.y) << ";b[" << n << "].pz=" << f(p.z) << ";b[" << n << "].name=\"";
  o.scriptText(std::string_view(name, strnlen(name, cap))) << "\";";
}

void appendNames(std::string& out, const Diagram& d) {
  ScriptOut o{out};
  o << "var b = new Array();";
  int n = 0;
  for (const auto& slot : d.elements) {
    const Element& e = *slot;
    if (!e.inUse || e.name[0] == 0) continue;
    appendName(o, n++, elementPointInWorld(e, nameLabelPosition(e)), e.name, sizeof e.name);
  }
  // The port names at connectors' ends are names too, where the scene shows them.
  for (const auto& slot : d.connectors) {
    ConnectorEndLabel labels[2];
    const int32_t count = connectorEndLabels(d, *slot, labels);
    for (int32_t i = 0; i < count; ++i)
      appendName(o, n++, labels[i].position, labels[i].text, sizeof labels[i].text);
  }
  o << "b.ne=" << n << ";\n";
}

// The text's lines: a line feed or a carriage return each ends a line.
void appendTextLines(std::string& out, int n, const std::string& text) {
  int line = 0;
  ScriptOut o{out};
  o << "c[" << n << "].text.line = new Array(); c[" << n << "].text.line[" << line << "] = \"";
  for (char ch : text) {
    if (ch == '\n' || ch == '\r') {
      o << "\";c[" << n << "].text.line[" << ++line << "] = \"";
    } else {
      o.scriptText(std::string_view(&ch, 1));
    }
  }
  o << "\";c[" << n << "].text.nlines = " << line + 1 << ";";
}

void appendTexts(std::string& out, const Diagram& d) {
  out += "var c = new Array();";
  int n = 0;
  for (const auto& slot : d.elements) {
    const Element& e = *slot;
    if (!e.inUse || !e.hasText || e.text.empty()) continue;
    const Vec3 p = elementPointInWorld(e, e.textOffset);
    ScriptOut(out) << "c[" << n << "]=new Array(); c[" << n << "].px=" << f(p.x) << ";c[" << n
                   << "].py=" << f(p.y) << ";c[" << n << "].pz=" << f(p.z) << ";c[" << n
                   << "].rx=" << f(e.textRotation.x) << ";c[" << n
                   << "].ry=" << f(double(e.rotation.y) + e.textRotation.y) << ";c[" << n
                   << "].text = new Array();";
    appendTextLines(out, n, e.text);
    ++n;
  }
  ScriptOut(out) << "c.ne=" << n << ";\n";
}

}  // namespace

void appendDiagramArrays(std::string& out, const Diagram& d, const WebGlLibrary& global) {
  // Room for an entry of about 300 characters per element and segment, and a label each.
  out.reserve(out.size() + (d.elements.size() * 3 + d.connectors.size() * 4) * 300);
  out += kFloorEntry;
  int n = 1;
  appendElements(out, d, n);
  appendSegments(out, d, global, n);
  ScriptOut(out) << "a.ne=" << n << ";\n";
  appendNames(out, d);
  appendTexts(out, d);
}
