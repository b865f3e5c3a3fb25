// Screenshots of the program's frame (scene and GUI) on real OpenGL in a private Xvfb with
// Mesa's softpipe, for comparing the picture before and after a change to how the scene is
// drawn: a small diagram and the large benchmark diagram (from above and close up), each with
// a selection (highlights and handles), shown hooks, a selected connector and a selected
// connector point, names and a 3D text.
//
//   bench_diagram_shots OUTDIR
// writes OUTDIR/small.png, OUTDIR/large_overview.png and OUTDIR/large_close.png. Compare two
// runs with ImageMagick, e.g. `compare -metric AE before/small.png after/small.png diff.png`.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>


#include "app/dialogs/new_diagram.h"
#include "app/quorvandel.h"
#include "diagram/connector_geometry.h"
#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "diagram/selection.h"
#include "files/templates.h"
#include "support/xvfb.h"

#include "bench_program.h"
#include "large_diagram.h"

using namespace irr;

namespace {

bool shoot(Quorvandel& app, const std::string& file) {
  drawnFrameMs(app);
  video::IImage* shot = app.rc.driver->createScreenShot();
  if (!shot) return false;
  const bool ok = app.rc.driver->writeImageToFile(shot, file.c_str());
  shot->drop();
  std::printf("%s %s\n", ok ? "wrote" : "could not write", file.c_str());
  return ok;
}

void aim(Quorvandel& app, core::vector3df from, core::vector3df at) {
  app.rc.mainCamera->setPosition(from);
  app.rc.mainCamera->setTarget(at);
  app.rc.mainCamera->updateAbsolutePosition();
}

// What every picture shows besides the plain items: a selected element (highlight and
// handles), hooks of a selected and of an unselected element, a selected connector, a
// selected point of another connector, a 3D text.
void showStates(Quorvandel& app, int32_t selected, int32_t hooked, int32_t connector,
                int32_t pointOf, int32_t textOf) {
  Diagram& d = *app.diagram;
  const SceneLink* link = &app.diagramLink;
  toggleHooks(d, link, hooked);
  toggleHooks(d, link, selected);
  setElementText(d, link, textOf, "Rack A\nRow 2", {0, 1.2f, -0.6f}, {0, 20, 0});
  select(d, app.selection, link, elementNodeId(selected, kPartBody));
  select(d, app.selection, link, segmentNodeId(connector, 0));
  select(d, app.selection, link, pointHandleNodeId(pointOf, 0));
}

bool smallDiagram(Quorvandel& app, const std::string& out) {
  if (!newDiagram(app, kDiagramNetwork)) return false;
  Diagram& d = *app.diagram;
  const SceneLink* link = &app.diagramLink;
  const int32_t blue[3] = {40, 80, 220}, red[3] = {200, 60, 40}, grey[3] = {128, 128, 128};
  int32_t s[5];
  const Vec3 at[5] = {{-1.5f, 0, 0.5f}, {1.5f, 0, 1.5f}, {0, 0, -1}, {-2, 0, -1.8f}, {2.2f, 0, -1}};
  for (int i = 0; i < 5; ++i) {
    s[i] = addElement(d, link, at[i], {0, float(i) * 25, 0}, {-1, -1, -1}, i % 2 ? red : blue,
                      makeMeshRef(1, i));
    if (s[i] < 0) return false;
  }
  setElementName(d, link, s[0], "core-1");
  setElementName(d, link, s[1], "edge-2");
  setElementName(d, link, s[2], "access-3");
  setNamePosition(d, link, s[2], kNameFront);
  const Vec3 bend[2] = {{-1.5f, 1.5f, 2.5f}, {1.5f, 1.5f, 2.5f}};
  const int32_t k = newConnector(d, link, kConnectorArrow, s[0], -1, s[1], -1, bend, 2, grey, 0.5f);
  const Vec3 free[3] = {{-2.5f, 0.05f, -2.5f}, {0, 0.4f, -2.5f}, {2.5f, 0.05f, -2.5f}};
  const int32_t f = newConnector(d, link, kConnectorLightning, -1, -1, -1, -1, free, 3, blue, 1);
  const int32_t g = newConnector(d, link, kConnectorDArrow, s[2], 0, s[4], -1, nullptr, 0, red, 0.25f);
  if (k < 0 || f < 0 || g < 0) return false;
  setElementLayer(d, link, s[3], 2);  // drawn, not editable
  showStates(app, s[1], s[2], g, f, s[4]);
  defaultView(app.rc);
  aim(app, {0.01f, 6, -6}, {0, 0, 0});
  return shoot(app, out + "/small.png");
}

bool largeDiagram(Quorvandel& app, const std::string& out) {
  if (!newDiagram(app, kDiagramEmpty)) return false;
  for (int32_t i = 0; i < kPredefinedLibraryCount; ++i)
    if (!loadPredefinedLibrary(app, i)) return false;
  buildDiagram(*app.diagram, &app.diagramLink, allMeshes(app.rc));
  // Around the middle of the grid: row 50, columns 48 to 52.
  const int32_t row = 50 * kSide;
  showStates(app, row + 50, row + 49, row + 50, row + 51, row + 52);
  select(*app.diagram, app.selection, &app.diagramLink, elementNodeId(row + 48, kPartBody));
  overview(app.rc.mainCamera);
  if (!shoot(app, out + "/large_overview.png")) return false;
  const float x = 50 * kSpacing, z = 50 * kSpacing;
  aim(app, {x + 1, 16, z - 8}, {x, 0, z + 2});
  return shoot(app, out + "/large_close.png");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_diagram_shots OUTDIR\n");
    return 2;
  }
  const std::string out = argv[1];
  std::filesystem::create_directories(out);
  const char* data = std::getenv("QV_DATA_DIR");
  useReadableGl();  // softpipe: real OpenGL whose pictures read back
  XvfbServer xvfb;
  if (!xvfb.start()) {
    std::fprintf(stderr, "Xvfb could not be started\n");
    return 1;
  }
  PrivateHome home;
  std::unique_ptr<Quorvandel> app = startProgram(true, data ? data : QV_BENCH_DATA_DIR, "shots");
  if (!app) return 1;
  const bool ok = smallDiagram(*app, out) && largeDiagram(*app, out);
  return ok ? 0 : 1;
}
