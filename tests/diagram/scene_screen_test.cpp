// A small diagram drawn by OpenGL in a private Xvfb: elements with names, a selected one with
// its handles, hook markers, and connectors bent through points. Each item shows where the
// camera projects it. The screenshot is kept in <build>/draw_screens/diagram.png for a look
// by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "app/scene_setup.h"
#include "diagram/bindings.h"
#include "diagram/connector_ops.h"
#include "diagram/diagram.h"
#include "diagram/diagram_scene.h"
#include "diagram/element_ops.h"
#include "diagram/selection.h"
#include "meshgroup/engine_env.h"
#include "meshgroup/mesh_library.h"
#include "meshgroup/scene_nodes.h"
#include "support/gl_screen.h"

using irr::video::SColor;

// The Mesa driver leaks a few blocks under texture uploads and is unloaded before the leak
// check; see the GUI drawing test.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
// LeakSanitizer finds this function by its exact name, hence the C linkage. A leak is ignored when
// the named function appears in its allocation stack, which is why the option above asks for the
// slower but more complete unwinding.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:irr::video::COpenGLTexture::uploadTexture\n";
}

namespace {

// Sum of the three channel differences, from 0 to 765, without alpha. Plain kBlue against the
// background (192, 192, 255) gives 152 + 112 + 35 = 299. The casts come first because the channels
// are unsigned and a negative difference would wrap.
int difference(SColor a, SColor b) {
  return std::abs(int(a.getRed()) - int(b.getRed())) +
         std::abs(int(a.getGreen()) - int(b.getGreen())) +
         std::abs(int(a.getBlue()) - int(b.getBlue()));
}

constexpr int32_t kBlue[3] = {40, 80, 220};

}  // namespace

// Draws the scene twice from the same camera, with the diagram and without it, and compares the
// pixels around chosen points. The labels are looked for in the first picture alone, by their dark
// pixels.
TEST(DiagramScreen, ElementsAndConnectorsShowWhereTheCameraSeesThem) {
  // Declared before the context and alive until the test returns, so the display is still there
  // when the device is dropped.
  XvfbServer xvfb;
  RenderContext rc;
  ASSERT_NE(std::getenv("QV_DATA_DIR"), nullptr);
  ASSERT_TRUE(openGlScreen(xvfb, rc)) << "no OpenGL device under Xvfb";
  setupScene(rc);
  ASSERT_TRUE(loadGlobalLibrary(rc, meshFile("globalMeshes.m2m")));
  ASSERT_TRUE(loadSnmpLibrary(rc, meshFile("snmp.m2m")));
  // The first library added this way gets index 0, so makeMeshRef(0, n) below picks entries of
  // network.m2m.
  ASSERT_TRUE(addLibrary(rc, meshFile("network.m2m")));
  ASSERT_TRUE(addFloorNode(rc));

  {
    // The inner block ends the diagram, the link and the scene before the libraries and the device
    // they use are destroyed.
    DiagramScene scene(rc);
    SceneLink link = sceneLinkOf(scene);
    Diagram d;
    const int32_t a = addElement(d, &link, {-1.5f, 0, 0.5f}, {}, {-1, -1, -1}, kBlue, makeMeshRef(0, 0));
    const int32_t b = addElement(d, &link, {1.5f, 0, 1.5f}, {0, 30, 0}, {-1, -1, -1}, kBlue,
                                 makeMeshRef(0, 1));
    const int32_t c = addElement(d, &link, {0, 0, -1}, {}, {-1, -1, -1}, kBlue, makeMeshRef(0, 2));
    ASSERT_GE(c, 0);
    ASSERT_TRUE(setElementName(d, &link, a, "core-1"));
    ASSERT_TRUE(setElementName(d, &link, b, "edge-2"));
    // The hook markers of c, like the handles of b, are in the saved picture but not among the
    // spots tested below.
    ASSERT_TRUE(toggleHooks(d, &link, c));
    // Both bends share height and depth, so the middle segment runs level and its midpoint is (0,
    // 1.5, 2.5), the spot checked later.
    const Vec3 bend[2] = {{-1.5f, 1.5f, 2.5f}, {1.5f, 1.5f, 2.5f}};
    const int32_t k = newConnector(d, &link, kConnectorArrow, a, -1, b, -1, bend, 2, kBlue, 0.5f);
    const Vec3 free[2] = {{-2.5f, 0.05f, -1.5f}, {2.5f, 0.05f, -1.5f}};
    const int32_t f = newConnector(d, &link, kConnectorLightning, -1, -1, -1, -1, free, 2, kBlue, 1);
    ASSERT_GE(k, 0);
    ASSERT_GE(f, 0);
    Selection sel;
    ASSERT_TRUE(select(d, sel, &link, d.elements[size_t(b)]->id));

    // Draws one frame and reads it back. The caller owns the returned image and has to drop it.
    auto frame = [&]() {
      rc.device->run();
      rc.driver->beginScene(true, true, SColor(0xFFC0C0FF));
      rc.smgr->drawAll();
      rc.driver->endScene();
      return rc.driver->createScreenShot();
    };
    irr::video::IImage* shot = frame();
    ASSERT_NE(shot, nullptr);
    // Without the variable no picture is kept and the test goes on. The result of mkdir is
    // ignored, since the directory may exist from an earlier run.
    if (const char* build = std::getenv("QV_BUILD_DIR")) {
      std::string dir = std::string(build) + "/draw_screens";
      mkdir(dir.c_str(), 0755);
      rc.driver->writeImageToFile(shot, (dir + "/diagram.png").c_str());
    }
    // Where the camera sees a point of the world.
    auto screen = [&](Vec3 v) {
      // Irrlicht answers with coordinates far off the screen for a point behind the camera; the
      // range check in the loop catches them.
      return rc.smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
          {v.x, v.y, v.z}, rc.mainCamera);
    };
    struct Spot {
      const char* what;
      Vec3 at;
    } spots[] = {
        {"element a", {-1.5f, 0.2f, 0.5f}},
        {"element b", {1.5f, 0.2f, 1.5f}},
        {"the bent connector's middle segment", {0, 1.5f, 2.5f}},
        {"the free lightning", {-2.2f, 0.05f, -1.5f}},
    };
    // Removes the scene's nodes but leaves `d` as it is, so the label check can still read the
    // elements' positions.
    removeDiagramNodes(scene);
    irr::video::IImage* bare = frame();
    ASSERT_NE(bare, nullptr);
    for (const Spot& s : spots) {
      const irr::core::position2di pt = screen(s.at);
      ASSERT_TRUE(pt.X > 0 && pt.Y > 0 && pt.X < 1024 && pt.Y < 700) << s.what;
      int changed = 0;
      // Looks at 5 by 5 = 25 pixels, of which at least 6 must have changed by more than 40 in
      // total.
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          changed += difference(shot->getPixel(pt.X + dx, pt.Y + dy),
                                bare->getPixel(pt.X + dx, pt.Y + dy)) > 40;
      EXPECT_GT(changed, 5) << s.what << " not drawn at " << pt.X << ", " << pt.Y;
    }
    // The name labels: black text 0.3 above each named element's top.
    for (int32_t slot : {a, b}) {
      // The bounds are in mesh units, hence the scale. The turn of b is about the y axis and does
      // not alter the height of its top.
      const Element& e = *d.elements[size_t(slot)];
      const irr::core::position2di pt = screen(
          {e.position.x, e.position.y + e.boundsMax.y * e.scale.y + 0.3f, e.position.z});
      int ink = 0;
      // At least 16 of these 41 by 13 = 533 pixels must be dark in all three channels. The
      // background, with 192 or more in each, never counts.
      for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -20; dx <= 20; ++dx) {
          const SColor c = shot->getPixel(pt.X + dx, pt.Y + dy);
          ink += c.getRed() < 70 && c.getGreen() < 70 && c.getBlue() < 70;
        }
      EXPECT_GT(ink, 15) << "the label of " << e.name << " at " << pt.X << ", " << pt.Y;
    }
    bare->drop();
    shot->drop();
  }
  // The libraries go while the device still exists; the device, which owns the driver and the
  // scene manager, goes last.
  destroyAllLibraries(rc);
  rc.device->drop();
}
