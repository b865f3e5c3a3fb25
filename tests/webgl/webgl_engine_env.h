#pragma once
// The web export tests on the engine: a render context on the NULL driver with the built-in
// libraries of the generated installation data loaded.
#include "meshgroup/engine_env.h"

inline bool loadBuiltInLibraries(RenderContext& rc) {
  return loadGlobalLibrary(rc, meshFile("globalMeshes.m2m")) &&
         loadSnmpLibrary(rc, meshFile("snmp.m2m"));
}
