#include "webgl_bench_diagram.h"

#include <cstdio>
#include <cstdlib>

#include "diagram/diagram.h"
#include "diagram/element_ops.h"
#include "webgl/engine_libraries.h"

std::string webglBenchDataDir() {
  const char* d = std::getenv("QV_DATA_DIR");
  return d ? d : QV_BENCH_DATA_DIR;
}

WebGlBenchDiagram::WebGlBenchDiagram() {
  setenv("QV_DATA_DIR", webglBenchDataDir().c_str(), 0);
  engine = std::make_unique<EngineContext>(false);
  RenderContext& rc = engine->rc;
  const std::string meshes = webglBenchDataDir() + "/meshes/";
  if (!engine->ok() || !loadGlobalLibrary(rc, meshes + "globalMeshes.m2m") ||
      !loadSnmpLibrary(rc, meshes + "snmp.m2m") || !addLibrary(rc, meshes + "network.m2m") ||
      !loadWebGlPageFiles(webglBenchDataDir(), page))
    return;
  collectWebGlLibraries(rc, libs);
  diagram = createDiagram();
  const int32_t colour[3] = {200, 180, 40};
  const int32_t entries = int32_t(libs.diagram[0].meshes.size());
  for (int32_t i = 0; i < 10000; ++i) {
    const int32_t s = addElement(*diagram, nullptr, {float(i % 100) * 2, 0, float(i / 100) * 2},
                                 {0, float(i % 360), 0}, {1, 1, 1}, colour,
                                 makeMeshRef(0, i % entries));
    char name[32];
    std::snprintf(name, sizeof name, "Device %05d", i);
    setElementName(*diagram, nullptr, s, name);
    if (i % 10 == 0) setElementText(*diagram, nullptr, s, "Rack 12\nRoom 4", {0, 1, -1}, {});
  }
  for (int32_t i = 0; i + 1 < 10000; i += 2) {
    const Vec3 bend{float(i % 100) * 2 + 1, 0.5f, float(i / 100) * 2 + 1};
    newConnector(*diagram, nullptr, i % 4, i, -1, i + 1, -1, &bend, 1, colour, 0.25f);
  }
  ok = true;
}
