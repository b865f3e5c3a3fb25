// Under OpenGL the previews are render targets: read back for the exports, their rows must come
// out top to bottom, the way the mesh panel shows them.
#include <gtest/gtest.h>

#include "files/top_view_libraries.h"
#include "files/top_view_libraries_env.h"
#include "meshgroup/scene_nodes.h"
#include "support/gl_screen.h"

using irr::video::SColor;

// The Mesa driver leaks a few blocks under texture uploads and is unloaded before the leak
// check; see the GUI drawing test.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:irr::video::COpenGLTexture::uploadTexture\n";
}

namespace {

TEST(TopViewLibrariesScreen, PreviewsReadBackTheWayThePanelShowsThem) {
  XvfbServer xvfb;
  RenderContext rc;
  ASSERT_TRUE(openGlScreen(xvfb, rc)) << "no OpenGL device under Xvfb";
  setupScene(rc);
  ASSERT_TRUE(loadGlobalLibrary(rc, meshFile("globalMeshes.m2m")));
  ASSERT_TRUE(loadLibraries(rc));
  auto d = threeMeshes();
  TopViewLibraries libs;
  collectTopViewLibraries(rc, *d, libs);
  const TextureRecord& t = libs.diagram[0].meshes[2].thumbnail;
  ASSERT_EQ(t.width, 64u);
  ASSERT_GT(distinctPixels(t), 100);

  // The preview drawn as the GUI draws a thumbnail, on a plain background.
  rc.device->run();
  rc.driver->beginScene(true, true, SColor(255, 128, 128, 128));
  rc.driver->draw2DImage(rc.libraries[0]->entries[2].preview, irr::core::position2di(100, 100));
  rc.driver->endScene();
  irr::video::IImage* shot = rc.driver->createScreenShot();
  ASSERT_NE(shot, nullptr);
  int same = 0, flipped = 0, seen = 0;
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) {
      const uint8_t* p = &t.pixels[(size_t(y) * 64 + x) * 4];
      if (p[3] == 0) continue;  // see-through: shows the background
      ++seen;
      const SColor at = shot->getPixel(100 + x, 100 + y), up = shot->getPixel(100 + x, 163 - y);
      auto close = [&](SColor c) {
        return std::abs(int(c.getRed()) - p[2]) + std::abs(int(c.getGreen()) - p[1]) +
                   std::abs(int(c.getBlue()) - p[0]) < 24;
      };
      same += close(at);
      flipped += close(up);
    }
  shot->drop();
  ASSERT_GT(seen, 200);
  EXPECT_GT(same, seen * 9 / 10) << "flipped would match " << flipped << " of " << seen;
  destroyAllLibraries(rc);
  rc.device->drop();
}

}  // namespace
