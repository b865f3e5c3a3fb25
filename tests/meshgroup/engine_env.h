#pragma once
// A render context on an engine without a display: the NULL driver (scene graph, picking, no
// real textures or render targets) or the software driver on a console device (real textures,
// render targets and read-back). Set up as the program does, cameras and light included.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <irrlicht.h>

#include "render/render_context.h"
#include "app/scene_setup.h"
#include "meshgroup/mesh_group.h"
#include "meshgroup/mesh_library.h"
#include "meshgroup/part_params.h"

struct EngineContext {
  RenderContext rc;
  FILE* console = nullptr;

  explicit EngineContext(bool software) {
    irr::SIrrlichtCreationParameters p;
    p.DeviceType = irr::EIDT_CONSOLE;
    p.DriverType = software ? irr::video::EDT_BURNINGSVIDEO : irr::video::EDT_NULL;
    p.WindowSize = irr::core::dimension2du(1024, 700);
    p.LoggingLevel = irr::ELL_NONE;
    if (software) {
      console = std::fopen("/dev/null", "w");
      p.WindowId = console;
    }
    rc.device = irr::createDeviceEx(p);
    if (!rc.device) return;
    rc.driver = rc.device->getVideoDriver();
    rc.smgr = rc.device->getSceneManager();
    rc.fonts[FONT_BUILTIN] = rc.device->getGUIEnvironment()->getBuiltInFont();
    if (const char* data = std::getenv("QV_DATA_DIR")) {
      loadGuiResources(rc, data);
    }
    // The software renderer skips the first texture it makes; spend it here.
    if (software) rc.driver->addTexture(irr::core::dimension2du(4, 4), "_first");
    setupScene(rc);
  }
  ~EngineContext() {
    if (rc.device) {
      destroyAllLibraries(rc);
      rc.device->drop();
    }
    if (console) std::fclose(console);
  }
  bool ok() const { return rc.device != nullptr; }
};

inline std::string meshFile(const char* name) {
  const char* d = std::getenv("QV_DATA_DIR");
  return std::string(d ? d : ".") + "/meshes/" + name;
}

// A solid texture record.
inline TextureRecord solidRecord(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b) {
  TextureRecord t;
  t.width = w;
  t.height = h;
  t.format = TF_A8R8G8B8;
  for (uint32_t i = 0; i < w * h; ++i) t.pixels.insert(t.pixels.end(), {b, g, r, 255});
  return t;
}

// A mesh of one part of the given kind, with the given texture and type.
inline Mesh& meshWithPart(MeshGroup& g, int32_t kind, int32_t texture, int32_t type = MT_FURNITURE) {
  int32_t i = addMesh(g);
  Mesh& m = *g.meshes[i];
  addPart(m, kind);
  m.textureIndex = texture;
  setMeshType(m, type);
  return m;
}
