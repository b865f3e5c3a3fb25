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

void appendObject(std::string& out, int n, Vec3 p, Vec3 r, Vec3 s, const int32_t colour[3],
                  int mg, int me) {
  appendFormat(out, "a[%i]=new Array();", n);
  appendFormat(out, "a[%i].px=%f;a[%i].py=%f;a[%i].pz=%f;", n, f(p.x), n, f(p.y), n, f(p.z));
  appendFormat(out, "a[%i].rx=%f;a[%i].ry=%f;a[%i].rz=%f;", n, f(r.x), n, f(r.y), n, f(r.z));
  appendFormat(out, "a[%i].sx=%f;a[%i].sy=%f;a[%i].sz=%f;", n, f(s.x), n, f(s.y), n, f(s.z));
  appendFormat(out, "a[%i].cr=%f;a[%i].cg=%f;a[%i].cb=%f;", n, colour[0] / 255.0, n,
               colour[1] / 255.0, n, colour[2] / 255.0);
  appendFormat(out, "a[%i].mg=%i;a[%i].me=%i;", n, mg, n, me);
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

void appendName(std::string& out, int n, Vec3 p, const char* name, size_t cap) {
  appendFormat(out, "b[%i]=new Array(); b[%i].px=%f;b[%i].py=%f;b[%i].pz=%f;b[%i].name=\"", n,
               n, f(p.x), n, f(p.y), n, f(p.z), n);
  appendScriptString(out, std::string_view(name, strnlen(name, cap)));
  out += "\";";
}

void appendNames(std::string& out, const Diagram& d) {
  out += "var b = new Array();";
  int n = 0;
  for (const auto& slot : d.elements) {
    const Element& e = *slot;
    if (!e.inUse || e.name[0] == 0) continue;
    appendName(out, n++, elementPointInWorld(e, nameLabelPosition(e)), e.name, sizeof e.name);
  }
  // The port names at connectors' ends are names too, where the scene shows them.
  for (const auto& slot : d.connectors) {
    ConnectorEndLabel labels[2];
    const int32_t count = connectorEndLabels(d, *slot, labels);
    for (int32_t i = 0; i < count; ++i)
      appendName(out, n++, labels[i].position, labels[i].text, sizeof labels[i].text);
  }
  appendFormat(out, "b.ne=%i;\n", n);
}

// The text's lines: a line feed or a carriage return each ends a line.
void appendTextLines(std::string& out, int n, const std::string& text) {
  int line = 0;
  appendFormat(out, "c[%i].text.line = new Array(); c[%i].text.line[%i] = \"", n, n, line);
  for (char ch : text) {
    if (ch == '\n' || ch == '\r') {
      appendFormat(out, "\";c[%i].text.line[%i] = \"", n, ++line);
    } else {
      appendScriptChar(out, static_cast<unsigned char>(ch));
    }
  }
  appendFormat(out, "\";c[%i].text.nlines = %i;", n, line + 1);
}

void appendTexts(std::string& out, const Diagram& d) {
  out += "var c = new Array();";
  int n = 0;
  for (const auto& slot : d.elements) {
    const Element& e = *slot;
    if (!e.inUse || !e.hasText || e.text.empty()) continue;
    const Vec3 p = elementPointInWorld(e, e.textOffset);
    appendFormat(out,
                 "c[%i]=new Array(); c[%i].px=%f;c[%i].py=%f;c[%i].pz=%f;c[%i].rx=%f;"
                 "c[%i].ry=%f;c[%i].text = new Array();",
                 n, n, f(p.x), n, f(p.y), n, f(p.z), n, f(e.textRotation.x), n,
                 f(double(e.rotation.y) + e.textRotation.y), n);
    appendTextLines(out, n, e.text);
    ++n;
  }
  appendFormat(out, "c.ne=%i;\n", n);
}

}  // namespace

void appendDiagramArrays(std::string& out, const Diagram& d, const WebGlLibrary& global) {
  out += kFloorEntry;
  int n = 1;
  appendElements(out, d, n);
  appendSegments(out, d, global, n);
  appendFormat(out, "a.ne=%i;\n", n);
  appendNames(out, d);
  appendTexts(out, d);
}
