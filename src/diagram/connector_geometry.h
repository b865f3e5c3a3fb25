#pragma once
// How a connector is drawn: its path from anchor to anchor, one stretched copy of its type's
// shape per segment, and the four widths offered by the "Connector Settings" window.
#include <cstdint>

#include "diagram/records.h"

// Global-library entries: the shape of each connector type, and the point-handle marker.
constexpr int32_t kConnectorShapes[kConnectorTypeCount] = {4, 5, 7, 8};
constexpr int32_t kPointHandleShape = 6;
constexpr float kPointHandleScale = 2.0f;

// Width choice k of the window ("x0.25", "x0.50", "x1.00", "x2.00"; default 2) gives width
// 2^(k - 3); choice 4 (no listed choice, reached only by copying a width of 1.5 or more back)
// gives 2.0.
constexpr int32_t kDefaultWidthChoice = 2;
float connectorWidthForChoice(int32_t choice);
// The reverse: < 0.2 → 0, < 0.4 → 1, < 0.8 → 2, < 1.5 → 3, otherwise 4.
int32_t widthChoiceForWidth(float width);

// The anchor of end 1 or 2: the world position of its hook, or the element's position for
// hook -1 (and for a hook the element does not have). False for a free end.
bool connectorAnchor(const Diagram& d, const Connector& c, int32_t end, Vec3& out);

// One drawn segment: its index (part of its node id) and its two ends.
struct ConnectorSegment {
  int32_t index = 0;
  Vec3 from, to;
};
// The segments of a live connector, in order: segment i ends at point i (there is none before
// a free start's point 0), segment pointCount ends at end2's anchor. Returns their number.
int32_t connectorSegments(const Diagram& d, const Connector& c,
                          ConnectorSegment (&out)[kMaxConnectorPoints + 1]);

// The transform of a segment node from a to b: at the midpoint, turned (pitch, 90 - yaw, 0)
// where yaw = atan2(d.z, d.x) (90 or 270 when d.x = 0) and pitch = acos(d.y / |d|), scaled
// (width, |d|, width). For a segment of length 0 yaw and pitch are 0.
struct SegmentTransform {
  Vec3 position, rotation, scale;
};
SegmentTransform segmentTransform(Vec3 a, Vec3 b, float width);
