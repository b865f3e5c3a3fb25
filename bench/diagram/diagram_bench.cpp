// A large diagram: 10,000 elements from the eleven predefined libraries on a grid, named, and
// 10,000 connectors of two to four points (half joining neighbouring elements, half free).
// Prints the time to build it (model alone, and model with its scene), the memory it takes,
// the first frame (which builds the batches the scene draws it in), and the time of a frame
// next to the engine drawing the same meshes (bodies, segments and point handles) as bare
// scene nodes in a scene manager of their own, frames of the two taken in turn in the same
// run; the median of each (wall clock and processor time) and their ratio. Picking at points
// all over the grid. Then a drag on that diagram: one step of an element that carries a tree
// of 1,000 bound elements, called on the model, and a frame drawn after each such step. Then
// the same diagram in the program itself (drag_frames.h): frames while the selection is
// dragged through its mouse handling, beside idle frames, clicks and a rubber band. Last, on
// the NULL driver, the program on the largest diagram it holds beside the 10,000-element one
// (growth.h).
//
//   bench_diagram [null|opengl] [frames] [drag|growth]
// drag: the program's frames only; growth: the growth table only (on OpenGL too: its software
// renderer keeps some 4 GiB of vertices for the largest diagram).
// null (default): the engine's NULL driver, so the frame is the scene graph's own work;
// opengl: OpenGL (Mesa's default software renderer) in a private Xvfb.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "app/scene_setup.h"
#include "diagram/bindings.h"
#include "diagram/connector_geometry.h"
#include "diagram/diagram.h"
#include "diagram/diagram_scene.h"
#include "diagram/element_ops.h"
#include "diagram/node_ids.h"
#include "files/templates.h"
#include "meshgroup/mesh_library.h"
#include "meshgroup/scene_nodes.h"
#include "support/xvfb.h"

#include "drag_frames.h"
#include "growth.h"
#include "large_diagram.h"

using irr::core::vector3df;

namespace {

// The same meshes with the same transforms as plain mesh nodes: bodies, segments, point
// handles. No children, no selectors, the engine's defaults otherwise.
int buildBare(RenderContext& rc, irr::scene::ISceneManager* smgr, const Diagram& d) {
  int nodes = 0;
  auto add = [&](irr::scene::IMesh* mesh, irr::video::ITexture* tex, vector3df pos,
                 vector3df rot, vector3df scale) {
    irr::scene::IMeshSceneNode* n = smgr->addMeshSceneNode(mesh, nullptr, -1, pos, rot, scale);
    if (!n) return;
    n->setMaterialTexture(0, tex);
    ++nodes;
  };
  for (const auto& e : d.elements) {
    if (!e->inUse) continue;
    const MeshEntry* m = findEntry(rc, meshRefEntry(e->meshRef), meshRefLibrary(e->meshRef));
    add(m->mesh, entryTexture(rc, meshRefEntry(e->meshRef), meshRefLibrary(e->meshRef)),
        {e->position.x, e->position.y, e->position.z},
        {e->rotation.x, e->rotation.y, e->rotation.z}, {e->scale.x, e->scale.y, e->scale.z});
  }
  for (const auto& c : d.connectors) {
    if (!c->inUse) continue;
    const int32_t shape = kConnectorShapes[c->type];
    const MeshEntry* m = findGlobalEntry(rc, shape);
    const vector3df size(m->size[0], m->size[1], m->size[2]);
    ConnectorSegment segs[kMaxConnectorPoints + 1];
    const int32_t n = connectorSegments(d, *c, segs);
    for (int32_t i = 0; i < n; ++i) {
      const SegmentTransform t = segmentTransform(segs[i].from, segs[i].to, c->width);
      add(m->mesh, globalEntryTexture(rc, shape), {t.position.x, t.position.y, t.position.z},
          {t.rotation.x, t.rotation.y, t.rotation.z},
          vector3df(t.scale.x, t.scale.y, t.scale.z) * size);
    }
    const MeshEntry* marker = findGlobalEntry(rc, kPointHandleShape);
    for (int32_t p = 0; p < c->pointCount; ++p)
      add(marker->mesh, globalEntryTexture(rc, kPointHandleShape),
          {c->points[p].x, c->points[p].y, c->points[p].z}, {0, 0, 0},
          vector3df(marker->size[0], marker->size[1], marker->size[2]) * 2);
  }
  return nodes;
}

int countNodes(irr::scene::ISceneNode* n, bool visibleOnly) {
  if (visibleOnly && !n->isVisible()) return 0;
  int c = 1;
  for (irr::scene::ISceneNode* child : n->getChildren()) c += countNodes(child, visibleOnly);
  return c;
}

// Frames of the two scenes in turn, so that both see the same machine load; the median time
// of each, wall clock and processor time.
struct Frames {
  double diagram, bare, diagramCpu, bareCpu;
};
Frames alternateFrames(RenderContext& rc, irr::scene::ISceneManager* bare, int frames) {
  double cpu = 0;
  auto one = [&](irr::scene::ISceneManager* smgr) {
    rc.device->run();
    const Clock::time_point t = Clock::now();
    const double c = cpuMs();
    rc.driver->beginScene(true, true, irr::video::SColor(0xFFC0C0FF));
    smgr->drawAll();
    rc.driver->endScene();
    cpu = cpuMs() - c;
    return msSince(t);
  };
  one(bare);
  std::vector<double> d, b, dc, bc;
  for (int i = 0; i < frames; ++i) {
    d.push_back(one(rc.smgr));
    dc.push_back(cpu);
    b.push_back(one(bare));
    bc.push_back(cpu);
  }
  return {spread(d).median, spread(b).median, spread(dc).median, spread(bc).median};
}

// Picks at points all over the grid, as clicks make them: the median and slowest pick, and how
// many of them found an element.
void pickAllOver(RenderContext& rc, int points) {
  const irr::core::dimension2du size = rc.driver->getScreenSize();
  std::vector<double> times;
  int elements = 0;
  for (int i = 0; i < points; ++i) {
    // A spiral of points from the middle of the view outwards.
    const double a = i * 2.399963, r = std::sqrt(double(i) / points) * 0.45;
    const int32_t x = int32_t(size.Width * (0.5 + r * std::cos(a)));
    const int32_t y = int32_t(size.Height * (0.5 + r * std::sin(a)));
    irr::core::vector3df at;
    const Clock::time_point t = Clock::now();
    const int32_t id = pickAt(rc, x, y, at);
    times.push_back(msSince(t));
    elements += isElementNode(id);
  }
  const Spread s = spread(times);
  std::printf("picking (%d points over the view): median %.3f ms, p95 %.3f ms, slowest %.3f ms, "
              "%d found an element\n", points, s.median, s.p95,
              *std::max_element(times.begin(), times.end()), elements);
}

// What the scene draws: nodes of its own, batches, chunks and their vertices, fixed labels.
void sceneFigures(const DiagramScene& scene) {
  const irr::scene::CSceneBatches* b = scene.batches;
  std::printf("scene: %u batches (materials), %u chunks, %u pieces, %.2f M vertices, %u fixed "
              "labels, %zu pickable items\n",
              b ? b->batchCount() : 0, b ? b->chunkCount() : 0, b ? b->pieceCount() : 0,
              b ? b->vertexCount() / 1e6 : 0.0, scene.labels ? scene.labels->fixedCount() : 0,
              scene.picks.size());
}

// A second scene manager on the same driver for the bare nodes, with the same camera and
// light as the program's scene.
irr::scene::ISceneManager* bareScene(RenderContext& rc) {
  irr::scene::ISceneManager* smgr = rc.smgr->createNewSceneManager(false);
  irr::scene::ICameraSceneNode* cam = smgr->addCameraSceneNode();
  cam->bindTargetAndRotation(true);
  cam->setProjectionMatrix(rc.mainCamera->getProjectionMatrix(), false);
  overview(cam);
  irr::scene::ILightSceneNode* light = smgr->addLightSceneNode(
      nullptr, vector3df(0, 100, 0), irr::video::SColorf(1, 1, 1, 1), 10000);
  light->setLightType(irr::video::ELT_DIRECTIONAL);
  light->setRotation(vector3df(45, -15, 0));
  smgr->setAmbientLight(rc.smgr->getAmbientLight());
  return smgr;
}

double frameMs(RenderContext& rc) {
  rc.device->run();
  const Clock::time_point t = Clock::now();
  rc.driver->beginScene(true, true, irr::video::SColor(0xFFC0C0FF));
  rc.smgr->drawAll();
  rc.driver->endScene();
  return msSince(t);
}

// The chain of 1,000 bound elements in front of the grid; then `steps` drag steps of its
// first element called directly on the model (each carries the whole tree and moves its
// nodes), with a frame drawn after each (so every step finds the caches as a real one does).
void dragBoundTree(RenderContext& rc, Diagram& d, const SceneLink& link,
                   const std::vector<MeshRef>& meshes, int steps) {
  const MeshRef hooked = meshWithTwoHooks(rc, meshes);
  if (hooked == -1) {
    std::printf("drag: no mesh with two hooks\n");
    return;
  }
  const std::vector<int32_t> chain = addBoundChain(d, link, hooked, {0, 0, -10});
  std::vector<double> moves, frames;
  for (int i = 0; i < steps; ++i) {
    const Clock::time_point t = Clock::now();
    moveElement(d, &link, chain[0], 0.01f * float(i % 2 ? -1 : 1), 0.01f);
    moves.push_back(msSince(t));
    frames.push_back(frameMs(rc));
  }
  const Spread m = spread(moves), f = spread(frames);
  std::printf("model drag of 1,000 bound elements (%d steps, median / p95): step %.2f / %.2f ms, "
              "frame after it %.2f / %.2f ms\n",
              steps, m.median, m.p95, f.median, f.p95);
}

// Everything but the program's own frames, on a device of its own.
int sceneParts(bool opengl, int frames, const std::string& dataDir) {
  RenderContext rc;
  irr::SIrrlichtCreationParameters p;
  p.DeviceType = opengl ? irr::EIDT_BEST : irr::EIDT_CONSOLE;
  p.DriverType = opengl ? irr::video::EDT_OPENGL : irr::video::EDT_NULL;
  p.WindowSize = irr::core::dimension2du(1024, 700);
  p.LoggingLevel = irr::ELL_NONE;
  rc.device = irr::createDeviceEx(p);
  if (!rc.device) {
    std::fprintf(stderr, "no engine device\n");
    return 1;
  }
  rc.driver = rc.device->getVideoDriver();
  rc.smgr = rc.device->getSceneManager();
  loadGuiResources(rc, dataDir.c_str());
  setupScene(rc);
  if (!loadGlobalLibrary(rc, dataDir + "/meshes/globalMeshes.m2m") ||
      !loadSnmpLibrary(rc, dataDir + "/meshes/snmp.m2m")) {
    std::fprintf(stderr, "the built-in libraries did not load from %s\n", dataDir.c_str());
    return 1;
  }
  for (int32_t i = 0; i < kPredefinedLibraryCount; ++i)
    if (!addLibrary(rc, dataDir + predefinedLibrary(i))) {
      std::fprintf(stderr, "predefined library %d did not load\n", i);
      return 1;
    }
  overview(rc.mainCamera);
  const std::vector<MeshRef> meshes = allMeshes(rc);
  std::printf("driver %s, %zu meshes in 11 predefined libraries, %d x %d elements, %d frames\n",
              opengl ? "OpenGL (Xvfb)" : "NULL", meshes.size(), kSide, kSide, frames);

  // The model alone.
  {
    const double before = heapMiB();
    const Clock::time_point t = Clock::now();
    std::unique_ptr<Diagram> d = createDiagram();
    buildDiagram(*d, nullptr, meshes);
    std::printf("model alone:          built in %8.1f ms, %7.1f MiB\n", msSince(t),
                heapMiB() - before);
  }

  // The same meshes as bare nodes first (their memory), in a scene of their own; then the
  // diagram with its nodes in the program's scene.
  std::unique_ptr<Diagram> d = createDiagram();
  buildDiagram(*d, nullptr, meshes);
  irr::scene::ISceneManager* bare = bareScene(rc);
  const double bareBefore = heapMiB();
  Clock::time_point t = Clock::now();
  const int bareNodes = buildBare(rc, bare, *d);
  const double bareBuildMs = msSince(t);
  const double bareMiB = heapMiB() - bareBefore;
  d.reset();

  const double before = heapMiB();
  DiagramScene scene(rc);
  const SceneLink link = sceneLinkOf(scene);
  d = createDiagram();
  t = Clock::now();
  buildDiagram(*d, &link, meshes);
  const double buildMs = msSince(t);
  const double firstMs = frameMs(rc);
  const double diagramMiB = heapMiB() - before;
  irr::scene::ISceneNode* root = rc.smgr->getRootSceneNode();
  std::printf("bare engine nodes:    built in %8.1f ms, %7.1f MiB, %d nodes\n", bareBuildMs,
              bareMiB, bareNodes);
  std::printf("diagram in the scene: built in %8.1f ms, first frame %.1f ms, %7.1f MiB, %d "
              "nodes (%d visible)\n",
              buildMs, firstMs, diagramMiB, countNodes(root, false) - 5,
              countNodes(root, true) - 5);
  sceneFigures(scene);

  const Frames f = alternateFrames(rc, bare, frames);
  std::printf("frame (median of %d): diagram %.2f ms (processor %.2f ms), bare engine %.2f ms "
              "(processor %.2f ms), ratio %.3f\n",
              frames, f.diagram, f.diagramCpu, f.bare, f.bareCpu, f.diagram / f.bare);
  pickAllOver(rc, 400);
  dragBoundTree(rc, *d, link, meshes, frames);
  forgetDiagramNodes(scene);
  bare->drop();
  rc.smgr->clear();
  d.reset();
  destroyAllLibraries(rc);
  rc.device->drop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool opengl = argc > 1 && std::strcmp(argv[1], "opengl") == 0;
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : (opengl ? 5 : 30);
  const bool dragOnly = argc > 3 && std::strcmp(argv[3], "drag") == 0;
  const bool growthOnly = argc > 3 && std::strcmp(argv[3], "growth") == 0;
  const char* data = std::getenv("QV_DATA_DIR");
  const std::string dataDir = data ? data : QV_BENCH_DATA_DIR;

  XvfbServer xvfb;
  if (opengl) {
    // The default software renderer (llvmpipe): nothing is read back here.
    if (!xvfb.start()) {
      std::fprintf(stderr, "Xvfb could not be started\n");
      return 1;
    }
  }
  if (!dragOnly && !growthOnly) {
    const int status = sceneParts(opengl, frames, dataDir);
    if (status != 0) return status;
  }
  // The same diagram in the program itself, on the same driver.
  if (!growthOnly && !benchDragFrames(opengl, frames, dataDir)) return 1;
  if (dragOnly || (opengl && !growthOnly)) return 0;
  return benchGrowth(opengl, dataDir) ? 0 : 1;
}
