#include "diagram/element_ops.h"

#include <algorithm>
#include <cmath>

#include "common/fixed_text.h"
#include "diagram/bindings.h"
#include "diagram/diagram.h"
#include "diagram/journal.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr float kMinScale = 0.1f;

Element* editableElement(Diagram& d, int32_t slot) {
  Element* e = liveElement(d, slot);
  return e && e->editable ? e : nullptr;
}

// The live element about to change, noted for the undo history; null when there is none.
Element* changing(Diagram& d, int32_t slot, bool editableOnly = false) {
  Element* e = editableOnly ? editableElement(d, slot) : liveElement(d, slot);
  if (e) noteElement(d, slot);
  return e;
}

// The drag (dx, dy) along the element's own x and z axes, seen through the camera: the world
// offset of moving (turned by -yaw), turned back by the element's y rotation.
Vec3 localDelta(const SceneLink* link, const Element& e, float dx, float dy) {
  return turnXZ({dx, 0, dy}, double(e.rotation.y) - linkCameraYaw(link));
}

// Applies change to every element of slot's binding tree (not slot itself), nearest first, and
// puts each back onto the neighbour it was reached from.
template <typename Change>
void carryTree(Diagram& d, const SceneLink* link, int32_t slot, Change change) {
  for (const TreeStep& s : bindingTree(d, slot)) {
    noteElement(d, s.element);
    Element& x = *d.elements[size_t(s.element)];
    change(x);
    placeByBinding(d, s.element, s.from);
    linkElementPlaced(link, d, x);
  }
}

// The factor by which a drag of u widens an axis of extent `extent` and scale s; 1 when the
// extent is 0 or the axis would drop below the smallest scale.
float widthFactor(float u, float extent, float s) {
  if (extent == 0) return 1;
  const float f = (u * 0.1f / extent + s) / s;
  if (!std::isfinite(f) || s * f < kMinScale) return 1;
  return f;
}

}  // namespace

// ---- Turning vectors as the engine does ----

Vec3 turnXZ(Vec3 v, double degrees) {
  const double a = degrees * kDegToRad, cs = std::cos(a), sn = std::sin(a);
  return {float(v.x * cs - v.z * sn), v.y, float(v.x * sn + v.z * cs)};
}
Vec3 turnYZ(Vec3 v, double degrees) {
  const double a = degrees * kDegToRad, cs = std::cos(a), sn = std::sin(a);
  return {v.x, float(v.y * cs - v.z * sn), float(v.y * sn + v.z * cs)};
}
Vec3 turnXY(Vec3 v, double degrees) {
  const double a = degrees * kDegToRad, cs = std::cos(a), sn = std::sin(a);
  return {float(v.x * cs - v.y * sn), float(v.x * sn + v.y * cs), v.z};
}
Vec3 turnAsNode(Vec3 v, Vec3 rotation) {
  return turnXY(turnXZ(turnYZ(v, rotation.x), -double(rotation.y)), rotation.z);
}

// ---- Setting transforms ----

bool setElementPosition(Diagram& d, const SceneLink* link, int32_t slot, Vec3 position) {
  Element* e = changing(d, slot);
  if (!e) return false;
  e->position = position;
  linkElementPlaced(link, d, *e);
  return true;
}

bool setElementRotation(Diagram& d, const SceneLink* link, int32_t slot, Vec3 rotation) {
  Element* e = changing(d, slot);
  if (!e) return false;
  e->rotation = rotation;
  linkElementPlaced(link, d, *e);
  return true;
}

bool setElementScale(Diagram& d, const SceneLink* link, int32_t slot, Vec3 scale) {
  Element* e = changing(d, slot);
  if (!e) return false;
  e->scale = scale;
  linkElementPlaced(link, d, *e);
  return true;
}

// ---- Drags ----

bool moveElement(Diagram& d, const SceneLink* link, int32_t slot, float dx, float dy) {
  Element* e = changing(d, slot, true);
  if (!e) return false;
  const Vec3 v = turnXZ({dx, 0, dy}, -double(linkCameraYaw(link)));
  e->position.x += v.x;
  e->position.z += v.z;
  linkElementPlaced(link, d, *e);
  snapBoundElements(d, link, slot);
  return true;
}

bool liftElement(Diagram& d, const SceneLink* link, int32_t slot, float lift) {
  Element* e = changing(d, slot, true);
  if (!e) return false;
  const float bottom = e->position.y + lift + e->boundsMin.y * e->scale.y;
  if (lift <= 0 && bottom < 0) return false;
  e->position.y += lift;
  linkElementPlaced(link, d, *e);
  snapBoundElements(d, link, slot);
  return true;
}

bool rotateElement(Diagram& d, const SceneLink* link, int32_t slot, float dx, float dy) {
  Element* e = changing(d, slot, true);
  if (!e) return false;
  const float delta = localDelta(link, *e, dx, dy).x;
  e->rotation.y -= delta;
  linkElementPlaced(link, d, *e);
  carryTree(d, link, slot, [&](Element& x) { x.rotation.y -= delta; });
  return true;
}

bool scaleElementXZ(Diagram& d, const SceneLink* link, int32_t slot, float dx, float dy) {
  Element* e = changing(d, slot, true);
  if (!e) return false;
  const Vec3 u = localDelta(link, *e, dx, dy);
  const float sx = usableScale(e->scale.x), sz = usableScale(e->scale.z);
  const float fx = widthFactor(u.x, e->boundsMax.x - e->boundsMin.x, sx);
  const float fz = widthFactor(u.z, e->boundsMax.z - e->boundsMin.z, sz);
  e->scale.x = sx * fx;
  e->scale.z = sz * fz;
  linkElementPlaced(link, d, *e);
  carryTree(d, link, slot, [&](Element& x) {
    x.scale.x *= fx;
    x.scale.z *= fz;
  });
  return true;
}

bool scaleElementY(Diagram& d, const SceneLink* link, int32_t slot, float dy) {
  Element* e = changing(d, slot, true);
  if (!e) return false;
  const float extent = e->boundsMax.y - e->boundsMin.y;
  if (extent == 0) return false;
  const float c = dy * 0.1f / extent;
  const float sy = usableScale(e->scale.y);
  if (!std::isfinite(c) || sy + c < kMinScale) return false;
  e->position.y -= c * e->boundsMin.y;  // the bottom stays where it is
  const float f = (sy + c) / sy;
  e->scale.y = sy * f;
  linkElementPlaced(link, d, *e);
  carryTree(d, link, slot, [&](Element& x) { x.scale.y *= f; });
  return true;
}

// ---- Look and name ----

bool setElementColour(Diagram& d, const SceneLink* link, int32_t slot, int32_t r, int32_t g,
                      int32_t b) {
  Element* e = changing(d, slot);
  if (!e) return false;
  e->colour[0] = r;
  e->colour[1] = g;
  e->colour[2] = b;
  linkElement(link, d, *e, kElementRecoloured);
  return true;
}

bool setElementName(Diagram& d, const SceneLink* link, int32_t slot, const char* name) {
  Element* e = changing(d, slot, true);
  if (!e) return false;
  copyFixed(e->name, name);
  linkElement(link, d, *e, kElementNamed);
  return true;
}

bool setElementText(Diagram& d, const SceneLink* link, int32_t slot, const char* text,
                    Vec3 offset, Vec3 rotation) {
  Element* e = changing(d, slot);
  if (!e) return false;
  if (text) {
    try {
      e->text = text;
    } catch (const std::bad_alloc&) {
      return false;
    }
    e->hasText = 1;
    e->textOffset = offset;
    e->textRotation = rotation;
  } else {
    e->hasText = 0;
    e->text.clear();
  }
  linkElement(link, d, *e, kElementBuilt);
  return true;
}

bool setNamePosition(Diagram& d, const SceneLink* link, int32_t slot, int32_t position) {
  Element* e = changing(d, slot);
  if (!e || position < 0 || position > 255) return false;
  e->namePosition = uint8_t(position);
  linkElement(link, d, *e, kElementLabelPlaced);
  return true;
}

bool replaceMesh(Diagram& d, const SceneLink* link, int32_t slot, MeshRef meshRef) {
  Element* e = changing(d, slot, true);
  MeshFacts fresh, old;
  if (!e || !linkMeshFacts(link, meshRef, fresh)) return false;
  if (!linkMeshFacts(link, e->meshRef, old)) old.size = {1, 1, 1};
  e->meshRef = meshRef;
  e->boundsMin = fresh.boundsMin;
  e->boundsMax = fresh.boundsMax;
  // The element keeps its size relative to its mesh's own default size.
  e->scale.x *= fresh.size.x / usableScale(old.size.x);
  e->scale.y *= fresh.size.y / usableScale(old.size.y);
  e->scale.z *= fresh.size.z / usableScale(old.size.z);
  unbindAll(d, slot);
  e->hookCount = fresh.hookCount < 0 ? 0
                 : (fresh.hookCount > kMaxElementHooks ? kMaxElementHooks : fresh.hookCount);
  for (int32_t h = 0; h < e->hookCount; ++h) e->hooks[h] = fresh.hooks[h];
  const float bottom = e->position.y + e->boundsMin.y * e->scale.y;
  if (bottom < 0) e->position.y = -e->boundsMin.y * e->scale.y;
  linkElement(link, d, *e, kElementBuilt);
  for (int32_t c : e->connectors) {
    Connector* k = liveConnector(d, c);
    if (!k) continue;
    noteConnector(d, c);
    if (k->end1 == slot) k->end1Hook = -1;
    if (k->end2 == slot) k->end2Hook = -1;
    linkConnector(link, d, *k, kConnectorBuilt);
  }
  return true;
}

// ---- Visibility and picking ----

bool toggleHooks(Diagram& d, const SceneLink* link, int32_t slot) {
  Element* e = liveElement(d, slot);
  if (!e) return false;
  e->hooksShown = !e->hooksShown;
  linkElement(link, d, *e, kElementStateShown);
  return true;
}

bool setEditable(Diagram& d, const SceneLink* link, int32_t slot, bool editable) {
  Element* e = liveElement(d, slot);
  if (!e) return false;
  e->editable = editable;
  linkElement(link, d, *e, kElementStateShown);
  return true;
}

bool setPickable(Diagram& d, const SceneLink* link, int32_t slot, bool pickable) {
  Element* e = liveElement(d, slot);
  if (!e) return false;
  linkElement(link, d, *e, pickable ? kElementPickableOn : kElementPickableOff);
  return true;
}

// ---- Layout ----

float usableScale(float s) { return std::isfinite(s) && s != 0 ? s : 1.0f; }

Vec3 inverseScale(const Element& e) {
  return {1 / usableScale(e.scale.x), 1 / usableScale(e.scale.y), 1 / usableScale(e.scale.z)};
}

Vec3 scaleHandlePosition(const Element& e) {
  const Vec3 inv = inverseScale(e);
  return {kHandleGap * inv.x + e.boundsMax.x, e.boundsMin.y, e.boundsMin.z - kHandleGap * inv.z};
}

Vec3 heightHandlePosition(const Element& e) {
  return {0, kHandleGap * inverseScale(e).y + e.boundsMax.y, 0};
}

Vec3 rotateHandlePosition(const Element& e) {
  return {0, e.boundsMin.y, e.boundsMin.z - kHandleGap * inverseScale(e).z};
}

float elementFloorReach(const Element& e) {
  const float x = std::max(std::abs(e.boundsMin.x), std::abs(e.boundsMax.x)) * std::abs(e.scale.x);
  const float z = std::max(std::abs(e.boundsMin.z), std::abs(e.boundsMax.z)) * std::abs(e.scale.z);
  const float r = std::max(x, z);
  return std::isfinite(r) ? r : 0;
}

Vec3 nameLabelPosition(const Element& e) {
  const Vec3 inv = inverseScale(e);
  const Vec3& lo = e.boundsMin;
  const Vec3& hi = e.boundsMax;
  switch (e.namePosition) {
    case kNameTop: return {0, hi.y + 0.3f * inv.y, 0};
    case kNameLeft: return {lo.x - 0.6f * inv.x, 0, 0};
    case kNameRight: return {hi.x + 0.6f * inv.x, 0, 0};
    case kNameFront: return {0, 0, lo.z - 0.6f * inv.z};
    case kNameFrontLeft: return {lo.x - 0.5f * inv.x, 0, lo.z - 0.4f * inv.z};
    case kNameFrontRight: return {hi.x + 0.5f * inv.x, 0, lo.z - 0.4f * inv.z};
    default: return {0, 0, 0};
  }
}

Vec3 textScale(const Element& e) {
  const Vec3 s{usableScale(e.scale.x), usableScale(e.scale.y), usableScale(e.scale.z)};
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  float out[3];
  for (int i = 0; i < 3; ++i) {
    const Vec3 a = turnAsNode(axes[i], e.textRotation);
    const double len = std::sqrt(double(a.x * s.x) * (a.x * s.x) + double(a.y * s.y) * (a.y * s.y) +
                                 double(a.z * s.z) * (a.z * s.z));
    out[i] = len > 0 && std::isfinite(len) ? float(1 / len) : 1.0f;
  }
  return {out[0], out[1], out[2]};
}

Vec3 elementPointInWorld(const Element& e, Vec3 local) {
  const Vec3 scaled{local.x * e.scale.x, local.y * e.scale.y, local.z * e.scale.z};
  const Vec3 v = turnAsNode(scaled, e.rotation);
  return {e.position.x + v.x, e.position.y + v.y, e.position.z + v.z};
}
