// "export-webgl" and "render": the diagram opened on the engine without a display, then the
// window's own export or a frame of the software driver.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/editor/camera_windows.h"
#include "app/cli/cli_directory.h"
#include "app/cli/cli_engine.h"
#include "app/cli/cli_interrupt.h"
#include "app/cli/cli_work.h"
#include "app/scene_setup.h"
#include "common/byte_io.h"
#include "meshgroup/scene_nodes.h"
#include "meshgroup/texture_image.h"
#include "webgl/engine_libraries.h"
#include "webgl/export.h"
#include "webgl/image_data.h"

namespace fs = std::filesystem;
using namespace irr;

namespace {

// The target as given, without trailing slashes (so "page/" names the directory "page").
fs::path withoutTrailingSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return fs::path(s);
}

}  // namespace

int exportWebGlCommand(const std::string& diagramPath, const std::string& directory,
                       std::string& error) {
  const fs::path target = withoutTrailingSlash(directory);
  const std::string failed = target.string() + ": " + kWebGlErrorText;
  std::error_code ec;
  if (fs::exists(target, ec) && !fs::is_directory(target, ec)) {
    error = failed + " (not a directory)";
    return 1;
  }
  HeadlessEngine e;
  if (!startHeadless(e, false, 1024, 700, error)) return 1;
  if (!openHeadlessDiagram(e, diagramPath, error)) return 1;

  const fs::path temp = makeDirectoryBeside(target, "tmp");
  if (temp.empty()) {
    error = failed + " (cannot write beside it: " + std::strerror(errno) + ")";
    return 1;
  }
  bool ok = exportWebGL(*e.diagram, e.rc, temp.string(), e.installDir);
  const bool interrupted = interruptSignal() != 0;  // the page is not moved in then
  std::string why;
  if (ok && !interrupted) ok = moveTreeInto(temp, target, why);
  fs::remove_all(temp, ec);
  if (!ok || interrupted) {
    error = interrupted ? "interrupted" : why.empty() ? failed : failed + " (" + why + ")";
    return 1;
  }
  return 0;
}

namespace {

// The frame the driver drew, opaque, as a texture record the PNG encoder takes.
bool frameRecord(video::IVideoDriver* driver, TextureRecord& out) {
  video::IImage* shot = driver->createScreenShot();
  if (!shot) return false;
  const bool ok = textureFromImage(shot, out);
  shot->drop();
  for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  return ok;
}

// How far back the camera of an orthographic view moves to draw it as a perspective one. At
// this distance ten units of depth change sizes by half a per cent; much farther, the
// renderer's depth (1/w, summed along each line in single precision) can no longer tell a
// thin mesh or line from the floor or the mesh it lies on.
constexpr float kOrthographicDistance = 2000.0f;
// The floor sinks by this much in such a view, so that what stands on it at y = 0 stays in
// front of it at that depth precision (in the window the depth buffer tells them apart).
constexpr float kFloorDrop = 0.05f;

// The predefined view, its volume made as wide or as tall as the picture (never smaller, so
// the picture shows at least what the window's view shows), for the software renderer. That
// renderer keeps depth as 1/w, which an orthographic projection leaves at 1 for every point,
// so it would draw such a view in the order of the scene's lists, a mesh under the floor or
// the floor over everything; it gets the same view as a perspective one from far away along
// the same line of sight, with the near plane where the orthographic camera stood.
bool applyRenderView(RenderContext& rc, int option, unsigned width, unsigned height) {
  if (!applyPredefinedView(rc, option, nullptr)) return false;
  const PredefinedView& v = kPredefinedViews[option];
  const float aspect = float(width) / float(height);
  float w = v.width, h = v.height;
  if (aspect > w / h) w = h * aspect;
  else h = w / aspect;
  if (!v.orthographic) {
    setPerspective(rc, w, h);
    return true;
  }
  const core::vector3df target(0, 0, 0), eye(v.position[0], v.position[1], v.position[2]);
  const float distance = (eye - target).getLength();
  const float back = kOrthographicDistance - distance;
  rc.mainCamera->setPosition(target + (eye - target) * (kOrthographicDistance / distance));
  rc.mainCamera->setTarget(target);
  const float zn = back + 0.05f, zf = back + 2000.0f;
  core::matrix4 m;
  m.makeIdentity();
  m[0] = 2 * kOrthographicDistance / w;
  m[5] = 2 * kOrthographicDistance / h;
  m[10] = zf / (zf - zn);
  m[11] = 1;
  m[14] = -zn * zf / (zf - zn);
  m[15] = 0;
  rc.mainCamera->setProjectionMatrix(m, false);
  rc.viewWidth = w;
  rc.viewHeight = h;
  if (scene::ISceneNode* floor = rc.smgr->getSceneNodeFromId(kFloorNodeId))
    floor->setPosition(floor->getPosition() - core::vector3df(0, kFloorDrop, 0));
  return true;
}

// The whole of bytes on the standard output.
bool writeStandardOutput(const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR && !interruptSignal()) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

int renderCommand(const std::string& diagramPath, const std::string& pngPath, unsigned width,
                  unsigned height, int view, std::string& error) {
  HeadlessEngine e;
  if (!startHeadless(e, true, width, height, error)) return 1;
  if (!openHeadlessDiagram(e, diagramPath, error)) return 1;
  if (!applyRenderView(e.rc, view, width, height)) {
    error = "no such view";
    return 1;
  }
  // One frame as the window draws its scene, without the window's menus and panels.
  e.rc.device->run();
  e.rc.driver->beginScene(true, true, video::SColor(0xFFC0C0FF));
  e.rc.smgr->drawAll();
  e.rc.driver->endScene();

  TextureRecord frame;
  std::vector<uint8_t> png;
  if (!frameRecord(e.rc.driver, frame) || !encodeTexturePng(frame, png)) {
    error = "the picture could not be drawn";
    return 1;
  }
  if (interruptSignal()) {
    error = "interrupted";
    return 1;
  }
  if (pngPath == "-") {
    if (!writeStandardOutput(png)) {
      error = std::string("the standard output: ") + std::strerror(errno);
      return 1;
    }
    return 0;
  }
  errno = 0;
  if (!writeFileAtomic(pngPath, png)) {
    error = pngPath + ": cannot write";
    if (errno) error += std::string(" (") + std::strerror(errno) + ")";
    return 1;
  }
  return 0;
}
