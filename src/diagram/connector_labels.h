#pragma once
// The port names a connector shows at its ends: the values of its Text data fields named
// "A end" (its first end) and "B end" (its last end), each as a small label over the line, a
// short way along the first (last) segment from that end. The scene, the printed picture and
// the web page all place them from here.
#include <cstdint>

#include "diagram/records.h"

constexpr const char* kEndLabelFieldA = "A end";
constexpr const char* kEndLabelFieldB = "B end";
constexpr float kEndLabelCharWidth = 0.08f;  // world units per character (names have 0.1)
constexpr float kEndLabelHeight = 0.16f;
constexpr float kEndLabelGap = 0.35f;        // beyond the shape of the element at that end
constexpr float kEndLabelLift = 0.18f;       // above the line
constexpr float kEndLabelMostAlong = 0.4f;   // of the segment's length, at the most

struct ConnectorEndLabel {
  uint8_t end = 1;  // 1: "A end" at the first end; 2: "B end" at the last
  Vec3 position;    // world
  char text[kElementNameSize] = {};  // cut as an element's name is
};

// The value of the connector's first Text field with that label, or null when it has none or
// its value is empty.
const char* connectorEndText(const Connector& c, const char* label);

// The labels of a live connector with at least one segment, in the order A, B: 0, 1 or 2.
int32_t connectorEndLabels(const Diagram& d, const Connector& c, ConnectorEndLabel (&out)[2]);
