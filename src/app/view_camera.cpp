#include "app/view_camera.h"

#include "app/dispatch.h"
#include "app/quorvandel.h"
#include "app/scene_setup.h"
#include "app/tool_math.h"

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
