// The picture "Print..." takes: the scene alone on the print background, as large as the
// window, from the software driver on a console device (and nothing from the NULL driver).
#include <gtest/gtest.h>

#include "app/dialogs/print_dialog.h"
#include "meshgroup/engine_env.h"
#include "meshgroup/scene_nodes.h"

namespace {

int pixelsOf(const RgbPicture& p, uint8_t r, uint8_t g, uint8_t b) {
  int n = 0;
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
    n += p.rgb[i] == r && p.rgb[i + 1] == g && p.rgb[i + 2] == b;
  return n;
}

}  // namespace

TEST(PrintCapture, TheSceneAloneOnThePrintBackground) {
  EngineContext e(true);
  ASSERT_TRUE(e.ok());
  // An empty scene: the whole picture is the background 0xFF8080FF.
  RgbPicture empty;
  ASSERT_TRUE(captureScene(e.rc, empty));
  EXPECT_EQ(empty.width, 1024);
  EXPECT_EQ(empty.height, 700);
  EXPECT_EQ(pixelsOf(empty, 0x80, 0x80, 0xFF), 1024 * 700);

  // The floor under the main camera covers the view.
  ASSERT_TRUE(loadGlobalLibrary(e.rc, meshFile("globalMeshes.m2m")));
  ASSERT_TRUE(addFloorNode(e.rc));
  RgbPicture floor;
  ASSERT_TRUE(captureScene(e.rc, floor));
  EXPECT_LT(pixelsOf(floor, 0x80, 0x80, 0xFF), 1024 * 700 / 100);
  const uint8_t* centre = &floor.rgb[(350 * 1024 + 512) * 3];
  EXPECT_GT(centre[0], 150) << "a light grey tile";
  EXPECT_LT(std::abs(centre[0] - centre[2]), 20);
}

TEST(PrintCapture, NoPictureFromTheNullDriver) {
  EngineContext e(false);
  ASSERT_TRUE(e.ok());
  RgbPicture p;
  EXPECT_FALSE(captureScene(e.rc, p));
  RenderContext none;
  EXPECT_FALSE(captureScene(none, p));
}
