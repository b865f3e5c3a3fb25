// "export-webgl" and "render": the diagram opened on the engine without a display, then the
// window's own export or a frame of the software driver.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/camera_windows.h"
#include "app/cli_engine.h"
#include "app/cli_interrupt.h"
#include "app/cli_work.h"
#include "common/byte_io.h"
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

// A fresh directory beside target, named after it; empty on failure.
fs::path makeTempDirBeside(const fs::path& target) {
  fs::path parent = target.parent_path();
  if (parent.empty()) parent = ".";
  std::string pattern =
      (parent / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return {};
  return fs::path(buf.data());
}

// Moves every file of from into to (made when missing), each by a rename over the old one.
bool moveInto(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_directory(to, ec) && !fs::create_directory(to, ec)) return false;
  for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
    const fs::path dest = to / e.path().filename();
    if (e.is_directory(ec)) {
      if (!moveInto(e.path(), dest)) return false;
    } else {
      fs::rename(e.path(), dest, ec);
      if (ec) return false;
    }
  }
  return !ec;
}

}  // namespace

int exportWebGlCommand(const std::string& diagramPath, const std::string& directory,
                       std::string& error) {
  const fs::path target = withoutTrailingSlash(directory);
  std::error_code ec;
  if (fs::exists(target, ec) && !fs::is_directory(target, ec)) {
    error = std::string(kWebGlErrorText) + " (" + target.string() + " is not a directory)";
    return 1;
  }
  HeadlessEngine e;
  if (!startHeadless(e, false, 1024, 700, error)) return 1;
  if (!openHeadlessDiagram(e, diagramPath, error)) return 1;

  const fs::path temp = makeTempDirBeside(target);
  if (temp.empty()) {
    error = std::string(kWebGlErrorText) + " (cannot write beside " + target.string() + ")";
    return 1;
  }
  bool ok = exportWebGL(*e.diagram, e.rc, temp.string(), e.installDir);
  const bool interrupted = interruptSignal() != 0;  // the page is not moved in then
  ok = ok && !interrupted;
  if (ok) {
    // A new directory takes the whole page at once; an existing one gets each file replaced.
    if (!fs::exists(target, ec)) {
      fs::rename(temp, target, ec);
      ok = !ec;
    } else {
      ok = moveInto(temp, target);
    }
  }
  fs::remove_all(temp, ec);
  if (!ok) {
    error = interrupted ? "interrupted" : kWebGlErrorText;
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

}  // namespace

int renderCommand(const std::string& diagramPath, const std::string& pngPath, unsigned width,
                  unsigned height, int view, std::string& error) {
  HeadlessEngine e;
  if (!startHeadless(e, true, width, height, error)) return 1;
  if (!openHeadlessDiagram(e, diagramPath, error)) return 1;
  if (!applyPredefinedView(e.rc, view, nullptr)) {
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
  if (!writeFileAtomic(pngPath, png)) {
    error = "cannot write " + pngPath;
    return 1;
  }
  return 0;
}
