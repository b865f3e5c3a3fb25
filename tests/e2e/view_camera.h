#pragma once
// The diagram editor's main camera as a journey follows it: where a world point shows on the
// screen and which floor point a pixel shows, and the camera moved by the view gestures with
// the program's own rules (app/editor/tool_math.h). It starts as every new diagram's "Default" view.
#include <cmath>

#include "app/editor/tool_math.h"

namespace e2e {

struct ViewCamera {
  Vec3 position{0.01f, 5, -5}, target{0, 0, 0};
  // The perspective view volume at the near plane 0.05 ("Default": 0.07 x 0.045).
  float volumeWidth = 0.07f, volumeHeight = 0.045f;
  int screenWidth = 1024, screenHeight = 700;

  static Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  static Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vec3 unit(Vec3 a) {
    const float n = std::sqrt(dot(a, a));
    return n > 0 ? Vec3{a.x / n, a.y / n, a.z / n} : a;
  }
  // The engine's left-handed view frame, up (0, 1, 0): ahead, right, up.
  void frame(Vec3& ahead, Vec3& right, Vec3& up) const {
    ahead = unit(sub(target, position));
    right = unit(cross(Vec3{0, 1, 0}, ahead));
    up = cross(ahead, right);
  }
  // Tangents of half the view's angles.
  float halfX() const { return volumeWidth / 2 / 0.05f; }
  float halfY() const { return volumeHeight / 2 / 0.05f; }

  // The pixel that shows world point p; false when it lies behind the eye.
  bool toScreen(Vec3 p, int& x, int& y) const {
    Vec3 ahead, right, up;
    frame(ahead, right, up);
    const Vec3 d = sub(p, position);
    const float depth = dot(d, ahead);
    if (depth <= 0) return false;
    const float nx = dot(d, right) / (depth * halfX()), ny = dot(d, up) / (depth * halfY());
    x = int(std::lround(screenWidth / 2.0 * (1 + nx)));
    y = int(std::lround(screenHeight / 2.0 * (1 - ny)));
    return true;
  }
  // The floor point (y = 0) the ray through pixel (x, y) meets; false when it meets none.
  bool floorAt(int x, int y, Vec3& out) const {
    Vec3 ahead, right, up;
    frame(ahead, right, up);
    const float nx = 2.0f * float(x) / float(screenWidth) - 1;
    const float ny = 1 - 2.0f * float(y) / float(screenHeight);
    const Vec3 r{ahead.x + (nx * halfX()) * right.x + (ny * halfY()) * up.x,
                 ahead.y + (nx * halfX()) * right.y + (ny * halfY()) * up.y,
                 ahead.z + (nx * halfX()) * right.z + (ny * halfY()) * up.z};
    if (!(r.y < 0) || position.y <= 0) return false;
    const float t = -position.y / r.y;
    out = Vec3{position.x + r.x * t, 0, position.z + r.z * t};
    return true;
  }
  // The floor point under the middle of the view, where a paste lands.
  bool floorAtCentre(Vec3& out) const { return floorAt(screenWidth / 2, screenHeight / 2, out); }

  // The eye and its target moved by v in the view's frame, unless the eye would leave its
  // bounds.
  void move(Vec3 v) {
    const Vec3 o = viewOffset(v, headingOf(sub(target, position)));
    const Vec3 to{position.x + o.x, position.y + o.y, position.z + o.z};
    if (!viewPositionAllowed(to)) return;
    position = to;
    target = Vec3{target.x + o.x, target.y + o.y, target.z + o.z};
  }
  // A pan by one pointer movement of (ox, oy) pixels from the press point.
  void pan(int ox, int oy) { move(Vec3{-float(ox) * kPanFactor, 0, float(oy) * kPanFactor}); }
  // Wheel notches in perspective, one at a time as the program gets them (up is positive).
  void wheel(int notches) {
    for (int i = 0; i < std::abs(notches); ++i)
      move(Vec3{0, (notches > 0 ? 1.0f : -1.0f) * kViewWheelFactor, 0});
  }
};

}  // namespace e2e
