// The mesh panel with real libraries under OpenGL in a private Xvfb: previews rendered by the
// program's own preview camera, drawn as thumbnails. The screenshot is kept in
// <build>/draw_screens/mesh_panel.png for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "render/render_context.h"
#include "app/scene_setup.h"
#include "gui/draw.h"
#include "gui/manager.h"
#include "meshgroup/mesh_library.h"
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

std::string meshFile(const char* name) {
  const char* d = std::getenv("QV_DATA_DIR");
  return std::string(d ? d : ".") + "/meshes/" + name;
}

bool differs(SColor a, SColor b, int by) {
  return std::abs(int(a.getRed()) - int(b.getRed())) + std::abs(int(a.getGreen()) - int(b.getGreen())) +
             std::abs(int(a.getBlue()) - int(b.getBlue())) >
         by;
}

}  // namespace

TEST(MeshPanelScreen, ThumbnailsOfTheLoadedLibraries) {
  XvfbServer xvfb;
  RenderContext rc;
  ASSERT_NE(std::getenv("QV_DATA_DIR"), nullptr);
  ASSERT_TRUE(openGlScreen(xvfb, rc)) << "no OpenGL device under Xvfb";
  setupScene(rc);
  ASSERT_TRUE(loadGlobalLibrary(rc, meshFile("globalMeshes.m2m")));
  ASSERT_TRUE(loadSnmpLibrary(rc, meshFile("snmp.m2m")));
  ASSERT_TRUE(addFloorNode(rc));
  // Three of the generated libraries.
  for (const char* f : {"network.m2m", "ldevices.m2m", "servers.m2m"})
    ASSERT_TRUE(addLibrary(rc, meshFile(f))) << f;

  GuiManager gm;
  gm.meshPanelShown = 1;
  gm.setOpenLibrary(entryCount(rc, 0), 0);
  auto frame = [&]() {
    rc.device->run();
    rc.driver->beginScene(true, true, SColor(0xFFC0C0FF));
    rc.smgr->drawAll();
    drawGui(rc, gm, 600, 400);
    rc.driver->endScene();
    return rc.driver->createScreenShot();
  };
  irr::video::IImage* shot = frame();
  ASSERT_NE(shot, nullptr);
  if (const char* build = std::getenv("QV_BUILD_DIR")) {
    std::string dir = std::string(build) + "/draw_screens";
    mkdir(dir.c_str(), 0755);
    rc.driver->writeImageToFile(shot, (dir + "/mesh_panel.png").c_str());
  }
  // The same frame with every thumbnail of the open library left out.
  MeshLibrary& lib = *libraryAt(rc, 0);
  std::vector<irr::video::ITexture*> previews;
  for (MeshEntry& e : lib.entries) {
    previews.push_back(e.preview);
    e.preview = nullptr;
  }
  irr::video::IImage* bare = frame();
  ASSERT_NE(bare, nullptr);
  for (size_t i = 0; i < previews.size(); ++i) lib.entries[i].preview = previews[i];

  // Every thumbnail of the first page shows something in its square (31 x 31 pixels).
  const int headerBottom = 56 + 15;
  int n = std::min(entryCount(rc, 0), 28);
  ASSERT_GT(n, 4);
  for (int j = 0; j < n; ++j) {
    int c = j % 4, r = j / 4;
    int x1 = 47 * c + 15, y1 = headerBottom + 10 + 50 * r;
    int changed = 0;
    for (int y = y1; y <= y1 + 31; ++y)
      for (int x = x1; x <= x1 + 31; ++x) changed += differs(shot->getPixel(x, y), bare->getPixel(x, y), 30);
    EXPECT_GT(changed, 40) << "thumbnail " << j << " (" << panelEntryName(rc, 0, j) << ") looks empty";
    // Nothing is drawn outside the square.
    EXPECT_FALSE(differs(shot->getPixel(x1 - 2, y1 + 15), bare->getPixel(x1 - 2, y1 + 15), 6)) << j;
  }
  // Names wider than their column are cut to it: no name runs into its neighbour's, so the
  // pixel column where two cells meet holds no ink, while every name shows some.
  auto dark = [](SColor c) { return c.getRed() < 100 && c.getGreen() < 100 && c.getBlue() < 100; };
  for (int j = 0; j < n; ++j) {
    int c = j % 4, r = j / 4;
    int y1 = 56 + 57 + 50 * r, y2 = y1 + 10;
    int ink = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = 47 * c + 7; x < 47 * c + 54; ++x) ink += dark(shot->getPixel(x, y));
    EXPECT_GT(ink, 5) << "name of " << j << " (" << panelEntryName(rc, 0, j) << ") not shown";
    if (c == 3) continue;
    for (int y = y1; y <= y2; ++y)
      EXPECT_FALSE(dark(shot->getPixel(47 * c + 54, y)))
          << "names " << j << " and " << j + 1 << " run into each other at y " << y;
  }
  // The other libraries' headers are listed below the open one's 400 pixels.
  SColor header2 = shot->getPixel(20, 56 + 15 + 400 + 7);
  EXPECT_FALSE(differs(header2, SColor(255, 208, 208, 255), 30)) << header2.color;
  bare->drop();
  shot->drop();
  destroyAllLibraries(rc);
  rc.device->drop();
}
