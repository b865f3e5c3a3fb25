#include "drag_frames.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include "app/dialogs/new_diagram.h"
#include "app/quorvandel.h"
#include "diagram/node_ids.h"
#include "files/templates.h"
#include "large_diagram.h"

using namespace irr;

namespace {

// Software OpenGL on a busy machine takes seconds a frame: the timed frames stop after this
// long (at least this few of each are taken).
constexpr double kFrameBudgetMs = 20000;
constexpr int kFewestFrames = 3;

SEvent mouse(EMOUSE_INPUT_EVENT what, int32_t x, int32_t y) {
  SEvent e{};
  e.EventType = EET_MOUSE_INPUT_EVENT;
  e.MouseInput.Event = what;
  e.MouseInput.X = x;
  e.MouseInput.Y = y;
  return e;
}

// Passes of the main loop until one draws nothing (start-up and the window ask for frames).
void settle(Quorvandel& app) {
  for (int i = 0; i < 40; ++i) {
    const uint64_t before = app.framesDrawn;
    app.runPass();
    if (app.framesDrawn == before) return;
  }
}

// The Select tool's rubber band from beside the mesh panel to the far corner of the view, over
// the whole grid: how long its release takes to pick and select.
void rubberBand(Quorvandel& app) {
  SEvent f2{};
  f2.EventType = EET_KEY_INPUT_EVENT;
  f2.KeyInput.Key = KEY_F2;
  f2.KeyInput.PressedDown = true;
  app.OnEvent(f2);
  const core::dimension2du size = app.rc.driver->getScreenSize();
  const int32_t x0 = 250, y0 = 70, x1 = int32_t(size.Width) - 10, y1 = int32_t(size.Height) - 10;
  app.OnEvent(mouse(EMIE_LMOUSE_PRESSED_DOWN, x0, y0));
  app.OnEvent(mouse(EMIE_MOUSE_MOVED, x1, y1));
  const Clock::time_point t = Clock::now();
  app.OnEvent(mouse(EMIE_LMOUSE_LEFT_UP, x1, y1));
  std::printf("program, rubber band (%d, %d) to (%d, %d) over the grid: released in %.1f ms, "
              "%d selected\n", x0, y0, x1, y1, msSince(t), app.selection.selectedCount);
}

}  // namespace

BenchHome::BenchHome() {
  dir = std::filesystem::temp_directory_path() / ("qv_bench_home_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "Documents");
  if (const char* h = std::getenv("HOME")) saved = h;
  setenv("HOME", dir.c_str(), 1);
}

BenchHome::~BenchHome() {
  setenv("HOME", saved.c_str(), 1);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

int32_t setUpLargeDiagram(Quorvandel& app) {
  if (!newDiagram(app, kDiagramEmpty)) return -1;
  for (int32_t i = 0; i < kPredefinedLibraryCount; ++i)
    if (!loadPredefinedLibrary(app, i)) {
      std::fprintf(stderr, "predefined library %d did not load\n", i);
      return -1;
    }
  overview(app.rc.mainCamera);
  const std::vector<MeshRef> meshes = allMeshes(app.rc);
  buildDiagram(*app.diagram, &app.diagramLink, meshes);
  const MeshRef hooked = meshWithTwoHooks(app.rc, meshes);
  if (hooked == -1) {
    std::fprintf(stderr, "drag frames: no mesh with two hooks\n");
    return -1;
  }
  // In front of the grid, in the middle, where the camera sees it and nothing else is.
  const std::vector<int32_t> chain =
      addBoundChain(*app.diagram, app.diagramLink, hooked, {kSide * kSpacing / 2, 0, -6});
  if (int(chain.size()) != kChainLength) {
    std::fprintf(stderr, "drag frames: the chain was not built\n");
    return -1;
  }
  return chain[0];
}

std::unique_ptr<Quorvandel> startBenchProgram(video::E_DRIVER_TYPE driver,
                                              const std::string& dataDir) {
  setenv("QUORVANDEL_HOME", dataDir.c_str(), 0);
  char name[] = "quorvandel";
  char* argv[] = {name, nullptr};
  try {
    return std::make_unique<Quorvandel>(1, argv, DeviceChoice{driver});
  } catch (const char* why) {
    std::fprintf(stderr, "the program did not start: %s\n", why);
    return nullptr;
  }
}

bool benchDragFrames(bool opengl, int frames, const std::string& dataDir) {
  BenchHome home;
  std::unique_ptr<Quorvandel> app =
      startBenchProgram(opengl ? video::EDT_OPENGL : video::EDT_NULL, dataDir);
  if (!app) return false;
  settle(*app);  // while the scene is still empty
  const int32_t root = setUpLargeDiagram(*app);
  if (root < 0) return false;
  app->redraw = true;
  app->runPass();  // the first frame of the diagram, not timed: it also places the camera

  // The press goes where the chain's first element shows: the program picks it, selects it
  // and starts moving the selection, whose binding tree holds the whole chain.
  const Element& e = *app->diagram->elements[size_t(root)];
  const core::position2di at =
      app->rc.smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
          core::vector3df(e.position.x, e.position.y, e.position.z), app->rc.mainCamera);
  app->OnEvent(mouse(EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y));
  const Selection& sel = app->selection;
  if (app->mode != MODE_MOVING || sel.moveCount != 1 || !isElementNode(sel.moveSet[0]) ||
      nodeSlot(sel.moveSet[0]) < root ||
      nodeSlot(sel.moveSet[0]) >= root + kChainLength) {
    std::fprintf(stderr, "drag frames: the press at (%d, %d) did not take hold of the chain\n",
                 at.X, at.Y);
    return false;
  }

  // Drag frames (one pointer step of a few pixels, there and back, then a pass of the main
  // loop) and idle frames (a pass asked to draw, nothing moved) in turn.
  // The chain's far end shows that a step carries the whole tree.
  const Element& last = *app->diagram->elements[size_t(root + kChainLength - 1)];
  const Vec3 lastAt = last.position;
  std::vector<double> steps, dragFrames, idleFrames;
  float carried = 0;
  const Clock::time_point start = Clock::now();
  int taken = 0;
  for (int i = 0; i < frames && (i < kFewestFrames || msSince(start) < kFrameBudgetMs); ++i) {
    ++taken;
    const int32_t x = at.X + (i % 2 ? 0 : 4), y = at.Y + (i % 2 ? 0 : 2);
    Clock::time_point t = Clock::now();
    app->OnEvent(mouse(EMIE_MOUSE_MOVED, x, y));
    steps.push_back(msSince(t));
    if (i == 0) carried = std::hypot(last.position.x - lastAt.x, last.position.z - lastAt.z);
    app->runPass();
    dragFrames.push_back(msSince(t));
    app->redraw = true;
    t = Clock::now();
    app->runPass();
    idleFrames.push_back(msSince(t));
  }
  app->OnEvent(mouse(EMIE_LMOUSE_LEFT_UP, at.X, at.Y));
  const Spread s = spread(steps), d = spread(dragFrames), i = spread(idleFrames);
  std::printf("program, selection carrying 1,000 bound elements (its far end moved %.3f in "
              "the first step)\n", carried);
  std::printf("program frames (%d each, median / p95): drag frame %.2f / %.2f ms "
              "(its drag step %.2f / %.2f ms), idle frame %.2f / %.2f ms, drag / idle %.2f\n",
              taken, d.median, d.p95, s.median, s.p95, i.median, i.p95, d.median / i.median);
  rubberBand(*app);
  return true;
}
