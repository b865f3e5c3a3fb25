#pragma once
// Element operations: the transforms the editing tools drag (each carries the element's
// binding tree along), colour, name, 3D text, name position, replacing the mesh, hook markers,
// editability and picking; and the layout of an element's child nodes, which the scene uses.
//
// Drag deltas arrive in pixels already multiplied by the tool's factor. The camera's y
// rotation (from the link) makes them follow the view: moving turns (dx, 0, dy) by -yaw
// (turnXZ) into a world offset; turning and scaling express that same offset along the
// element's own x and z axes, which is turnXZ by (the element's y rotation - yaw).
#include <cstdint>

#include "diagram/records.h"
#include "diagram/scene_link.h"

// ---- Setting transforms (stored, shown, attached connectors rebuilt) ----
bool setElementPosition(Diagram& d, const SceneLink* link, int32_t slot, Vec3 position);
bool setElementRotation(Diagram& d, const SceneLink* link, int32_t slot, Vec3 rotation);
bool setElementScale(Diagram& d, const SceneLink* link, int32_t slot, Vec3 scale);

// ---- Drags (live, editable element; false when refused) ----
// Adds the camera-relative world offset to x and z.
bool moveElement(Diagram& d, const SceneLink* link, int32_t slot, float dx, float dy);
// y += lift. Refused when lift <= 0 and the element's bottom would go below the floor.
bool liftElement(Diagram& d, const SceneLink* link, int32_t slot, float lift);
// rotation.y -= the local x delta; every bound element turns by the same angle.
bool rotateElement(Diagram& d, const SceneLink* link, int32_t slot, float dx, float dy);
// Widens or narrows x and z by the local deltas (0.1 world units per unit of delta across the
// mesh's extent); an axis that would drop below 0.1 stays. Bound elements get the same factors.
bool scaleElementXZ(Diagram& d, const SceneLink* link, int32_t slot, float dx, float dy);
// Scales y by dy * 0.1 across the mesh's height, keeping the bottom where it is; refused below
// 0.1 or for a flat mesh. Bound elements get the same factor.
bool scaleElementY(Diagram& d, const SceneLink* link, int32_t slot, float dy);

// ---- Look and name ----
bool setElementColour(Diagram& d, const SceneLink* link, int32_t slot, int32_t r, int32_t g,
                      int32_t b);
// Live and editable element only; at most 127 characters are kept. The label shows it.
bool setElementName(Diagram& d, const SceneLink* link, int32_t slot, const char* name);
// A copy of text (null: no text); offset and rotation are stored only with a text.
bool setElementText(Diagram& d, const SceneLink* link, int32_t slot, const char* text,
                    Vec3 offset, Vec3 rotation);
bool setNamePosition(Diagram& d, const SceneLink* link, int32_t slot, int32_t position);
// Live, editable element and a mesh that is loaded: the element keeps its size relative to its
// mesh's default size, loses its bindings, takes the new hooks, is lifted onto the floor if its
// bottom would be below it; its connectors attach to its origin.
bool replaceMesh(Diagram& d, const SceneLink* link, int32_t slot, MeshRef meshRef);

// ---- Visibility and picking ----
bool toggleHooks(Diagram& d, const SceneLink* link, int32_t slot);
bool setEditable(Diagram& d, const SceneLink* link, int32_t slot, bool editable);
bool setPickable(Diagram& d, const SceneLink* link, int32_t slot, bool pickable);

// ---- Layout of the child nodes, in the body's frame (mesh units) ----
// Gaps are world units divided by the element's scale on that axis, so they keep their size
// however the element is scaled. A scale of 0, infinity or NaN counts as 1 here.
constexpr float kHandleGap = 0.1f;
float usableScale(float s);
Vec3 inverseScale(const Element& e);  // (1/sx, 1/sy, 1/sz): the scale of handles and markers
Vec3 scaleHandlePosition(const Element& e);
Vec3 heightHandlePosition(const Element& e);
Vec3 rotateHandlePosition(const Element& e);
// Where the name label sits for the element's name position (origin for an unknown one).
Vec3 nameLabelPosition(const Element& e);
// How far the element's shape reaches from its position on the floor (x and z of its bounds,
// scaled); 0 when that is not finite.
float elementFloorReach(const Element& e);
// The 3D text's scale, which undoes the element's scale in the text's own frame: each of the
// text's axes, turned by textRotation, gets the inverse of the length the element's scale gives
// it, so every axis keeps its length (exactly the inverse scale, axes swapped, for quarter
// turns) and no scale is ever negative (a negative one would mirror the text).
Vec3 textScale(const Element& e);
// Where a point of the body's own frame (mesh units: a name anchor, a 3D-text offset, a hook)
// stands in the world, as the engine draws the body's children: scaled by the element, turned
// about x, then y, then z by its rotation, moved to its position.
Vec3 elementPointInWorld(const Element& e, Vec3 local);
// Turning a vector by degrees as the engine's vector3d turns it: rotateXZBy (x' = x cos - z sin,
// z' = x sin + z cos), rotateYZBy (y, z) and rotateXYBy (x, y). About x and z that is how a
// scene node turned by those degrees carries its children; about y it is the opposite sense: a
// node turned by a degrees about y carries its children by turnXZ(v, -a)
// (x' = x cos a + z sin a, z' = z cos a - x sin a).
Vec3 turnXZ(Vec3 v, double degrees);
Vec3 turnYZ(Vec3 v, double degrees);
Vec3 turnXY(Vec3 v, double degrees);
// Turning a vector as a scene node with this rotation (degrees) carries its children: about x,
// then y, then z.
Vec3 turnAsNode(Vec3 v, Vec3 rotation);
