#pragma once
// Connector operations: inserting, moving and lifting points, attaching ends, type and look,
// highlight, merging two connectors, and the rules by which one drag of the connector tool
// creates, extends, attaches or merges connectors (addConnector). Every change ends with the
// connector rebuilt in the scene.
#include <cstdint>

#include "diagram/records.h"
#include "diagram/scene_link.h"

// Rebuilds the connector's nodes from its record.
void rebuildConnector(Diagram& d, const SceneLink* link, int32_t slot);

// ---- Points (live, editable connector) ----
// Inserts a point before index (0..pointCount); refused at 16 points or for a NaN coordinate.
// The new point handle's node id, or -1.
int32_t insertConnectorPoint(Diagram& d, const SceneLink* link, int32_t slot, int32_t index,
                             Vec3 point);
// Adds the camera-relative world offset of (dx, dy) to the point.
bool moveConnectorPoint(Diagram& d, const SceneLink* link, int32_t slot, int32_t index, float dx,
                        float dy);
// y += lift; refused when the point would go below the floor.
bool liftConnectorPoint(Diagram& d, const SceneLink* link, int32_t slot, int32_t index,
                        float lift);
// The offset goes to every point; attached ends stay with their elements.
bool moveConnector(Diagram& d, const SceneLink* link, int32_t slot, float dx, float dy);
// Every point whose y stays >= 0 is lifted; the others stay.
bool liftConnector(Diagram& d, const SceneLink* link, int32_t slot, float lift);

// ---- Ends ----
// Attaches a free end 1 (2) to a live element that is not at the other end; hook -1 is the
// element's origin.
bool attachEnd1(Diagram& d, const SceneLink* link, int32_t slot, int32_t element, int32_t hook);
bool attachEnd2(Diagram& d, const SceneLink* link, int32_t slot, int32_t element, int32_t hook);
// Changes the hook at the end where element is attached; nothing if it is at neither end.
bool setEndHook(Diagram& d, const SceneLink* link, int32_t slot, int32_t element, int32_t hook);

// ---- Look ----
bool setConnectorType(Diagram& d, const SceneLink* link, int32_t slot, int32_t type);
bool setConnectorLook(Diagram& d, const SceneLink* link, int32_t slot, int32_t r, int32_t g,
                      int32_t b, float width);
void highlightConnector(Diagram& d, const SceneLink* link, int32_t slot);
void unhighlightConnector(Diagram& d, const SceneLink* link, int32_t slot);

// ---- Joining ----
// Joins connector r into m where m's end mEnd (0 start, 1 end) meets r's end rEnd; both of
// those ends must be free, and m and r different. m's points and r's points are joined in path
// order (both meeting points stay, r's points beyond 16 in all are dropped), r is deleted, and
// the element at r's far end, if any, is attached to m's joined end. m keeps its type, look,
// layer, data and interface. False when nothing changed.
bool mergeConnectors(Diagram& d, const SceneLink* link, int32_t m, int32_t r, int32_t mEnd,
                     int32_t rEnd);

// One drag of the connector tool, from the pick at the press (startPick, at startPoint) to the
// pick at the release (endPick, at endPoint); picks of free points are -1 (any id of nothing
// or of another layer counts as a free point). Depending on what was hit this creates a
// connector, attaches or extends an existing one, or merges two. The slot of the connector
// made or changed, or -1 when nothing changed.
int32_t addConnector(Diagram& d, const SceneLink* link, int32_t startPick, int32_t type,
                     int32_t endPick, Vec3 startPoint, Vec3 endPoint, const int32_t colour[3],
                     float width);
