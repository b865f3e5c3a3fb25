#pragma once
// Scene-node ids of the diagram: kind << 24 | part << 16 | slot. Picking a node in the 3D view
// yields its id, from which the editor finds the element, hook, connector segment or point.
//
//   kind 1 (element):   part 0 body (its id is the element's id), 1 scale handle, 2 height
//                       handle, 3 rotate handle, 4 name label, 5 3D text, 0x40 + h hook h
//   kind 2 (connector): part s segment s (0..16), 0x40 + e the port label of end e (1, 2),
//                       0x80 + p the handle of point p (0..15)
//
// Ids below 101 belong to the scene itself (cameras 10, 11, 14, light 99, floor 100); a pick
// below 101 (-1 nothing hit, 0 a filtered item, 100 the floor) hit nothing of the diagram.
#include <cstdint>

constexpr int32_t kNodeKindElement = 1;
constexpr int32_t kNodeKindConnector = 2;
constexpr int32_t kFirstDiagramNodeId = 101;

enum ElementPart : int32_t {
  kPartBody = 0,
  kPartScaleHandle = 1,
  kPartHeightHandle = 2,
  kPartRotateHandle = 3,
  kPartNameLabel = 4,
  kPartText = 5,
  kPartFirstHook = 0x40,  // 0x40 + hook index, up to 0x7F
};
constexpr int32_t kPartEndLabel = 0x40;     // connector: 0x40 + end (1 or 2)
constexpr int32_t kPartPointHandle = 0x80;  // connector: 0x80 + point index

constexpr int32_t nodeId(int32_t kind, int32_t part, int32_t slot) {
  return int32_t((uint32_t(kind) << 24) | ((uint32_t(part) & 0xFF) << 16) | (uint32_t(slot) & 0xFFFF));
}
constexpr int32_t elementNodeId(int32_t slot, int32_t part) {
  return nodeId(kNodeKindElement, part, slot);
}
constexpr int32_t hookNodeId(int32_t slot, int32_t hook) {
  return nodeId(kNodeKindElement, kPartFirstHook + hook, slot);
}
constexpr int32_t segmentNodeId(int32_t slot, int32_t segment) {
  return nodeId(kNodeKindConnector, segment, slot);
}
constexpr int32_t endLabelNodeId(int32_t slot, int32_t end) {
  return nodeId(kNodeKindConnector, kPartEndLabel + end, slot);
}
constexpr int32_t pointHandleNodeId(int32_t slot, int32_t point) {
  return nodeId(kNodeKindConnector, kPartPointHandle + point, slot);
}

// Decoding a pick. Meaningful for ids of kFirstDiagramNodeId and above.
constexpr bool isDiagramNode(int32_t id) { return id >= kFirstDiagramNodeId; }
constexpr int32_t nodeKind(int32_t id) { return int32_t(uint32_t(id) >> 24); }
constexpr int32_t nodePart(int32_t id) { return int32_t((uint32_t(id) >> 16) & 0xFF); }
constexpr int32_t nodeSlot(int32_t id) { return int32_t(uint32_t(id) & 0xFFFF); }
constexpr bool isElementNode(int32_t id) {
  return isDiagramNode(id) && nodeKind(id) == kNodeKindElement;
}
constexpr bool isConnectorNode(int32_t id) {
  return isDiagramNode(id) && nodeKind(id) == kNodeKindConnector;
}
// The element's body id for any of its nodes.
constexpr int32_t bodyNodeId(int32_t id) { return int32_t(uint32_t(id) & 0xFF00FFFFu); }
constexpr bool isHookNode(int32_t id) {
  return isElementNode(id) && nodePart(id) >= kPartFirstHook && nodePart(id) < 0x80;
}
constexpr int32_t nodeHook(int32_t id) { return nodePart(id) - kPartFirstHook; }
// Connectors: bit 23 marks a point handle; the low 7 bits of the part are the segment or
// point index.
constexpr bool isPointHandleNode(int32_t id) {
  return isConnectorNode(id) && (uint32_t(id) & 0x00800000u) != 0;
}
constexpr int32_t nodeIndex(int32_t id) { return nodePart(id) & 0x7F; }
