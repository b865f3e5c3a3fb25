#include "app/scene_setup.h"

#include "meshgroup/mesh_library.h"

using namespace irr;

namespace {
constexpr float kNear = 0.05f;
constexpr float kFar = 2000.0f;

core::matrix4 zeros() {
  core::matrix4 m(core::matrix4::EM4CONST_NOTHING);
  for (int i = 0; i < 16; ++i) m[i] = 0;
  return m;
}
}  // namespace

core::matrix4 perspectiveMatrix(float w, float h) {
  core::matrix4 m = zeros();
  m[0] = 0.1f / w;
  m[5] = 0.1f / h;
  m[10] = kFar / (kFar - kNear);
  m[11] = 1;
  m[14] = -kNear * kFar / (kFar - kNear);
  return m;
}

core::matrix4 orthographicMatrix(float w, float h) {
  core::matrix4 m = zeros();
  m[0] = 2 / w;
  m[5] = 2 / h;
  m[10] = 1 / (kFar - kNear);
  m[14] = -kNear / (kFar - kNear);
  m[15] = 1;
  return m;
}

void setPerspective(RenderContext& rc, float w, float h) {
  if (rc.mainCamera) rc.mainCamera->setProjectionMatrix(perspectiveMatrix(w, h), false);
  rc.viewWidth = w;
  rc.viewHeight = h;
}

void setOrthographic(RenderContext& rc, float w, float h) {
  if (rc.mainCamera) rc.mainCamera->setProjectionMatrix(orthographicMatrix(w, h), true);
  rc.viewWidth = w;
  rc.viewHeight = h;
}

void setupScene(RenderContext& rc) {
  scene::ISceneManager* smgr = rc.smgr;
  smgr->clear();
  // The diagram's libraries go with the scene that showed them; global and SNMP stay.
  destroyDiagramLibraries(rc);
  rc.mainCamera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 5, -5),
                                           core::vector3df(0, 0, 0), NODE_MAIN_CAMERA, true);
  rc.mainCamera->bindTargetAndRotation(true);
  setPerspective(rc, 0.07f, 0.045f);

  rc.previewCamera = smgr->addCameraSceneNode(nullptr, core::vector3df(0.2f, -49.5f, -0.5f),
                                              core::vector3df(0, -50, 0), NODE_PREVIEW_CAMERA,
                                              false);
  core::matrix4 preview = zeros();  // orthographic 1.5 x 1.5, depth 0 to 100
  preview.buildProjectionMatrixOrthoLH(1.5f, 1.5f, 0, 100);
  rc.previewCamera->setProjectionMatrix(preview, true);

  rc.autoViewCamera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 10, 10),
                                               core::vector3df(0, 0, 0), NODE_AUTO_VIEW_CAMERA,
                                               false);
  rc.autoViewCamera->setProjectionMatrix(perspectiveMatrix(0.07f, 0.045f), false);
  smgr->setActiveCamera(rc.mainCamera);

  scene::ILightSceneNode* light = smgr->addLightSceneNode(
      nullptr, core::vector3df(0, 100, 0), video::SColorf(1, 1, 1, 1), 10000, NODE_LIGHT);
  light->setLightType(video::ELT_DIRECTIONAL);
  light->setRotation(core::vector3df(45, -15, 0));
  smgr->setAmbientLight(video::SColorf(96 / 255.0f, 96 / 255.0f, 96 / 255.0f, 0));

  rc.frameDelta = 1;
  rc.lastFrameTime = rc.device->getTimer()->getRealTime();
}

namespace {

// The ray from the active camera through screen point (x, y); false without a camera.
bool rayAt(RenderContext& rc, int32_t x, int32_t y, core::line3df& ray) {
  scene::ICameraSceneNode* cam = rc.smgr ? rc.smgr->getActiveCamera() : nullptr;
  if (!cam) return false;
  // The view frustum is brought up to date here, not only when a frame is drawn, so a pick
  // right after the camera moved sees the new view.
  cam->updateAbsolutePosition();
  cam->render();
  ray = rc.smgr->getSceneCollisionManager()->getRayFromScreenCoordinates(core::position2di(x, y),
                                                                         cam);
  return true;
}

}  // namespace

bool floorPointAt(RenderContext& rc, int32_t x, int32_t y, core::vector3df& point) {
  core::line3df ray;
  if (!rayAt(rc, x, y, ray)) return false;
  scene::ISceneNode* floor = rc.smgr->getSceneNodeFromId(NODE_FLOOR);
  scene::ITriangleSelector* selector = floor ? floor->getTriangleSelector() : nullptr;
  if (!selector) return false;
  floor->updateAbsolutePosition();
  core::triangle3df triangle;
  scene::ISceneNode* hit = nullptr;
  return rc.smgr->getSceneCollisionManager()->getCollisionPoint(ray, selector, point, triangle,
                                                                hit);
}

int32_t pickAt(RenderContext& rc, int32_t x, int32_t y, core::vector3df& point) {
  point = core::vector3df(100000, -100000, 100000);
  core::line3df ray;
  if (!rayAt(rc, x, y, ray)) return -1;
  scene::ISceneCollisionManager* coll = rc.smgr->getSceneCollisionManager();
  core::vector3df hit;
  core::triangle3df triangle;
  scene::ISceneNode* node = coll->getSceneNodeAndCollisionPointFromRay(ray, hit, triangle, 0, nullptr);
  int32_t id = -1;
  if (node) {
    id = node->getID();
    point = hit;
    ray.end = hit;  // what the scene draws without nodes counts only when it is nearer
  }
  if (rc.picker.pick) {
    core::vector3df other;
    const int32_t drawn = rc.picker.pick(rc.picker.context, ray, other);
    if (drawn != -1) {
      id = drawn;
      point = other;
    }
  }
  return id;
}
