#pragma once
// An OpenGL device for drawing tests in a private Xvfb: a 1024 x 700 window, the render
// context's driver and scene manager, the GUI resources of the installation data, and the
// engine's built-in font wherever a font file is missing, so that texts show anyway.
#include <cstdlib>

#include <irrlicht.h>

#include "render/render_context.h"
#include "support/xvfb.h"

// Starts xvfb and makes the device into rc; false when either cannot be made.
inline bool openGlScreen(XvfbServer& xvfb, RenderContext& rc) {
  useReadableGl();
  if (!xvfb.start()) return false;
  irr::SIrrlichtCreationParameters p;
  p.DriverType = irr::video::EDT_OPENGL;
  p.WindowSize = irr::core::dimension2du(1024, 700);
  p.Bits = 32;
  p.LoggingLevel = irr::ELL_NONE;
  rc.device = irr::createDeviceEx(p);
  if (!rc.device) return false;
  rc.driver = rc.device->getVideoDriver();
  rc.smgr = rc.device->getSceneManager();
  if (const char* data = std::getenv("QV_DATA_DIR")) loadGuiResources(rc, data);
  rc.fonts[FONT_BUILTIN] = rc.device->getGUIEnvironment()->getBuiltInFont();
  for (auto& f : rc.fonts)
    if (!f) f = rc.fonts[FONT_BUILTIN];
  return true;
}
