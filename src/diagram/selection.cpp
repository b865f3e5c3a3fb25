#include "diagram/selection.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/node_ids.h"

namespace {

bool listed(const int32_t* ids, int32_t count, int32_t id) {
  return std::find(ids, ids + count, id) != ids + count;
}

void addToMoveSet(Selection& sel, int32_t id) {
  if (sel.moveCount < kMaxSelected) sel.moveSet[sel.moveCount++] = id;
}

bool selectElement(Diagram& d, Selection& sel, const SceneLink* link, int32_t id) {
  const int32_t slot = nodeSlot(id);
  Element* e = liveElement(d, slot);
  const int32_t body = bodyNodeId(id);
  if (!e || listed(sel.selected, sel.selectedCount, body)) return false;
  sel.selected[sel.selectedCount++] = body;
  e->selected = 1;
  linkElement(link, d, *e, kElementStateShown);
  // One element per binding tree moves: the tree follows it.
  for (int32_t i = 0; i < sel.moveCount; ++i)
    if (isElementNode(sel.moveSet[i]) && boundTo(d, nodeSlot(sel.moveSet[i]), slot)) return true;
  addToMoveSet(sel, body);
  return true;
}

bool selectConnector(Diagram& d, Selection& sel, const SceneLink* link, int32_t id) {
  Connector* c = liveConnector(d, nodeSlot(id));
  if (!c || listed(sel.selected, sel.selectedCount, id)) return false;
  if (isPointHandleNode(id)) {
    const int32_t p = nodeIndex(id);
    if (p >= c->pointCount) return false;
    c->points[p].selected = 1;
  } else {
    if (c->selected) return false;  // already selected through another of its segments
    c->selected = 1;
  }
  sel.selected[sel.selectedCount++] = id;
  addToMoveSet(sel, id);
  linkConnector(link, d, *c, kConnectorStateShown);
  return true;
}

}  // namespace

bool select(Diagram& d, Selection& sel, const SceneLink* link, int32_t id) {
  if (sel.selectedCount >= kMaxSelected) return false;
  if (isElementNode(id)) return selectElement(d, sel, link, id);
  if (isConnectorNode(id)) return selectConnector(d, sel, link, id);
  return false;
}

void clearSelection(Diagram& d, Selection& sel, const SceneLink* link) {
  for (int32_t i = 0; i < sel.selectedCount; ++i) {
    const int32_t id = sel.selected[i];
    if (isElementNode(id)) {
      if (Element* e = liveElement(d, nodeSlot(id))) {
        e->selected = 0;
        linkElement(link, d, *e, kElementStateShown);
      }
    } else if (isConnectorNode(id)) {
      if (Connector* c = liveConnector(d, nodeSlot(id))) {
        if (!isPointHandleNode(id)) c->selected = 0;
        else if (nodeIndex(id) < c->pointCount) c->points[nodeIndex(id)].selected = 0;
        linkConnector(link, d, *c, kConnectorStateShown);
      }
    }
  }
  sel.selectedCount = 0;
  sel.moveCount = 0;
}

bool isSelected(const Selection& sel, int32_t id) {
  return listed(sel.selected, sel.selectedCount, isElementNode(id) ? bodyNodeId(id) : id);
}

void deleteSelection(Diagram& d, Selection& sel, const SceneLink* link) {
  const std::vector<int32_t> ids(sel.selected, sel.selected + sel.selectedCount);
  // Flags and highlights go first, while every id still names what it named.
  clearSelection(d, sel, link);
  for (int32_t id : ids)
    if (isElementNode(id)) deleteElement(d, nodeSlot(id), link);
  // A connector already deleted with its element is not deleted again (its slot is free).
  for (int32_t id : ids)
    if (isConnectorNode(id) && !isPointHandleNode(id)) deleteConnector(d, nodeSlot(id), link);
  // Points of the connectors still there, last first within each connector, so removing one
  // never renumbers a point still to be removed.
  std::vector<std::pair<int32_t, int32_t>> points;
  for (int32_t id : ids)
    if (isPointHandleNode(id) && liveConnector(d, nodeSlot(id)))
      points.emplace_back(nodeSlot(id), nodeIndex(id));
  std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  points.erase(std::unique(points.begin(), points.end()), points.end());
  for (const auto& [slot, p] : points) removeConnectorPoint(d, slot, p, link);
}
