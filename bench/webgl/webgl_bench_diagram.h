#pragma once
// The diagram the web export benchmarks work on: 10,000 elements of the "network" library on a
// 100 x 100 grid (names on all, a two-line 3D text on every tenth) and 5,000 connectors with a
// bend, with the built-in libraries, on the engine's NULL driver and the generated installation
// data.
#include <memory>
#include <string>

#include "diagram/records.h"
#include "meshgroup/engine_env.h"
#include "webgl/export.h"
#include "webgl/library_script.h"

struct WebGlBenchDiagram {
  std::unique_ptr<EngineContext> engine;
  WebGlLibraries libs;
  WebGlPageFiles page;
  std::unique_ptr<Diagram> diagram;
  bool ok = false;

  WebGlBenchDiagram();
};

// The installation data: QV_DATA_DIR, else the build tree's.
std::string webglBenchDataDir();
