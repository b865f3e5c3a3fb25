#include "diagram/connector_labels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/fixed_text.h"
#include "data/data_def.h"
#include "diagram/connector_geometry.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"

namespace {

// How far the shape of the element at an end reaches from its anchor on the floor.
float elementReach(const Diagram& d, int32_t slot) {
  const Element* e = liveElement(d, slot);
  return e ? elementFloorReach(*e) : 0;
}

// A label over the segment from `at` towards `toward`.
bool place(const Diagram& d, int32_t element, Vec3 at, Vec3 toward, Vec3& out) {
  const float dx = toward.x - at.x, dy = toward.y - at.y, dz = toward.z - at.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (!std::isfinite(length)) return false;
  float along = elementReach(d, element) + kEndLabelGap;
  along = std::min(along, kEndLabelMostAlong * length);
  const float k = length > 0 ? along / length : 0;
  out = {at.x + dx * k, at.y + dy * k + kEndLabelLift, at.z + dz * k};
  return true;
}

}  // namespace

const char* connectorEndText(const Connector& c, const char* label) {
  for (const DataField& f : c.data.fields)
    if (f.kind == kDataText && std::strcmp(f.label, label) == 0)
      return f.text.text()[0] ? f.text.text() : nullptr;
  return nullptr;
}

int32_t connectorEndLabels(const Diagram& d, const Connector& c, ConnectorEndLabel (&out)[2]) {
  if (!c.inUse) return 0;
  const char* a = connectorEndText(c, kEndLabelFieldA);
  const char* b = connectorEndText(c, kEndLabelFieldB);
  if (!a && !b) return 0;
  ConnectorSegment segments[kMaxConnectorPoints + 1];
  const int32_t count = connectorSegments(d, c, segments);
  if (count <= 0) return 0;
  int32_t n = 0;
  if (a && place(d, c.end1, segments[0].from, segments[0].to, out[n].position)) {
    out[n].end = 1;
    copyFixed(out[n].text, a);
    ++n;
  }
  const ConnectorSegment& last = segments[count - 1];
  if (b && place(d, c.end2, last.to, last.from, out[n].position)) {
    out[n].end = 2;
    copyFixed(out[n].text, b);
    ++n;
  }
  return n;
}
