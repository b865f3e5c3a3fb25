#pragma once
// An engine device with the NULL driver (no display) and a render context on it, for tests
// that measure text or walk the drawing code without pixels.
#include <cstdlib>
#include <string>

#include <irrlicht.h>

#include "render/render_context.h"

struct NullEngine {
  RenderContext rc;

  explicit NullEngine(unsigned width = 1024, unsigned height = 700) {
    irr::SIrrlichtCreationParameters p;
    p.DriverType = irr::video::EDT_NULL;
    p.WindowSize = irr::core::dimension2du(width, height);
    p.LoggingLevel = irr::ELL_NONE;
    rc.device = irr::createDeviceEx(p);
    if (!rc.device) return;
    rc.driver = rc.device->getVideoDriver();
    rc.smgr = rc.device->getSceneManager();
    rc.fonts[FONT_BUILTIN] = rc.device->getGUIEnvironment()->getBuiltInFont();
  }
  ~NullEngine() {
    if (rc.device) rc.device->drop();
  }
  NullEngine(const NullEngine&) = delete;
  NullEngine& operator=(const NullEngine&) = delete;
};

// The generated installation data: $QV_DATA_DIR, else empty.
inline std::string dataDir() {
  const char* d = std::getenv("QV_DATA_DIR");
  return d ? d : "";
}
