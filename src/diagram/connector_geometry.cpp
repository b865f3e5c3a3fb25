#include "diagram/connector_geometry.h"

#include <algorithm>
#include <cmath>

#include "diagram/bindings.h"
#include "diagram/diagram.h"

namespace {
constexpr double kRadToDeg = 57.29577951308232;
}

float connectorWidthForChoice(int32_t choice) {
  if (choice >= 0 && choice <= 3) return std::ldexp(1.0f, choice - 3);
  if (choice == 4) return 2.0f;
  return connectorWidthForChoice(kDefaultWidthChoice);
}

int32_t widthChoiceForWidth(float width) {
  if (width < 0.2f) return 0;
  if (width < 0.4f) return 1;
  if (width < 0.8f) return 2;
  if (width < 1.5f) return 3;
  return 4;
}

bool connectorAnchor(const Diagram& d, const Connector& c, int32_t end, Vec3& out) {
  const int32_t slot = end == 1 ? c.end1 : c.end2;
  const int32_t hook = end == 1 ? c.end1Hook : c.end2Hook;
  const Element* e = liveElement(d, slot);
  if (!e) return false;
  if (hook >= 0 && hookWorldPosition(*e, hook, out)) return true;
  out = e->position;
  return true;
}

int32_t connectorSegments(const Diagram& d, const Connector& c,
                          ConnectorSegment (&out)[kMaxConnectorPoints + 1]) {
  if (!c.inUse) return 0;
  int32_t n = 0;
  Vec3 prev;
  bool havePrev = connectorAnchor(d, c, 1, prev);
  const int32_t count = std::clamp(c.pointCount, 0, kMaxConnectorPoints);
  for (int32_t i = 0; i < count; ++i) {
    const Vec3 p{c.points[i].x, c.points[i].y, c.points[i].z};
    if (havePrev) out[n++] = {i, prev, p};
    prev = p;
    havePrev = true;
  }
  Vec3 last;
  if (havePrev && connectorAnchor(d, c, 2, last)) out[n++] = {count, prev, last};
  return n;
}

SegmentTransform segmentTransform(Vec3 a, Vec3 b, float width) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
  const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
  double yaw = 0, pitch = 0;
  if (len > 0) {
    if (dx == 0) yaw = dz >= 0 ? 90 : 270;
    else yaw = std::atan2(dz, dx) * kRadToDeg;
    pitch = std::acos(std::clamp(dy / len, -1.0, 1.0)) * kRadToDeg;
  }
  SegmentTransform t;
  t.position = {float(a.x + dx / 2), float(a.y + dy / 2), float(a.z + dz / 2)};
  t.rotation = {float(pitch), float(90 - yaw), 0};
  t.scale = {width, float(len), width};
  return t;
}
