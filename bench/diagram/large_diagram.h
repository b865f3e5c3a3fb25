#pragma once
// The large diagram the diagram benchmarks work on: 10,000 elements from the eleven predefined
// libraries on a 100 x 100 grid, named, and 10,000 connectors of two to four points (half
// joining neighbouring elements, half free); a chain of bound elements beside it; the camera
// that sees the grid; and the statistics the benchmarks print.
#include <chrono>
#include <cstdint>
#include <vector>

#include <irrlicht.h>

#include "diagram/records.h"
#include "diagram/scene_link.h"

struct RenderContext;

using Clock = std::chrono::steady_clock;

constexpr int kSide = 100;  // 100 x 100 elements
constexpr float kSpacing = 3.0f;
constexpr int32_t kColour[3] = {90, 120, 200};
constexpr int kChainLength = 1000;

double msSince(Clock::time_point t);

// Every mesh of the loaded libraries, in turn.
std::vector<MeshRef> allMeshes(const RenderContext& rc);
// The grid and its connectors, through the link (null: the model alone); count elements on a
// square grid of at least kSide a side, and as many connectors.
void buildDiagram(Diagram& d, const SceneLink* link, const std::vector<MeshRef>& meshes,
                  int32_t count = kSide * kSide);
// A camera high above the middle of the grid that sees all of it.
void overview(irr::scene::ICameraSceneNode* camera);

// The first mesh with two hooks, or -1.
MeshRef meshWithTwoHooks(const RenderContext& rc, const std::vector<MeshRef>& meshes);
// kChainLength elements of that mesh, the first at `root`, each bound by its hook 0 to hook 1
// of the one before (so moving the first carries all the others); their slots. Each is joined
// by a connector to the grid element of the same number (so every step of a drag also moves
// the ends of 1,000 connectors whose other end stays).
std::vector<int32_t> addBoundChain(Diagram& d, const SceneLink& link, MeshRef mesh, Vec3 root);

// The median and the 95th percentile of a set of times.
struct Spread {
  double median = 0, p95 = 0;
};
Spread spread(std::vector<double> v);
