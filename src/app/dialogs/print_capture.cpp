// The picture to print is drawn into a texture of the window's size rather than read back from
// the window: reading the window's front buffer returns black on some OpenGL drivers, and a
// texture keeps the GUI out of the picture by construction. The window shows the same frame.
// A driver without render targets falls back to a screenshot of the window.
#include <irrlicht.h>

#include "app/dialogs/print_dialog.h"
#include "render/render_context.h"

using namespace irr;

namespace {

const video::SColor kPrintBackground(0xFF8080FF);

// One pixel of a format the pictures can come in, as a colour; false for other formats.
bool pixelColour(video::ECOLOR_FORMAT f, const uint8_t* p, video::SColor& c) {
  switch (f) {
    case video::ECF_A8R8G8B8: c.color = *reinterpret_cast<const u32*>(p); return true;
    case video::ECF_R8G8B8: c = video::SColor(255, p[0], p[1], p[2]); return true;
    case video::ECF_R5G6B5:
      c.color = video::R5G6B5toA8R8G8B8(*reinterpret_cast<const u16*>(p));
      return true;
    case video::ECF_A1R5G5B5:
      c.color = video::A1R5G5B5toA8R8G8B8(*reinterpret_cast<const u16*>(p));
      return true;
    default: return false;
  }
}

// Copies the top-left width x height pixels of rows at pitch bytes into an RGB picture.
bool copyPixels(video::ECOLOR_FORMAT format, const uint8_t* data, u32 pitch, u32 width, u32 height,
                RgbPicture& out) {
  const u32 bytes = video::IImage::getBitsPerPixelFromFormat(format) / 8;
  video::SColor c;
  if (!data || bytes == 0 || !pixelColour(format, data, c)) return false;
  out.width = int32_t(width);
  out.height = int32_t(height);
  out.rgb.resize(size_t(width) * height * 3);
  uint8_t* d = out.rgb.data();
  for (u32 y = 0; y < height; ++y) {
    const uint8_t* row = data + size_t(y) * pitch;
    for (u32 x = 0; x < width; ++x, d += 3) {
      pixelColour(format, row + size_t(x) * bytes, c);
      d[0] = uint8_t(c.getRed());
      d[1] = uint8_t(c.getGreen());
      d[2] = uint8_t(c.getBlue());
    }
  }
  return true;
}

bool readTarget(video::ITexture* t, const core::dimension2d<u32>& size, RgbPicture& out) {
  const core::dimension2d<u32> have = t->getSize();
  if (have.Width < size.Width || have.Height < size.Height) return false;
  const void* data = t->lock(video::ETLM_READ_ONLY);
  bool ok = copyPixels(t->getColorFormat(), static_cast<const uint8_t*>(data), t->getPitch(),
                       size.Width, size.Height, out);
  if (data) t->unlock();
  return ok;
}

bool readScreenShot(video::IVideoDriver* driver, RgbPicture& out) {
  video::IImage* shot = driver->createScreenShot();
  if (!shot) return false;
  const core::dimension2d<u32> size = shot->getDimension();
  bool ok = copyPixels(shot->getColorFormat(), static_cast<const uint8_t*>(shot->lock()),
                       shot->getPitch(), size.Width, size.Height, out);
  shot->unlock();
  shot->drop();
  return ok;
}

}  // namespace

bool captureScene(RenderContext& rc, RgbPicture& picture) {
  video::IVideoDriver* driver = rc.driver;
  if (!driver || !rc.smgr || !rc.device) return false;
  const core::dimension2d<u32> size = driver->getScreenSize();
  if (size.Width == 0 || size.Height == 0) return false;
  video::ITexture* target = nullptr;
  if (driver->queryFeature(video::EVDF_RENDER_TO_TARGET))
    target = driver->addRenderTargetTexture(size, "qv_print_picture", video::ECF_A8R8G8B8);

  driver->beginScene(true, true, kPrintBackground);
  bool drawn = false;
  if (target && driver->setRenderTarget(target, true, true, kPrintBackground)) {
    rc.smgr->drawAll();
    driver->setRenderTarget(nullptr, false, false);
    drawn = true;
  }
  rc.smgr->drawAll();
  const u32 now = rc.device->getTimer()->getRealTime();
  rc.frameDelta = now - rc.lastFrameTime;
  rc.lastFrameTime = now;
  driver->endScene();

  bool ok = drawn && readTarget(target, size, picture);
  if (target) driver->removeTexture(target);
  if (!ok) ok = readScreenShot(driver, picture);
  return ok;
}
