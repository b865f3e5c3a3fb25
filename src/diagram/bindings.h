#pragma once
// Hooks and bindings: where an element's hooks are in the world, binding two elements hook to
// hook (stored twice, one entry in each element), and snapping bound elements together.
//
// Bindings form trees of elements: a binding that would close a loop is refused, and every walk
// over bindings keeps track of where it has been, so even a damaged table never makes one loop.
// Moving, lifting, turning or scaling any member through the element operations carries the
// whole tree along (diagram/element_ops.h).
#include <cstdint>
#include <memory>
#include <vector>

#include "diagram/records.h"
#include "diagram/scene_link.h"

// The hook's offset from the element's position, in world units: the hook scaled, then turned
// by the element's y rotation (the other rotations do not count). False for an invalid hook.
bool hookOffset(const Element& e, int32_t hook, Vec3& out);
// The hook's world position: position + offset. False for an invalid hook (out unchanged).
bool hookWorldPosition(const Element& e, int32_t hook, Vec3& out);
bool hookWorldPosition(const Diagram& d, int32_t slot, int32_t hook, Vec3& out);

// Whether target is reachable from start through bindings (start itself counts).
bool boundTo(const Diagram& d, int32_t start, int32_t target);
// The elements of start's binding tree other than start, each with the neighbour it was
// reached from, nearest first: every neighbour comes before the elements reached through it.
// Elements on the far side of `except` (a neighbour of start) are left out.
struct TreeStep {
  int32_t element;
  int32_t from;
};
std::vector<TreeStep> bindingTree(const Diagram& d, int32_t start, int32_t except = -1);

// Binds element A's hookA to element B's hookB and moves A, with everything bound to A, so the
// two hooks meet. Refused when an element is not live, a hook is invalid, or A is already
// bound to B directly or through others (A = B included).
bool bind(Diagram& d, const SceneLink* link, int32_t slotA, int32_t slotB, int32_t hookA,
          int32_t hookB);
// The same entries without moving anything, for readers restoring stored bindings; refused
// alike.
bool linkBinding(Diagram& d, int32_t slotA, int32_t slotB, int32_t hookA, int32_t hookB);
// Removes every binding of the element, both entries of each.
void unbindAll(Diagram& d, int32_t slot);

// Places element slot so that its hook meets the hook of neighbour it is bound to, then snaps
// everything else bound to it. Nothing happens without such a binding or with an invalid hook.
void snapToBinding(Diagram& d, const SceneLink* link, int32_t slot, int32_t neighbour);
// Snaps every element bound to slot, directly or through others, onto it.
void snapBoundElements(Diagram& d, const SceneLink* link, int32_t slot);
// Places element slot by its binding to neighbour (its hook onto the neighbour's hook) alone,
// without the elements bound to it. False without such a binding or with an invalid hook.
bool placeByBinding(Diagram& d, int32_t slot, int32_t neighbour);

// linkBinding over any table of elements whose bindings name positions in it (the
// clipboard's).
bool linkBindingWithin(std::vector<std::unique_ptr<Element>>& table, int32_t a, int32_t b,
                       int32_t hookA, int32_t hookB);
