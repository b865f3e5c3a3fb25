#include "app/editor/tool_math.h"

#include <algorithm>
#include <cmath>

#include "app/modes.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"

float dragPixels(int32_t from, int32_t to) {
  const int64_t d = int64_t(to) - int64_t(from);
  return float(std::clamp<int64_t>(d, -kMaxDragPixels, kMaxDragPixels));
}

DragStep moveStep(float dx, float dy) { return {dx * kMoveFactor, -dy * kMoveFactor}; }
DragStep rotateStep(float dx, float dy) { return {dx * kRotateFactor, dy * kRotateFactor}; }
DragStep scaleStep(float dx, float dy) { return {dx * kScaleFactor, dy * kScaleFactor}; }
float heightStep(float dy) { return -dy * kScaleFactor; }

float wheelLift(float wheel) { return std::isfinite(wheel) ? wheel * kWheelLiftFactor : 0.0f; }

bool withinEditBounds(Vec3 p) {
  // Written so that a NaN fails every comparison and with it the test.
  return p.y >= -1 && p.y < 1000 && p.x > -1000 && p.x < 1000 && p.z > -1000 && p.z < 1000;
}

Vec3 placedPosition(Vec3 hit, float boundsMinY, float sizeY) {
  return {hit.x, hit.y - boundsMinY * sizeY + kPlaceGap, hit.z};
}

std::vector<Pixel> rubberBandPixels(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int32_t left = std::min(x0, x1), right = std::max(x0, x1);
  const int32_t top = std::min(y0, y1), bottom = std::max(y0, y1);
  std::vector<Pixel> out;
  out.reserve(size_t((int64_t(right - left) / kBandStep + 1) * (int64_t(bottom - top) / kBandStep + 1)));
  for (int32_t y = top; y <= bottom; y += kBandStep)
    for (int32_t x = left; x <= right; x += kBandStep) out.push_back({x, y});
  return out;
}

int32_t selectUnderBand(Diagram& d, Selection& sel, const SceneLink* link, int32_t x0,
                        int32_t y0, int32_t x1, int32_t y1,
                        const std::function<int32_t(int32_t x, int32_t y)>& pick) {
  clearSelection(d, sel, link);
  int32_t picked = 0;
  for (const Pixel& px : rubberBandPixels(x0, y0, x1, y1)) {
    // A full selection takes nothing more: the rest of the band would be picked for nothing.
    if (sel.selectedCount >= kMaxSelected) break;
    const int32_t id = pick(px.x, px.y);
    ++picked;
    if (isElementNode(id)) select(d, sel, link, bodyNodeId(id));
    else if (isPointHandleNode(id)) select(d, sel, link, id);
  }
  return picked;
}

bool pressKeepsSelection(const Selection& sel, int32_t picked, bool control) {
  if (std::find(sel.selected, sel.selected + sel.selectedCount, picked) !=
      sel.selected + sel.selectedCount)
    return true;
  return control && sel.selectedCount > 0 && isElementNode(sel.selected[0]);
}

int32_t pressModeForPart(int32_t part, bool control) {
  if (part == kPartBody) return MODE_MOVING;
  if (control) return -1;
  switch (part) {
    case kPartScaleHandle: return MODE_SCALING;
    case kPartHeightHandle: return MODE_SCALING_HEIGHT;
    case kPartRotateHandle: return MODE_ROTATING;
    default: return part >= kPartFirstHook && part < kPartPointHandle ? MODE_BINDING : -1;
  }
}

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 mul(Vec3 a, double k) { return {float(a.x * k), float(a.y * k), float(a.z * k)}; }
double length(Vec3 v) { return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z); }
}  // namespace

bool viewPositionAllowed(Vec3 p) {
  return p.y > 0.05f && p.x > -1000 && p.x < 1000 && p.z > -1000 && p.z < 1000;
}

float headingOf(Vec3 d) {
  if (!finite(d) || (d.x == 0 && d.z == 0)) return 0;
  double h = std::atan2(double(d.x), double(d.z)) / kDeg;
  return float(h < 0 ? h + 360 : h);
}

Vec3 viewOffset(Vec3 v, float heading) { return turnXZ(v, -double(heading)); }

bool directionAngles(Vec3 d, float& pitch, float& yaw) {
  const double len = length(d);
  if (!std::isfinite(len) || len <= 0) return false;
  pitch = float(std::acos(std::clamp(double(d.y) / len, -1.0, 1.0)) / kDeg);
  yaw = float(std::atan2(double(d.z), double(d.x)) / kDeg);
  return true;
}

Vec3 directionFromAngles(float pitch, float yaw) {
  // (0, 1, 0) about x by pitch: (0, cos p, sin p); then about y by yaw - 90.
  return turnXZ(Vec3{0, float(std::cos(pitch * kDeg)), float(std::sin(pitch * kDeg))},
                double(yaw) - 90);
}

Vec3 turnedDirection(Vec3 d, float a, float b) {
  float pitch = 0, yaw = 0;
  if (!directionAngles(d, pitch, yaw)) return Vec3{0, 0, 1};
  const float p = pitch + (std::isfinite(a) ? a : 0);
  if (p > 1 && p < 179) pitch = p;
  if (std::isfinite(b)) yaw -= b;
  return directionFromAngles(pitch, std::fmod(yaw, 360.0f));
}

bool orthoWheelResize(float& width, float& height, float wheel) {
  const float w = width + width * wheel * kOrthoWheelFactor;
  const float h = height + height * wheel * kOrthoWheelFactor;
  if (!(w > 1 && h > 1) || !std::isfinite(w) || !std::isfinite(h)) return false;
  width = w;
  height = h;
  return true;
}

Vec3 orbitPosition(Vec3 position, Vec3 target, float a, float b) {
  const Vec3 d = sub(position, target);
  float pitch = 0, yaw = 0;
  if (!directionAngles(d, pitch, yaw) || !std::isfinite(a) || !std::isfinite(b)) return position;
  const float p = pitch + b * 0.1f;
  if (p > 1 && p < 89) pitch = p;
  const Vec3 dir = directionFromAngles(pitch, std::fmod(yaw - a * 0.1f, 360.0f));
  return add(target, mul(dir, length(d)));
}

bool panAutoViewTarget(Vec3 position, Vec3& target, Vec3 v) {
  float pitch = 0, yaw = 0;
  if (!finite(v) || !directionAngles(sub(position, target), pitch, yaw)) return false;
  const Vec3 t = add(target, turnXZ(v, double(yaw) - 90));
  const float lim = kAutoViewTargetLimit;
  if (!(t.x > -lim && t.x < lim && t.z > -lim && t.z < lim && t.y >= 0 && t.y < lim)) return false;
  target = t;
  return true;
}

bool zoomAutoViewPosition(Vec3& position, Vec3 target, float wheel) {
  const Vec3 d = sub(position, target);
  const double len = length(d);
  const double next = len + wheel;
  if (!std::isfinite(next) || !(next > kAutoViewMinDistance) || len <= 0) return false;
  position = add(target, mul(d, next / len));
  return true;
}

Vec3 spinAutoViewPosition(Vec3 position, Vec3 target, float frameDelta) {
  if (!std::isfinite(frameDelta)) return position;
  const double degrees = std::fmod(double(frameDelta) * 360.0 / 32000.0, 360.0);
  return add(target, turnXZ(sub(position, target), degrees));
}
