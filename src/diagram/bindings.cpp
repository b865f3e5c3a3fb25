#include "diagram/bindings.h"

#include <algorithm>
#include <cmath>

#include "diagram/diagram.h"
#include "diagram/journal.h"
#include "diagram/list_room.h"

namespace {

constexpr double kDegToRad = 0.017453292;

using Table = std::vector<std::unique_ptr<Element>>;

const Element* liveIn(const Table& t, int32_t slot) {
  if (slot < 0 || size_t(slot) >= t.size() || !t[size_t(slot)]->inUse) return nullptr;
  return t[size_t(slot)].get();
}

bool validHook(const Element& e, int32_t hook) {
  return hook >= 0 && hook < e.hookCount && hook < kMaxElementHooks;
}

// Breadth first from start over live elements, each reached once; stops early when visit
// returns true. `except` is never entered.
template <typename Visit>
void walk(const Table& t, int32_t start, int32_t except, Visit visit) {
  if (!liveIn(t, start)) return;
  std::vector<uint8_t> seen(t.size(), 0);
  seen[size_t(start)] = 1;
  if (except >= 0 && size_t(except) < t.size()) seen[size_t(except)] = 1;
  std::vector<TreeStep> queue{{start, -1}};
  for (size_t next = 0; next < queue.size(); ++next) {
    const int32_t at = queue[next].element;
    for (const Binding& b : t[size_t(at)]->bindings) {
      if (!liveIn(t, b.element) || seen[size_t(b.element)]) continue;
      seen[size_t(b.element)] = 1;
      queue.push_back({b.element, at});
      if (visit(queue.back())) return;
    }
  }
}

bool reachable(const Table& t, int32_t start, int32_t target) {
  if (start == target) return liveIn(t, start) != nullptr;
  bool found = false;
  walk(t, start, -1, [&](const TreeStep& s) { return found = s.element == target; });
  return found;
}

const Binding* entryFor(const Element& e, int32_t other) {
  for (const Binding& b : e.bindings)
    if (b.element == other) return &b;
  return nullptr;
}

// Both entries of a binding between table positions a and b, after the same checks as bind.
bool addPair(Table& t, int32_t a, int32_t b, int32_t hookA, int32_t hookB) {
  const Element* ea = liveIn(t, a);
  const Element* eb = liveIn(t, b);
  if (!ea || !eb || !validHook(*ea, hookA) || !validHook(*eb, hookB)) return false;
  if (reachable(t, b, a)) return false;  // a loop (a = b included)
  Element& A = *t[size_t(a)];
  Element& B = *t[size_t(b)];
  if (!roomForOneMore(A.bindings, kElementListGrowth) ||
      !roomForOneMore(B.bindings, kElementListGrowth))
    return false;
  B.bindings.push_back({a, hookB, hookA});
  A.bindings.push_back({b, hookA, hookB});
  return true;
}

}  // namespace

bool hookOffset(const Element& e, int32_t hook, Vec3& out) {
  if (!validHook(e, hook)) return false;
  const double t = -double(e.rotation.y) * kDegToRad;
  const double hx = double(e.hooks[hook].x) * e.scale.x;
  const double hy = double(e.hooks[hook].y) * e.scale.y;
  const double hz = double(e.hooks[hook].z) * e.scale.z;
  out = {float(std::cos(t) * hx - std::sin(t) * hz), float(hy),
         float(std::sin(t) * hx + std::cos(t) * hz)};
  return true;
}

bool hookWorldPosition(const Element& e, int32_t hook, Vec3& out) {
  Vec3 o;
  if (!hookOffset(e, hook, o)) return false;
  out = {e.position.x + o.x, e.position.y + o.y, e.position.z + o.z};
  return true;
}

bool hookWorldPosition(const Diagram& d, int32_t slot, int32_t hook, Vec3& out) {
  const Element* e = liveElement(d, slot);
  return e && hookWorldPosition(*e, hook, out);
}

bool boundTo(const Diagram& d, int32_t start, int32_t target) {
  return reachable(d.elements, start, target);
}

bool linkBindingWithin(Table& table, int32_t a, int32_t b, int32_t hookA, int32_t hookB) {
  return addPair(table, a, b, hookA, hookB);
}

std::vector<TreeStep> bindingTree(const Diagram& d, int32_t start, int32_t except) {
  std::vector<TreeStep> steps;
  walk(d.elements, start, except, [&](const TreeStep& s) {
    steps.push_back(s);
    return false;
  });
  return steps;
}

bool linkBinding(Diagram& d, int32_t slotA, int32_t slotB, int32_t hookA, int32_t hookB) {
  noteElement(d, slotA);
  noteElement(d, slotB);
  return addPair(d.elements, slotA, slotB, hookA, hookB);
}

bool bind(Diagram& d, const SceneLink* link, int32_t slotA, int32_t slotB, int32_t hookA,
          int32_t hookB) {
  if (!linkBinding(d, slotA, slotB, hookA, hookB)) return false;
  snapToBinding(d, link, slotA, slotB);
  return true;
}

void unbindAll(Diagram& d, int32_t slot) {
  Element* e = elementSlot(d, slot);
  if (!e || e->bindings.empty()) return;
  noteElement(d, slot);
  for (const Binding& b : e->bindings) {
    Element* other = elementSlot(d, b.element);
    if (other) noteElement(d, b.element);
    if (other) std::erase_if(other->bindings, [&](const Binding& x) { return x.element == slot; });
  }
  e->bindings.clear();
}

bool placeByBinding(Diagram& d, int32_t slot, int32_t neighbour) {
  Element* e = liveElement(d, slot);
  const Element* n = liveElement(d, neighbour);
  if (!e || !n) return false;
  const Binding* b = entryFor(*e, neighbour);
  Vec3 target, offset;
  if (!b || !hookWorldPosition(*n, b->otherHook, target) || !hookOffset(*e, b->ownHook, offset))
    return false;
  noteElement(d, slot);
  e->position = {target.x - offset.x, target.y - offset.y, target.z - offset.z};
  return true;
}

void snapBoundElements(Diagram& d, const SceneLink* link, int32_t slot) {
  for (const TreeStep& s : bindingTree(d, slot))
    if (placeByBinding(d, s.element, s.from))
      linkElementPlaced(link, d, *d.elements[size_t(s.element)]);
}

void snapToBinding(Diagram& d, const SceneLink* link, int32_t slot, int32_t neighbour) {
  if (!placeByBinding(d, slot, neighbour)) return;
  linkElementPlaced(link, d, *d.elements[size_t(slot)]);
  for (const TreeStep& s : bindingTree(d, slot, neighbour))
    if (placeByBinding(d, s.element, s.from))
      linkElementPlaced(link, d, *d.elements[size_t(s.element)]);
}
