#include "drag_frames.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>


#include "app/dialogs/new_diagram.h"
#include "app/editor/editor_tools.h"
#include "app/quorvandel.h"
#include "app/editor/tool_math.h"
#include "diagram/node_ids.h"
#include "files/templates.h"
#include "bench_program.h"
#include "large_diagram.h"

using namespace irr;

namespace {

// Software OpenGL on a busy machine takes seconds a frame: the timed frames stop after this
// long (at least this few of each are taken).
constexpr double kFrameBudgetMs = 20000;
constexpr int kFewestFrames = 3;

// Passes of the main loop until one draws nothing (start-up and the window ask for frames).
void settle(Quorvandel& app) {
  for (int i = 0; i < 40; ++i) {
    const uint64_t before = app.framesDrawn;
    app.runPass();
    if (app.framesDrawn == before) return;
  }
}

}  // namespace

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

namespace {

// Clicks of the Move tool on grid elements all over the view (each selects its element): how
// long the press and release take, and the frame after each.
void clicks(Quorvandel& app, int count) {
  std::vector<double> times, frames;
  int selected = 0;
  for (int i = 0; i < count; ++i) {
    const int32_t slot = int32_t((int64_t(i) * 7919 + 123) % (kSide * kSide));
    const Element& e = *app.diagram->elements[size_t(slot)];
    const float midY = (e.boundsMin.y + e.boundsMax.y) / 2 * e.scale.y;
    const core::position2di at =
        app.rc.smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
            core::vector3df(e.position.x, e.position.y + midY, e.position.z), app.rc.mainCamera);
    const Clock::time_point t = Clock::now();
    app.OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y));
    app.OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, at.X, at.Y));
    times.push_back(msSince(t));
    selected += app.selection.selectedCount == 1 && app.selection.selected[0] == e.id;
    frames.push_back(drawnFrameMs(app));
  }
  const Spread s = spread(times), f = spread(frames);
  std::printf("program, %d clicks on elements all over the view (median / p95): %.3f / %.3f ms, "
              "frame after each %.2f / %.2f ms; %d selected the element clicked (the others hit "
              "a neighbour in front of it or a connector)\n",
              count, s.median, s.p95, f.median, f.p95, selected);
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
  app.OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, x0, y0));
  app.OnEvent(mouseEvent(EMIE_MOUSE_MOVED, x1, y1));
  const Clock::time_point t = Clock::now();
  app.OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, x1, y1));
  const double released = msSince(t);
  const int32_t selected = app.selection.selectedCount;
  const double frame = drawnFrameMs(app);
  // The same band again, counting the pixels it picks before the selection is full.
  const int32_t picked = selectUnderBand(
      *app.diagram, app.selection, &app.diagramLink, x0, y0, x1, y1,
      [&app](int32_t x, int32_t y) { return pickScene(app, x, y).id; });
  std::printf("program, rubber band (%d, %d) to (%d, %d) over the grid: released in %.1f ms, "
              "%d selected (%d of its %zu pixels picked), the frame after it %.1f ms\n",
              x0, y0, x1, y1, released, selected, picked,
              rubberBandPixels(x0, y0, x1, y1).size(), frame);
}

}  // namespace

bool benchDragFrames(bool opengl, int frames, const std::string& dataDir) {
  PrivateHome home;
  std::unique_ptr<Quorvandel> app = startProgram(opengl, dataDir, "drag frames");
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
  app->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, at.X, at.Y));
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
  std::vector<double> steps, dragFrames, idleFrames, dragCpu, idleCpu;
  float carried = 0;
  const Clock::time_point start = Clock::now();
  int taken = 0;
  for (int i = 0; i < frames && (i < kFewestFrames || msSince(start) < kFrameBudgetMs); ++i) {
    ++taken;
    const int32_t x = at.X + (i % 2 ? 0 : 4), y = at.Y + (i % 2 ? 0 : 2);
    Clock::time_point t = Clock::now();
    double c = cpuMs();
    app->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, x, y));
    steps.push_back(msSince(t));
    if (i == 0) carried = std::hypot(last.position.x - lastAt.x, last.position.z - lastAt.z);
    app->runPass();
    dragFrames.push_back(msSince(t));
    dragCpu.push_back(cpuMs() - c);
    app->redraw = true;
    const uint64_t drawn = app->framesDrawn;
    t = Clock::now();
    c = cpuMs();
    app->runPass();
    idleFrames.push_back(msSince(t));
    idleCpu.push_back(cpuMs() - c);
    if (app->framesDrawn != drawn + 1) {
      std::fprintf(stderr, "drag frames: the pass drew no frame\n");
      return false;
    }
  }
  app->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, at.X, at.Y));
  const Spread s = spread(steps), d = spread(dragFrames), i = spread(idleFrames);
  const Spread dc = spread(dragCpu), ic = spread(idleCpu);
  std::printf("program, selection carrying 1,000 bound elements (its far end moved %.3f in "
              "the first step)\n", carried);
  std::printf("program frames (%d each, median / p95): drag frame %.2f / %.2f ms "
              "(its drag step %.2f / %.2f ms; processor %.2f / %.2f ms), idle frame %.2f / %.2f "
              "ms (processor %.2f / %.2f ms), drag / idle %.2f\n",
              taken, d.median, d.p95, s.median, s.p95, dc.median, dc.p95, i.median, i.p95,
              ic.median, ic.p95, d.median / i.median);
  clicks(*app, opengl ? 5 : 50);
  rubberBand(*app);
  return true;
}
