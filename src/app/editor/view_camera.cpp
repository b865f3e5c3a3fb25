#include "app/editor/view_camera.h"

#include <algorithm>
#include <cmath>

#include "app/dispatch.h"
#include "app/quorvandel.h"
#include "app/scene_setup.h"
#include "app/editor/tool_math.h"

using irr::core::vector3df;

namespace {

constexpr int kKeyEscape = 0x1B;

Vec3 vec(const vector3df& v) { return {v.X, v.Y, v.Z}; }
vector3df v3(Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

void aimCamera(irr::scene::ICameraSceneNode* cam, const vector3df& position,
               const vector3df& target) {
  if (!cam) return;
  // The engine turns the camera towards the target from its absolute position, which setting
  // the position alone leaves where it was until the next frame.
  cam->setPosition(position);
  cam->updateAbsolutePosition();
  cam->setTarget(target);
}

void moveView(RenderContext& rc, Vec3 v) {
  irr::scene::ICameraSceneNode* cam = rc.mainCamera;
  if (!cam) return;
  const vector3df position = cam->getPosition(), target = cam->getTarget();
  const vector3df offset = v3(viewOffset(v, headingOf(vec(target - position))));
  if (!viewPositionAllowed(vec(position + offset))) return;
  cam->bindTargetAndRotation(false);
  aimCamera(cam, position + offset, target + offset);
  cam->bindTargetAndRotation(true);
}

void turnView(RenderContext& rc, float a, float b) {
  irr::scene::ICameraSceneNode* cam = rc.mainCamera;
  if (!cam) return;
  const vector3df position = cam->getPosition();
  const Vec3 d = turnedDirection(vec(cam->getTarget() - position), a, b);
  aimCamera(cam, position, position + v3(d));
}

void wheelView(RenderContext& rc, float wheel) {
  if (!rc.mainCamera) return;
  if (!rc.mainCamera->isOrthogonal()) {
    moveView(rc, Vec3{0, wheel * kViewWheelFactor, 0});
    return;
  }
  float w = rc.viewWidth, h = rc.viewHeight;
  if (orthoWheelResize(w, h, wheel)) setOrthographic(rc, w, h);
}

void frameView(RenderContext& rc, Vec3 low, Vec3 high) {
  irr::scene::ICameraSceneNode* cam = rc.mainCamera;
  if (!cam) return;
  constexpr float kStandHeight = 0.9f;  // a shape with its name label above it
  constexpr float kFill = 0.92f;        // of the view's half width and height
  constexpr float kSteepest = 0.5f;     // sin 30 degrees: the view looks down at least that
  vector3df forward = cam->getTarget() - cam->getPosition();
  if (forward.getLength() <= 0) forward = vector3df(0, -1, 1);
  forward.normalize();
  if (-forward.Y < kSteepest) {  // too flat: 45 degrees down on the same heading
    vector3df flat(forward.X, 0, forward.Z);
    if (flat.getLength() <= 0) flat = vector3df(0, 0, 1);
    flat.normalize();
    forward = (flat - vector3df(0, 1, 0)).normalize();
  }
  const vector3df right = forward.crossProduct(vector3df(0, 1, 0)).normalize();
  const vector3df up = right.crossProduct(forward).normalize();
  const vector3df middle((low.x + high.x) / 2, 0, (low.z + high.z) / 2);
  // The view's half sizes: at unit distance (perspective) or across (orthographic).
  const bool ortho = cam->isOrthogonal();
  const float halfW = ortho ? rc.viewWidth / 2 : rc.viewWidth / 2 / 0.05f;
  const float halfH = ortho ? rc.viewHeight / 2 : rc.viewHeight / 2 / 0.05f;
  float distance = 3, scale = 0;
  for (int c = 0; c < 8; ++c) {
    const vector3df corner(c & 1 ? high.x : low.x, c & 2 ? kStandHeight : 0, c & 4 ? high.z : low.z);
    const vector3df rel = corner - middle;
    const float x = std::abs(rel.dotProduct(right)), y = std::abs(rel.dotProduct(up));
    const float depth = rel.dotProduct(forward);
    distance = std::max({distance, x / (halfW * kFill) - depth, y / (halfH * kFill) - depth});
    scale = std::max({scale, x / (halfW * kFill), y / (halfH * kFill)});
  }
  if (ortho) distance = std::max(distance, 10.0f);
  const vector3df position = middle - forward * distance;
  if (!viewPositionAllowed(vec(position)) || !std::isfinite(distance)) return;
  cam->bindTargetAndRotation(false);
  aimCamera(cam, position, middle);
  cam->bindTargetAndRotation(true);
  if (ortho && scale > 0) setOrthographic(rc, rc.viewWidth * scale, rc.viewHeight * scale);
}

void startAutoView(Quorvandel& app) {
  if (app.editor != EDITOR_DIAGRAM || app.mode == MODE_AUTO_VIEW || !app.rc.autoViewCamera)
    return;
  app.previousMode = app.mode;
  app.mode = MODE_AUTO_VIEW;
  app.autoViewDrag = 0;
  app.rc.smgr->setActiveCamera(app.rc.autoViewCamera);
  app.redraw = true;
}

void spinAutoView(RenderContext& rc) {
  irr::scene::ICameraSceneNode* cam = rc.autoViewCamera;
  if (!cam) return;
  const vector3df target = cam->getTarget();
  const Vec3 position = spinAutoViewPosition(vec(cam->getPosition()), vec(target),
                                             float(rc.frameDelta));
  aimCamera(cam, v3(position), target);
}

bool autoViewEvent(Quorvandel& app, const irr::SEvent& e) {
  irr::scene::ICameraSceneNode* cam = app.rc.autoViewCamera;
  if (e.EventType == irr::EET_KEY_INPUT_EVENT) {
    if (e.KeyInput.PressedDown && e.KeyInput.Key == kKeyEscape) {
      if (app.rc.smgr && app.rc.mainCamera) app.rc.smgr->setActiveCamera(app.rc.mainCamera);
      app.mode = app.previousMode;
      app.autoViewDrag = 0;
      setPointerVisible(app, true);
    }
    return false;
  }
  if (e.EventType != irr::EET_MOUSE_INPUT_EVENT || !cam) return false;
  const irr::SEvent::SMouseInput& m = e.MouseInput;
  switch (m.Event) {
    case irr::EMIE_LMOUSE_PRESSED_DOWN:
    case irr::EMIE_RMOUSE_PRESSED_DOWN:
      app.tools.pressX = m.X;
      app.tools.pressY = m.Y;
      app.autoViewDrag = m.Event == irr::EMIE_LMOUSE_PRESSED_DOWN ? 1 : 2;
      setPointerVisible(app, false);
      break;
    case irr::EMIE_LMOUSE_LEFT_UP:
    case irr::EMIE_RMOUSE_LEFT_UP:
      app.autoViewDrag = 0;
      setPointerVisible(app, true);
      break;
    case irr::EMIE_MOUSE_MOVED: {
      const float ox = dragPixels(app.tools.pressX, m.X), oy = dragPixels(app.tools.pressY, m.Y);
      if (app.autoViewDrag == 0 || (ox == 0 && oy == 0)) break;
      const Vec3 position = vec(cam->getPosition());
      Vec3 target = vec(cam->getTarget());
      if (app.autoViewDrag == 1) {
        aimCamera(cam, v3(orbitPosition(position, target, ox, oy)), v3(target));
      } else if (panAutoViewTarget(position, target, Vec3{ox * -0.1f, 0, oy * 0.1f})) {
        cam->setTarget(v3(target));
      }
      putPointer(app, app.tools.pressX, app.tools.pressY);
      break;
    }
    case irr::EMIE_MOUSE_WHEEL: {
      Vec3 position = vec(cam->getPosition());
      if (zoomAutoViewPosition(position, vec(cam->getTarget()), m.Wheel))
        aimCamera(cam, v3(position), cam->getTarget());
      break;
    }
    default: break;
  }
  return false;
}
