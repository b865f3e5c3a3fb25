#include "growth.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>


#include "app/dialogs/new_diagram.h"
#include "app/editor/editor_tools.h"
#include "app/quorvandel.h"
#include "diagram/diagram.h"
#include "diagram/node_ids.h"
#include "files/diagram_open.h"
#include "files/templates.h"
#include "bench_program.h"
#include "large_diagram.h"

using namespace irr;

namespace {

struct Figures {
  int elements = 0;
  double model = 0, build = 0, firstFrame = 0, frame = 0, frameCpu = 0, heap = 0;
  double click = 0, drag = 0, save = 0, open = 0;
  bool selected = false, moved = false, saved = false, opened = false;
  double fileMiB = 0;
};

double frame(Quorvandel& app, double* cpu = nullptr) {
  const double c = cpuMs();
  const double ms = drawnFrameMs(app);
  if (cpu) *cpu = cpuMs() - c;
  return ms;
}

bool measure(Quorvandel& app, int side, const std::filesystem::path& dir, Figures& f) {
  if (!newDiagram(app, kDiagramEmpty)) return false;
  for (int32_t i = 0; i < kPredefinedLibraryCount; ++i)
    if (!loadPredefinedLibrary(app, i)) return false;
  const std::vector<MeshRef> meshes = allMeshes(app.rc);
  frame(app);
  f.elements = side * side;
  Clock::time_point t = Clock::now();
  {
    std::unique_ptr<Diagram> alone = createDiagram();
    buildDiagram(*alone, nullptr, meshes, side * side);
    f.model = msSince(t);
  }
  const double heap = heapMiB();
  t = Clock::now();
  buildDiagram(*app.diagram, &app.diagramLink, meshes, side * side);
  f.build = msSince(t);
  overview(app.rc.mainCamera, side);
  f.firstFrame = frame(app);
  f.heap = heapMiB() - heap;
  std::vector<double> walls, cpus;
  for (int i = 0; i < 10; ++i) {
    double c = 0;
    walls.push_back(frame(app, &c));
    cpus.push_back(c);
  }
  f.frame = spread(walls).median;
  f.frameCpu = spread(cpus).median;

  // A click on an element in the middle of the grid, seen from above; then a drag of it.
  const int32_t slot = side / 2 * side + side / 2;
  const Element& e = *app.diagram->elements[size_t(slot)];
  const Vec3 at = e.position;
  app.rc.mainCamera->setPosition(core::vector3df(at.x + 0.01f, 12, at.z - 1));
  app.rc.mainCamera->setTarget(core::vector3df(at.x, 0, at.z));
  frame(app);
  const float midY = (e.boundsMin.y + e.boundsMax.y) / 2 * e.scale.y;
  const core::position2di c =
      app.rc.smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
          core::vector3df(at.x, at.y + midY, at.z), app.rc.mainCamera);
  // The nearest point to its middle where picking finds the element's body itself (not a
  // connector in front of it, nor its handles once selected).
  auto bodyAt = [&](core::position2di& p) {
    for (int r = 0; r <= 60; ++r)
      for (int y = c.Y - r; y <= c.Y + r; ++y)
        for (int x = c.X - r; x <= c.X + r; x += (y == c.Y - r || y == c.Y + r) ? 1 : 2 * r + (r == 0))
          if (pickScene(app, x, y).id == e.id) {
            p = core::position2di(x, y);
            return true;
          }
    return false;
  };
  core::position2di p = c;
  bodyAt(p);
  t = Clock::now();
  app.OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, p.X, p.Y));
  app.OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, p.X, p.Y));
  f.click = msSince(t);
  f.selected = app.selection.selectedCount == 1 && app.selection.selected[0] == e.id;
  frame(app);
  bodyAt(p);
  app.OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, p.X, p.Y));
  t = Clock::now();
  app.OnEvent(mouseEvent(EMIE_MOUSE_MOVED, p.X + 20, p.Y));
  app.runPass();
  f.drag = msSince(t);
  app.OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP, p.X + 20, p.Y));
  f.moved = e.position.x != at.x || e.position.z != at.z;

  const std::string path = (dir / ("grid" + std::to_string(side) + ".m2d")).string();
  t = Clock::now();
  f.saved = saveDiagramFile(app.rc, *app.diagram, path);
  f.save = msSince(t);
  std::error_code ec;
  f.fileMiB = double(std::filesystem::file_size(path, ec)) / (1024.0 * 1024.0);
  t = Clock::now();
  f.opened = openDiagramFile(app.rc, app.diagramScene, app.diagram, path);
  frame(app);
  f.open = msSince(t);
  std::filesystem::remove(path, ec);
  return true;
}

}  // namespace

bool benchGrowth(bool opengl, const std::string& dataDir) {
  PrivateHome home;
  std::unique_ptr<Quorvandel> app = startProgram(opengl, dataDir, "growth");
  if (!app) return false;
  Figures small, large;
  if (!measure(*app, kSide, home.dir, small) || !measure(*app, kLargestSide, home.dir, large)) {
    std::fprintf(stderr, "growth: a diagram could not be set up\n");
    return false;
  }
  const double n = double(large.elements) / small.elements;
  std::printf("growth (%s driver): %d and %d elements (%.2fx; the 12x allowed for 10x the "
              "elements is %.1fx for these)\n",
              opengl ? "OpenGL" : "NULL", small.elements, large.elements, n, 1.2 * n);
  auto row = [&](const char* what, double a, double b, const char* unit) {
    std::printf("  %-34s %10.3f %s %10.3f %s   %5.2fx\n", what, a, unit, b, unit, b / a);
  };
  row("build, the model alone", small.model, large.model, "ms ");
  row("build (model and scene)", small.build, large.build, "ms ");
  row("first frame (batches built)", small.firstFrame, large.firstFrame, "ms ");
  row("frame", small.frame, large.frame, "ms ");
  row("frame, processor time", small.frameCpu, large.frameCpu, "ms ");
  row("heap in use", small.heap, large.heap, "MiB");
  row("click on an element", small.click, large.click, "ms ");
  row("drag step with its frame", small.drag, large.drag, "ms ");
  row("save", small.save, large.save, "ms ");
  row("open until drawn", small.open, large.open, "ms ");
  row("file size", small.fileMiB, large.fileMiB, "MiB");
  auto yes = [](bool b) { return b ? "yes" : "no"; };
  std::printf("  the click selected the element: %s / %s; the drag moved it: %s / %s; saved: "
              "%s / %s; opened: %s / %s\n",
              yes(small.selected), yes(large.selected), yes(small.moved), yes(large.moved),
              yes(small.saved), yes(large.saved), yes(small.opened), yes(large.opened));
  return true;
}
